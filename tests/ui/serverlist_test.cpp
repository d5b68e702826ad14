// The server list: when it asks the lobby, how its rows read and fit the
// screen, and what a row or the back button leads to.
#include "data/tempgamefolder.h"
#include "loopbacklobby.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/serverlist.h"

#include <string>
#include <vector>

namespace {

using uitest::ClickAt;
using uitest::LoopbackLobby;
using uitest::ScreenRenderTest;
using uitest::WidgetTest;

// Just right of x 50, where the row texts start.
constexpr int ROW_CLICK_X = 60;
// Middle of row r's box: a short list's rows hang from 588, a long one's from 568.
constexpr float ShortListRow(int row)
{
    // Row 1 is the first server: 600 - 24 = 576, the middle of a box from 564 to 588 whose text
    // has its pen at 564. Row 0 is the empty place above it.
    return 600.0f - 24.0f * row;
}
constexpr float LongListRow(int row)
{
    // Row 0 is the "Scroll up" line with its pen at 568, so the first server is row 1, at 580 - 24
    // = 556.
    return 580.0f - 24.0f * row;
}

// The fields are address, name, match type, map and players. The address ends in the server's
// index, so the joinAddress a click leaves behind tells which entry was chosen.
std::vector<LoopbackLobby::Server> Servers(int count, const std::string& name = "game")
{
    std::vector<LoopbackLobby::Server> servers;
    for (int i = 0; i < count; ++i) {
        servers.push_back(
            {"192.0.2." + std::to_string(i), name + std::to_string(i), "Free For All Deathmatch", "map2", 1 + i});
    }
    return servers;
}

// A server list whose lobby runs on the loopback interface.
struct ServerListRig {
    // As a fixture member the rig is built before SetUp runs, and anew for each test, so the fetch
    // count starts at zero.
    ServerListRig() { list.InitMe(); }

    size_t Fetches()
    {
        size_t count = 0;
        for (const std::string& request : lobby.Requests()) {
            // Matching up to the end of the request line leaves out other lobby requests, such as
            // heartbeats.
            count += request.find("?request=servers HTTP/1.0\r\n") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Declaration order matters: the folder and the lobby exist before the list is built and
    // outlive it.
    TempGameFolder folder;
    LoopbackLobby lobby;
    ServerList list;
};

class ServerListTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.gameState = GS_SERVER_LIST;
        // The game data is a singleton that outlives a test, so an address chosen earlier could
        // otherwise pass for this test's choice.
        data.joinAddress.clear();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            rig.list.UpdateMe();
        }
    }

    // One frame with a click at a point of text space.
    void ClickFrame(float textX, float textY)
    {
        // Text space counts y up from the bottom edge and the mouse counts it down from the top,
        // hence the subtraction.
        ClickAt(static_cast<int>(textX), static_cast<int>(OrvaneGraphics::VIRTUAL_HEIGHT - textY));
        rig.list.UpdateMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    ServerListRig rig;
};

TEST_F(ServerListTest, FetchesOnTheFirstFrameAndEveryTwoThousandFramesAfter)
{
    Frames(1);
    EXPECT_EQ(rig.Fetches(), 1u);

    // Frames 2 to 2000 pass without a request; frame 2001 makes the second one.
    Frames(2000 - 1);
    EXPECT_EQ(rig.Fetches(), 1u);

    Frames(1);
    EXPECT_EQ(rig.Fetches(), 2u);
}

TEST_F(ServerListTest, ReturningShowsTheEarlierListWithoutFetching)
{
    rig.lobby.SetServers(Servers(2, "first"));
    Frames(10);
    ClickAt(160, 720);
    Frames(1);
    ASSERT_EQ(data.gameState, GS_ROOT_MENU);

    rig.lobby.SetServers(Servers(1, "second"));
    data.gameState = GS_SERVER_LIST;
    // Both lists give their first server the same address, so the click goes to the second row,
    // which the newer list of one server would not have.
    ClickFrame(ROW_CLICK_X, ShortListRow(2));

    EXPECT_EQ(rig.Fetches(), 1u);
    EXPECT_EQ(data.joinAddress, "192.0.2.1");
}

TEST_F(ServerListTest, RowNamesTheGameItsMapTypeAndPlayers)
{
    nvx::net::masterServerQuery::tServerQueryItem server;
    server.ip = "192.0.2.9";
    server.name = "Ann's game";
    server.map = "map2";
    server.game = "Free For All Deathmatch";
    server.maxPlayers = 7;

    EXPECT_EQ(ServerList::RowText(server), "NAME: Ann's game  MAP: map2  TYPE: Free For All Deathmatch  PLAYERS: 7/32");
    // The largest 16-bit value has to print in full, not as a negative number.
    server.maxPlayers = 65535;
    EXPECT_EQ(ServerList::RowText(server),
              "NAME: Ann's game  MAP: map2  TYPE: Free For All Deathmatch  PLAYERS: 65535/32");
}

TEST_F(ServerListTest, ChoosingARowJoinsThatServerEvenAmongSameNames)
{
    std::vector<LoopbackLobby::Server> servers = Servers(3);
    for (LoopbackLobby::Server& server : servers) {
        server.name = "twin";
    }
    rig.lobby.SetServers(servers);
    Frames(1);

    ClickFrame(ROW_CLICK_X, ShortListRow(3));

    EXPECT_EQ(data.joinAddress, "192.0.2.2");
    EXPECT_EQ(data.gameState, GS_MAIN_MENU);
    // The press is used up, so the menu that opens next does not take it as a click of its own.
    EXPECT_FALSE(input.leftButton);
}

TEST_F(ServerListTest, TwentyFiveServersShowEveryRowWithoutScrolling)
{
    // 25 is the longest list without a scroll line: row 25 has its middle at 600 - 24 * 25 = 0, so
    // the upper half of its box is still on the screen and takes the click at y 1.
    rig.lobby.SetServers(Servers(25));
    Frames(1);

    ClickFrame(ROW_CLICK_X, ShortListRow(0));
    EXPECT_EQ(data.gameState, GS_SERVER_LIST);
    ClickFrame(ROW_CLICK_X, ShortListRow(1));
    EXPECT_EQ(data.joinAddress, "192.0.2.0");
    // The last row reaches the bottom edge of the screen.
    ClickFrame(ROW_CLICK_X, 1);
    EXPECT_EQ(data.joinAddress, "192.0.2.24");
}

TEST_F(ServerListTest, TwentySixServersScrollByOneUntilTheNextFetch)
{
    rig.lobby.SetServers(Servers(26));
    Frames(1);

    // Clicking the scroll line moves the list by one server, so the row below it now holds index 1
    // instead of 0.
    ClickFrame(ROW_CLICK_X, LongListRow(0));
    EXPECT_EQ(data.gameState, GS_SERVER_LIST);
    EXPECT_FALSE(input.leftButton);
    ClickFrame(ROW_CLICK_X, LongListRow(1));
    EXPECT_EQ(data.joinAddress, "192.0.2.1");

    data.gameState = GS_SERVER_LIST;
    // Three frames have run, and these 1997 make 2000. The click after them falls on frame 2001,
    // which fetches and puts the list back to its start before it handles the click, so row 1 is
    // index 0 again.
    Frames(2000 - 3);
    ClickFrame(ROW_CLICK_X, LongListRow(1));
    EXPECT_EQ(rig.Fetches(), 2u);
    EXPECT_EQ(data.joinAddress, "192.0.2.0");
}

TEST_F(ServerListTest, LongListsScrollDownRowLiesBelowTheScreen)
{
    // Row 24 has its middle at 580 - 24 * 24 = 4 and covers y 1; row 25 would lie from -32 to -8,
    // out of reach.
    rig.lobby.SetServers(Servers(30));
    Frames(1);

    // The lowest visible pixel is the 24th server row.
    ClickFrame(ROW_CLICK_X, 1);

    EXPECT_EQ(data.joinAddress, "192.0.2.23");
}

TEST_F(ServerListTest, EmptyListChoosesNothing)
{
    Frames(1);

    for (int row = 0; row < 3; ++row) {
        ClickFrame(ROW_CLICK_X, ShortListRow(row));
        EXPECT_EQ(data.gameState, GS_SERVER_LIST) << row;
    }
    EXPECT_TRUE(data.joinAddress.empty());
}

TEST_F(ServerListTest, BackButtonReturnsToTheTitleMenu)
{
    Frames(1);
    // Well away from the button's middle at (160, 720), so the click tests its area and not just
    // its centre.
    ClickAt(160 + 99, 720 - 15);
    Frames(1);

    EXPECT_EQ(data.gameState, GS_ROOT_MENU);
    EXPECT_FALSE(input.leftButton);
}

class ServerListDrawing : public ScreenRenderTest {
protected:
    ServerListRig rig;
};

TEST_F(ServerListDrawing, ShowsTheLobbyBackgroundBackButtonAndRows)
{
    const std::vector<LoopbackLobby::Server> servers = {{"192.0.2.1", "A", "B", "C", 3}};
    rig.lobby.SetServers(servers);
    // The first update fetches the list; RenderMe then draws the rows it brought.
    rig.list.UpdateMe();
    rig.list.RenderMe();

    EXPECT_TRUE(ShowsImage(900, 300, TEX_LOBBY_BACKGROUND));
    EXPECT_TRUE(ShowsImage(160, 720, TEX_BTN_MAIN_MENU));
    // "NAME: A  MAP: C  TYPE: B  PLAYERS: 3/32", one glyph per character from x 50.
    const int glyphs = 39;
    const int row = GlyphRow(564);
    // The plain font draws solid glyphs, so the length of the row can be measured: white 4 units
    // before the end of glyph 39, background 4 units after it.
    EXPECT_TRUE(rendertest::NearColour(Pixel(54, row), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(50 + glyphs * GLYPH_ADVANCE - 4, row), WHITE));
    EXPECT_TRUE(ShowsImage(50 + glyphs * GLYPH_ADVANCE + 4, row, TEX_LOBBY_BACKGROUND));
    EXPECT_TRUE(ShowsImage(54, GlyphRow(588), TEX_LOBBY_BACKGROUND));
}

class ServerListText : public uitest::ScreenTextTest {
protected:
    ServerListRig rig;
};

// One white row per server in the order received, each naming its own game,
// map, type and players, under the back button.
TEST_F(ServerListText, EachRowNamesItsServerInPlace)
{
    rig.lobby.SetServers({{"192.0.2.1", "Alpha", "Free For All", "map2", 8},
                          {"192.0.2.2", "Bravo", "Two Teams", "arena", 16},
                          {"192.0.2.3", "Charlie", "Four Teams", "void", 32}});
    rig.list.UpdateMe();
    rig.list.RenderMe();

    EXPECT_TRUE(ShowsText(50, 564, "NAME: Alpha  MAP: map2  TYPE: Free For All  PLAYERS: 8/32", WHITE));
    EXPECT_TRUE(ShowsText(50, 540, "NAME: Bravo  MAP: arena  TYPE: Two Teams  PLAYERS: 16/32", WHITE));
    EXPECT_TRUE(ShowsText(50, 516, "NAME: Charlie  MAP: void  TYPE: Four Teams  PLAYERS: 32/32", WHITE));
    // Neither a scroll line above the first row nor a fourth row at 564 - 3 * 24 = 492.
    EXPECT_EQ(TextAt(50, 588).text, "");
    EXPECT_EQ(TextAt(50, 492).text, "");
    EXPECT_TRUE(ShowsImage(160, 720, TEX_BTN_MAIN_MENU));
    EXPECT_TRUE(ShowsImage(900, 300, TEX_LOBBY_BACKGROUND));
}

TEST_F(ServerListText, LongListHangsFromItsScrollUpRow)
{
    std::vector<LoopbackLobby::Server> servers;
    for (int i = 0; i < 26; ++i) {
        servers.push_back({"192.0.2." + std::to_string(i), "s" + std::to_string(i), "t", "m", 2});
    }
    rig.lobby.SetServers(servers);
    rig.list.UpdateMe();
    rig.list.RenderMe();

    EXPECT_TRUE(ShowsText(50, 568, "Scroll up", WHITE));
    EXPECT_TRUE(ShowsText(50, 544, "NAME: s0  MAP: m  TYPE: t  PLAYERS: 2/32", WHITE));
    // The pen is at 16 here. The next server's would be at -8, which puts part of its code band
    // below the screen, so this is the last row that can be read back.
    EXPECT_TRUE(ShowsText(50, 544 - 22 * 24, "NAME: s22  MAP: m  TYPE: t  PLAYERS: 2/32", WHITE));
}

}  // namespace
