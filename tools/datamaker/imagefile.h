#pragma once

#include <string>

#include "tools/datamaker/canvas.h"

// Reads and writes 24-bit PNG files; the canvas's row 0 is the file's top row.
class ImageFile {
public:
    // Makes the missing folders of the path; false when the file could not be written.
    static bool Save(const Canvas& canvas, const std::string& path);
    // An empty 0 by 0 canvas when the file cannot be read.
    static Canvas Load(const std::string& path);
};
