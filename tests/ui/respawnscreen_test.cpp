// The respawn menu over a real match: Enter and the five rows, what they do
// to the game state, the local ship and the match, and what the menu shows.
#include "net/networkmessageid.h"
#include "overlaytest.h"
#include "screentext.h"
#include "ships/spaceshipcontrol.h"
#include "ui/respawnscreen.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace overlaytest {
namespace {

// Heights count upward from the bottom of the window, so rows further down the list have smaller
// values. This is the pen height of the scroll-up row, and item 0 stands one row below it.
constexpr float LIST_Y = 668.0f;
constexpr float TITLE_Y = 688.0f;
constexpr float HINT_Y = 80.0f;
// Index into input.keys, equal to the carriage return code.
constexpr int ENTER_KEY = 13;
// Item i of the list sits in list row i + 1, under the scroll-up row.
constexpr int LIST_ROW_OF_ITEM = 1;

// Each test starts a match with the local ship down and hands its game to the screen by address,
// so the match has to stay in place while the screen is in use. Tests put a click or key into
// input, run one UpdateMe and then read the shared game data, the ship and the match.
class RespawnScreenTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // A held Enter launches the ship on the first UpdateMe, so every test must begin with the
        // key up. TearDown lifts it again.
        input.keys[ENTER_KEY] = false;
        match = std::make_unique<RunningMatch>(3);
        // These are preconditions for the whole fixture: later checks that the ship is alive or
        // the match has ended prove something only if it began down and running. A failure here
        // keeps the test body from running.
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

    // Only places the press in input; the menu acts on it at the next UpdateMe. Tests that need
    // something to happen between press and update call this instead of ChooseItem.
    void ClickItem(int item) { overlaytest::ClickListRow(input, 0.0f, LIST_Y, item + LIST_ROW_OF_ITEM); }

    // One full frame of choosing a row: press, then update. Item 0 is clicked in list row 1,
    // because row 0 scrolls.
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
    // The mouse is put away from the list and no button is pressed, so the launch can come only
    // from the key.
    input.mouseX = 900;
    input.mouseY = 700;
    input.keys[ENTER_KEY] = true;

    screen.UpdateMe();

    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_TRUE(Data().localPlayerSpawned);
    EXPECT_TRUE(Game().LocalShip().IsAlive());
    // The menu takes the key press as it acts on it, so the same press can't count again on a
    // later update.
    EXPECT_FALSE(input.keys[ENTER_KEY]);
}

TEST_F(RespawnScreenTest, EnterWinsOverAClickOnAnotherRowInTheSameFrame)
{
    // Each of these rows would leave a different trace if its click won: another game state for
    // the shop and the leader board, and a stopped match for the leave row.
    for (int item : {RespawnScreen::ROW_SHOP, RespawnScreen::ROW_LEADER_BOARD, RespawnScreen::ROW_LEAVE}) {
        // The launch of the previous pass left GS_MAIN_GAME behind. Without this reset the state
        // check would pass even if Enter did nothing.
        Data().gameState = GS_RESPAWN_SCREEN;
        ClickItem(item);
        input.keys[ENTER_KEY] = true;

        screen.UpdateMe();

        EXPECT_EQ(Data().gameState, GS_MAIN_GAME) << item;
        EXPECT_TRUE(Game().IsRunning()) << item;
        EXPECT_TRUE(Game().LocalShip().IsAlive()) << item;
        // The losing click is dropped as well, so it can't choose something on the next update.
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

// Pairs a menu row with the game state that choosing it must set.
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
        // Both values are set back for each row, since the row before has already moved the game
        // to another screen.
        Data().gameState = GS_RESPAWN_SCREEN;
        Data().localPlayerSpawned = false;

        ChooseItem(row.item);

        EXPECT_EQ(Data().gameState, row.state) << row.item;
        EXPECT_FALSE(Data().localPlayerSpawned) << row.item;
        EXPECT_FALSE(Game().LocalShip().IsAlive()) << row.item;
        // Opening another screen from here must not end the match, unlike the leave row.
        EXPECT_TRUE(Game().IsRunning()) << row.item;
    }
}

TEST_F(RespawnScreenTest, FlyingStyleRowSwitchesTheStyleAndBackWithoutTouchingTheSettingsFile)
{
    // The match begins with keyboard flying, so the first choice gives the mouse and the second
    // returns to the keyboard. The setting and the ship's own scheme are checked together because
    // both must change for the new style to take effect at once.
    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(Data().flyingScheme, FLY_MOUSE);
    EXPECT_EQ(Game().LocalShip().GetScheme(), CS_MOUSE_FORMATION);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);

    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(Data().flyingScheme, FLY_KEYBOARD);
    EXPECT_EQ(Game().LocalShip().GetScheme(), CS_KEYBOARD_FORMATION);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    // The path is relative, so this check also needs a working directory that doesn't hold the
    // file before the test starts.
    EXPECT_FALSE(std::filesystem::exists("Data/Loading Data/LoadingInfo.zvs"));
}

// One step of the style row: the stored value before, the value after, and the scheme the ship
// must then have.
struct FlyingStep {
    int before;
    int after;
    int scheme;
};

// A style from a damaged settings file steps by one modulo two, keeping the sign;
// anything but keyboard flying flies by mouse.
TEST_F(RespawnScreenTest, FlyingStyleRowStepsAnyStyleByOneModuloTwo)
{
    // 2 gives 3 % 2 = 1, and -2 gives -1 % 2 = -1, since the remainder takes the sign of the left
    // side. The largest int must give 0, as 2147483648 % 2 would, although adding one to it
    // doesn't fit in an int. Only a result of 0 flies by keyboard, so both 1 and -1 mean mouse.
    const std::vector<FlyingStep> steps = {
        {2, 1, CS_MOUSE_FORMATION},
        {-2, -1, CS_MOUSE_FORMATION},
        {-1, 0, CS_KEYBOARD_FORMATION},
        {2147483647, 0, CS_KEYBOARD_FORMATION},
    };
    for (const FlyingStep& step : steps) {
        Data().flyingScheme = step.before;
        ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
        EXPECT_EQ(Data().flyingScheme, step.after) << step.before;
        EXPECT_EQ(Game().LocalShip().GetScheme(), step.scheme) << step.before;
    }
}

TEST_F(RespawnScreenTest, FlyingStyleHintEndsWithTheStyleInForce)
{
    // The stored hint stops just before the style name, and the screen adds the name when asked.
    // Comparing both answers with the same start shows that the name is replaced and not added
    // after the old one.
    const std::string start = Data().quickBattleMainMenu[RespawnScreen::ROW_FLYING_SCHEME].hint;

    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_FLYING_SCHEME), start + "keyboard.");
    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_FLYING_SCHEME), start + "mouse.");
    // A row other than the flying style gives its hint unchanged, with no style name at the end.
    EXPECT_EQ(screen.HintOf(RespawnScreen::ROW_LEADER_BOARD), "See who's in first, second, etc.");
}

TEST_F(RespawnScreenTest, LeaveRowEmptiesTheMatchAndGoesToTheTitleMenu)
{
    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(Game().IsRunning());
    // The player pool is reached apart from the game object, so it is checked on its own as well
    // as the bots.
    EXPECT_TRUE(overlaytest::Pool().GetPlayersPointer()->empty());
    EXPECT_TRUE(Game().Bots().empty());
}

TEST_F(RespawnScreenTest, LeaveRowInANetworkedMatchTellsTheHostAndDisconnects)
{
    overlaytest::JoinedToAHost network;
    ASSERT_TRUE(network.Ready());
    // These two flags make the match a networked one that isn't on a LAN. The single player test
    // below has the same live connection but doesn't set them.
    Data().networkGame = true;
    Data().lanGame = false;

    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(Game().IsRunning());
    // The packet is read at the host's end, which proves that it was sent before the connection
    // closed. The result is empty if no such packet came, so it must be checked before the guid is
    // read.
    const auto quit = loopback::ReceiveAs<NetworkPool::QuitPlayerPacket>(network.host, MSG_QUIT_PLAYER);
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->guid, overlaytest::LOCAL_GUID);
    // Here SetUp() is a question, not an action: it answers false once the menu has disconnected.
    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
}

TEST_F(RespawnScreenTest, LeaveRowInSinglePlayerSendsNothing)
{
    // The connection is really up here, so silence at the host shows that the kind of game decides
    // whether a quit message goes out, and not the mere presence of a connection.
    overlaytest::JoinedToAHost network;
    ASSERT_TRUE(network.Ready());

    ChooseItem(RespawnScreen::ROW_LEAVE);

    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_EQ(loopback::StrayMessage(network.host), std::nullopt);
    // Leaving a single player match doesn't close the connection either.
    EXPECT_TRUE(Singleton<NetworkHandler>::Instance().SetUp());
}

TEST_F(RespawnScreenTest, ClicksOffTheRowsAndTheScrollRowsDoNothing)
{
    // The five items fill list rows 1 to 5, so 0 is the scroll-up row and 6 the scroll-down row.
    // The list takes a click on them even though no item is chosen.
    for (int listRow : {0, 6}) {
        overlaytest::ClickListRow(input, 0.0f, LIST_Y, listRow);
        screen.UpdateMe();
        EXPECT_FALSE(input.leftButton) << listRow;
    }
    // This press lies outside the list, so the menu must leave it in input instead of taking it.
    input.mouseX = 700;
    input.mouseY = 300;
    input.leftButton = true;
    screen.UpdateMe();

    EXPECT_TRUE(input.leftButton);
    // Together these cover what a wrongly chosen row could have changed: the screen, the ship and
    // the flying style.
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(Game().LocalShip().IsAlive());
    EXPECT_EQ(Data().flyingScheme, FLY_KEYBOARD);
}

TEST_F(RespawnScreenTest, BuildingTheMenuDropsAHeldClick)
{
    // The press lies on the launch row. If InitMenu let it through, the UpdateMe below would
    // launch the ship, so a press still held when the menu is built can't choose a row by
    // accident.
    ClickItem(RespawnScreen::ROW_RESPAWN);

    screen.InitMenu();
    screen.UpdateMe();

    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(Game().LocalShip().IsAlive());
}

// Checks single pixels of the drawn menu. No match is started here, so the fixture builds the
// table of row texts itself before InitMe.
class RespawnScreenDrawing : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        Data().CreateQuickBattleMainMenu();
        screen.InitMe(&idleMatch);
        // On the lit screen, places without text read as VEILED_WHITE once the menu is drawn,
        // which the checks can tell from the plain WHITE of the text.
        overlaytest::LightTheScreen(graphics);
    }

    // A point four pixels into the first glyph of an item. Item 0 lies one row height below LIST_Y
    // because of the scroll-up row, hence item + 1.
    rendertest::Rgba ItemStart(int item) const { return Pixel(4, GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * (item + 1))); }

    // Declared before the screen that is given its address, so it is destroyed after it.
    MainGame idleMatch;
    RespawnScreen screen;
};

TEST_F(RespawnScreenDrawing, ShowsTheRedTitleTheGreenFirstRowAndTheHoveredHint)
{
    overlaytest::PointAtListRow(input, 0.0f, LIST_Y, RespawnScreen::ROW_LEADER_BOARD + LIST_ROW_OF_ITEM);

    screen.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(4, GlyphRow(TITLE_Y)), {255, 0, 0}));
    EXPECT_TRUE(rendertest::NearColour(ItemStart(RespawnScreen::ROW_RESPAWN), {0, 255, 0}));
    // Counting from the shop to the leave row works only while the row constants follow one
    // another without a gap.
    for (int item = RespawnScreen::ROW_SHOP; item <= RespawnScreen::ROW_LEAVE; ++item) {
        EXPECT_TRUE(rendertest::NearColour(ItemStart(item), WHITE)) << item;
    }
    // "See who's in first, second, etc." is 32 glyphs long.
    const int hintRow = GlyphRow(HINT_Y);
    // One point inside the last glyph and one just past it pin the length of the hint: a shorter
    // text fails the first check and a longer one the second.
    EXPECT_TRUE(rendertest::NearColour(Pixel(32 * GLYPH_ADVANCE - 4, hintRow), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(32 * GLYPH_ADVANCE + 4, hintRow), VEILED_WHITE));
    // RenderMe has to switch blending off again, or what is drawn next would be mixed with the
    // picture below it.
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

// What the menu shows, read back glyph by glyph, and the second buying flow,
// which the game never opens, so these tests set the menu type themselves.
class RespawnScreenText : public uitest::ScreenTextTest {
protected:
    // With this spacing item 0 stands at 668 - 24 = 644 and item 5 at 668 - 144 = 524.
    static constexpr float ROW_SPACING = 24.0f;

    void SetUp() override
    {
        ScreenTextTest::SetUp();
        // The base may skip or fail its own setup. A return there ends only that function, so this
        // one must stop too before it builds a match.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        input.keys[ENTER_KEY] = false;
        match = std::make_unique<RunningMatch>(0);
        // The buying tests compare prices with this starting sum, so a different one is reported
        // here and not as a puzzling failure later.
        ASSERT_EQ(Game().GetCredits(), 750);
        screen.InitMe(&Game());
    }

    void TearDown() override
    {
        input.keys[ENTER_KEY] = false;
        // TearDown runs even after a skipped SetUp, when match is still null; reset does nothing
        // then. The match goes before the base is torn down.
        match.reset();
        ScreenTextTest::TearDown();
    }

    MainGame& Game() { return match->game; }

    // The type must be set first, because InitMenu builds the title and rows for the type it
    // finds.
    void Open(int menuType)
    {
        screen.menuType = menuType;
        screen.InitMenu();
    }

    // The pen height of item i: the scroll-up row stands above the first.
    static float ItemY(int item) { return LIST_Y - ROW_SPACING * static_cast<float>(item + 1); }

    void ChooseItem(int item)
    {
        overlaytest::ClickListRow(input, 0.0f, LIST_Y, item + LIST_ROW_OF_ITEM);
        screen.UpdateMe();
    }

    void RenderWithMouseOn(int item)
    {
        overlaytest::PointAtListRow(input, 0.0f, LIST_Y, item + LIST_ROW_OF_ITEM);
        // Without clearing, text from an earlier render could remain and be read as part of this
        // one.
        graphics.ClearScreen();
        screen.RenderMe();
    }

    void RenderWithMouseAway()
    {
        input.mouseX = 900;
        input.mouseY = 300;
        graphics.ClearScreen();
        screen.RenderMe();
    }

    std::unique_ptr<RunningMatch> match;
    RespawnScreen screen;
};

struct ShownRow {
    std::string text;
    rendertest::Rgba colour;
};

TEST_F(RespawnScreenText, MainMenuShowsItsTitleRowsAndTheHintOfTheHoveredRow)
{
    const std::vector<ShownRow> rows = {
        {"Click  or press enter to return to game.", GREEN},
        {"Click to configure your ship!", WHITE},
        {"Look at the statistics board!", WHITE},
        {"Change your flying scheme.", WHITE},
        {"Quit to the opening menu.", WHITE},
    };
    const std::vector<std::string> hints = {
        "Return yourself to the action!  If you just joined, configure your ship first!",
        "Manage your weapons, components, etc. Make sure you have a good set up before playing!",
        "See who's in first, second, etc.",
        "Change whether you fly with the mouse or with the keyboard.  You are using the keyboard.",
        "Get yourself out, and choose new options, ship, etc.  This will erase this current game.",
    };
    // Each pass hovers another row and reads the whole menu again, so hovering must change the
    // hint alone and not the rows or their colours.
    for (size_t item = 0; item < hints.size(); ++item) {
        SCOPED_TRACE(item);
        RenderWithMouseOn(static_cast<int>(item));

        EXPECT_TRUE(ShowsText(0, TITLE_Y, "Main Menu", RED));
        for (size_t row = 0; row < rows.size(); ++row) {
            EXPECT_TRUE(ShowsText(0, ItemY(static_cast<int>(row)), rows[row].text, rows[row].colour)) << row;
        }
        // Item 5 would be a sixth row; its place must be empty.
        EXPECT_EQ(TextAt(0, ItemY(5)).text, "");
        // Some hints are wider than the window, so only the part that fits can be compared.
        EXPECT_TRUE(ShowsText(0, HINT_Y, VisiblePart(0, hints[item]), WHITE));
    }

    RenderWithMouseAway();
    EXPECT_EQ(TextAt(0, HINT_Y).text, "");
}

TEST_F(RespawnScreenText, FlyingStyleHintNamesTheStyleNowInForce)
{
    ChooseItem(RespawnScreen::ROW_FLYING_SCHEME);
    RenderWithMouseOn(RespawnScreen::ROW_FLYING_SCHEME);

    EXPECT_TRUE(ShowsText(
        0, HINT_Y, "Change whether you fly with the mouse or with the keyboard.  You are using the mouse.", WHITE));
}

// One buying menu: its type, title, number of offers, and the first and last offer as shown.
struct BuyingMenuCase {
    int menuType;
    std::string title;
    int offers;
    std::string firstOffer;
    std::string lastOffer;
};

TEST_F(RespawnScreenText, BuyingMenusShowTheirTitleTheWayBackAndOneRowPerOffer)
{
    const std::vector<BuyingMenuCase> cases = {
        {RespawnScreen::MENU_FORWARD_GUNS, "Forward Guns Menu", 16, "Buy T-Cannon for 25 credits.",
         "Buy Rapid-Fire Railgun for 12500 credits."},
        {RespawnScreen::MENU_ENERGY_BOMBS, "Energy Bombs Menu", 12, "Buy Anti-Energy Bomb for 125 credits.",
         "Buy Heavy Disruption Bomb for 25000 credits."},
        {RespawnScreen::MENU_MISSLE_LAUNCHERS, "Missile Launchers Menu", 14, "Buy Ramming Missile for 85 credits.",
         "Buy Plasma Shower Missile for 50000 credits."},
        {RespawnScreen::MENU_MINE_LAYERS, "Mine Layers Menu", 11, "Buy Light Piercing Mine for 10 credits.",
         "Buy High Explosive Mine for 2950 credits."},
    };
    for (const BuyingMenuCase& c : cases) {
        SCOPED_TRACE(c.title);
        Open(c.menuType);
        RenderWithMouseAway();

        EXPECT_TRUE(ShowsText(0, TITLE_Y, c.title, RED));
        EXPECT_TRUE(ShowsText(0, ItemY(0), "Return to main menu.", GREEN));
        EXPECT_TRUE(ShowsText(0, ItemY(1), c.firstOffer, WHITE));
        // Item 0 is the way back, so offers are items 1 to c.offers. The mine layers have 11
        // offers: the last is item 11, and item 12 must be empty.
        EXPECT_TRUE(ShowsText(0, ItemY(c.offers), c.lastOffer, WHITE));
        EXPECT_EQ(TextAt(0, ItemY(c.offers + 1)).text, "");
        EXPECT_EQ(TextAt(0, HINT_Y).text, "");
    }
}

TEST_F(RespawnScreenText, MineLayersMenuListsEveryOfferInListOrder)
{
    // The order is the list's own and not by price: Explosive Wake at 385 credits comes after
    // Energy Mine at 650.
    const std::vector<std::string> offers = {
        "Buy Light Piercing Mine for 10 credits.",   "Buy Light Energy Mine for 55 credits.",
        "Buy Themal Wake for 200 credits.",          "Buy Space Mine for 250 credits.",
        "Buy Piercing Mine for 350 credits.",        "Buy Energy Mine for 650 credits.",
        "Buy Explosive Wake for 385 credits.",       "Buy Crippler Mine for 1250 credits.",
        "Buy Blackout Mine for 1350 credits.",       "Buy Plasma Wake for 2500 credits.",
        "Buy High Explosive Mine for 2950 credits.",
    };
    Open(RespawnScreen::MENU_MINE_LAYERS);
    RenderWithMouseAway();

    for (size_t offer = 0; offer < offers.size(); ++offer) {
        EXPECT_TRUE(ShowsText(0, ItemY(static_cast<int>(offer) + 1), offers[offer], WHITE)) << offer;
    }
}

TEST_F(RespawnScreenText, HoveredOfferShowsItsHoverTextAndTheWayBackShowsNone)
{
    Open(RespawnScreen::MENU_MINE_LAYERS);

    // Item 2 is the second offer, the Light Energy Mine, since the way back is item 0 and has no
    // hover text.
    RenderWithMouseOn(2);
    EXPECT_TRUE(ShowsText(0, HINT_Y, "This mine does light energy damage and a bit of hull damage.", WHITE));

    RenderWithMouseOn(1);
    EXPECT_TRUE(ShowsText(0, HINT_Y, "This does light damage regardless of enemy energy.", WHITE));

    RenderWithMouseOn(0);
    EXPECT_EQ(TextAt(0, HINT_Y).text, "");
}

TEST_F(RespawnScreenText, ChosenOfferOpensTheSlotMenuMarkingSlotsThatCostAsMuchInRed)
{
    // The arguments are weapon kind, weapon number, slot and price. Slots count from 0, so the
    // T-Cannon in slot 1 shows up as item 2 of the slot menu and the Light Laser in slot 3 as item
    // 4.
    Game().BuyPlayerWeapon(WEAPON_FORWARD_GUN, 9, 1, 25);
    Game().BuyPlayerWeapon(WEAPON_FORWARD_GUN, 12, 3, 135);
    Open(RespawnScreen::MENU_FORWARD_GUNS);

    // The Minigun, 55 credits.
    ChooseItem(2);

    EXPECT_EQ(screen.menuType, RespawnScreen::MENU_WEAPON_SLOTS);
    RenderWithMouseOn(2);
    EXPECT_TRUE(ShowsText(0, TITLE_Y, "Weapon Slot Menu - Choose a weapon to replace", GREEN));
    EXPECT_TRUE(ShowsText(0, ItemY(0), "Return to main menu.", YELLOW));
    EXPECT_TRUE(ShowsText(0, ItemY(1), "No Weapon", GREEN));
    EXPECT_TRUE(ShowsText(0, ItemY(2), "Replace T-Cannon", GREEN));
    EXPECT_TRUE(ShowsText(0, ItemY(3), "No Weapon", GREEN));
    // Red compares the price of the weapon held with that of the offer: 135 is at least 55, so
    // this slot is red, while the T-Cannon at 25 stays green.
    EXPECT_TRUE(ShowsText(0, ItemY(4), "Replace Light Laser", RED));
    EXPECT_EQ(TextAt(0, ItemY(5)).text, "");
    EXPECT_EQ(TextAt(0, HINT_Y).text, "");
}

TEST_F(RespawnScreenText, SlotOfTheSamePriceIsRed)
{
    // Both prices are 55, which fixes the edge of the rule: equal counts as red, not only dearer.
    Game().BuyPlayerWeapon(WEAPON_MINE_LAYER, 4, 0, 55);
    Open(RespawnScreen::MENU_MINE_LAYERS);

    // The Light Energy Mine again.
    ChooseItem(2);

    RenderWithMouseAway();
    EXPECT_TRUE(ShowsText(0, ItemY(1), "Replace Light Energy Mine", RED));
    EXPECT_EQ(TextAt(0, ItemY(2)).text, "");
}

TEST_F(RespawnScreenText, ChosenSlotBuysTheOfferIntoItAndTheMainMenuReturns)
{
    Game().BuyPlayerWeapon(WEAPON_FORWARD_GUN, 9, 1, 25);
    // Read after the first purchase, so the check below measures the price of the Minigun alone.
    const int credits = Game().GetCredits();
    Open(RespawnScreen::MENU_FORWARD_GUNS);
    ChooseItem(2);

    // The second slot, which holds the T-Cannon.
    ChooseItem(2);

    // Weapon 10 has taken the place of weapon 9 in slot 1, and -1 marks an empty slot. The full 55
    // credits are paid, with nothing given back for the T-Cannon.
    EXPECT_EQ(Game().GetPlayerWeapons(WEAPON_FORWARD_GUN), (std::vector<int>{-1, 10, -1, -1}));
    EXPECT_EQ(Game().GetCredits(), credits - 55);
    EXPECT_EQ(screen.menuType, RespawnScreen::MENU_MAIN);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    RenderWithMouseAway();
    EXPECT_TRUE(ShowsText(0, TITLE_Y, "Main Menu", RED));
    EXPECT_TRUE(ShowsText(0, ItemY(0), "Click  or press enter to return to game.", GREEN));
}

TEST_F(RespawnScreenText, WayBackRowsReturnToTheMainMenuWithoutBuying)
{
    const int credits = Game().GetCredits();
    Open(RespawnScreen::MENU_MISSLE_LAUNCHERS);
    ChooseItem(0);
    EXPECT_EQ(screen.menuType, RespawnScreen::MENU_MAIN);

    // The second way goes one menu deeper: an offer is already chosen, and turning back from the
    // slot menu must drop it without payment.
    Open(RespawnScreen::MENU_MISSLE_LAUNCHERS);
    ChooseItem(1);
    ASSERT_EQ(screen.menuType, RespawnScreen::MENU_WEAPON_SLOTS);
    ChooseItem(0);

    EXPECT_EQ(screen.menuType, RespawnScreen::MENU_MAIN);
    EXPECT_EQ(Game().GetPlayerWeapons(WEAPON_MISSLE_LAUNCHER), std::vector<int>{-1});
    EXPECT_EQ(Game().GetCredits(), credits);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    RenderWithMouseAway();
    EXPECT_TRUE(ShowsText(0, TITLE_Y, "Main Menu", RED));
}

TEST_F(RespawnScreenText, TooFewCreditsBuyNothing)
{
    Open(RespawnScreen::MENU_FORWARD_GUNS);
    // The Rapid-Fire Railgun, 12500 credits, with 750 in hand.
    ChooseItem(16);
    // This click must meet the slot menu. In the guns menu it would pick the T-Cannon and open the
    // slots, and the check for the main menu below would fail.
    ChooseItem(1);

    EXPECT_EQ(Game().GetPlayerWeapons(WEAPON_FORWARD_GUN), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(Game().GetCredits(), 750);
    EXPECT_EQ(screen.menuType, RespawnScreen::MENU_MAIN);
}

TEST_F(RespawnScreenText, EnterLaunchesNothingOutsideTheMainMenu)
{
    for (const int menuType : {RespawnScreen::MENU_ENERGY_BOMBS, RespawnScreen::MENU_WEAPON_SLOTS}) {
        Open(menuType);
        input.keys[ENTER_KEY] = true;

        screen.UpdateMe();

        EXPECT_EQ(screen.menuType, menuType);
        // The key is still down because this menu doesn't take it, unlike the main menu, which
        // clears it on launch.
        EXPECT_TRUE(input.keys[ENTER_KEY]) << menuType;
        EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN) << menuType;
        EXPECT_FALSE(Game().LocalShip().IsAlive()) << menuType;
    }
}

}  // namespace
}  // namespace overlaytest
