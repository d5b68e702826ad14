// The input each screen must let pass, run through the state machine over a
// real single-player match: keys a screen does not answer, clicks beside its
// controls or on screens that take no clicks, and the held flying keys that
// only the frozen match shuts out.
#include "gametest.h"
#include "loopbacklobby.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gametest;

// The overlay list of the escape menu, where a click would be taken if the
// pause screen listened.
constexpr int ESCAPE_ROW_X = 300;
constexpr int ESCAPE_ROW_Y = 110;
// An arrow key: a held flag that types no character.
constexpr int UP_ARROW_KEY = 38;
constexpr int FLIGHT_FRAMES = 5;
// The arrows fly, Z, X, C and V fire.
const std::array<int, KEY_ACTION_COUNT> ARROWS_AND_ZXCV = {37, 39, 38, 40, 'Z', 'X', 'C', 'V'};
// A three-server list hangs its rows from text height 588, 24 units apart,
// 320 wide from x 50: row 1, the first server, spans screen y 180 to 204.
constexpr int FIRST_SERVER_Y = 192;

struct IgnoredKeyCase {
    const char* screen;
    int state;
    int key;
};

// Each screen answers P, Esc and Enter only where the game says so; anywhere
// else the press changes nothing and is left for whoever reads it next.
TEST_F(GameTest, ScreensLeaveAloneTheKeysTheyDoNotAnswer)
{
    const std::vector<IgnoredKeyCase> cases = {
        {"ship-class menu, P", GS_MAIN_MENU, P_KEY},
        {"ship-class menu, Esc", GS_MAIN_MENU, ESC_KEY},
        {"ship-class menu, Enter", GS_MAIN_MENU, ENTER_KEY},
        {"respawn menu, P", GS_RESPAWN_SCREEN, P_KEY},
        {"respawn menu, Esc", GS_RESPAWN_SCREEN, ESC_KEY},
        {"title menu, P", GS_ROOT_MENU, P_KEY},
        {"title menu, Esc", GS_ROOT_MENU, ESC_KEY},
        {"title menu, Enter", GS_ROOT_MENU, ENTER_KEY},
        {"options, P", GS_OPTIONS_MENU, P_KEY},
        {"options, Esc", GS_OPTIONS_MENU, ESC_KEY},
        {"options, Enter", GS_OPTIONS_MENU, ENTER_KEY},
        {"name entry, P", GS_NAME_CHANGE_SCREEN, P_KEY},
        {"name entry, Esc", GS_NAME_CHANGE_SCREEN, ESC_KEY},
        {"ship shop, P", GS_CONFIGURE_SHIP_MENU, P_KEY},
        {"ship shop, Esc", GS_CONFIGURE_SHIP_MENU, ESC_KEY},
        {"ship shop, Enter", GS_CONFIGURE_SHIP_MENU, ENTER_KEY},
        {"leaderboard, P", GS_LEADER_BOARD, P_KEY},
        {"leaderboard, Esc", GS_LEADER_BOARD, ESC_KEY},
        {"leaderboard, Enter", GS_LEADER_BOARD, ENTER_KEY},
        {"game set-up, P", GS_SET_UP_GAME_MENU, P_KEY},
        {"game set-up, Esc", GS_SET_UP_GAME_MENU, ESC_KEY},
        {"game set-up, Enter", GS_SET_UP_GAME_MENU, ENTER_KEY},
        {"escape menu, P", GS_ESCAPE_MENU, P_KEY},
        {"escape menu, Enter", GS_ESCAPE_MENU, ENTER_KEY},
        {"kick-player menu, P", GS_KICK_PLAYER_MENU, P_KEY},
        {"kick-player menu, Enter", GS_KICK_PLAYER_MENU, ENTER_KEY},
    };
    StartMatch();
    Data().SetPlayerName("Ace");
    for (const IgnoredKeyCase& c : cases) {
        SCOPED_TRACE(c.screen);
        input.keys[c.key] = true;

        RunFrameIn(c.state);

        EXPECT_EQ(Data().gameState, c.state);
        EXPECT_TRUE(input.keys[c.key]);
        EXPECT_FALSE((*Pool().GetPlayersPointer())[0].alive);
        EXPECT_EQ(Data().PlayerName(), "Ace");
        EXPECT_FALSE(Data().quitRequested);
        input.keys[c.key] = false;
    }
}

// Over the frozen match only P counts: Esc, Enter, a click where the escape
// menu would list its rows and the held flying keys all wait.
TEST_F(GameTest, PauseScreenAnswersOnlyP)
{
    Data().keyBindings = ARROWS_AND_ZXCV;
    StartMatch();
    LaunchShip();
    input.keys[P_KEY] = true;
    RunFrameIn(GS_MAIN_GAME);
    ASSERT_EQ(Data().gameState, GS_PAUSE_SCREEN);
    const std::vector<RecordState> frozen = Registry();
    const int forwards = Data().keyBindings[KEY_FORWARDS];
    const int turnLeft = Data().keyBindings[KEY_TURN_LEFT];

    input.keys[ESC_KEY] = true;
    input.keys[ENTER_KEY] = true;
    input.keys[forwards] = true;
    input.keys[turnLeft] = true;
    uitest::ClickAt(ESCAPE_ROW_X, ESCAPE_ROW_Y);
    for (int frame = 0; frame < FLIGHT_FRAMES; ++frame) {
        RunFrame();
        EXPECT_EQ(Data().gameState, GS_PAUSE_SCREEN);
    }

    EXPECT_EQ(Registry(), frozen);
    EXPECT_TRUE(input.keys[ESC_KEY]);
    EXPECT_FALSE(Data().chatTyping);
    EXPECT_FALSE(Data().quitRequested);

    input.keys[ESC_KEY] = false;
    input.keys[P_KEY] = true;
    RunFrame();
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
}

// The escape and kick menus lie over a match that runs on: the local ship
// still answers the turning key held under them, as in the match itself.
TEST_F(GameTest, HeldTurningKeyTurnsTheShipInTheMatchAndUnderTheMenusOverIt)
{
    Data().keyBindings = ARROWS_AND_ZXCV;
    StartMatch();
    LaunchShip();
    const int turnLeft = Data().keyBindings[KEY_TURN_LEFT];
    for (const int state : {GS_MAIN_GAME, GS_ESCAPE_MENU, GS_KICK_PLAYER_MENU}) {
        SCOPED_TRACE(state);
        const float heading = (*Pool().GetPlayersPointer())[0].heading;
        for (int frame = 0; frame < FLIGHT_FRAMES; ++frame) {
            RunFrameIn(state);
        }
        EXPECT_EQ((*Pool().GetPlayersPointer())[0].heading, heading) << "turned with no key held";

        input.keys[turnLeft] = true;
        for (int frame = 0; frame < FLIGHT_FRAMES; ++frame) {
            RunFrameIn(state);
        }
        input.keys[turnLeft] = false;

        EXPECT_NE((*Pool().GetPlayersPointer())[0].heading, heading);
        EXPECT_EQ(Data().gameState, state);
    }
}

// Name entry takes typed characters only: clicks and keys that type nothing leave the name.
TEST_F(GameTest, NameEntryIgnoresClicksAndKeysThatTypeNothing)
{
    RunFrameIn(GS_NAME_CHANGE_SCREEN_INIT);
    for (const auto& [x, y] : {std::pair{10, 80}, {512, 384}, {155, 100}, {1000, 700}}) {
        uitest::ClickAt(x, y);
        RunFrame();
    }
    input.leftButton = false;
    input.keys[UP_ARROW_KEY] = true;
    RunFrame();
    input.keys[UP_ARROW_KEY] = false;

    EXPECT_EQ(Data().gameState, GS_NAME_CHANGE_SCREEN);
    EXPECT_EQ(Data().PlayerName(), "");

    uitest::Type('Z');
    RunFrame();
    EXPECT_EQ(Data().PlayerName(), "Z");
}

// Key rebinding waits for a key: a click binds nothing, and the next key
// pressed still goes to turning left.
TEST_F(GameTest, KeyRebindingIgnoresClicks)
{
    for (const auto& [x, y] : {std::pair{10, 80}, {512, 384}, {155, 100}}) {
        uitest::ClickAt(x, y);
        RunFrameIn(GS_RESET_KEYS_MENU);
        EXPECT_EQ(Data().gameState, GS_RESET_KEYS_MENU);
    }
    input.leftButton = false;

    input.keys[UP_ARROW_KEY] = true;
    RunFrame();

    EXPECT_EQ(Data().keyBindings[KEY_TURN_LEFT], UP_ARROW_KEY);
    EXPECT_EQ(Data().gameState, GS_RESET_KEYS_MENU);
}

// The title's buttons take clicks inside their squares only; a click in the
// gaps between them or just beside them starts nothing and is left unused.
TEST_F(GameTest, TitleMenuIgnoresClicksBesideItsButtons)
{
    const std::pair<int, int> misses[] = {
        {97, 100},  {235, 100}, {257, 100}, {383, 100}, {432, 100},
        {548, 100}, {155, 42},  {320, 158}, {490, 158}, {512, 384},
    };
    for (const auto& [x, y] : misses) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        uitest::ClickAt(x, y);

        RunFrameIn(GS_ROOT_MENU);

        EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
        EXPECT_FALSE(Data().quitRequested);
        EXPECT_TRUE(input.leftButton);
        input.leftButton = false;
    }
}

// The server list takes a click on a server row or on its back button and
// nothing else: not beside the rows, not below the list, not beside the
// button, and no key.
TEST_F(GameTest, ServerListIgnoresClicksBesideItsRowsAndButtonAndEveryKey)
{
    std::filesystem::create_directories("Data/Loading Data");
    uitest::LoopbackLobby lobby;
    lobby.SetServers({{"192.0.2.1", "Alpha", "Free For All", "arena", 8},
                      {"192.0.2.2", "Bravo", "Free For All", "arena", 8},
                      {"192.0.2.3", "Charlie", "Free For All", "arena", 8}});
    Data().joinAddress.clear();
    RunFrameIn(GS_SERVER_LIST);

    const std::pair<int, int> misses[] = {{371, FIRST_SERVER_Y}, {60, 290}, {160, 740}, {262, 720}, {60, 100}};
    for (const auto& [x, y] : misses) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        uitest::ClickAt(x, y);
        RunFrame();
        input.leftButton = false;
        EXPECT_EQ(Data().gameState, GS_SERVER_LIST);
    }
    for (const int key : {P_KEY, ESC_KEY, ENTER_KEY}) {
        SCOPED_TRACE(key);
        input.keys[key] = true;
        RunFrame();
        input.keys[key] = false;
        EXPECT_EQ(Data().gameState, GS_SERVER_LIST);
    }
    EXPECT_EQ(Data().joinAddress, "");

    uitest::ClickAt(60, FIRST_SERVER_Y);
    RunFrame();
    EXPECT_EQ(Data().gameState, GS_MAIN_MENU);
    EXPECT_EQ(Data().joinAddress, "192.0.2.1");
}

// The LAN and internet pages of the game set-up have no way back: Esc, P
// and Enter leave the page showing its join and host buttons.
TEST_F(GameTest, SetUpSubPagesHaveNoWayBackByKey)
{
    for (const int pageButtonX : {320, 490}) {
        SCOPED_TRACE(pageButtonX);
        uitest::ClickAt(pageButtonX, 100);
        RunFrameIn(GS_SET_UP_GAME_MENU);
        input.mouseX = MOUSE_X;
        input.mouseY = MOUSE_Y;
        for (const int key : {ESC_KEY, P_KEY, ENTER_KEY}) {
            input.keys[key] = true;
            RunFrame();
            input.keys[key] = false;

            EXPECT_EQ(Data().gameState, GS_SET_UP_GAME_MENU) << key;
            EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_JOIN)) << key;
            EXPECT_TRUE(ShowsImage(320, 100, TEX_BTN_HOST)) << key;
        }
        // Joining is a way on, which sends nothing yet and opens the main page next time.
        uitest::ClickAt(155, 100);
        RunFrame();
        ASSERT_NE(Data().gameState, GS_SET_UP_GAME_MENU);
    }
}

struct RightClickCase {
    const char* control;
    int state;
    int x;
    int y;
};

// Only the left button clicks: the right one, pressed on the control each
// screen answers, does nothing there, while a left press on the same spot
// acts.
TEST_F(GameTest, RightButtonClicksNothingOnAnyScreen)
{
    const std::vector<RightClickCase> cases = {
        {"title, play button", GS_ROOT_MENU, 155, 100},
        {"game set-up, single player button", GS_SET_UP_GAME_MENU, 155, 100},
        {"options, go back row", GS_OPTIONS_MENU, 135, 544},
        {"ship-class menu, scout button", GS_MAIN_MENU, 155, 100},
        {"ship shop, return button", GS_CONFIGURE_SHIP_MENU, 115, 110},
        {"respawn menu, launch row", GS_RESPAWN_SCREEN, 10, 112},
        {"leaderboard, back button", GS_LEADER_BOARD, 102, 635},
        {"escape menu, return row", GS_ESCAPE_MENU, 290, 140},
        {"kick-player menu, return row", GS_KICK_PLAYER_MENU, 290, 116},
    };
    StartMatch();
    for (const RightClickCase& c : cases) {
        SCOPED_TRACE(c.control);
        input.mouseX = c.x;
        input.mouseY = c.y;
        input.rightButton = true;
        RunFrameIn(c.state);
        input.rightButton = false;
        EXPECT_EQ(Data().gameState, c.state);

        uitest::ClickAt(c.x, c.y);
        RunFrameIn(c.state);
        EXPECT_NE(Data().gameState, c.state);
    }
}

// In a networked game the sliders are hidden but a press in their place
// still moves them: the next single-player visit shows where it was left.
TEST_F(GameTest, SliderMovedWhileHiddenShowsOnTheNextSinglePlayerVisit)
{
    Data().networkGame = true;
    Data().isHost = false;
    uitest::ClickAt(780, 120);
    RunFrameIn(GS_MAIN_MENU);
    input.mouseX = 600;
    RunFrame();
    input.leftButton = false;
    RunFrame();
    EXPECT_EQ(Data().botCount, 0);
    EXPECT_EQ(Data().gameState, GS_MAIN_MENU);

    Data().networkGame = false;
    RunFrame();

    EXPECT_EQ(Data().botCount, 5);
}

}  // namespace
