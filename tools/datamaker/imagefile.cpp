/*
 * Converts between the canvas's float colours and FreeImage's 24-bit bitmaps, flipping the row
 * order both ways. Each function unloads the bitmaps it obtained before it returns.
 */
#include "tools/datamaker/imagefile.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

BYTE ToByte(float value)
{
    // Light added up beyond 1 saturates at 255 instead of wrapping round; 0.5 becomes 127.5 and
    // rounds to 128.
    return static_cast<BYTE>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool ImageFile::Save(const Canvas& canvas, const std::string& path)
{
    std::error_code error;
    // The error code stops this call from throwing on a file system error and is not examined: a
    // folder that could not be made surfaces as a failed save below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FIBITMAP* bitmap = FreeImage_Allocate(canvas.Width(), canvas.Height(), 24);
    if (bitmap == nullptr) {
        return false;
    }
    for (int y = 0; y < canvas.Height(); ++y) {
        // FreeImage counts scan lines from the bottom of the picture.
        BYTE* line = FreeImage_GetScanLine(bitmap, canvas.Height() - 1 - y);
        for (int x = 0; x < canvas.Width(); ++x) {
            const Colour c = canvas.At(x, y);
            // The FI_RGBA constants are byte offsets that follow the platform's channel order, so
            // the bytes must not be addressed as 0, 1, 2.
            line[x * 3 + FI_RGBA_RED] = ToByte(c.r);
            line[x * 3 + FI_RGBA_GREEN] = ToByte(c.g);
            line[x * 3 + FI_RGBA_BLUE] = ToByte(c.b);
        }
    }
    const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), PNG_Z_BEST_SPEED) != 0;
    FreeImage_Unload(bitmap);
    return saved;
}

Canvas ImageFile::Load(const std::string& path)
{
    FIBITMAP* loaded = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    if (loaded == nullptr) {
        return Canvas(0, 0);
    }
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
    // The conversion returns a separate bitmap, so the source is released here, before the null
    // check, and does not leak when converting fails.
    FreeImage_Unload(loaded);
    if (rgb == nullptr) {
        return Canvas(0, 0);
    }
    const int width = static_cast<int>(FreeImage_GetWidth(rgb));
    const int height = static_cast<int>(FreeImage_GetHeight(rgb));
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(rgb, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            canvas.Put(x, y,
                       {line[x * 3 + FI_RGBA_RED] / 255.0f, line[x * 3 + FI_RGBA_GREEN] / 255.0f,
                        line[x * 3 + FI_RGBA_BLUE] / 255.0f});
        }
    }
    FreeImage_Unload(rgb);
    return canvas;
}
