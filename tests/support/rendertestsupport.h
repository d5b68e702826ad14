#pragma once

// What the renderer, texture, audio and loading tests share: a window with a
// GL context on the test thread, temporary folders to work in, and small
// images and sounds made on the spot.

#include "platform/window.h"
#include "support/tempfolder.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rendertest {

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

inline void PrintTo(const Rgba& c, std::ostream* out)
{
    *out << "rgba " << c.r << " " << c.g << " " << c.b << " " << c.a;
}

inline bool operator==(const Rgba& x, const Rgba& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Colours read back from an 8-bit framebuffer after filtering or blending.
inline ::testing::AssertionResult NearColour(const Rgba& actual, const Rgba& expected, int tolerance = 3)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// A window whose GL context is current on the test thread. Pixels are
// addressed from the top-left corner, as on screen.
class GlSurface {
public:
    GlSurface(int width, int height) : width(width), height(height)
    {
        up = video.IsUp() && window.Create("ZVthree", "Renderer test", width, height) && window.CreateContext();
    }

    bool IsUp() const { return up; }

    Rgba PixelAt(int x, int yFromTop) const
    {
        unsigned char pixel[4] = {};
        glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    // True when every pixel of the surface is black.
    bool IsBlank() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) {
                return false;
            }
        }
        return true;
    }

    platform::Window& Window() { return window; }

private:
    platform::VideoSystem video;
    platform::Window window;
    int width;
    int height;
    bool up = false;
};

using PixelRule = std::function<Rgba(int x, int yFromTop)>;

// Writes an image file, making its folders; 24 or 32 bits per pixel, or 8
// bits with a palette of grey steps from the red channel.
inline void WriteImage(const std::string& path, int width, int height, const PixelRule& pixelAt, int bitsPerPixel = 24,
                       FREE_IMAGE_FORMAT format = FIF_PNG)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FIBITMAP* image = FreeImage_Allocate(width, height, bitsPerPixel);
    if (bitsPerPixel == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(image);
        for (int i = 0; i < 256; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        }
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(image, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgba colour = pixelAt(x, y);
            BYTE* pixel = line + x * bytes;
            if (bytes == 1) {
                pixel[0] = static_cast<BYTE>(colour.r);
                continue;
            }
            pixel[FI_RGBA_RED] = static_cast<BYTE>(colour.r);
            pixel[FI_RGBA_GREEN] = static_cast<BYTE>(colour.g);
            pixel[FI_RGBA_BLUE] = static_cast<BYTE>(colour.b);
            if (bytes == 4) {
                pixel[FI_RGBA_ALPHA] = static_cast<BYTE>(colour.a);
            }
        }
    }
    EXPECT_TRUE(FreeImage_Save(format, image, path.c_str(), 0)) << path;
    FreeImage_Unload(image);
}

inline void WriteSolidImage(const std::string& path, int width, int height, Rgba colour)
{
    WriteImage(path, width, height, [colour](int, int) { return colour; });
}

// The texels of a GL texture, rows from t = 0 up.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> texels;

    // A texel outside the texture reads as (-1, -1, -1, -1), which matches no colour.
    Rgba At(int s, int t) const
    {
        if (s < 0 || t < 0 || s >= width || t >= height) {
            return {-1, -1, -1, -1};
        }
        return texels[static_cast<size_t>(t) * width + s];
    }
};

inline TextureImage ReadTexture(GLuint name)
{
    TextureImage image;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
    std::vector<unsigned char> bytes(static_cast<size_t>(image.width) * image.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    for (size_t i = 0; i < bytes.size(); i += 4) {
        image.texels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    }
    return image;
}

// Sound goes to OpenAL Soft's null device: voices play, and can be
// inspected, without speakers. Set before the first sound device opens.
inline void UseNullSoundDevice()
{
    setenv("ALSOFT_DRIVERS", "null", 1);
}

// A mono 16-bit PCM WAV file holding a quiet tone.
inline void WriteWav(const std::string& path, double seconds, int rate = 44100)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        put16(static_cast<uint16_t>(static_cast<int16_t>((i % 100) * 40 - 2000)));
    }
}

}  // namespace rendertest
