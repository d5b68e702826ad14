// The title menu: where each button leads, the exit button ending the game
// with the cursor given back, and what the menu draws.
#include "platform/window.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/rootmenu.h"

#include <SDL.h>

#include <utility>
#include <vector>

namespace {

using rendertest::Rgba;
using uitest::ClickAt;
using uitest::ScreenRenderTest;
using uitest::WidgetTest;

// Centres of the three buttons, which share one height. Both the clicks and the picture checks are
// placed from them.
constexpr int BUTTONS_Y = 100;
constexpr int PLAY_X = 155;
constexpr int OPTIONS_X = 320;
constexpr int EXIT_X = 490;

// Clicks on the menu without drawing it. The game data is one shared instance, so the state is set
// anew before each test.
class RootMenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.gameState = GS_ROOT_MENU;
        menu.InitMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    RootMenu menu;
};

// A click, the state it must lead to, and whether the menu takes the press.
struct ClickCase {
    int x;
    int y;
    int nextState;
    bool clickTaken;
};

TEST_F(RootMenuTest, PlayAndOptionsLeadToTheirScreens)
{
    // The cases walk the edges of the clickable area. For options, x 320 + 62 = 382 still hits and
    // 383 misses; upward from the centre line, y 157 still hits and 158 misses.
    const std::vector<ClickCase> cases = {
        {PLAY_X, BUTTONS_Y, GS_SET_UP_GAME_MENU, true},
        {PLAY_X - 57, BUTTONS_Y + 57, GS_SET_UP_GAME_MENU, true},
        {OPTIONS_X, BUTTONS_Y, GS_OPTIONS_MENU, true},
        {OPTIONS_X + 62, BUTTONS_Y - 57, GS_OPTIONS_MENU, true},
        {OPTIONS_X + 63, BUTTONS_Y, GS_ROOT_MENU, false},
        {PLAY_X, BUTTONS_Y + 58, GS_ROOT_MENU, false},
        {700, 400, GS_ROOT_MENU, false},
    };
    for (const ClickCase& c : cases) {
        data.gameState = GS_ROOT_MENU;
        ClickAt(c.x, c.y);
        menu.UpdateMe();

        EXPECT_EQ(data.gameState, c.nextState) << c.x << ", " << c.y;
        // A click that hits a button is cleared from input, while one that misses stays there.
        EXPECT_EQ(input.leftButton, !c.clickTaken) << c.x << ", " << c.y;
        EXPECT_FALSE(data.quitRequested);
    }
}

TEST_F(RootMenuTest, HoveringWithoutAPressChangesNothing)
{
    PointAt(PLAY_X, BUTTONS_Y);
    menu.UpdateMe();

    EXPECT_EQ(data.gameState, GS_ROOT_MENU);
}

// Draws the menu into a real window, which the exit test also needs for its messages and cursor.
class RootMenuDrawing : public ScreenRenderTest {
protected:
    static constexpr Rgba GREEN{0, 255, 0, 255};

    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        data.gameState = GS_ROOT_MENU;
        data.quitRequested = false;
        menu.InitMe();
    }

    // The exit test leaves this flag set in the shared data, where it would outlive the test.
    void TearDown() override { data.quitRequested = false; }

    // Takes messages until none are left. The exit test calls it once to throw old ones away and
    // once to collect what the click caused.
    std::vector<platform::Message> Drain()
    {
        std::vector<platform::Message> messages;
        platform::Message message;
        while (surface.Window().PeekMessage(message)) {
            messages.push_back(message);
        }
        return messages;
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    RootMenu menu;
};

TEST_F(RootMenuDrawing, ExitAsksToQuitAndGivesTheCursorBack)
{
    // The cursor is hidden first, so finding it shown at the end proves that the menu brought it
    // back.
    platform::ShowSystemCursor(false);
    // Old messages are dropped so that a quit message found later must come from the click.
    Drain();
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    ClickAt(EXIT_X, BUTTONS_Y);
    menu.UpdateMe();

    EXPECT_TRUE(data.quitRequested);
    // Leaving doesn't go through the game state: the flag and the posted message carry the
    // request.
    EXPECT_EQ(data.gameState, GS_ROOT_MENU);
    bool quitPosted = false;
    for (const platform::Message& message : Drain()) {
        quitPosted = quitPosted || message.message == platform::WM_QUIT;
    }
    EXPECT_TRUE(quitPosted);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(RootMenuDrawing, ShowsButtonsOverTheBackgroundAndTheName)
{
    // The name is set after InitMe, so the menu has to build its name line from the current name
    // when it draws.
    data.SetPlayerName("Ace");
    PointAt(900, 400);
    menu.RenderMe();

    EXPECT_TRUE(ShowsImage(PLAY_X, BUTTONS_Y, TEX_BTN_PLAY));
    EXPECT_TRUE(ShowsImage(OPTIONS_X, BUTTONS_Y, TEX_BTN_OPTIONS));
    EXPECT_TRUE(ShowsImage(EXIT_X, BUTTONS_Y, TEX_BTN_EXIT));
    EXPECT_TRUE(ShowsImage(900, 400, TEX_MENU_BACKGROUND));
    // "Your name is Ace." is seventeen glyphs from x 600.
    const int nameRow = GlyphRow(658);
    EXPECT_TRUE(rendertest::NearColour(Pixel(600 + 16 * GLYPH_ADVANCE + 12, nameRow), GREEN));
    // Just past the seventeenth glyph the background must show again, which proves that the line
    // ends there.
    EXPECT_TRUE(ShowsImage(600 + 17 * GLYPH_ADVANCE + 4, nameRow, TEX_MENU_BACKGROUND));
    EXPECT_TRUE(rendertest::NearColour(Pixel(604, GlyphRow(638)), GREEN));
    // The mouse is off the buttons, so the hint's place at the bottom left holds only background.
    EXPECT_TRUE(ShowsImage(4, GlyphRow(0), TEX_MENU_BACKGROUND));
}

TEST_F(RootMenuDrawing, EachButtonShowsItsOwnHint)
{
    // A button's centre and the number of glyphs in its hint.
    struct HintCase {
        int x;
        int glyphs;
    };
    // "Start a single player game.", "Quit the game, return to reality..."
    for (const HintCase& c : {HintCase{PLAY_X, 27}, HintCase{EXIT_X, 35}}) {
        graphics.ClearScreen();
        PointAt(c.x, BUTTONS_Y);
        menu.RenderMe();

        const int row = GlyphRow(0);
        EXPECT_TRUE(rendertest::NearColour(Pixel(4, row), WHITE)) << c.x;
        // The last glyph must be there and the place after it bare. Since 27 and 35 differ, one
        // button showing the other's hint would fail.
        EXPECT_TRUE(rendertest::NearColour(Pixel(c.glyphs * GLYPH_ADVANCE - 4, row), WHITE)) << c.x;
        EXPECT_TRUE(ShowsImage(c.glyphs * GLYPH_ADVANCE + 4, row, TEX_MENU_BACKGROUND)) << c.x;
    }
    // The options hint runs past the right edge.
    graphics.ClearScreen();
    PointAt(OPTIONS_X, BUTTONS_Y);
    menu.RenderMe();
    // There is no end of text to look for, so the check is that the hint still covers the last few
    // pixels of the window's width.
    EXPECT_TRUE(rendertest::NearColour(Pixel(1020, GlyphRow(0)), WHITE));
}

// Reads the drawn text back as strings, where the drawing tests above check only colours and
// lengths.
class RootMenuText : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        // A skip or failure in the base setup doesn't end this function, so it must return before
        // it touches the menu.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        data.gameState = GS_ROOT_MENU;
        data.SetPlayerName("Ace");
        menu.InitMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    RootMenu menu;
};

// A mouse position and the hint it must bring up; an empty hint means that none is shown.
struct HoverCase {
    int x;
    int y;
    std::string hint;
};

// Each button's picture in its place, the hint of the hovered one at the
// bottom-left corner and the two green name lines.
TEST_F(RootMenuText, ButtonsHintsAndNameLinesStandWhereTheyBelong)
{
    const std::vector<HoverCase> cases = {
        {155, 100, "Start a single player game."},
        {320, 100, "Tweak a few settings, change your name, etc."},
        {490, 100, "Quit the game, return to reality..."},
        {900, 400, ""},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.hint);
        PointAt(c.x, c.y);
        graphics.ClearScreen();
        menu.RenderMe();

        EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_PLAY));
        EXPECT_TRUE(ShowsImage(320, 100, TEX_BTN_OPTIONS));
        EXPECT_TRUE(ShowsImage(490, 100, TEX_BTN_EXIT));
        EXPECT_TRUE(ShowsImage(900, 400, TEX_MENU_BACKGROUND));
        if (c.hint.empty()) {
            EXPECT_EQ(TextAt(0, 0).text, "");
        } else {
            EXPECT_TRUE(ShowsText(0, 0, c.hint, WHITE));
        }
        EXPECT_TRUE(ShowsText(600, 658, "Your name is Ace.", GREEN));
        // This line starts at x 600 and runs out of room, so only the part inside the window is
        // compared.
        EXPECT_TRUE(ShowsText(600, 638, VisiblePart(600, "You can change this in the options menu."), GREEN));
    }
}

// The whole title is its background, out to every corner.
TEST_F(RootMenuDrawing, BackgroundReachesEveryCorner)
{
    // The mouse stays off the buttons because a hint would start in the corner at 0, 0 and cover
    // the background there.
    PointAt(700, 400);
    menu.RenderMe();

    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1023, 0}, {0, 767}, {1023, 767}}) {
        EXPECT_TRUE(ShowsImage(x, y, TEX_MENU_BACKGROUND)) << x << ", " << y;
    }
}

}  // namespace
