/*
 * Checks LineReader on small files: how lines and delimited fields are cut, what a read gives once
 * nothing is left, and how text becomes a number. Reads move forward through the file, so the
 * order of the calls in a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "data/linereader.h"
#include "tempgamefolder.h"

namespace {

const char* const FILE_NAME = "lines.txt";

} // namespace

TEST(LineReader, MissingFileOrFolderIsNotOpenAndReadsEmpty)
{
    // On some platforms a folder can be opened like a file, so it gets its own round.
    for (const bool folderInPlace : {false, true}) {
        SCOPED_TRACE(folderInPlace ? "folder" : "missing");
        TempGameFolder folder;
        if (folderInPlace) {
            std::filesystem::create_directory(FILE_NAME);
        }
        LineReader reader(FILE_NAME);

        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.ReadLine(), "");
        EXPECT_EQ(reader.ReadNumber(), 0);
    }
}

TEST(LineReader, EmptyFileIsOpenAndReadsEmpty)
{
    TempGameFolder folder;
    TempGameFolder::Write(FILE_NAME, "");
    LineReader reader(FILE_NAME);

    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.IsSpent());
}

TEST(LineReader, CarriageReturnBeforeLineFeedIsNotPartOfTheLine)
{
    TempGameFolder folder;
    // A carriage return is dropped only in front of a line feed, so the one inside the third line
    // stays. The last line is read without a line end.
    TempGameFolder::Write(FILE_NAME, "one\r\ntwo\nthree\rfour\r\nlast");
    LineReader reader(FILE_NAME);

    EXPECT_EQ(reader.ReadLine(), "one");
    EXPECT_EQ(reader.ReadLine(), "two");
    EXPECT_EQ(reader.ReadLine(), "three\rfour");
    EXPECT_EQ(reader.ReadLine(), "last");
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(LineReader, LineLengthLimit)
{
    struct Case {
        int length;
        const char* lineEnd;
        int kept;
        bool nextLineRead;
    };
    // At most 99 characters are kept. The carriage return does not count, so 99 plus CRLF still
    // fits; one character more cuts the line, and the later reads then give nothing.
    const Case cases[] = {
        {98, "\n", 98, true},
        {99, "\n", 99, true},
        {99, "\r\n", 99, true},
        {100, "\n", 99, false},
        {100, "\r\n", 99, false},
        {120, "\r\n", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (std::string(c.lineEnd) == "\n" ? " LF" : " CRLF"));
        TempGameFolder folder;
        const std::string line(c.length, 'a');
        TempGameFolder::Write(FILE_NAME, line + c.lineEnd + "next" + c.lineEnd + "last" + c.lineEnd);
        LineReader reader(FILE_NAME);

        EXPECT_EQ(reader.ReadLine(), line.substr(0, c.kept));
        EXPECT_EQ(reader.ReadLine(), c.nextLineRead ? "next" : "");
        EXPECT_EQ(reader.ReadLine(), c.nextLineRead ? "last" : "");
    }
}

TEST(LineReader, FieldEndsAtItsDelimiterAndRunsOverLineEnds)
{
    TempGameFolder folder;
    TempGameFolder::Write(FILE_NAME, "a,1\nb\nc,2\n");
    LineReader reader(FILE_NAME);

    EXPECT_EQ(reader.ReadUntil(','), "a");
    EXPECT_EQ(reader.ReadLine(), "1");
    // ReadUntil treats the line feed as ordinary text and stops at the comma alone.
    EXPECT_EQ(reader.ReadUntil(','), "b\nc");
    EXPECT_EQ(reader.ReadLine(), "2");
    EXPECT_EQ(reader.ReadUntil(','), "");
}

TEST(LineReader, NumbersAreReadLikeTheRuntimesConversion)
{
    // Leading blanks and one sign are accepted, then digits up to the first other character. No
    // digits give 0, and a value out of range becomes the nearest int limit.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8", 8},
        {"\t12abc", 12},
        {"12 34", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"0009", 9},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(LineReader::ParseNumber(text), value) << '"' << text << '"';
    }
}
