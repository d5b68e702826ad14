#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reading the data files the build made in the game's folder.
namespace gamefiles {

inline std::string Path(const std::string& relative)
{
    return std::string(ZV_GAME_DIR) + "/" + relative;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Lines as the game reads them: a line feed ends a line, a carriage return before it is dropped.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// A decoded picture as RGB bytes, row 0 being the top row of the image as a viewer sees it.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint8_t> rgb;

    bool Loaded() const { return width > 0; }
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    int Sum(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
    bool Black(int x, int y) const { return Sum(x, y) == 0; }
};

inline Picture LoadPicture(const std::string& path)
{
    Picture picture;
    FIBITMAP* decoded = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
    if (decoded == nullptr) {
        return picture;
    }
    picture.bitsPerPixel = static_cast<int>(FreeImage_GetBPP(decoded));
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(decoded);
    FreeImage_Unload(decoded);
    picture.width = static_cast<int>(FreeImage_GetWidth(rgb));
    picture.height = static_cast<int>(FreeImage_GetHeight(rgb));
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        // FreeImage counts scan lines from the bottom.
        const BYTE* line = FreeImage_GetScanLine(rgb, picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            out[0] = line[x * 3 + FI_RGBA_RED];
            out[1] = line[x * 3 + FI_RGBA_GREEN];
            out[2] = line[x * 3 + FI_RGBA_BLUE];
        }
    }
    FreeImage_Unload(rgb);
    return picture;
}

}  // namespace gamefiles
