#pragma once

#include <string>
#include <vector>

#include "tools/datamaker/canvas.h"

// Lays pictures out on one sheet, grouped by folder and labelled by file name, over a
// checkerboard that shows through wherever the game would make a picture transparent.
class ContactSheet {
public:
    explicit ContactSheet(std::string fontFolder);

    // Every PNG under the folder whose path contains the filter (all when it is empty).
    void AddFolder(const std::string& root, const std::string& filter);
    Canvas Render() const;

private:
    struct Entry {
        std::string group;
        std::string label;
        std::string path;
    };

    std::string fontFolder;
    std::vector<Entry> entries;
};
