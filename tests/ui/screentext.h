#pragma once

// Reading back which text a screen drew where. The font image is swapped for
// one whose every glyph spells its own character code as a pattern of light
// and dark blocks, so the pixels under a pen position name the characters
// drawn there and their colour, through the game's real text drawing.
//
// Each glyph box is 24 by 24 units; with the fixture's font widths the pen
// advances 12. A glyph carries its code in a band of four by four blocks,
// 3 units square, from 6 to 18 units above the pen: the top row starts with
// a light marker and a dark guard, and every other pair of blocks holds one
// bit of (character - 32), light then dark for a 1, dark then light for a 0.
// The rest of the glyph box is clear, so lines drawn 16 or 20 units apart,
// as the game's text sections and score lines are, leave each other's bands
// whole. A solid image, the veil or a glyph of the plain font can never show
// that pattern, so reading stops where the text ends.

#include "screentest.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace uitest {

// A text as read back: its characters (those the font draws) and the colour
// of its first glyph.
struct ScreenText {
    std::string text;
    Rgba colour;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenText& read)
{
    return out << "\"" << read.text << "\" in " << read.colour;
}

class ScreenTextTest : public ScreenRenderTest {
protected:
    static constexpr int CODED_FONT_WIDTH = 16;
    static constexpr int CODED_ADVANCE = 12;
    static constexpr Rgba RED{255, 0, 0, 255};
    static constexpr Rgba GREEN{0, 255, 0, 255};
    static constexpr Rgba YELLOW{255, 255, 0, 255};
    static constexpr Rgba CYAN{0, 255, 255, 255};

    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        UploadFont(CodedFont(), FONT_IMAGE_SIZE);
        Singleton<GlobalGameData>::Instance().fontWidths.fill(CODED_FONT_WIDTH);
        graphics.SetUpText();
        for (int slot = 0; slot <= TEX_KNOB; ++slot) {
            Paint(slot, PictureColour(slot));
        }
        swapped = true;
    }

    // Later tests of the program draw with the plain white font again.
    void TearDown() override
    {
        if (!swapped) {
            return;
        }
        const std::vector<unsigned char> white(static_cast<size_t>(PLAIN_IMAGE_SIZE) * PLAIN_IMAGE_SIZE * 4, 255);
        UploadFont(white, PLAIN_IMAGE_SIZE);
        Singleton<GlobalGameData>::Instance().fontWidths.fill(GLYPH_FONT_WIDTH);
        graphics.SetUpText();
        for (int slot = 0; slot <= TEX_KNOB; ++slot) {
            Paint(slot, ImageColour(slot));
        }
        ScreenRenderTest::TearDown();
    }

    // Every image slot a colour of its own here, the first slots too, which
    // the plain fixture leaves sharing one grey; white, the bar, the knob and
    // the play button keep theirs.
    static Rgba PictureColour(int slot)
    {
        if (slot > TEX_KNOB || slot == TEX_FONT || slot == TEX_WHITE || slot == TEX_SLIDER || slot == TEX_KNOB ||
            slot == TEX_BTN_PLAY) {
            return ImageColour(slot);
        }
        return OwnColour(slot);
    }

    // True when the pixel holds the colour of the image in that slot.
    ::testing::AssertionResult ShowsImage(int x, int y, int slot) const
    {
        return rendertest::NearColour(Pixel(x, y), PictureColour(slot));
    }

    // The text whose pen is at (x, y) in text space, up to the right edge of the screen.
    ScreenText TextAt(float x, float y) const
    {
        ScreenText read;
        for (int left = static_cast<int>(x); left + CODED_ADVANCE <= WIDTH; left += CODED_ADVANCE) {
            int code = 0;
            Rgba colour;
            if (!GlyphAt(left, static_cast<int>(y), code, colour)) {
                break;
            }
            if (read.text.empty()) {
                read.colour = colour;
            }
            read.text += static_cast<char>(code);
        }
        return read;
    }

    // True when exactly `text` starts at the pen (x, y), in `colour`; an
    // empty text asks for no text there.
    ::testing::AssertionResult ShowsText(float x, float y, const std::string& text, Rgba colour) const
    {
        const ScreenText read = TextAt(x, y);
        if (read.text == text && (text.empty() || rendertest::NearColour(read.colour, colour))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") reads " << read << ", not \"" << text << "\" in " << colour;
    }

    // For texts longer than the screen is wide: the part that fits.
    static std::string VisiblePart(float x, const std::string& text)
    {
        const size_t fits = static_cast<size_t>((WIDTH - static_cast<int>(x)) / CODED_ADVANCE);
        return text.substr(0, std::min(fits, text.size()));
    }

private:
    static constexpr int FONT_IMAGE_SIZE = 256;
    static constexpr int CELL = 16;
    // The plain images are 4 texels square.
    static constexpr int PLAIN_IMAGE_SIZE = 4;
    static constexpr int FIRST_CHARACTER = 32;
    static constexpr int LAST_CHARACTER = 127;
    static constexpr int BITS = 7;
    static constexpr int BLOCKS = 4;
    // A block is 2 texels square, drawn 3 units square.
    static constexpr int BLOCK_TEXELS = 2;
    static constexpr int BLOCK_UNITS = 3;
    static constexpr int BAND_TEXEL_ROW = 4;
    static constexpr int BAND_UNITS_ABOVE_PEN = 6;
    static constexpr int LIGHT_GAP = 100;

    // Whether block (column, row) of the band, row 0 at the bottom, is light for glyph `glyph`.
    static bool BlockIsLight(int glyph, int column, int row)
    {
        if (row == BLOCKS - 1 && column < 2) {
            return column == 0;
        }
        const int bit = row == BLOCKS - 1 ? BITS - 1 : 2 * row + column / 2;
        const bool set = ((glyph >> bit) & 1) != 0;
        return column % 2 == 0 ? set : !set;
    }

    // GL order: the first row is the bottom of the image, and glyph cell rows
    // count down from its top edge.
    static std::vector<unsigned char> CodedFont()
    {
        std::vector<unsigned char> texels(static_cast<size_t>(FONT_IMAGE_SIZE) * FONT_IMAGE_SIZE * 4, 0);
        const int band = BLOCKS * BLOCK_TEXELS;
        for (int glyph = 0; glyph <= LAST_CHARACTER - FIRST_CHARACTER; ++glyph) {
            const int cellLeft = (glyph % CELL) * CELL;
            const int cellBottom = FONT_IMAGE_SIZE - (glyph / CELL + 1) * CELL;
            for (int t = 0; t < band; ++t) {
                for (int s = 0; s < band; ++s) {
                    const size_t at =
                        (static_cast<size_t>(cellBottom + BAND_TEXEL_ROW + t) * FONT_IMAGE_SIZE + cellLeft + s) * 4;
                    const unsigned char level = BlockIsLight(glyph, s / BLOCK_TEXELS, t / BLOCK_TEXELS) ? 255 : 0;
                    texels[at] = texels[at + 1] = texels[at + 2] = level;
                    // Dark blocks are opaque too, so the band covers whatever lies under it.
                    texels[at + 3] = 255;
                }
            }
        }
        return texels;
    }

    void Paint(int slot, Rgba colour)
    {
        if (slot == TEX_FONT) {
            return;
        }
        std::vector<unsigned char> texels;
        for (int i = 0; i < PLAIN_IMAGE_SIZE * PLAIN_IMAGE_SIZE; ++i) {
            texels.insert(texels.end(), {static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                                         static_cast<unsigned char>(colour.b), 255});
        }
        glBindTexture(GL_TEXTURE_2D, graphics.Textures().TextureName(slot));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PLAIN_IMAGE_SIZE, PLAIN_IMAGE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        Rebind();
    }

    void UploadFont(const std::vector<unsigned char>& texels, int size)
    {
        glBindTexture(GL_TEXTURE_2D, graphics.Textures().TextureName(TEX_FONT));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        Rebind();
    }

    // The texture library remembers what it bound last; two binds of its own
    // put it and GL back in step.
    void Rebind()
    {
        graphics.DefiniteBind(TEX_WHITE);
        graphics.DefiniteBind(TEX_FONT);
    }

    // The middle of a block of the glyph whose pen is at (left, y): a pixel
    // that lies wholly inside the block's texels.
    Rgba BlockPixel(int left, int y, int column, int row) const
    {
        const int x = left + column * BLOCK_UNITS + 1;
        const int rowAbovePen = BAND_UNITS_ABOVE_PEN + row * BLOCK_UNITS + 1;
        return Pixel(x, HEIGHT - 1 - y - rowAbovePen);
    }

    static int Lightness(const Rgba& c) { return std::max({c.r, c.g, c.b}); }

    bool GlyphAt(int left, int y, int& code, Rgba& colour) const
    {
        const Rgba marker = BlockPixel(left, y, 0, BLOCKS - 1);
        const Rgba guard = BlockPixel(left, y, 1, BLOCKS - 1);
        if (Lightness(marker) - Lightness(guard) < LIGHT_GAP) {
            return false;
        }
        int glyph = 0;
        for (int bit = 0; bit < BITS; ++bit) {
            const int row = bit == BITS - 1 ? BLOCKS - 1 : bit / 2;
            const int column = bit == BITS - 1 ? 2 : 2 * (bit % 2);
            const int set = Lightness(BlockPixel(left, y, column, row));
            const int clear = Lightness(BlockPixel(left, y, column + 1, row));
            if (std::abs(set - clear) < LIGHT_GAP) {
                return false;
            }
            if (set > clear) {
                glyph |= 1 << bit;
            }
        }
        if (glyph > LAST_CHARACTER - FIRST_CHARACTER) {
            return false;
        }
        code = glyph + FIRST_CHARACTER;
        colour = marker;
        return true;
    }

    bool swapped = false;
};

}  // namespace uitest
