/*
 * Checks how CreateFontWidths fills fontWidths: the position of a line gives the character code,
 * the text up to the comma is skipped and the number after it is the width. Malformed, short and
 * missing files are covered, and InitMe is shown to do the same read.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/globalGamedata.h"
#include "tempgamefolder.h"

namespace {

// One line per character code: a character, a comma and the width.
std::string FontLine(int width)
{
    return "x," + std::to_string(width) + "\r\n";
}

// Widths cycle from 5 to 21, so neighbouring lines differ and a shift by one line shows.
int WidthOfLine(int line)
{
    return 5 + line % 17;
}

} // namespace

TEST(FontWidths, EachLineGivesTheWidthOfItsCharacterCode)
{
    TempGameFolder folder;
    std::string file;
    for (int line = 0; line < 256; ++line) {
        file += FontLine(WidthOfLine(line));
    }
    file += FontLine(99);
    TempGameFolder::Write(TempGameFolder::FONT_WIDTHS_PATH, file);
    GlobalGameData data;

    data.CreateFontWidths();

    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(data.fontWidths[code], WidthOfLine(code)) << code;
    }
}

TEST(FontWidths, LineWithoutCommaShiftsTheLaterEntriesByOneLine)
{
    TempGameFolder folder;
    std::string file;
    for (int line = 0; line < 256; ++line) {
        file += line == 65 ? "A12\r\n" : FontLine(WidthOfLine(line));
    }
    TempGameFolder::Write(TempGameFolder::FONT_WIDTHS_PATH, file);
    GlobalGameData data;

    data.CreateFontWidths();

    for (int code = 0; code < 65; ++code) {
        EXPECT_EQ(data.fontWidths[code], WidthOfLine(code)) << code;
    }
    for (int code = 65; code < 255; ++code) {
        EXPECT_EQ(data.fontWidths[code], WidthOfLine(code + 1)) << code;
    }
    EXPECT_EQ(data.fontWidths[255], 0);
}

TEST(FontWidths, ShortFileLeavesTheRemainingWidthsZero)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::FONT_WIDTHS_PATH, FontLine(7) + FontLine(8) + FontLine(9));
    GlobalGameData data;
    // The 3s show that entries past the end of the file are set to zero; with no file at all, as
    // in the next test, they stay.
    data.fontWidths.fill(3);

    data.CreateFontWidths();

    EXPECT_EQ(data.fontWidths[0], 7);
    EXPECT_EQ(data.fontWidths[1], 8);
    EXPECT_EQ(data.fontWidths[2], 9);
    for (int code = 3; code < 256; ++code) {
        EXPECT_EQ(data.fontWidths[code], 0) << code;
    }
}

TEST(FontWidths, MissingFileLeavesTheWidthsUnchanged)
{
    TempGameFolder folder;
    GlobalGameData data;
    data.fontWidths.fill(3);

    data.CreateFontWidths();

    for (int width : data.fontWidths) {
        EXPECT_EQ(width, 3);
    }
}

TEST(FontWidths, InitMeReadsTheFontFile)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::FONT_WIDTHS_PATH, FontLine(11) + "A,12\n");
    GlobalGameData data;

    data.InitMe();

    EXPECT_EQ(data.fontWidths[0], 11);
    EXPECT_EQ(data.fontWidths[1], 12);
    EXPECT_EQ(data.fontWidths[2], 0);
}
