#pragma once

// Whole-window pictures of the game as the X server shows them, saved as PNG
// files into a folder that outlives the test, so people can look at them.
#include <FreeImage.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace screenshots {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // Pixels of the box [left, right) x [top, bottom) for which the rule holds.
    template <typename Rule> int CountIn(int left, int top, int right, int bottom, Rule rule) const
    {
        int count = 0;
        for (int y = top; y < bottom && y < height; ++y) {
            for (int x = left; x < right && x < width; ++x) {
                count += rule(At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    // Pixels of the box that differ from the same pixels of another picture.
    int DifferencesIn(const Screenshot& other, int left, int top, int right, int bottom) const
    {
        if (other.width != width || other.height != height) {
            return width * height;
        }
        int count = 0;
        for (int y = top; y < bottom && y < height; ++y) {
            for (int x = left; x < right && x < width; ++x) {
                const Rgb& a = At(x, y);
                const Rgb& b = other.At(x, y);
                count += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            }
        }
        return count;
    }
};

// The server keeps no copy of a covered window, so it is raised first.
inline Screenshot Take(Display* display, Window window)
{
    Screenshot shot;
    XRaiseWindow(display, window);
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return shot;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.pixels.push_back({static_cast<int>((pixel & image->red_mask) >> 16),
                                   static_cast<int>((pixel & image->green_mask) >> 8),
                                   static_cast<int>(pixel & image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return shot;
}

inline bool SavePng(const Screenshot& shot, const std::string& path)
{
    FIBITMAP* image = FreeImage_Allocate(shot.width, shot.height, 24);
    if (image == nullptr) {
        return false;
    }
    for (int y = 0; y < shot.height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(image, shot.height - 1 - y);
        for (int x = 0; x < shot.width; ++x) {
            const Rgb& pixel = shot.At(x, y);
            line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(pixel.r);
            line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(pixel.g);
            line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(pixel.b);
        }
    }
    const bool saved = FreeImage_Save(FIF_PNG, image, path.c_str(), 0) != 0;
    FreeImage_Unload(image);
    return saved;
}

// A new folder of the test's own in the temp directory, kept after the run
// for people to look at; empty when none could be made.
inline std::string KeptFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace screenshots
