/*
 * Checks how InitMe reads the settings and key binding files and how SaveOutData writes them. The
 * settings file has five lines in fixed order: resolution index, detail level, player name, flying
 * scheme and starting credits; the key file has one number for each action. Screen size and effect
 * switches are not stored but derived from the first two lines. A test therefore puts its files in
 * place, starts up or saves, and then compares fields or file contents.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/globalGamedata.h"
#include "tempgamefolder.h"

namespace {

// InitMe reads the files at once, so the caller has to create the TempGameFolder and write its
// files before calling this.
std::unique_ptr<GlobalGameData> StartUp()
{
    auto data = std::make_unique<GlobalGameData>();
    data->InitMe();
    return data;
}

} // namespace

TEST(SettingsFile, MissingFileGivesIndicesOfTheScreenAndEffectsInUse)
{
    TempGameFolder folder;
    const auto data = StartUp();

    EXPECT_EQ(data->screenWidth, 1024.0f);
    EXPECT_EQ(data->screenHeight, 768.0f);
    EXPECT_TRUE(data->glowsEnabled);
    EXPECT_TRUE(data->backgroundObjectsEnabled);
    // The indices have to match the default screen and effects, since a save writes the indices
    // and not the sizes or switches.
    EXPECT_EQ(data->resolutionIndex, 1);
    EXPECT_EQ(data->detailLevel, DETAIL_HIGH);
    EXPECT_EQ(data->flyingScheme, FLY_KEYBOARD);
    EXPECT_EQ(data->PlayerName(), "An awesome Kelvaner");
    EXPECT_EQ(data->startingCredits, 750);
}

TEST(SettingsFile, FolderInPlaceOfTheFileCountsAsMissing)
{
    TempGameFolder folder;
    std::filesystem::create_directory(TempGameFolder::SETTINGS_PATH);
    const auto data = StartUp();

    EXPECT_EQ(data->screenWidth, 1024.0f);
    EXPECT_EQ(data->screenHeight, 768.0f);
    EXPECT_TRUE(data->glowsEnabled);
    EXPECT_TRUE(data->backgroundObjectsEnabled);
    EXPECT_EQ(data->PlayerName(), "An awesome Kelvaner");
    EXPECT_EQ(data->startingCredits, 750);
}

// An empty file is not a missing one. Its lines read as empty text and so as the number 0, which
// selects 800 x 600, no effects and no credits, where a missing file gives 1024 x 768, effects on
// and 750.
TEST(SettingsFile, EmptyFileReadsEveryLineAsEmpty)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "");
    const auto data = StartUp();

    EXPECT_EQ(data->screenWidth, 800.0f);
    EXPECT_EQ(data->screenHeight, 600.0f);
    EXPECT_FALSE(data->glowsEnabled);
    EXPECT_FALSE(data->backgroundObjectsEnabled);
    EXPECT_EQ(data->PlayerName(), "");
    EXPECT_EQ(data->flyingScheme, FLY_KEYBOARD);
    EXPECT_EQ(data->startingCredits, 0);
}

TEST(SettingsFile, TypicalFileFillsItsFieldsWithEitherLineEnd)
{
    // Held as std::string, so that == compares the text and line + lineEnd joins the two.
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CRLF");
        TempGameFolder folder;
        std::string file;
        for (const char* line : {"3", "2", "Ace", "1", "5000"}) {
            file += line + lineEnd;
        }
        TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, file);
        const auto data = StartUp();

        EXPECT_EQ(data->resolutionIndex, 3);
        EXPECT_EQ(data->screenWidth, 1280.0f);
        EXPECT_EQ(data->screenHeight, 800.0f);
        EXPECT_EQ(data->detailLevel, DETAIL_HIGH);
        EXPECT_TRUE(data->glowsEnabled);
        EXPECT_TRUE(data->backgroundObjectsEnabled);
        EXPECT_EQ(data->PlayerName(), "Ace");
        EXPECT_EQ(data->flyingScheme, FLY_MOUSE);
        EXPECT_EQ(data->startingCredits, 5000);
    }
}

TEST(SettingsFile, ResolutionAndDetailTablesMapEachIndex)
{
    struct Case {
        const char* resolution;
        const char* detail;
        float width;
        float height;
        bool glows;
        bool backgroundObjects;
    };
    // Resolution and detail are looked up separately and share a row only to save cases. Glows
    // come on from level 1, background objects at level 2. Valid resolutions run from 0 to 4 and
    // levels from 0 to 2, so 5 and 3 are the first values past the end.
    const Case cases[] = {
        {"0", "0", 800.0f, 600.0f, false, false},
        {"1", "1", 1024.0f, 768.0f, true, false},
        {"2", "2", 1280.0f, 1024.0f, true, true},
        {"4", "1", 1440.0f, 900.0f, true, false},
        // Out of range: the size and the switches keep their defaults.
        {"9", "-1", 1024.0f, 768.0f, true, true},
        {"-1", "3", 1024.0f, 768.0f, true, true},
        {"5", "99", 1024.0f, 768.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resolution) + " / " + c.detail);
        TempGameFolder folder;
        TempGameFolder::Write(TempGameFolder::SETTINGS_PATH,
                              std::string(c.resolution) + "\r\n" + c.detail + "\r\nAce\r\n0\r\n750\r\n");
        const auto data = StartUp();

        EXPECT_EQ(data->screenWidth, c.width);
        EXPECT_EQ(data->screenHeight, c.height);
        EXPECT_EQ(data->glowsEnabled, c.glows);
        EXPECT_EQ(data->backgroundObjectsEnabled, c.backgroundObjects);
    }
}

// The raw indices survive loading and saving even though they select nothing, so a save does not
// replace them with the defaults in use.
TEST(SettingsFile, OutOfRangeIndicesAreKeptAndWrittenBack)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "9\r\n-1\r\nAce\r\n1\r\n5000\r\n");
    const auto data = StartUp();
    EXPECT_EQ(data->resolutionIndex, 9);
    EXPECT_EQ(data->detailLevel, -1);
    // A mixed state, which only a level that leaves the switches alone keeps.
    data->glowsEnabled = false;

    data->SaveOutData();

    EXPECT_FALSE(data->glowsEnabled);
    EXPECT_TRUE(data->backgroundObjectsEnabled);
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), "9\r\n-1\r\nAce\r\n1\r\n5000\r\n");
}

// The name is cut at 99 characters, and the lines after it then read as empty, so the scheme and
// credits become 0 despite the 1 and 5000 in the file. The resolution was read before the long
// line and keeps its value.
TEST(SettingsFile, OverlongNameKeepsNinetyNineCharactersAndEmptiesLaterLines)
{
    TempGameFolder folder;
    const std::string name(120, 'n');
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "1\r\n1\r\n" + name + "\r\n1\r\n5000\r\n");
    const auto data = StartUp();

    EXPECT_EQ(data->PlayerName(), name.substr(0, 99));
    EXPECT_EQ(data->flyingScheme, 0);
    EXPECT_EQ(data->startingCredits, 0);
    EXPECT_EQ(data->screenWidth, 1024.0f);
}

// 99 characters is the longest name that survives a save and a start. The carriage return written
// after it must not count towards the limit, or the scheme and credits would be lost as in the
// test above.
TEST(SettingsFile, NinetyNineCharacterNameSavedWithCrLfReadsBackWhole)
{
    TempGameFolder folder;
    const std::string name(99, 'k');
    {
        // The saving object is gone before the start below, so the values can come only from the
        // file.
        GlobalGameData saved;
        saved.SetPlayerName(name);
        saved.flyingScheme = FLY_MOUSE;
        saved.startingCredits = 1234;
        saved.SaveOutData();
    }
    const auto data = StartUp();

    EXPECT_EQ(data->PlayerName(), name);
    EXPECT_EQ(data->flyingScheme, FLY_MOUSE);
    EXPECT_EQ(data->startingCredits, 1234);
}

TEST(SettingsFile, ShortFileGivesMissingLinesAsEmpty)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "1\n2\n");
    const auto data = StartUp();

    EXPECT_EQ(data->screenWidth, 1024.0f);
    EXPECT_EQ(data->detailLevel, DETAIL_HIGH);
    EXPECT_EQ(data->PlayerName(), "");
    EXPECT_EQ(data->flyingScheme, 0);
    EXPECT_EQ(data->startingCredits, 0);
}

// An empty name still takes up its line; the 1 and the 300 after it must not move up.
TEST(SettingsFile, EmptyThirdLineGivesEmptyName)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "1\r\n1\r\n\r\n1\r\n300\r\n");
    const auto data = StartUp();

    EXPECT_EQ(data->PlayerName(), "");
    EXPECT_EQ(data->flyingScheme, FLY_MOUSE);
    EXPECT_EQ(data->startingCredits, 300);
}

TEST(KeyBindingsFile, MissingFileLeavesEveryBindingZero)
{
    TempGameFolder folder;
    const auto data = StartUp();

    for (int binding : data->keyBindings) {
        EXPECT_EQ(binding, 0);
    }
}

TEST(KeyBindingsFile, ThreeLinesSetTheFirstThreeBindings)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::KEY_BINDINGS_PATH, "37\r\n39\r\n38\r\n");
    const auto data = StartUp();

    // Actions without a line get 0. The eight entries follow the order of the lines in the file.
    const std::array<int, KEY_ACTION_COUNT> expected = {37, 39, 38, 0, 0, 0, 0, 0};
    EXPECT_EQ(data->keyBindings, expected);
}

// Codes outside the key table are neither clamped nor dropped on reading. The file comes in with
// LF and goes out with CRLF.
TEST(KeyBindingsFile, OutOfRangeBindingsAreKeptAsReadAndWrittenBack)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::KEY_BINDINGS_PATH, "300\n-1\n65\n66\n67\n68\n69\n70\n");
    const auto data = StartUp();
    EXPECT_EQ(data->keyBindings[KEY_TURN_LEFT], 300);
    EXPECT_EQ(data->keyBindings[KEY_TURN_RIGHT], -1);

    data->SaveOutData();

    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH),
              "300\r\n-1\r\n65\r\n66\r\n67\r\n68\r\n69\r\n70\r\n");
}

// The range runs from 0 to 255, both included; 256 is the first code too high.
TEST(KeyBindings, OnlyCodesOfTheKeyTableAreInRange)
{
    const std::pair<int, bool> cases[] = {
        {-1, false}, {0, true}, {65, true}, {255, true}, {256, false}, {300, false}, {-100000, false},
    };
    for (const auto& [keyCode, inRange] : cases) {
        EXPECT_EQ(GlobalGameData::KeyBindingInRange(keyCode), inRange) << keyCode;
    }
}

TEST(SaveOutData, WritesBothFilesByteForByte)
{
    TempGameFolder folder;
    // No InitMe here: the fields set below go straight to the files, and a negative number is
    // written with its sign.
    GlobalGameData data;
    data.resolutionIndex = 2;
    data.detailLevel = DETAIL_MEDIUM;
    data.SetPlayerName("Ace of Spades");
    data.flyingScheme = FLY_MOUSE;
    data.startingCredits = -25;
    data.keyBindings = {37, 39, 38, 40, 32, 17, 16, 90};

    data.SaveOutData();

    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), "2\r\n1\r\nAce of Spades\r\n1\r\n-25\r\n");
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH),
              "37\r\n39\r\n38\r\n40\r\n32\r\n17\r\n16\r\n90\r\n");
}

// The old 500 characters must be gone, not just overwritten at the front. A blank object gives
// zeros and an empty third line for the name.
TEST(SaveOutData, ReplacesLongerOldContents)
{
    TempGameFolder folder;
    TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, std::string(500, 'x'));
    GlobalGameData data;

    data.SaveOutData();

    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), "0\r\n0\r\n\r\n0\r\n0\r\n");
}

TEST(SaveOutData, DerivesEffectSwitchesFromDetailLevel)
{
    struct Switches {
        bool glows;
        bool backgroundObjects;
    };
    // For a level outside the table, derived is left unused and the starting switches are expected
    // instead.
    struct Case {
        int detailLevel;
        bool inTable;
        Switches derived;
    };
    const Case cases[] = {
        {DETAIL_LOW, true, {false, false}},
        {DETAIL_MEDIUM, true, {true, false}},
        {DETAIL_HIGH, true, {true, true}},
        {-1, false, {}},
        {3, false, {}},
    };
    // Mixed starting switches, so a level outside the table that left them
    // alone differs from one that forced them on, off or swapped them.
    const Switches starts[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        for (const Switches& start : starts) {
            SCOPED_TRACE("level " + std::to_string(c.detailLevel) + " from " + std::to_string(start.glows) +
                         std::to_string(start.backgroundObjects));
            TempGameFolder folder;
            GlobalGameData data;
            data.glowsEnabled = start.glows;
            data.backgroundObjectsEnabled = start.backgroundObjects;
            data.detailLevel = c.detailLevel;

            data.SaveOutData();

            // SaveOutData changes the switches in memory as well: a level in the table sets both,
            // whatever they were before, and any other level leaves both.
            const Switches expected = c.inTable ? c.derived : start;
            EXPECT_EQ(data.glowsEnabled, expected.glows);
            EXPECT_EQ(data.backgroundObjectsEnabled, expected.backgroundObjects);
        }
    }
}

// A folder at the settings path makes that file impossible to write. The key bindings must still
// be saved, and the folder and the name in memory must stay as they were.
TEST(SaveOutData, UnwritableSettingsFileStillWritesKeyBindings)
{
    TempGameFolder folder;
    std::filesystem::create_directory(TempGameFolder::SETTINGS_PATH);
    GlobalGameData data;
    data.SetPlayerName("Ace");
    data.keyBindings = {1, 2, 3, 4, 5, 6, 7, 8};

    data.SaveOutData();

    EXPECT_TRUE(std::filesystem::is_directory(TempGameFolder::SETTINGS_PATH));
    EXPECT_EQ(data.PlayerName(), "Ace");
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

// Guards the first run. If start-up left the indices at 0 while using 1024 x 768 with effects,
// this save would write 0 and 0, and the next start would come up at 800 x 600 without effects.
TEST(SaveOutData, FirstSaveWithoutSettingsFileKeepsTheScreenAndEffectsInUse)
{
    TempGameFolder folder;
    const auto data = StartUp();

    data->SaveOutData();

    EXPECT_TRUE(data->glowsEnabled);
    EXPECT_TRUE(data->backgroundObjectsEnabled);
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH),
              "1\r\n2\r\nAn awesome Kelvaner\r\n0\r\n750\r\n");
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH),
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");

    // This start finds the file just saved, so it takes the reading path instead of the defaults
    // and has to arrive at the same state.
    const auto restarted = StartUp();
    EXPECT_EQ(restarted->screenWidth, 1024.0f);
    EXPECT_EQ(restarted->screenHeight, 768.0f);
    EXPECT_TRUE(restarted->glowsEnabled);
    EXPECT_TRUE(restarted->backgroundObjectsEnabled);
}
