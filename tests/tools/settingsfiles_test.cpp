// The default settings and key bindings read as the game reads them and make a playable set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gamefiles.h"

namespace {

// True only when the text has at least one line and closes the last one. "65\r\n" passes; "65\n",
// "65\r\n68" and an empty text all fail.
bool WindowsLineEnds(const std::string& text)
{
    size_t lineFeeds = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lineFeeds;
            // Testing i first keeps i - 1 from wrapping around when the text opens with a line
            // feed.
            if (i == 0 || text[i - 1] != '\r') {
                return false;
            }
        }
    }
    // The count goes first because back() on an empty string is undefined.
    return lineFeeds > 0 && text.back() == '\n';
}

}  // namespace

TEST(SettingsFiles, SettingsAreFiveWindowsLinesOfSensibleValues)
{
    const std::string text = gamefiles::ReadAll(gamefiles::Path("Data/Loading Data/LoadingInfo.zvs"));
    EXPECT_TRUE(WindowsLineEnds(text));
    const std::vector<std::string> lines = gamefiles::Lines(text);
    // An assertion, since the lines are indexed below and a short file would be read past its end.
    ASSERT_EQ(lines.size(), 5u);
    const int resolution = std::atoi(lines[0].c_str());
    const int detail = std::atoi(lines[1].c_str());
    EXPECT_TRUE(resolution >= 0 && resolution <= 4);
    EXPECT_TRUE(detail >= 0 && detail <= 2);
    EXPECT_FALSE(lines[2].empty());
    EXPECT_LT(lines[2].size(), 100u);
    EXPECT_TRUE(lines[3] == "0" || lines[3] == "1");
    EXPECT_GT(std::atoi(lines[4].c_str()), 0);
}

TEST(SettingsFiles, KeyBindingsAreEightDistinctKeys)
{
    const std::string text = gamefiles::ReadAll(gamefiles::Path("Data/Loading Data/Keyboard.zvi"));
    EXPECT_TRUE(WindowsLineEnds(text));
    const std::vector<std::string> lines = gamefiles::Lines(text);
    ASSERT_EQ(lines.size(), 8u);
    std::set<int> keys;
    for (const std::string& line : lines) {
        const int code = std::atoi(line.c_str());
        // atoi ignores whatever follows the digits, so "37x" would count as 37; turning the number
        // back into text catches that, and leading zeros too.
        EXPECT_EQ(std::to_string(code), line);
        EXPECT_TRUE(code > 0 && code < 256) << code;
        keys.insert(code);
    }
    // The set drops repeats, so one key bound twice leaves seven.
    EXPECT_EQ(keys.size(), 8u);
    // Turning and thrust on the arrow keys: left, right, up, down.
    EXPECT_EQ(std::atoi(lines[0].c_str()), 37);
    EXPECT_EQ(std::atoi(lines[1].c_str()), 39);
    EXPECT_EQ(std::atoi(lines[2].c_str()), 38);
    EXPECT_EQ(std::atoi(lines[3].c_str()), 40);
}
