// The set-up menu: which match flags each choice writes, where it leads, the
// internet host's first announcement, and the pages it draws.
#include "data/tempgamefolder.h"
#include "loopbacklobby.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/setupgamemenu.h"

#include <string>
#include <vector>

namespace {

using rendertest::Rgba;
using uitest::ClickAt;
using uitest::LoopbackLobby;
using uitest::ScreenRenderTest;

// Button centres; the buttons of different pages share places.
struct Point {
    // In mouse space, where y grows downwards.
    int x;
    int y;
};
constexpr Point LEFT{155, 100};
constexpr Point MIDDLE{320, 100};
constexpr Point RIGHT{490, 100};
constexpr Point SINGLE = LEFT;
constexpr Point LAN = MIDDLE;
constexpr Point INTERNET = RIGHT;
// JOIN lies where SINGLE was and HOST where LAN was, so a press that outlived a page change would
// land on a button of the new page.
constexpr Point JOIN = LEFT;
constexpr Point HOST = MIDDLE;

// Stands for an address left from an earlier match, which shows whether a choice clears
// joinAddress or leaves it alone.
const char* const EARLIER_ADDRESS = "192.0.2.7";

// Drives the menu frame by frame against a loopback lobby, with real drawing, so a test can judge
// the match flags, the requests sent and the pixels on the screen.
class SetUpGameMenuTest : public ScreenRenderTest {
protected:
    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        data.gameState = GS_SET_UP_GAME_MENU;
        data.joinAddress = EARLIER_ADDRESS;
        menu.InitMe();
    }

    // One frame of the menu with a click at a point.
    void ClickFrame(Point at)
    {
        // Update comes before render, so the screen shows the page the click led to. The button is
        // not released here: whether leftButton is still set afterwards tells if the menu used the
        // press.
        ClickAt(at.x, at.y);
        menu.UpdateMe();
        menu.RenderMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    TempGameFolder folder;
    LoopbackLobby lobby;
    SetUpGameMenu menu;
};

// One path through the menu, the game data it must leave behind and the number of lobby requests
// it may cause.
struct ChoiceCase {
    const char* choice;
    // Pressed in order, one frame each; the first opens a page unless it is SINGLE.
    std::vector<Point> clicks;
    bool networkGame;
    bool isHost;
    bool lanGame;
    std::string joinAddress;
    int nextState;
    size_t heartbeats;
};

TEST_F(SetUpGameMenuTest, EachChoiceWritesItsMatchFlagsAndLeads)
{
    // Single player also writes isHost and lanGame as true, with networkGame false. LAN join is
    // the one choice that empties joinAddress, and internet join the one that leads to the server
    // list instead of the main menu.
    const std::vector<ChoiceCase> cases = {
        {"single player", {SINGLE}, false, true, true, EARLIER_ADDRESS, GS_MAIN_MENU, 0},
        {"LAN join", {LAN, JOIN}, true, false, true, "", GS_MAIN_MENU, 0},
        {"LAN host", {LAN, HOST}, true, true, true, EARLIER_ADDRESS, GS_MAIN_MENU, 0},
        {"internet host", {INTERNET, HOST}, true, true, false, EARLIER_ADDRESS, GS_MAIN_MENU, 1},
        {"internet join", {INTERNET, JOIN}, true, false, false, EARLIER_ADDRESS, GS_SERVER_LIST, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.choice);
        // The lobby lives through the whole table, so the requests of a case are counted as a
        // difference.
        const size_t requestsBefore = lobby.Requests().size();
        // Every flag starts as the opposite of what the choice must write.
        data.networkGame = !c.networkGame;
        data.isHost = !c.isHost;
        data.lanGame = !c.lanGame;
        data.joinAddress = EARLIER_ADDRESS;
        data.gameState = GS_SET_UP_GAME_MENU;
        // Puts the menu on its main page, where the first click of the next case expects it.
        menu.InitMe();

        for (const Point& at : c.clicks) {
            ClickFrame(at);
        }

        EXPECT_EQ(data.networkGame, c.networkGame);
        EXPECT_EQ(data.isHost, c.isHost);
        EXPECT_EQ(data.lanGame, c.lanGame);
        EXPECT_EQ(data.joinAddress, c.joinAddress);
        EXPECT_EQ(data.gameState, c.nextState);
        // Requests of other kinds count too, so a choice that must stay quiet fails on whatever it
        // sends.
        EXPECT_EQ(lobby.Requests().size() - requestsBefore, c.heartbeats);
    }
}

TEST_F(SetUpGameMenuTest, InternetHostAnnouncesOnePlayerBeforeLeaving)
{
    ClickFrame(INTERNET);
    ClickFrame(HOST);

    const std::vector<std::string> requests = lobby.Requests();
    // The check below reads requests[0], so the test has to stop here if nothing was sent.
    ASSERT_EQ(requests.size(), 1u);
    // The closing & pins the value to exactly 1; without it 10 or 16 would match as well.
    EXPECT_NE(requests[0].find("?request=heartbeat&port=9928&maxplayers=1&"), std::string::npos) << requests[0];
}

TEST_F(SetUpGameMenuTest, ClickThatOpensAPageChoosesNothingOnIt)
{
    // LAN is the telling page: its button shares its place with HOST, so a press handled again on
    // the new page would host a game at once.
    for (Point page : {LAN, INTERNET}) {
        menu.InitMe();
        // Join and host both write true, so a flag that stays false proves that neither ran.
        data.networkGame = false;
        ClickFrame(page);

        EXPECT_EQ(data.gameState, GS_SET_UP_GAME_MENU);
        EXPECT_FALSE(data.networkGame);
        EXPECT_FALSE(input.leftButton);
    }
    EXPECT_TRUE(lobby.Requests().empty());
}

TEST_F(SetUpGameMenuTest, SubPagesOfferOnlyTheirTwoChoices)
{
    ClickFrame(LAN);
    // A sub-page has no button on the right, so the press finds nothing and leftButton stays set,
    // unlike after a click that hits.
    ClickFrame(RIGHT);

    EXPECT_EQ(data.gameState, GS_SET_UP_GAME_MENU);
    EXPECT_TRUE(input.leftButton);
}

TEST_F(SetUpGameMenuTest, AfterAChoiceTheMenuOpensOnItsMainPage)
{
    // InitMe is deliberately not called between the rounds: the menu has to go back to its main
    // page by itself when a choice leaves it.
    const std::vector<std::vector<Point>> choices = {{LAN, HOST}, {INTERNET, JOIN}, {SINGLE}};
    for (const std::vector<Point>& clicks : choices) {
        data.gameState = GS_SET_UP_GAME_MENU;
        for (const Point& at : clicks) {
            ClickFrame(at);
        }
        ASSERT_NE(data.gameState, GS_SET_UP_GAME_MENU);

        // Back again: the left button is single player once more.
        data.gameState = GS_SET_UP_GAME_MENU;
        // The state alone could not tell the pages apart, since JOIN on the LAN page leads to
        // GS_MAIN_MENU too. Only SINGLE turns this flag to false.
        data.networkGame = true;
        ClickFrame(SINGLE);
        EXPECT_FALSE(data.networkGame) << clicks.size();
        EXPECT_EQ(data.gameState, GS_MAIN_MENU);
    }
}

class SetUpGameMenuDrawing : public SetUpGameMenuTest {
protected:
    static constexpr Rgba GREEN{0, 255, 0, 255};

    void Draw()
    {
        // Clearing first means that a pixel read afterwards comes from this frame and not from a
        // page drawn earlier.
        graphics.ClearScreen();
        menu.UpdateMe();
        menu.RenderMe();
    }

    // A pixel inside the first glyph of a text whose pen is at (x, y).
    Rgba TextStart(float x, float y) const { return Pixel(static_cast<int>(x) + 4, GlyphRow(y)); }
};

TEST_F(SetUpGameMenuDrawing, MainPageShowsItsThreeButtonsAndNotes)
{
    // Off the three buttons, so no hint is drawn and the bottom left corner must show the
    // background.
    PointAt(1000, 300);
    Draw();

    EXPECT_TRUE(ShowsImage(SINGLE.x, SINGLE.y, TEX_BTN_SINGLE));
    EXPECT_TRUE(ShowsImage(LAN.x, LAN.y, TEX_BTN_LAN));
    EXPECT_TRUE(ShowsImage(INTERNET.x, INTERNET.y, TEX_BTN_NET));
    EXPECT_TRUE(ShowsImage(1000, 300, TEX_MENU_BACKGROUND));
    for (float noteY : {678.0f, 658.0f, 618.0f}) {
        EXPECT_TRUE(rendertest::NearColour(TextStart(560, noteY), GREEN)) << noteY;
    }
    EXPECT_TRUE(ShowsImage(4, GlyphRow(0), TEX_MENU_BACKGROUND));
}

TEST_F(SetUpGameMenuDrawing, HintShowsWhileTheMouseIsOverAButton)
{
    PointAt(INTERNET.x, INTERNET.y);
    Draw();

    EXPECT_TRUE(rendertest::NearColour(TextStart(0, 0), WHITE));
}

TEST_F(SetUpGameMenuDrawing, InternetPageShowsJoinAndHostWithItsNotes)
{
    ClickFrame(INTERNET);
    // ClickFrame left the mouse at INTERNET; moving it away and drawing again gives the page
    // without a hover.
    PointAt(1000, 300);
    Draw();

    EXPECT_TRUE(ShowsImage(JOIN.x, JOIN.y, TEX_BTN_JOIN));
    EXPECT_TRUE(ShowsImage(HOST.x, HOST.y, TEX_BTN_HOST));
    // Where the internet button stood, below the notes.
    EXPECT_TRUE(ShowsImage(RIGHT.x, RIGHT.y + 50, TEX_MENU_BACKGROUND));
    EXPECT_TRUE(rendertest::NearColour(TextStart(400, 658), GREEN));
    EXPECT_TRUE(rendertest::NearColour(TextStart(400, 638), GREEN));
    // The first note of the main page starts at x 560, so background 4 units into it shows that
    // the note is gone.
    EXPECT_TRUE(ShowsImage(564, GlyphRow(678), TEX_MENU_BACKGROUND));
}

// Draws with the coded font, so hints and notes can be read as words. There is no loopback lobby
// here, and the tests just open pages without pressing a choice on them.
class SetUpGameMenuText : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        data.gameState = GS_SET_UP_GAME_MENU;
        menu.InitMe();
    }

    void Draw(Point mouse)
    {
        // The mouse has to be in place before the frame runs, because the hint depends on the
        // button under it.
        PointAt(mouse.x, mouse.y);
        graphics.ClearScreen();
        menu.UpdateMe();
        menu.RenderMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    SetUpGameMenu menu;
};

struct PageHint {
    Point mouse;
    // Empty where no button is hovered; the test then expects no text at the hint's place.
    std::string hint;
};

struct PageCase {
    const char* page;
    // The clicks that lead from the main page to this one. None means the main page itself, which
    // the test also uses to decide whether the main notes are due.
    std::vector<Point> opening;
    int leftImage;
    int middleImage;
    // The sub-pages have no third button, so their entry is the background.
    int rightImage;
    std::vector<PageHint> hints;
};

// Which buttons each page shows where, the hint of each hovered button, and
// the green notes of the main page; the notes of the internet page follow.
TEST_F(SetUpGameMenuText, EachPageShowsItsButtonsHintsAndNotes)
{
    const std::vector<PageCase> pages = {
        {"main",
         {},
         TEX_BTN_SINGLE,
         TEX_BTN_LAN,
         TEX_BTN_NET,
         {{LEFT, "Play a game against up to 85 computer controlled opponents!"},
          {MIDDLE, "Challenge your friends!  Join or host a local game."},
          {RIGHT, "Find or create an internet server, and prove your dominence!"},
          {{1000, 300}, ""}}},
        {"LAN",
         {LAN},
         TEX_BTN_JOIN,
         TEX_BTN_HOST,
         TEX_MENU_BACKGROUND,
         {{LEFT, "Automatically join a local game."},
          {MIDDLE, "Start a game for others to join."},
          {RIGHT, ""},
          {{1000, 300}, ""}}},
        {"internet",
         {INTERNET},
         TEX_BTN_JOIN,
         TEX_BTN_HOST,
         TEX_MENU_BACKGROUND,
         {{LEFT, "Go to a list of online games..."},
          {MIDDLE, "Please only do this if you have high speed internet and correctly configured port forwarding."},
          {RIGHT, ""},
          {{1000, 300}, ""}}},
    };
    for (const PageCase& page : pages) {
        // The previous page of the table may still be open, and the opening clicks count from the
        // main page.
        menu.InitMe();
        for (const Point click : page.opening) {
            ClickAt(click.x, click.y);
            menu.UpdateMe();
        }
        for (const PageHint& hover : page.hints) {
            SCOPED_TRACE(std::string(page.page) + ": " + hover.hint);
            Draw(hover.mouse);

            EXPECT_TRUE(ShowsImage(LEFT.x, LEFT.y, page.leftImage));
            EXPECT_TRUE(ShowsImage(MIDDLE.x, MIDDLE.y, page.middleImage));
            // Below the notes of the internet page.
            EXPECT_TRUE(ShowsImage(RIGHT.x, RIGHT.y + 50, page.rightImage));
            // Hints can run past the right edge. VisiblePart cuts the expected text by the same
            // 12-unit advance at which TextAt stops reading.
            EXPECT_TRUE(ShowsText(0, 0, VisiblePart(0, hover.hint), WHITE));
        }
        const bool mainPage = page.opening.empty();
        const std::vector<std::pair<float, std::string>> mainNotes = {
            {678.0f, "Hosted games will have 45 bots until a player joins."},
            {658.0f, "Check for games to join, and please host if you can!"},
            {618.0f, "If someone on your LAN is hosting net, join them on LAN!"},
        };
        for (const auto& [y, note] : mainNotes) {
            // On the internet page a longer note starts at x 400 and runs through (560, 658). Its
            // glyphs begin at 556 and 568, so the marker pixel at 561 falls on the dark guard
            // block of the glyph at 556, and the reading stops at once with an empty text.
            EXPECT_EQ(TextAt(560, y).text, mainPage ? VisiblePart(560, note) : "") << page.page << " " << note;
        }
    }
}

TEST_F(SetUpGameMenuText, InternetPageAsksForPortForwardingAndNamesTheWebSite)
{
    ClickAt(INTERNET.x, INTERNET.y);
    menu.UpdateMe();
    Draw({1000, 300});

    EXPECT_TRUE(ShowsText(
        400, 658, VisiblePart(400, "If you are on a LAN, before you host you will need to set up port forwarding."),
        GREEN));
    const uitest::ScreenText site = TextAt(400, 638);
    // rfind from position 0 can match at the very start alone, which makes this a test of the
    // prefix.
    EXPECT_EQ(site.text.rfind("Check how on ", 0), 0u) << site;
    // The text must go on after the prefix; what follows is left open, so the site can change
    // without breaking the test.
    EXPECT_GT(site.text.size(), std::string("Check how on ").size()) << site;
    EXPECT_TRUE(rendertest::NearColour(site.colour, GREEN));
    EXPECT_EQ(TextAt(560, 678).text, "");
}

// One click on or just beside a button's edge, and whether the menu has to react to it.
struct EdgeCase {
    const char* where;
    // Join and host are tested on the LAN page, which one more click has to open first.
    bool onLanPage;
    Point at;
    bool acts;
};

// Each button takes clicks on its own rectangle, edges included, and none
// beside it: single, LAN and internet 115 square, join 115 and host 116 by 115.
TEST_F(SetUpGameMenuTest, ButtonsTakeClicksUpToTheirEdges)
{
    // Half of 115 is 57.5, so around x 155 the whole pixels inside run from 98 to 212. Half of 116
    // is 58, so around x 320 both 262 and 378 lie exactly on host's edges and still count; LAN,
    // 115 wide in the same place, ends at 263 and 377.
    const std::vector<EdgeCase> cases = {
        {"single, left", false, {98, 100}, true},      {"single, beyond left", false, {97, 100}, false},
        {"single, right", false, {212, 100}, true},    {"single, beyond right", false, {213, 100}, false},
        {"single, top", false, {155, 43}, true},       {"single, above", false, {155, 42}, false},
        {"single, bottom", false, {155, 157}, true},   {"single, below", false, {155, 158}, false},
        {"LAN, left", false, {263, 100}, true},        {"LAN, beyond left", false, {262, 100}, false},
        {"LAN, right", false, {377, 100}, true},       {"LAN, beyond right", false, {378, 100}, false},
        {"LAN, top", false, {320, 43}, true},          {"LAN, above", false, {320, 42}, false},
        {"LAN, bottom", false, {320, 157}, true},      {"LAN, below", false, {320, 158}, false},
        {"internet, left", false, {433, 100}, true},   {"internet, beyond left", false, {432, 100}, false},
        {"internet, right", false, {547, 100}, true},  {"internet, beyond right", false, {548, 100}, false},
        {"internet, top", false, {490, 43}, true},     {"internet, above", false, {490, 42}, false},
        {"internet, bottom", false, {490, 157}, true}, {"internet, below", false, {490, 158}, false},
        {"join, left", true, {98, 100}, true},         {"join, beyond left", true, {97, 100}, false},
        {"join, right", true, {212, 100}, true},       {"join, beyond right", true, {213, 100}, false},
        {"join, top", true, {155, 43}, true},          {"join, above", true, {155, 42}, false},
        {"join, bottom", true, {155, 157}, true},      {"join, below", true, {155, 158}, false},
        {"host, left", true, {262, 100}, true},        {"host, beyond left", true, {261, 100}, false},
        {"host, right", true, {378, 100}, true},       {"host, beyond right", true, {379, 100}, false},
        {"host, top", true, {320, 43}, true},          {"host, above", true, {320, 42}, false},
        {"host, bottom", true, {320, 157}, true},      {"host, below", true, {320, 158}, false},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.where);
        data.gameState = GS_SET_UP_GAME_MENU;
        // A case may have left the menu on another page, so each one starts again from the main
        // page.
        menu.InitMe();
        if (c.onLanPage) {
            ClickFrame(LAN);
        }

        ClickFrame(c.at);

        // On the main page a page button acts by hiding the internet button.
        const bool left = data.gameState != GS_SET_UP_GAME_MENU;
        // ClickFrame has already drawn the page that followed the click, so the pixel is up to
        // date. On the LAN page the internet button is missing anyway, so a click there counts as
        // acting only if it changes the state.
        const bool pageTurned = !c.onLanPage && !ShowsImage(INTERNET.x, INTERNET.y, TEX_BTN_NET);
        EXPECT_EQ(left || pageTurned, c.acts);
    }
}

TEST_F(SetUpGameMenuDrawing, EveryPageLeavesBlendingOff)
{
    // The empty list stands for the main page, the others for the sub-page their click opens.
    for (const std::vector<Point>& clicks : std::vector<std::vector<Point>>{{}, {LAN}, {INTERNET}}) {
        menu.InitMe();
        for (const Point& at : clicks) {
            ClickFrame(at);
        }
        // On the main page this hovers a button, so the hint is drawn as well and its text is
        // covered by the check.
        PointAt(INTERNET.x, INTERNET.y);
        Draw();
        // Blending left on would reach whatever is drawn next and blend pictures that are meant to
        // cover what lies behind them.
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << clicks.size();
    }
}

}  // namespace
