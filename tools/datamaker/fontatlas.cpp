#include "tools/datamaker/fontatlas.h"

#include <utility>
#include <vector>

#include "tools/datamaker/assetlist.h"
#include "tools/datamaker/textpainter.h"

namespace {

// A cell is drawn 24 units high and the pen moves 0.75 x width units, so with 32-pixel cells
// a width of n moves the pen exactly n cell pixels: widths are the glyphs' pixel advances.
constexpr int PIXEL_SIZE = 20;
// Lines of wrapped text are 16 units apart; 20-pixel glyphs (15 units) do not run into each other.
constexpr int BASELINE = 26;  // cell pixels from the cell's top
constexpr int PEN_START = 2;  // room on the left for glyphs that reach behind the pen
constexpr int CODES = 256;
// The game draws glyphs for codes 32 to 127 only and moves the pen over nothing
// else, so every other code gets no glyph and a width of 0; 127 is a control code.
constexpr int LAST_DRAWN_CODE = 126;

bool Drawable(int code)
{
    return code >= FontAtlas::FIRST_CODE && code <= LAST_DRAWN_CODE;
}

}  // namespace

FontAtlas::FontAtlas(std::string fontFile) : fontFile(std::move(fontFile)) {}

bool FontAtlas::Write(const DataFolder& folder) const
{
    const TextPainter painter(fontFile, PIXEL_SIZE);
    if (!painter.Ready()) {
        return false;
    }
    Canvas atlas(ATLAS_SIZE, ATLAS_SIZE);
    std::vector<int> widths(CODES, 0);
    for (int code = FIRST_CODE; code < CODES; ++code) {
        if (!Drawable(code) || !painter.HasGlyph(static_cast<unsigned>(code))) {
            continue;
        }
        const TextPainter::Glyph glyph = painter.RenderGlyph(static_cast<unsigned>(code));
        widths[code] = glyph.advance;
        const int cell = code - FIRST_CODE;
        const int cellLeft = (cell % CELLS_PER_ROW) * CELL_SIZE;
        const int cellTop = (cell / CELLS_PER_ROW) * CELL_SIZE;
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const int cx = PEN_START + glyph.left + x;
                const int cy = BASELINE - glyph.top + y;
                // Keep a blank column and row between cells: the texture is filtered.
                if (cx < 0 || cy < 0 || cx >= CELL_SIZE - 1 || cy >= CELL_SIZE) {
                    continue;
                }
                atlas.Put(cellLeft + cx, cellTop + cy, Colour::Grey(glyph.cover[y * glyph.width + x]));
            }
        }
    }
    std::string table;
    for (int code = 0; code < CODES; ++code) {
        table += std::to_string(code) + "," + std::to_string(widths[code]) + "\r\n";
    }
    const bool atlasWritten = folder.SaveImage(AssetList::Font(), atlas);
    const bool tableWritten = folder.WriteText(AssetList::FontWidths(), table);
    return atlasWritten && tableWritten;
}
