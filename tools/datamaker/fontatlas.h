#pragma once

#include <string>

#include "tools/datamaker/datafolder.h"

// The game's bitmap font: a 16 by 16 grid of glyph cells, code 32 in the top-left cell and
// codes rising to the right and then down, with the width file the text renderer advances by.
class FontAtlas {
public:
    static constexpr int ATLAS_SIZE = 512;
    static constexpr int CELLS_PER_ROW = 16;
    static constexpr int CELL_SIZE = ATLAS_SIZE / CELLS_PER_ROW;
    static constexpr int FIRST_CODE = 32;

    explicit FontAtlas(std::string fontFile);

    bool Write(const DataFolder& folder) const;

private:
    std::string fontFile;
};
