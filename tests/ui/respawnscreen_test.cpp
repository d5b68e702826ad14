// The respawn menu over a real match: Enter and the five rows, what they do
// to the game state, the local ship and the match, and what the menu shows.
#include "net/networkmessageid.h"
#include "overlaytest.h"
#include "ships/spaceshipcontrol.h"
#include "ui/respawnscreen.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using overlaytest::Data;
using overlaytest::RunningMatch;
using overlaytest::VEILED_WHITE;
using uitest::WidgetRenderTest;
using uitest::WidgetTest;

constexpr float LIST_Y = 668.0f;
constexpr float TITLE_Y = 688.0f;
constexpr float HINT_Y = 80.0f;
constexpr int ENTER_KEY = 13;
// Item i of the list sits in list row i + 1, under the scroll-up row.
constexpr int LIST_ROW_OF_ITEM = 1;

class RespawnScreenTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        input.keys[ENTER_KEY] = false;
        match = std::make_unique<RunningMatch>(3);
        ASSERT_TRUE(Game().IsRunning());
        ASSERT_FALSE(Game().LocalShip().IsAlive());
        screen.InitMe(&Game());
    }

    void TearDown() override
    {
        input.keys[ENTER_KEY] = false;
        match.reset();
    }

    MainGame& Game() { return match->game; }

    void ClickItem(int item) { overlaytest::ClickListRow(input, 0.0f, LIST_Y, item + LIST_ROW_OF_ITEM); }

    void ChooseItem(int item)
    {
        ClickItem(item);
        screen.UpdateMe();
    }

    std::unique_ptr<RunningMatch> match;
    RespawnScreen screen;
};

TEST_F(RespawnScreenTest, EnterLaunchesTheShipWhereverTheMouseIs)
{
    input.mouseX = 900;
    input.mouseY = 700;
    input.keys[ENTER_KEY] = true;

    screen.UpdateMe();

    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_TRUE(Data().localPlayerSpawned);
    EXPECT_TRUE(Game().LocalShip().IsAlive());
    EXPECT_FALSE(input.keys[ENTER_KEY]);
}

TEST_F(RespawnScreenTest, EnterWinsOverAClickOnAnotherRowInTheSameFrame)
{
    for (int item : {RespawnScreen::ROW_SHOP, RespawnScreen::ROW_LEADER_BOARD, RespawnScreen::ROW_LEAVE}) {
        Data().gameState = GS_RESPAWN_SCREEN;
        ClickItem(item);
        input.keys[ENTER_KEY] = true;

        screen.UpdateMe();

        EXPECT_EQ(Data().gameState, GS_MAIN_GAME) << item;
        EXPECT_TRUE(Game().IsRunning()) << item;
        EXPECT_TRUE(Game().LocalShip().IsAlive()) << item;
        EXPECT_FALSE(input.leftButton) << item;
    }
}

TEST_F(RespawnScreenTest, FirstRowLaunchesTheShip)
{
    ChooseItem(RespawnScreen::ROW_RESPAWN);

    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_TRUE(Data().localPlayerSpawned);
    EXPECT_TRUE(Game().LocalShip().IsAlive());
}

struct StateRow {
    int item;
    int state;
};

TEST_F(RespawnScreenTest, ShopAndLeaderBoardRowsOpenTheirScreensWithTheShipStillDown)
{
    const std::vector<StateRow> rows = {
        {RespawnScreen::ROW_SHOP, GS_CONFIGURE_SHIP_MENU_INIT},
        {RespawnScreen::ROW_LEADER_BOARD, GS_LEADER_BOARD},
    };
    for (const StateRow& row : rows) {
        Data().gameState = GS_RESPAWN_SCREEN;
        Data().localPlayerSpawned = false;

        ChooseItem(row.item);

        EXPECT_EQ(Data().gameState, row.state) << row.item;
        EXPECT_FALSE(Data().localPlayerSpawned) << row.item;
        EXPECT_FALSE(Game().LocalShip().IsAlive()) << row.item;
        EXPECT_TRUE(Game().IsRunning()) << row.item;
    }
}

TEST_F(RespawnScreenTest, FlyingStyleRowSwitchesTheStyleAndBackWithoutTouchingTheSettingsFile)
{
    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(Data().flyingScheme, FLY_MOUSE);
    EXPECT_EQ(Game().LocalShip().GetScheme(), CS_MOUSE_FORMATION);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);

    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(Data().flyingScheme, FLY_KEYBOARD);
    EXPECT_EQ(Game().LocalShip().GetScheme(), CS_KEYBOARD_FORMATION);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(std::filesystem::exists("Data/Loading Data/LoadingInfo.zvs"));
}

TEST_F(RespawnScreenTest, FlyingStyleHintEndsWithTheStyleInForce)
{
    const std::string start = Data().quickBattleMainMenu[RespawnScreen::ROW_FLYING_SCHEME].hint;

    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_FLYING_SCHEME), start + "keyboard.");
    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_FLYING_SCHEME), start + "mouse.");
    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_LEADER_BOARD), "See who's in first, second, etc.");
}

TEST_F(RespawnScreenTest, LeaveRowEmptiesTheMatchAndGoesToTheTitleMenu)
{
    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(Game().IsRunning());
    EXPECT_TRUE(overlaytest::Pool().GetPlayersPointer()->empty());
    EXPECT_TRUE(Game().Bots().empty());
}

TEST_F(RespawnScreenTest, LeaveRowInANetworkedMatchTellsTheHostAndDisconnects)
{
    overlaytest::JoinedToAHost network;
    ASSERT_TRUE(network.Ready());
    Data().networkGame = true;
    Data().lanGame = false;

    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(Game().IsRunning());
    const auto quit = loopback::ReceiveAs<NetworkPool::QuitPlayerPacket>(network.host, MSG_QUIT_PLAYER);
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->guid, overlaytest::LOCAL_GUID);
    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
}

TEST_F(RespawnScreenTest, LeaveRowInSinglePlayerSendsNothing)
{
    overlaytest::JoinedToAHost network;
    ASSERT_TRUE(network.Ready());

    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_EQ(loopback::StrayMessage(network.host), std::nullopt);
    EXPECT_TRUE(Singleton<NetworkHandler>::Instance().SetUp());
}

TEST_F(RespawnScreenTest, ClicksOffTheRowsAndTheScrollRowsDoNothing)
{
    for (int listRow : {0, 6}) {
        overlaytest::ClickListRow(input, 0.0f, LIST_Y, listRow);
        screen.UpdateMe();
        EXPECT_FALSE(input.leftButton) << listRow;
    }
    input.mouseX = 700;
    input.mouseY = 300;
    input.leftButton = true;
    screen.UpdateMe();

    EXPECT_TRUE(input.leftButton);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(Game().LocalShip().IsAlive());
    EXPECT_EQ(Data().flyingScheme, FLY_KEYBOARD);
}

TEST_F(RespawnScreenTest, BuildingTheMenuDropsAHeldClick)
{
    ClickItem(RespawnScreen::ROW_RESPAWN);

    screen.InitMenu();
    screen.UpdateMe();

    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(Game().LocalShip().IsAlive());
}

class RespawnScreenDrawing : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        Data().CreateQuickBattleMainMenu();
        screen.InitMe(&idleMatch);
        overlaytest::LightTheScreen(graphics);
    }

    rendertest::Rgba ItemStart(int item) const { return Pixel(4, GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * (item + 1))); }

    MainGame idleMatch;
    RespawnScreen screen;
};

TEST_F(RespawnScreenDrawing, ShowsTheRedTitleTheGreenFirstRowAndTheHoveredHint)
{
    overlaytest::PointAtListRow(input, 0.0f, LIST_Y, RespawnScreen::ROW_LEADER_BOARD + LIST_ROW_OF_ITEM);

    screen.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(4, GlyphRow(TITLE_Y)), {255, 0, 0}));
    EXPECT_TRUE(rendertest::NearColour(ItemStart(RespawnScreen::ROW_RESPAWN), {0, 255, 0}));
    for (int item = RespawnScreen::ROW_SHOP; item <= RespawnScreen::ROW_LEAVE; ++item) {
        EXPECT_TRUE(rendertest::NearColour(ItemStart(item), WHITE)) << item;
    }
    // "See who's in first, second, etc." is 32 glyphs long.
    const int hintRow = GlyphRow(HINT_Y);
    EXPECT_TRUE(rendertest::NearColour(Pixel(32 * GLYPH_ADVANCE - 4, hintRow), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(32 * GLYPH_ADVANCE + 4, hintRow), VEILED_WHITE));
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

TEST_F(RespawnScreenDrawing, NoHintWhileTheMouseIsOffTheRows)
{
    input.mouseX = 900;
    input.mouseY = 300;

    screen.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(4, GlyphRow(HINT_Y)), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(600, 300), VEILED_WHITE));
}

}  // namespace
