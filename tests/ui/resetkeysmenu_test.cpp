// Key rebinding: one key per action in turn, the highest code of a frame
// winning, and after the eighth the bindings saved and the options shown.
#include "data/tempgamefolder.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/resetkeysmenu.h"

#include <array>
#include <filesystem>
#include <string>

namespace {

using uitest::ScreenRenderTest;
using uitest::ScreenTest;

// Starts each test with known settings, no key down and a menu awaiting its first action. A test
// sets key flags and calls UpdateMe once per frame, then reads the bindings, the game state and
// the saved files.
class ResetKeysMenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A flag still set here would be bound to the first action by the next UpdateMe.
        ReleaseAllKeys();
        data.resolutionIndex = 2;
        data.detailLevel = DETAIL_MEDIUM;
        data.flyingScheme = FLY_KEYBOARD;
        data.startingCredits = 750;
        data.SetPlayerName("Ace");
        // Placeholders 1 to 8 let a test tell an untouched binding from a new one or from the -1
        // of an awaited action.
        data.keyBindings = {1, 2, 3, 4, 5, 6, 7, 8};
        data.gameState = GS_RESET_KEYS_MENU;
        menu.InitMe();
    }

    void ReleaseAllKeys()
    {
        for (auto& key : input.keys) {
            key = false;
        }
    }

    // Plays one frame with the key down. The flag is not released here, because UpdateMe is
    // expected to clear it.
    void PressKey(int code)
    {
        input.keys[code] = true;
        menu.UpdateMe();
    }

    bool AnyKeyDown() const
    {
        for (const auto& key : input.keys) {
            if (key) {
                return true;
            }
        }
        return false;
    }

    // Made anew for each test, so no key bindings file exists until the menu saves one.
    TempGameFolder folder;
    // The one shared instance, whose values outlast a test; SetUp therefore sets those the tests
    // rely on.
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    ResetKeysMenu menu;
};

// Left, right, up, down arrows, space, control, shift, Z.
constexpr std::array<int, KEY_ACTION_COUNT> ARROW_KEYS = {37, 39, 38, 40, 32, 17, 16, 90};

TEST_F(ResetKeysMenuTest, EightKeysAreBoundInOrderThenSavedAndTheOptionsShown)
{
    for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
        EXPECT_EQ(data.gameState, GS_RESET_KEYS_MENU) << action;
        // Checked before each press, the eighth included, so a half-finished set of bindings must
        // never reach the disk.
        EXPECT_FALSE(std::filesystem::exists(TempGameFolder::KEY_BINDINGS_PATH));
        PressKey(ARROW_KEYS[static_cast<size_t>(action)]);
        EXPECT_FALSE(AnyKeyDown());
    }

    EXPECT_EQ(data.keyBindings, ARROW_KEYS);
    EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
    // One code per line in the order of the actions, each line ended by a carriage return and a
    // line feed.
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH),
              "37\r\n39\r\n38\r\n40\r\n32\r\n17\r\n16\r\n90\r\n");
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), "2\r\n1\r\nAce\r\n0\r\n750\r\n");
}

TEST_F(ResetKeysMenuTest, AwaitedActionHoldsMinusOneUntilAKeyComes)
{
    // Binds the first action; the two updates after it have no key down, so the menu must go on
    // waiting at the second action without moving to the third.
    PressKey(65);
    menu.UpdateMe();
    menu.UpdateMe();

    EXPECT_EQ(data.keyBindings[KEY_TURN_LEFT], 65);
    EXPECT_EQ(data.keyBindings[KEY_TURN_RIGHT], -1);
    EXPECT_EQ(data.keyBindings[KEY_FORWARDS], 3);
    EXPECT_EQ(data.gameState, GS_RESET_KEYS_MENU);
}

TEST_F(ResetKeysMenuTest, HighestCodeOfAFrameWinsAndEveryFlagIsTaken)
{
    // Codes 0, 65 and 90 are down in the same frame: 90 is bound, and the other two are dropped
    // rather than kept for the next action.
    input.keys[90] = true;
    input.keys[0] = true;
    PressKey(65);

    EXPECT_EQ(data.keyBindings[KEY_TURN_LEFT], 90);
    EXPECT_FALSE(AnyKeyDown());
}

TEST_F(ResetKeysMenuTest, EscapePAndEnterCanBeBoundAndShared)
{
    // No code cancels or is refused: 0 and 255 are bound like the rest, and 13, 27 and 80 each
    // serve two actions.
    for (const int code : {27, 80, 13, 13, 255, 0, 27, 80}) {
        PressKey(code);
    }

    EXPECT_EQ(data.keyBindings, (std::array<int, KEY_ACTION_COUNT>{27, 80, 13, 13, 255, 0, 27, 80}));
    EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
}

TEST_F(ResetKeysMenuTest, NextVisitStartsAgainAtTurningLeft)
{
    for (const int code : ARROW_KEYS) {
        PressKey(code);
    }
    // InitMe is not called again, so the menu itself must have gone back to the first action after
    // the eighth key.
    data.gameState = GS_RESET_KEYS_MENU;

    PressKey(81);

    EXPECT_EQ(data.keyBindings[KEY_TURN_LEFT], 81);
    // Still the key from the first visit: the -1 of an awaited action is written by a later
    // update, not by the one that binds the key before it.
    EXPECT_EQ(data.keyBindings[KEY_TURN_RIGHT], 39);
    EXPECT_EQ(data.gameState, GS_RESET_KEYS_MENU);
}

class ResetKeysMenuDrawing : public ScreenRenderTest {};

TEST_F(ResetKeysMenuDrawing, PromptStandsNearTheTopLeftOverTheBackground)
{
    ResetKeysMenu menu;
    menu.InitMe();

    menu.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(10, GlyphRow(676)), WHITE));
    // Lower down than the prompt's line, so the background shows here without text over it.
    EXPECT_TRUE(ShowsImage(10, GlyphRow(600), TEX_MENU_BACKGROUND));
}

class ResetKeysMenuText : public uitest::ScreenTextTest {
protected:
    void TearDown() override
    {
        // Key flags left set by a test that stopped early would otherwise be seen by the next one.
        for (auto& key : input.keys) {
            key = false;
        }
        ScreenTextTest::TearDown();
    }

    // Takes the files the menu saves when the eighth key is bound.
    TempGameFolder folder;
};

// Each prompt near the top-left corner asks for the key of the action now awaited, in order.
TEST_F(ResetKeysMenuText, PromptAsksForEachActionInTurn)
{
    // Must stay in the order of the actions, since the loop index picks both the prompt and the
    // key.
    const std::vector<std::string> prompts = {
        "Please press the key for turning left.",
        "Please press the key for turning right.",
        "Please press the key for going forwards.",
        "Please press the key for going backwards.",
        "Please press the key for firing your forward guns.",
        "Please press the key for firing your energy bombs.",
        "Please press the key for firing your missiles.",
        "Please press the key for using your mines.",
    };
    ResetKeysMenu menu;
    menu.InitMe();
    for (size_t action = 0; action < prompts.size(); ++action) {
        // Wipes the previous prompt, so that only the text drawn in this round is read back.
        graphics.ClearScreen();
        menu.RenderMe();

        EXPECT_TRUE(ShowsText(0, 676, prompts[action], WHITE)) << action;
        EXPECT_TRUE(ShowsImage(10, 300, TEX_MENU_BACKGROUND));

        // A different code for each action, 65 to 72. UpdateMe takes the flag, so the next round
        // starts with no key down.
        input.keys[65 + action] = true;
        menu.UpdateMe();
    }
    // After the eighth key the menu asks for the first action again, with no InitMe in between.
    graphics.ClearScreen();
    menu.RenderMe();
    EXPECT_TRUE(ShowsText(0, 676, prompts[0], WHITE));
}

}  // namespace
