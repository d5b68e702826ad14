// The kick menu: only the remote human pilots still connected are offered,
// and choosing one announces the kick and runs its connection out.
#include "net/networkmessageid.h"
#include "overlaytext.h"
#include "ui/kickplayermenu.h"

#include <optional>
#include <string>
#include <vector>

namespace overlaytest {
namespace {

constexpr float LIST_X = 280.0f;
constexpr float LIST_Y = 688.0f;
// Row 0 of the list scrolls; the items start at row 1.
constexpr int TITLE_ROW = 1;
constexpr int RETURN_ROW = 2;
constexpr int FIRST_PILOT_ROW = 3;

Pilot Remote(const std::string& name, double guid, int countdown = CONNECTION_COUNTDOWN)
{
    return {name, 0, 0, false, true, countdown, guid};
}

class KickPlayerMenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        overlaytest::ResetMatchState();
        Data().networkGame = true;
        Data().isHost = true;
        Data().gameState = GS_KICK_PLAYER_MENU;
    }

    // The host's own pilot, its bots, and remote pilots in every condition.
    void FillRegistry()
    {
        AddPilot({"host"});
        AddPilot({"bot one", 0, 0, true});
        remoteA = AddPilot(Remote("Ada", REMOTE_GUID));
        AddPilot(Remote("Dropped", REMOTE_GUID + 1, 0));
        AddPilot({"bot two", 0, 0, true});
        AddPilot(Remote("Gone", REMOTE_GUID + 2, -1));
        remoteB = AddPilot(Remote("Bea", REMOTE_GUID + 3));
    }

    void ClickRow(int row)
    {
        overlaytest::ClickListRow(input, LIST_X, LIST_Y, row);
        menu.UpdateMe();
    }

    KickPlayerMenu menu;
    int remoteA = -1;
    int remoteB = -1;
};

TEST_F(KickPlayerMenuTest, ListsOnlyConnectedRemoteHumans)
{
    FillRegistry();

    menu.UpdateMe();

    EXPECT_EQ(menu.GetListedPlayers(), (std::vector<int>{remoteA, remoteB}));
}

TEST_F(KickPlayerMenuTest, NeverListsThisMachinesOwnPilotOrBots)
{
    // A bot carries the host's GUID: a kick naming it would drop the host everywhere.
    overlaytest::HostingWithOneClient network;
    ASSERT_TRUE(network.Ready());
    AddPilot({"host"});
    for (int bot = 0; bot < 5; ++bot) {
        AddPilot({"bot", 0, 0, true});
    }

    menu.UpdateMe();
    EXPECT_TRUE(menu.GetListedPlayers().empty());

    // With nobody to kick, the first row under the return row holds nothing.
    ClickRow(FIRST_PILOT_ROW);
    EXPECT_EQ(Data().gameState, GS_KICK_PLAYER_MENU);
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Record(index).connectionCountdown, 400) << index;
    }
    EXPECT_EQ(loopback::StrayMessage(network.client), std::nullopt);
}

TEST_F(KickPlayerMenuTest, ChoosingAPilotAnnouncesTheKickAndRunsItsConnectionOut)
{
    FillRegistry();

    ClickRow(FIRST_PILOT_ROW + 1);

    const EventLog& feed = Singleton<EventLog>::Instance();
    ASSERT_EQ(feed.GetLines().size(), 1u);
    EXPECT_EQ(feed.GetLines()[0], "Bea has been kicked from the server!");
    EXPECT_EQ(feed.GetColours()[0].red, 0.0f);
    EXPECT_EQ(feed.GetColours()[0].green, 1.0f);
    EXPECT_EQ(feed.GetColours()[0].blue, 1.0f);
    EXPECT_EQ(Record(remoteB).connectionCountdown, 1);
    EXPECT_EQ(Record(remoteA).connectionCountdown, 400);
    EXPECT_EQ(Record(0).connectionCountdown, 400);
    EXPECT_EQ(Data().gameState, GS_KICK_PLAYER_MENU);
    EXPECT_FALSE(input.leftButton);
}

TEST_F(KickPlayerMenuTest, KickReachesTheClientsWithTheChosenPilotsGuid)
{
    overlaytest::HostingWithOneClient network;
    ASSERT_TRUE(network.Ready());
    FillRegistry();

    ClickRow(FIRST_PILOT_ROW);

    const auto kick = loopback::ReceiveAs<NetworkPool::PlayerKickPacket>(network.client, MSG_PLAYER_KICK);
    ASSERT_TRUE(kick.has_value());
    EXPECT_EQ(kick->guid, REMOTE_GUID);
    EXPECT_EQ(loopback::StrayMessage(network.client), std::nullopt);
}

TEST_F(KickPlayerMenuTest, KickedPilotLeavesTheListWhenItsCountdownRunsOut)
{
    FillRegistry();
    ClickRow(FIRST_PILOT_ROW);
    menu.UpdateMe();
    EXPECT_EQ(menu.GetListedPlayers(), (std::vector<int>{remoteA, remoteB}));

    Record(remoteA).connectionCountdown = 0;
    menu.UpdateMe();

    EXPECT_EQ(menu.GetListedPlayers(), (std::vector<int>{remoteB}));
}

TEST_F(KickPlayerMenuTest, ReturnRowGoesBackToTheMatch)
{
    FillRegistry();

    ClickRow(RETURN_ROW);

    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());
}

TEST_F(KickPlayerMenuTest, TitleRowAndClicksOffTheListDoNothing)
{
    FillRegistry();

    ClickRow(TITLE_ROW);
    EXPECT_FALSE(input.leftButton);
    input.mouseX = 700;
    input.mouseY = 400;
    input.leftButton = true;
    menu.UpdateMe();

    EXPECT_TRUE(input.leftButton);
    EXPECT_EQ(Data().gameState, GS_KICK_PLAYER_MENU);
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());
}

class KickPlayerMenuDrawing : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        overlaytest::ResetMatchState();
        overlaytest::LightTheScreen(graphics);
    }
};

TEST_F(KickPlayerMenuDrawing, ShowsOneRowPerRemotePilotOverTheVeil)
{
    AddPilot({"host"});
    AddPilot({"bot", 0, 0, true});
    AddPilot(Remote("Ada", REMOTE_GUID));
    KickPlayerMenu menu;

    menu.UpdateMe();
    menu.RenderMe();

    const auto rowPixel = [this](int row, int x) {
        return Pixel(static_cast<int>(LIST_X) + x, GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * row));
    };
    // "Click here to kick Ada" is 22 glyphs long.
    EXPECT_TRUE(rendertest::NearColour(rowPixel(FIRST_PILOT_ROW, 22 * GLYPH_ADVANCE - 4), WHITE));
    EXPECT_TRUE(rendertest::NearColour(rowPixel(FIRST_PILOT_ROW, 22 * GLYPH_ADVANCE + 4), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(rowPixel(FIRST_PILOT_ROW + 1, 4), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(rowPixel(TITLE_ROW, 4), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(100, 600), VEILED_WHITE));
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

class KickPlayerMenuText : public overlaytest::OverlayTextTest {};

// The rows hang from (280, 688): the title, the way back, then one row per
// connected remote pilot in registry order, each naming its own pilot; this
// machine's pilot and its bots, which carry its GUID, are never offered.
TEST_F(KickPlayerMenuText, RowsNameEachConnectedPilotButThisOne)
{
    AddPilot({"Me"});
    AddPilot({"Bot", 0, 0, true});
    AddPilot(Remote("Dropped", REMOTE_GUID + 1, 0));
    AddPilot(Remote("Ada", REMOTE_GUID));
    AddPilot(Remote("Bo", REMOTE_GUID + 2));
    KickPlayerMenu menu;

    menu.UpdateMe();
    menu.RenderMe();

    EXPECT_TRUE(ShowsText(280, 664, "Choose a player to kick.", WHITE));
    EXPECT_TRUE(ShowsText(280, 640, "Click here to return to game.", WHITE));
    EXPECT_TRUE(ShowsText(280, 616, "Click here to kick Ada", WHITE));
    EXPECT_TRUE(ShowsText(280, 592, "Click here to kick Bo", WHITE));
    EXPECT_EQ(TextAt(280, 568).text, "");
}

// The first record after this machine's own is a pilot like any other.
TEST_F(KickPlayerMenuTest, RemotePilotRightAfterThisOneIsListed)
{
    AddPilot({"host"});
    const int first = AddPilot(Remote("Ada", REMOTE_GUID));

    menu.UpdateMe();

    EXPECT_EQ(menu.GetListedPlayers(), (std::vector<int>{first}));
}

}  // namespace
}  // namespace overlaytest
