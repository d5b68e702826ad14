// The escape menu: three rows for a player, five for the host of a networked
// game, and what each row does to the game and the match.
#include "net/networkmessageid.h"
#include "overlaytext.h"
#include "platform/window.h"
#include "ui/escapemenu.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace overlaytest {
namespace {

// The pen position of row 0 in text space, where y grows upwards, so each further row lies one
// ROW_HEIGHT lower.
constexpr float LIST_X = 280.0f;
constexpr float LIST_Y = 688.0f;
// Row 0 of the list scrolls; item i sits in row i + 1.
constexpr int QUESTION_ROW = 1;
constexpr int QUIT_ROW = 2;
constexpr int RETURN_ROW = 3;
// The host rows come after the common ones, so rows 1 to 3 mean the same for everyone. With only
// three items, row 4 is the scroll-down row and row 5 lies past the end of the list.
constexpr int KICK_ROW = 4;
constexpr int RESTART_ROW = 5;

struct Role {
    const char* what;
    bool networkGame;
    bool isHost;
    bool hostRows;
};

// Tests take front() as the single player and back() as the networked host, so those two must keep
// their places. Only both flags together give the host rows.
const std::vector<Role> ROLES = {
    {"single player", false, false, false},
    {"networked client", true, false, false},
    {"host flag left from an earlier game", false, true, false},
    {"networked host", true, true, true},
};

class EscapeMenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        overlaytest::ResetMatchState();
        // Set after the reset so that the test starts in the escape menu whatever state the reset
        // leaves.
        Data().gameState = GS_ESCAPE_MENU;
    }

    // The quit request sits in the shared game data and would otherwise still be set for the next
    // test.
    void TearDown() override { Data().quitRequested = false; }

    void PlayAs(const Role& role)
    {
        Data().networkGame = role.networkGame;
        Data().isHost = role.isHost;
        // An earlier pass of a loop may have left for another state, so each role has to start in
        // the escape menu again.
        Data().gameState = GS_ESCAPE_MENU;
    }

    // A list that takes the click clears input.leftButton, which is how the tests tell a consumed
    // click from one that missed.
    void ClickRow(int row, MainGame* game)
    {
        overlaytest::ClickListRow(input, LIST_X, LIST_Y, row);
        menu.UpdateMe(game);
    }

    EscapeMenu menu;
    MainGame idleMatch;
};

TEST_F(EscapeMenuTest, OnlyANetworkedHostGetsTheKickRow)
{
    // One menu object serves all the roles in turn, so its rows must follow the flags at each
    // update and not those at construction.
    for (const Role& role : ROLES) {
        PlayAs(role);

        ClickRow(KICK_ROW, &idleMatch);

        EXPECT_EQ(Data().gameState, role.hostRows ? GS_KICK_PLAYER_MENU : GS_ESCAPE_MENU) << role.what;
        // Without the host rows, that row is the blank scroll-down row and still takes the click.
        EXPECT_FALSE(input.leftButton) << role.what;
    }
}

TEST_F(EscapeMenuTest, ReturnRowGoesBackToTheMatchForEveryone)
{
    for (const Role& role : ROLES) {
        PlayAs(role);

        ClickRow(RETURN_ROW, &idleMatch);

        EXPECT_EQ(Data().gameState, GS_MAIN_GAME) << role.what;
    }
}

TEST_F(EscapeMenuTest, QuitRowAsksTheProgramToEnd)
{
    ClickRow(QUIT_ROW, &idleMatch);

    EXPECT_TRUE(Data().quitRequested);
    // Quitting only raises the flag; the menu does not change the game state itself.
    EXPECT_EQ(Data().gameState, GS_ESCAPE_MENU);
}

TEST_F(EscapeMenuTest, QuestionRowAndClicksOffTheListDoNothing)
{
    PlayAs(ROLES.back());
    ClickRow(QUESTION_ROW, &idleMatch);
    // The question is an ordinary list item, so it uses up the click although nothing follows from
    // it.
    EXPECT_FALSE(input.leftButton);

    // x 50 is left of the list, which starts at 280. The press must stay set, since the list did
    // not take it.
    input.mouseX = 50;
    input.mouseY = 700;
    input.leftButton = true;
    menu.UpdateMe(&idleMatch);

    EXPECT_TRUE(input.leftButton);
    EXPECT_EQ(Data().gameState, GS_ESCAPE_MENU);
    EXPECT_FALSE(Data().quitRequested);
}

TEST_F(EscapeMenuTest, RestartOnTheHostRestartsEveryClientAndItsOwnMatchAndStaysOpen)
{
    RunningMatch match(4);
    overlaytest::HostingWithOneClient network;
    ASSERT_TRUE(network.Ready());
    // The ship is launched, a score entered and the log cleared first, so that the dead ship, the
    // zero kills and the log line checked below can only come from the restart.
    match.game.RespawnPlayer();
    ASSERT_TRUE(match.game.LocalShip().IsAlive());
    PlayAs(ROLES.back());
    ASSERT_EQ(match.game.Bots().size(), 4u);
    overlaytest::Record(0).kills = 6;
    Singleton<EventLog>::Instance().ClearLog();

    ClickRow(RESTART_ROW, &match.game);

    EXPECT_EQ(Data().gameState, GS_ESCAPE_MENU);
    EXPECT_FALSE(match.game.LocalShip().IsAlive());
    EXPECT_TRUE(match.game.Bots().empty());
    // The four bots leave the registry too, and one record remains.
    EXPECT_EQ(overlaytest::Pool().GetPlayersPointer()->size(), 1u);
    EXPECT_EQ(overlaytest::Record(0).kills, 0);
    const std::vector<std::string>& feed = Singleton<EventLog>::Instance().GetLines();
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed.back(), "Server has been reset!");
    EXPECT_TRUE(loopback::ReceiveAs<NetworkPool::ServerResetPacket>(network.client, MSG_SERVER_RESET).has_value());
}

TEST_F(EscapeMenuTest, WithoutTheHostRowsTheRestartRowIsOffTheList)
{
    RunningMatch match(4);
    PlayAs(ROLES.front());
    match.game.RespawnPlayer();
    Singleton<EventLog>::Instance().ClearLog();

    ClickRow(RESTART_ROW, &match.game);

    EXPECT_TRUE(match.game.LocalShip().IsAlive());
    EXPECT_EQ(match.game.Bots().size(), 4u);
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());
    // Three items end at row 4, so the click on row 5 misses the list and the press is left
    // standing.
    EXPECT_TRUE(input.leftButton);
}

class EscapeMenuDrawing : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        overlaytest::ResetMatchState();
        overlaytest::LightTheScreen(graphics);
    }

    // Samples four pixels inside the first glyph of a row, at x 284. Text shows there in its own
    // colour, and a row without text shows the veiled background.
    rendertest::Rgba RowStart(int row) const
    {
        return Pixel(static_cast<int>(LIST_X) + 4, GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * row));
    }
};

TEST_F(EscapeMenuDrawing, HostSeesFiveRowsTheQuestionInGreen)
{
    Data().networkGame = true;
    Data().isHost = true;
    MainGame idleMatch;
    EscapeMenu menu;

    menu.UpdateMe(&idleMatch);
    menu.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(RowStart(QUESTION_ROW), {0, 255, 0}));
    for (int row : {QUIT_ROW, RETURN_ROW, KICK_ROW, RESTART_ROW}) {
        EXPECT_TRUE(rendertest::NearColour(RowStart(row), WHITE)) << row;
    }
    // Row 6 is the scroll-down row, blank because all five items fit.
    EXPECT_TRUE(rendertest::NearColour(RowStart(RESTART_ROW + 1), VEILED_WHITE));
    // Blending left on would affect whatever is drawn after the menu.
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

TEST_F(EscapeMenuDrawing, PlayerSeesThreeRows)
{
    MainGame idleMatch;
    EscapeMenu menu;

    menu.UpdateMe(&idleMatch);
    menu.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(RowStart(RETURN_ROW), WHITE));
    // "Click here to quit the game." is 28 glyphs long.
    const int quitRow = GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * QUIT_ROW);
    // The text ends at 280 + 28 * GLYPH_ADVANCE. Four pixels before that must be lit and four
    // after it must not, which pins the length of the line.
    const int quitEnd = static_cast<int>(LIST_X) + 28 * GLYPH_ADVANCE;
    EXPECT_TRUE(rendertest::NearColour(Pixel(quitEnd - 4, quitRow), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(quitEnd + 4, quitRow), VEILED_WHITE));
    for (int row : {KICK_ROW, RESTART_ROW}) {
        EXPECT_TRUE(rendertest::NearColour(RowStart(row), VEILED_WHITE)) << row;
    }
}

// The quit row, like the title menu's exit, hands the system cursor back.
TEST_F(EscapeMenuDrawing, QuitRowGivesTheCursorBack)
{
    platform::ShowSystemCursor(false);
    platform::Message message;
    // The cursor change is only checked once the window's messages have been drained, here and
    // again after the click. The assertion then proves that the cursor was hidden before the quit
    // row gave it back.
    while (surface.Window().PeekMessage(message)) {
    }
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    MainGame idleMatch;
    EscapeMenu menu;

    overlaytest::ClickListRow(input, LIST_X, LIST_Y, QUIT_ROW);
    menu.UpdateMe(&idleMatch);
    while (surface.Window().PeekMessage(message)) {
    }

    EXPECT_TRUE(Data().quitRequested);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // This fixture has no TearDown to clear the request, so the test does it.
    Data().quitRequested = false;
}

class EscapeMenuText : public overlaytest::OverlayTextTest {};

struct EscapeCase {
    bool networkGame;
    bool isHost;
    std::vector<std::string> rows;
};

// The rows hang from (280, 688), the question in green; only the host of a
// networked game gets the kick and restart rows.
TEST_F(EscapeMenuText, RowsReadInOrderForEachKindOfMachine)
{
    const std::vector<std::string> everyone = {"What would you like to do?", "Click here to quit the game.",
                                               "Click here or press escape to return to game."};
    // The host's list extends the common one, so the first three rows are expected at the same
    // heights in every case.
    std::vector<std::string> host = everyone;
    host.push_back("Click here to kick a player.");
    host.push_back("Click here to restart the server.");
    const std::vector<EscapeCase> cases = {
        {false, false, everyone},
        {false, true, everyone},
        {true, false, everyone},
        {true, true, host},
    };
    MainGame idleMatch;
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.networkGame) + " " + std::to_string(c.isHost));
        Data().networkGame = c.networkGame;
        Data().isHost = c.isHost;
        EscapeMenu menu;
        menu.UpdateMe(&idleMatch);
        // Without clearing, text drawn for the case before could be read as this one's.
        graphics.ClearScreen();
        menu.RenderMe();

        for (size_t row = 0; row < c.rows.size(); ++row) {
            // Row 0 here is the first item, one row of 24 below the pen at 688, hence 664. The
            // host's last item, row 4, is at 664 - 96 = 568.
            EXPECT_TRUE(ShowsText(280, 664 - 24 * static_cast<float>(row), c.rows[row], row == 0 ? GREEN : WHITE))
                << row;
        }
        // The place just below the last item must be empty, at 592 for three rows and 544 for
        // five, so an extra row would be noticed.
        EXPECT_EQ(TextAt(280, 664 - 24 * static_cast<float>(c.rows.size())).text, "");
    }
}

}  // namespace
}  // namespace overlaytest
