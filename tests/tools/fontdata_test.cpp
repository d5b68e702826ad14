// The font picture and the width file the text renderer advances by agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamefiles.h"

namespace {

constexpr int CELLS_PER_ROW = 16;
constexpr int FIRST_CODE = 32;
constexpr int CODES = 256;
// Text is drawn in 24-unit cells and wrapped lines are 16 units apart.
constexpr float CELL_UNITS = 24.0f;
constexpr float LINE_UNITS = 16.0f;
constexpr int OVERHANG = 3;  // pixels a glyph may reach past its advance, as italics-free fonts do

struct Ink {
    bool any = false;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class FontData : public ::testing::Test {
protected:
    void SetUp() override
    {
        atlas = gamefiles::LoadPicture(gamefiles::Path("Textures/Text/exportedfont.png"));
        ASSERT_TRUE(atlas.Loaded());
        cell = atlas.width / CELLS_PER_ROW;
        lines = gamefiles::Lines(gamefiles::ReadAll(gamefiles::Path("Data/Font Data/FontData.csv")));
    }

    // The game's reading: the text before the first comma is dropped, the rest is the number.
    int Width(int code) const
    {
        const std::string& line = lines.at(code);
        const size_t comma = line.find(',');
        return comma == std::string::npos ? 0 : std::atoi(line.c_str() + comma + 1);
    }

    // Glyph cell i holds code i + 32; cell rows count down from the picture's top.
    Ink InkOf(int glyph) const
    {
        Ink ink;
        const int left = (glyph % CELLS_PER_ROW) * cell;
        const int top = (glyph / CELLS_PER_ROW) * cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                if (atlas.Black(left + x, top + y)) {
                    continue;
                }
                ink.left = ink.any ? std::min(ink.left, x) : x;
                ink.right = ink.any ? std::max(ink.right, x) : x;
                ink.top = ink.any ? std::min(ink.top, y) : y;
                ink.bottom = ink.any ? std::max(ink.bottom, y) : y;
                ink.any = true;
            }
        }
        return ink;
    }

    gamefiles::Picture atlas;
    int cell = 0;
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(FontData, IsASquareGridOfSixteenBySixteenCells)
{
    EXPECT_EQ(atlas.width, atlas.height);
    EXPECT_EQ(atlas.width % CELLS_PER_ROW, 0);
    ASSERT_EQ(lines.size(), static_cast<size_t>(CODES));
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(','), std::string::npos) << line;
    }
}

TEST_F(FontData, CodeThirtyThreeIsInTheTopRowAndTheLastRowsAreEmpty)
{
    EXPECT_FALSE(InkOf(0).any);  // the blank
    EXPECT_TRUE(InkOf('!' - FIRST_CODE).any);
    EXPECT_TRUE(InkOf('A' - FIRST_CODE).any);
    for (int glyph = CODES - FIRST_CODE; glyph < CODES; ++glyph) {
        EXPECT_FALSE(InkOf(glyph).any) << glyph;
    }
}

TEST_F(FontData, EveryPrintableGlyphHasInkWithinItsWidth)
{
    for (int code = '!'; code <= '~'; ++code) {
        SCOPED_TRACE(std::string(1, static_cast<char>(code)));
        const Ink ink = InkOf(code - FIRST_CODE);
        ASSERT_TRUE(ink.any);
        EXPECT_GT(Width(code), 0);
        EXPECT_LE(ink.right - ink.left + 1, Width(code) + OVERHANG);
        EXPECT_LT(ink.right, cell - 1);  // a blank column keeps filtering from mixing in the next cell
    }
    EXPECT_GT(Width(' '), 0);
    EXPECT_GT(Width('W'), 2 * Width('i'));
}

TEST_F(FontData, CodesWithoutAGlyphHaveNoWidth)
{
    for (int code = 0; code < CODES; ++code) {
        if (code >= FIRST_CODE && InkOf(code - FIRST_CODE).any) {
            continue;
        }
        if (code == ' ') {
            continue;  // the blank advances without ink
        }
        EXPECT_EQ(Width(code), 0) << code;
    }
}

TEST_F(FontData, CodesTheGameDoesNotDrawHaveNoWidth)
{
    for (int code = 0; code < CODES; ++code) {
        if (code < FIRST_CODE || code > '~') {
            EXPECT_EQ(Width(code), 0) << code;
        }
    }
}

TEST_F(FontData, WrappedLinesDoNotRunIntoEachOther)
{
    int highest = cell;
    int lowest = 0;
    for (int code = '!'; code <= '~'; ++code) {
        const Ink ink = InkOf(code - FIRST_CODE);
        highest = std::min(highest, ink.top);
        lowest = std::max(lowest, ink.bottom);
    }
    EXPECT_LE((lowest - highest + 1) * CELL_UNITS / cell, LINE_UNITS);
}
