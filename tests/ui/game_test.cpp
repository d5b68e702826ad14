// The state machine run frame by frame over a real single-player match: which
// steps each game state runs, the keys it answers itself, and where it goes.
#include "gametest.h"
#include "support/silentlansearch.h"

#include "engine/orvaneaudio.h"
#include "engine/randomsource.h"
#include "net/bitstream.h"
#include "net/networkhandler.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "support/mapfixture.h"
#include "ui/game.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gametest;

// Any text the match drawing wipes while the local ship is dead.
const char* const CHAT_PROBE = "half a chat line";
// Row 0 of the escape menu's list scrolls; its kick item sits in row 4.
constexpr float ESCAPE_LIST_X = 280.0f;
constexpr float ESCAPE_LIST_Y = 688.0f;
constexpr int ESCAPE_KICK_ROW = 4;

// A chat line waiting in the receive queues, as the intake leaves it.
void QueueChatLine()
{
    BitStream message;
    NetworkPool::SendStringPacket packet;
    packet.text = "Pilot: hello";
    NetworkMessages::Encode(message, packet);
    BitStream in(message.GetData(), message.GetNumberOfBytesUsed());
    const int id = in.ReadChar();
    ASSERT_TRUE(Messages().TakeIn(id, in, PlayerID{0x7F000001, 41234}, 0));
}

enum class Sound { ON, OFF, UNCHANGED };

struct RowCase {
    const char* name;
    int state;
    int flyingScheme;
    Sound sound;
    bool network;
    bool matchUpdated;
    bool matchDrawn;
    bool crosshair;
};

const std::vector<RowCase> ROWS = {
    {"running match, keyboard", GS_MAIN_GAME, FLY_KEYBOARD, Sound::ON, true, true, true, false},
    {"running match, mouse", GS_MAIN_GAME, FLY_MOUSE, Sound::ON, true, true, true, true},
    {"ship-class menu", GS_MAIN_MENU, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, true},
    {"respawn menu", GS_RESPAWN_SCREEN, FLY_KEYBOARD, Sound::ON, true, true, true, true},
    {"title menu", GS_ROOT_MENU, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, true},
    {"options", GS_OPTIONS_MENU, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, true},
    {"name entry", GS_NAME_CHANGE_SCREEN, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, false},
    {"ship shop", GS_CONFIGURE_SHIP_MENU, FLY_KEYBOARD, Sound::OFF, true, true, false, true},
    {"pause", GS_PAUSE_SCREEN, FLY_KEYBOARD, Sound::ON, true, false, true, false},
    {"leaderboard", GS_LEADER_BOARD, FLY_KEYBOARD, Sound::ON, true, true, true, true},
    {"game set-up", GS_SET_UP_GAME_MENU, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, true},
    {"server list", GS_SERVER_LIST, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, true},
    {"escape menu", GS_ESCAPE_MENU, FLY_KEYBOARD, Sound::ON, true, true, true, true},
    {"kick-player menu", GS_KICK_PLAYER_MENU, FLY_KEYBOARD, Sound::ON, true, true, true, true},
    {"key rebinding", GS_RESET_KEYS_MENU, FLY_KEYBOARD, Sound::UNCHANGED, false, false, false, false},
};

// The local ship stays dead throughout, so the match drawing wipes the chat
// line; a hosted networked match applies the waiting chat line in its network step.
TEST_F(GameTest, EachStateRunsTheStepsOfItsRow)
{
    StartMatch();
    RunFrameIn(GS_CONFIGURE_SHIP_MENU);
    Data().networkGame = true;
    Data().isHost = true;

    for (const RowCase& row : ROWS) {
        SCOPED_TRACE(row.name);
        for (const bool soundBefore : {false, true}) {
            if ((row.sound == Sound::ON && soundBefore) || (row.sound == Sound::OFF && !soundBefore)) {
                continue;
            }
            Data().flyingScheme = row.flyingScheme;
            Data().chatLine = CHAT_PROBE;
            soundBefore ? audio.ToggleSoundOn() : audio.ToggleSoundOff();
            Messages().DeleteIncomingPackets();
            QueueChatLine();
            const std::vector<RecordState> before = Registry();

            RunFrameIn(row.state);

            const bool soundAfter = row.sound == Sound::UNCHANGED ? soundBefore : row.sound == Sound::ON;
            EXPECT_EQ(audio.SoundEnabled(), soundAfter);
            EXPECT_EQ(Messages().ReceiveMessageUpdates().empty(), row.network);
            EXPECT_EQ(Registry() != before, row.matchUpdated);
            EXPECT_EQ(Data().chatLine.empty(), row.matchDrawn);
            EXPECT_EQ(CrosshairDrawn(), row.crosshair);
        }
    }
}

// The registry still shows the ship dead, so the match update came first; the
// chat line survives, so the drawing saw the ship already launched.
TEST_F(GameTest, RespawnMenuActsBetweenTheMatchUpdateAndTheMatchDraw)
{
    StartMatch();
    Data().chatLine = CHAT_PROBE;
    input.keys[ENTER_KEY] = true;

    RunFrameIn(GS_RESPAWN_SCREEN);

    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_FALSE((*Pool().GetPlayersPointer())[0].alive);
    EXPECT_EQ(Data().chatLine, CHAT_PROBE);
}

TEST_F(GameTest, StatesWithoutARowDrawNothingAndStay)
{
    StartMatch();
    for (const int state : std::vector<int>{GS_UNUSED_3, GS_UNUSED_4, Game::GAME_STATE_COUNT, 100, -1}) {
        SCOPED_TRACE(state);
        const std::vector<RecordState> before = Registry();

        RunFrameIn(state);

        EXPECT_TRUE(surface.IsBlank());
        EXPECT_EQ(Data().gameState, state);
        EXPECT_EQ(Registry(), before);
    }
}

TEST_F(GameTest, TheTypedCharacterIsHandedOnInEveryStateAndIsABlankOtherwise)
{
    for (const int state : std::vector<int>{GS_ROOT_MENU, GS_UNUSED_3, -1, 100}) {
        SCOPED_TRACE(state);
        uitest::Type('k');
        RunFrameIn(state);
        EXPECT_TRUE(Data().charTyped);
        EXPECT_EQ(Data().typedChar, 'k');

        RunFrameIn(state);
        EXPECT_FALSE(Data().charTyped);
        EXPECT_EQ(Data().typedChar, ' ');
    }
}

// Characters that come in while a frame moves to another screen were typed
// at the screen on show: the next screen never sees them, the one after does.
TEST_F(GameTest, TypingDuringAFrameThatLeavesTheScreenIsDropped)
{
    RunFrameIn(GS_NAME_CHANGE_SCREEN_INIT);
    ASSERT_EQ(Data().gameState, GS_NAME_CHANGE_SCREEN);
    uitest::Type('a');

    RunFrame();
    EXPECT_FALSE(Data().charTyped);
    EXPECT_EQ(Data().typedChars, "");
    EXPECT_EQ(Data().PlayerName(), "");

    uitest::Type('b');
    uitest::Type('c');
    RunFrame();
    EXPECT_TRUE(Data().charTyped);
    EXPECT_EQ(Data().typedChars, "bc");
    EXPECT_EQ(Data().typedChar, 'c');
    EXPECT_EQ(Data().PlayerName(), "bc");
}

// The Enter that launches the ship types a carriage return, which the main
// thread may hand over only after the respawn menu's frame took the typing;
// the running match must not open the chat with it.
TEST_F(GameTest, TheEnterThatLaunchedTheShipDoesNotOpenTheChat)
{
    StartMatch();
    Data().networkGame = true;
    Data().isHost = true;
    input.keys[ENTER_KEY] = true;
    RunFrameIn(GS_RESPAWN_SCREEN);
    ASSERT_EQ(Data().gameState, GS_MAIN_GAME);
    uitest::Type('\r');

    RunFrame();
    ASSERT_TRUE((*Pool().GetPlayersPointer())[0].alive);
    EXPECT_FALSE(Data().chatTyping);

    uitest::Type('\r');
    RunFrame();
    EXPECT_TRUE(Data().chatTyping);
}

TEST_F(GameTest, SetUpFrameStartsTheMatchAndGoesToTheShopSetUpInTheSameFrame)
{
    Data().localPlayerSpawned = true;

    RunFrameIn(GS_MAIN_GAME_INIT);

    EXPECT_EQ(Data().gameState, GS_CONFIGURE_SHIP_MENU_INIT);
    EXPECT_FALSE(Data().localPlayerSpawned);
    EXPECT_EQ(Pool().GetPlayersPointer()->size(), static_cast<size_t>(1 + BOT_COUNT));
    EXPECT_TRUE(surface.IsBlank());
}

// A LAN search that no host answers, sent to a socket that never replies: the
// set-up frame goes back to the title menu, which the next frame shows, with
// no local ship and no bot registered behind it.
TEST_F(GameTest, FailedLanSearchLeavesTheTitleMenuWithoutShips)
{
    SilentLanSearch search;
    ASSERT_TRUE(search.Bound());

    RunFrameIn(GS_MAIN_GAME_INIT);

    search.End();
    EXPECT_EQ(search.Boxes(), std::vector<std::string>{"Error: No game could be found on your LAN."});
    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_TRUE(Pool().GetPlayersPointer()->empty());

    RunFrame();
    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(surface.IsBlank());
    EXPECT_TRUE(Pool().GetPlayersPointer()->empty());
    EXPECT_EQ(Pool().CountHumanPilots(), 0);
}

TEST_F(GameTest, ShopSetUpFrameRunsTheMatchUnseenAndOpensTheShopNextFrame)
{
    RunFrameIn(GS_MAIN_GAME_INIT);
    const std::vector<RecordState> before = Registry();

    RunFrame();

    EXPECT_EQ(Data().gameState, GS_CONFIGURE_SHIP_MENU);
    EXPECT_NE(Registry(), before);
    EXPECT_TRUE(surface.IsBlank());

    RunFrame();
    EXPECT_EQ(Data().gameState, GS_CONFIGURE_SHIP_MENU);
    EXPECT_FALSE(surface.IsBlank());
}

TEST_F(GameTest, NameEntrySetUpEmptiesTheNameBeforeTheScreenShows)
{
    Data().SetPlayerName("Old Name");

    RunFrameIn(GS_NAME_CHANGE_SCREEN_INIT);

    EXPECT_EQ(Data().gameState, GS_NAME_CHANGE_SCREEN);
    EXPECT_EQ(Data().PlayerName(), "");
    EXPECT_TRUE(surface.IsBlank());
}

struct PauseCase {
    const char* name;
    bool networkGame;
    int stateAfter;
    bool keyKept;
};

TEST_F(GameTest, PPausesOnlyASinglePlayerMatch)
{
    const PauseCase cases[] = {
        {"single player", false, GS_PAUSE_SCREEN, false},
        {"networked host", true, GS_MAIN_GAME, true},
    };
    StartMatch();
    LaunchShip();
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Data().networkGame = c.networkGame;
        Data().isHost = c.networkGame;
        input.keys[P_KEY] = true;

        RunFrameIn(GS_MAIN_GAME);

        EXPECT_EQ(Data().gameState, c.stateAfter);
        EXPECT_EQ(input.keys[P_KEY].load(), c.keyKept);
        input.keys[P_KEY] = false;
    }
}

TEST_F(GameTest, PAgainLeavesThePauseScreen)
{
    StartMatch();
    LaunchShip();
    input.keys[P_KEY] = true;
    RunFrameIn(GS_MAIN_GAME);
    ASSERT_EQ(Data().gameState, GS_PAUSE_SCREEN);

    RunFrame();
    EXPECT_EQ(Data().gameState, GS_PAUSE_SCREEN);

    input.keys[P_KEY] = true;
    RunFrame();
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_FALSE(input.keys[P_KEY]);
}

TEST_F(GameTest, PAndEscapeInOneFrameOpenTheEscapeMenuAndClearBoth)
{
    StartMatch();
    LaunchShip();
    input.keys[P_KEY] = true;
    input.keys[ESC_KEY] = true;

    RunFrameIn(GS_MAIN_GAME);

    EXPECT_EQ(Data().gameState, GS_ESCAPE_MENU);
    EXPECT_FALSE(input.keys[P_KEY]);
    EXPECT_FALSE(input.keys[ESC_KEY]);
}

// The kick item sends the host to the kick-player menu, unless Esc came in the same frame.
TEST_F(GameTest, EscapeInTheEscapeMenuWinsOverTheMenusOwnChoice)
{
    StartMatch();
    LaunchShip();
    Data().networkGame = true;
    Data().isHost = true;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "with Esc" : "without Esc");
        overlaytest::ClickListRow(input, ESCAPE_LIST_X, ESCAPE_LIST_Y, ESCAPE_KICK_ROW);
        input.keys[ESC_KEY] = escape;

        RunFrameIn(GS_ESCAPE_MENU);

        EXPECT_EQ(Data().gameState, escape ? GS_MAIN_GAME : GS_KICK_PLAYER_MENU);
        EXPECT_FALSE(input.keys[ESC_KEY]);
    }
}

TEST_F(GameTest, EscapeClosesTheMenusOverTheMatch)
{
    struct EscapeCase {
        int state;
        int stateAfter;
    };
    const EscapeCase cases[] = {
        {GS_MAIN_GAME, GS_ESCAPE_MENU},
        {GS_ESCAPE_MENU, GS_MAIN_GAME},
        {GS_KICK_PLAYER_MENU, GS_MAIN_GAME},
    };
    StartMatch();
    LaunchShip();
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.state);
        input.keys[ESC_KEY] = true;

        RunFrameIn(c.state);

        EXPECT_EQ(Data().gameState, c.stateAfter);
        EXPECT_FALSE(input.keys[ESC_KEY]);
    }
}

TEST_F(GameTest, CrosshairIsA32PixelSquareOnTheMouseAndLeavesBlendingOff)
{
    input.mouseX = 400;
    input.mouseY = 500;

    game->RenderCrossHair();

    for (const auto& [x, y] : {std::pair{400, 500}, {385, 485}, {414, 514}}) {
        EXPECT_TRUE(ShowsImage(x, y, TEX_CROSSHAIR)) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{383, 500}, {417, 500}, {400, 483}, {400, 517}}) {
        EXPECT_EQ(Pixel(x, y), BLACK) << x << ", " << y;
    }
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

// A new match on another hull: the shop opens on the slot page it was left
// on, built again from the ship now flying, a bomber's two gun slots where
// the fighter had four.
TEST_F(GameTest, EnteringTheShopRebuildsItsPageFromThePresentShip)
{
    const auto slotRowShown = [this](int slot) {
        const float textY = 485.0f - 24.0f * static_cast<float>(slot + 1);
        return ShowsImage(30, GlyphRow(textY), TEX_FONT);
    };
    Data().startingChassis = SHIP_FIGHTER;
    StartMatch();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{547, 181}, {30, 255}, {281, 672}}) {
        uitest::ClickAt(x, y);
        RunFrame();
    }
    input.mouseX = MOUSE_X;
    input.mouseY = MOUSE_Y;
    RunFrame();
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_TRUE(slotRowShown(slot)) << slot;
    }

    overlaytest::ClickListRow(input, 0.0f, 668.0f, 5);
    RunFrameIn(GS_RESPAWN_SCREEN);
    ASSERT_EQ(Data().gameState, GS_ROOT_MENU);
    Data().startingChassis = SHIP_BOMBER;
    input.mouseX = MOUSE_X;
    input.mouseY = MOUSE_Y;
    StartMatch();
    RunFrame();

    EXPECT_TRUE(slotRowShown(0));
    EXPECT_TRUE(slotRowShown(1));
    EXPECT_FALSE(slotRowShown(2));
    EXPECT_FALSE(slotRowShown(3));
}

// The set-up menu draws after acting, so a choice puts it back on its main
// page before the game leaves it, and the next visit starts there.
TEST_F(GameTest, SetUpMenuOpensOnItsMainPageAfterAChoice)
{
    RunFrameIn(GS_SET_UP_GAME_MENU);
    uitest::ClickAt(320, 100);
    RunFrame();
    uitest::ClickAt(320, 100);
    RunFrame();
    ASSERT_EQ(Data().gameState, GS_MAIN_MENU);
    ASSERT_TRUE(Data().isHost);

    input.mouseX = MOUSE_X;
    input.mouseY = MOUSE_Y;
    RunFrameIn(GS_SET_UP_GAME_MENU);

    EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_SINGLE));
    EXPECT_TRUE(ShowsImage(490, 100, TEX_BTN_NET));
}

// Each menu over the running match is drawn after it, so the match's own
// counters at the top left show through the veil, never over it.
TEST_F(GameTest, MenusOverTheMatchVeilItsCounters)
{
    StartMatch();
    LaunchShip();
    for (const int state : {GS_LEADER_BOARD, GS_ESCAPE_MENU, GS_KICK_PLAYER_MENU, GS_PAUSE_SCREEN, GS_RESPAWN_SCREEN}) {
        SCOPED_TRACE(state);
        RunFrameIn(state);
        EXPECT_TRUE(rendertest::NearColour(Pixel(4, GlyphRow(748)), overlaytest::VEILED_WHITE));
        EXPECT_EQ(Data().gameState, state);
    }
}

}  // namespace
