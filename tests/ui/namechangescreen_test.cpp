// Name entry: typed characters build the name, Backspace takes one back,
// Enter saves it and returns to the options; control characters are refused
// and the name stops at a length the settings file reads back whole.
#include "data/tempgamefolder.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/namechangescreen.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::ScreenRenderTest;
using uitest::ScreenTest;

// Entries of the held-key flags.
constexpr int ENTER = 13;
constexpr int BACKSPACE = 8;

class NameChangeScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        input.keys[ENTER] = false;
        input.keys[BACKSPACE] = false;
        input.TakeTyped();
        data.resolutionIndex = 1;
        data.detailLevel = DETAIL_HIGH;
        data.flyingScheme = FLY_MOUSE;
        data.startingCredits = 750;
        data.keyBindings = {1, 2, 3, 4, 5, 6, 7, 8};
        // The state machine empties the name as the screen opens.
        data.SetPlayerName("");
        data.gameState = GS_NAME_CHANGE_SCREEN;
        screen.InitMe();
    }

    // One frame: what was typed is handed over as the state machine does.
    void Frame() { screen.UpdateMe(input.TakeTyped()); }

    void TypeKey(char c)
    {
        Type(c);
        Frame();
    }

    // A key that sets its flag and delivers its own character in the same frame.
    void PressKey(int key, char c)
    {
        input.keys[key] = true;
        Type(c);
        Frame();
    }

    void TypeText(const std::string& text)
    {
        for (const char c : text) {
            TypeKey(c);
        }
    }

    TempGameFolder folder;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    NameChangeScreen screen;
};

TEST_F(NameChangeScreenTest, TypingBackspaceAndEnterSaveTheNameAndReturnToTheOptions)
{
    TypeText("ab");
    PressKey(BACKSPACE, '\b');
    input.keys[BACKSPACE] = false;
    TypeKey('c');
    EXPECT_EQ(data.gameState, GS_NAME_CHANGE_SCREEN);

    PressKey(ENTER, '\r');

    EXPECT_EQ(data.PlayerName(), "ac");
    EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), "1\r\n2\r\nac\r\n1\r\n750\r\n");
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    // The Enter flag is left for the key-up to clear.
    EXPECT_TRUE(input.keys[ENTER]);
}

// Typed faster than the frames come, all in one frame: every character is
// taken in order, each Backspace takes exactly one back, and what follows
// the Enter is not part of the name.
TEST_F(NameChangeScreenTest, EveryCharacterOfASlowFrameIsTakenInOrder)
{
    struct Case {
        std::string typed;
        std::string name;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"Newbie Pilot", "Newbie Pilot", false},
        {"Newbie Pilox\bt\r", "Newbie Pilot", true},
        {"ab\b\b\bc", "c", false},
        {"Ace\rxyz", "Ace", true},
        {"q\t\x1b!", "q!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        data.SetPlayerName("");
        data.gameState = GS_NAME_CHANGE_SCREEN;
        TempGameFolder::Write(TempGameFolder::SETTINGS_PATH, "");
        input.keys[BACKSPACE] = c.typed.find('\b') != std::string::npos;

        screen.UpdateMe(c.typed);

        EXPECT_EQ(data.PlayerName(), c.name);
        EXPECT_EQ(data.gameState, c.saved ? GS_OPTIONS_MENU : GS_NAME_CHANGE_SCREEN);
        EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH),
                  c.saved ? "1\r\n2\r\n" + c.name + "\r\n1\r\n750\r\n" : "");
        EXPECT_FALSE(input.keys[BACKSPACE]);
    }
}

TEST_F(NameChangeScreenTest, FramesWithoutTypingLeaveTheName)
{
    TypeText("Zed");
    Frame();
    Frame();

    EXPECT_EQ(data.PlayerName(), "Zed");
    EXPECT_EQ(data.gameState, GS_NAME_CHANGE_SCREEN);
}

TEST_F(NameChangeScreenTest, BackspaceTakesOneCharacterPerPressAndStopsAtEmpty)
{
    TypeText("xyz");
    for (const char* expected : {"xy", "x", "", ""}) {
        PressKey(BACKSPACE, '\b');
        EXPECT_FALSE(input.keys[BACKSPACE]);
        EXPECT_EQ(data.PlayerName(), expected);
    }
}

struct CharacterCase {
    char c;
    bool kept;
    std::string name;
};

// Typed after "n". Backspace is no part of a name either: it takes the
// character before it back.
TEST_F(NameChangeScreenTest, ControlCharactersAreRefused)
{
    const std::vector<CharacterCase> cases = {
        {'\n', false, "n"},      {'\r', false, "n"},      {'\t', false, "n"},      {'\b', false, ""},
        {'\x1b', false, "n"},    {'\x01', false, "n"},    {'\x7f', false, "n"},    {'\x85', false, "n"},
        {'\x9f', false, "n"},    {' ', true, "n "},       {'~', true, "n~"},       {'A', true, "nA"},
        {'\xa0', true, "n\xa0"}, {'\xe9', true, "n\xe9"}, {'\xff', true, "n\xff"},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
        data.SetPlayerName("n");

        TypeKey(c.c);

        EXPECT_EQ(data.PlayerName(), c.name);
        EXPECT_EQ(NameChangeScreen::AcceptsCharacter(c.c), c.kept);
    }
}

TEST_F(NameChangeScreenTest, NameStopsAtNinetyEightCharactersAndReadsBackWithTheLinesAfterIt)
{
    const std::string typed(120, 'k');
    TypeText(typed);
    EXPECT_EQ(data.PlayerName(), typed.substr(0, 98));

    PressKey(ENTER, '\r');

    const auto restarted = std::make_unique<GlobalGameData>();
    restarted->InitMe();
    EXPECT_EQ(restarted->PlayerName(), typed.substr(0, 98));
    EXPECT_EQ(restarted->flyingScheme, FLY_MOUSE);
    EXPECT_EQ(restarted->startingCredits, 750);
    EXPECT_EQ(restarted->keyBindings[7], 8);
}

TEST_F(NameChangeScreenTest, FullNameStillTakesBackspace)
{
    TypeText(std::string(100, 'q'));

    PressKey(BACKSPACE, '\b');
    input.keys[BACKSPACE] = false;
    TypeKey('r');

    EXPECT_EQ(data.PlayerName(), std::string(97, 'q') + "r");
}

class NameChangeScreenDrawing : public ScreenRenderTest {};

TEST_F(NameChangeScreenDrawing, PromptStandsNearTheTopLeftOverTheBackground)
{
    Singleton<GlobalGameData>::Instance().SetPlayerName("Ace");
    NameChangeScreen screen;
    screen.InitMe();

    screen.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(10, GlyphRow(676)), WHITE));
    EXPECT_TRUE(ShowsImage(10, GlyphRow(600), TEX_MENU_BACKGROUND));
    EXPECT_TRUE(ShowsImage(500, 500, TEX_MENU_BACKGROUND));
}

class NameChangeScreenText : public uitest::ScreenTextTest {};

// The prompt near the top-left corner names the name typed so far.
TEST_F(NameChangeScreenText, PromptShowsTheNameAsItIsTyped)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    NameChangeScreen screen;
    screen.InitMe();
    data.SetPlayerName("");
    const std::vector<std::string> prompts = {
        "Type your game name then press enter.  Your name is: .",
        "Type your game name then press enter.  Your name is: K.",
        "Type your game name then press enter.  Your name is: Ki.",
        "Type your game name then press enter.  Your name is: Kim.",
    };
    const std::string typed = "Kim";
    for (size_t step = 0; step < prompts.size(); ++step) {
        if (step > 0) {
            screen.UpdateMe(typed.substr(step - 1, 1));
        }
        graphics.ClearScreen();
        screen.RenderMe();

        EXPECT_TRUE(ShowsText(0, 676, prompts[step], WHITE)) << step;
        EXPECT_TRUE(ShowsImage(10, 300, TEX_MENU_BACKGROUND));
    }
}

}  // namespace
