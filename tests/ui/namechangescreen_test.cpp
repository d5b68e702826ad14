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
        input.typedFlag = false;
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

    // One frame: the typed character is handed over as the state machine does.
    void Frame()
    {
        data.charTyped = input.GetTyped();
        data.typedChar = data.charTyped ? static_cast<char>(input.GetTyping()) : ' ';
        screen.UpdateMe(data.charTyped, data.typedChar);
    }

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
};

TEST_F(NameChangeScreenTest, ControlCharactersAreRefused)
{
    const std::vector<CharacterCase> cases = {
        {'\n', false},   {'\r', false},   {'\t', false},   {'\b', false},   {'\x1b', false},
        {'\x01', false}, {'\x7f', false}, {'\x85', false}, {'\x9f', false}, {' ', true},
        {'~', true},     {'A', true},     {'\xa0', true},  {'\xe9', true},  {'\xff', true},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
        data.SetPlayerName("n");

        TypeKey(c.c);

        EXPECT_EQ(data.PlayerName(), c.kept ? std::string("n") + c.c : "n");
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
            screen.UpdateMe(true, typed[step - 1]);
        }
        graphics.ClearScreen();
        screen.RenderMe();

        EXPECT_TRUE(ShowsText(0, 676, prompts[step], WHITE)) << step;
        EXPECT_TRUE(ShowsImage(10, 300, TEX_MENU_BACKGROUND));
    }
}

}  // namespace
