#pragma once

#include <string>

#include "tools/datamaker/canvas.h"

// The game's folder that the made files go into; paths are given as the game names them.
class DataFolder {
public:
    explicit DataFolder(std::string root);

    std::string Path(const std::string& relative) const;
    // Each returns false, after saying which file, when it could not be written.
    bool WriteText(const std::string& relative, const std::string& text) const;
    bool SaveImage(const std::string& relative, const Canvas& canvas) const;

private:
    std::string root;
};
