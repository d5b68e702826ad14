// The ship shop over a real match: its page machine, purchases paid at the
// price the catalogue asks when the slot is chosen, and the page it keeps.
#include "configureshipmenufixture.h"
#include "widgettest.h"
#include "world/eventlog.h"

#include <string>
#include <vector>

namespace {

using namespace shoptest;

// Drives the ship shop with simulated clicks and checks the page, credits, fitted items and game
// state that result. A purchase runs in a fixed order: a tab lists offers, an offer opens the
// confirm page, Yes opens the slot page, and a slot row buys and returns to the list. Credits are
// checked twice on that path, at Yes and again at the slot, and several tests change the shared
// catalogue between the two.
constexpr ShopSection FORWARD_GUNS{true, WEAPON_FORWARD_GUN};
constexpr ShopSection ENGINES{false, ITEM_ENGINE};

class ConfigureShipMenuTest : public uitest::WidgetTest {
protected:
    void TearDown() override { shop.Leave(); }

    // Clicks the points in order; each click acts on the page that the one before it left open.
    void Follow(const std::vector<ScreenPoint>& path)
    {
        for (const ScreenPoint& at : path) {
            shop.Click(at);
        }
    }

    int Page() const { return shop.menu.GetPage(); }
    int Credits() { return shop.game.GetCredits(); }
    std::vector<int> Guns() { return shop.game.GetPlayerWeapons(WEAPON_FORWARD_GUN); }

    // Goes through two tables: the position picks an entry of the quick battle list, and that
    // entry is the index into forwardWeaponsInfo. The position must lie within the list, as
    // nothing checks it here. The result is a reference, so a test can change the price the shop
    // will ask.
    GlobalGameData::ForwardWeaponInfo& GunOnOffer(int position)
    {
        return data.forwardWeaponsInfo[static_cast<size_t>(data.quickBattleForwardGuns[static_cast<size_t>(position)])];
    }

    ShopMatch shop;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};

// One click path from a freshly set up menu, with the page and the game state expected at its end.
// An empty path checks the opening page.
struct PageCase {
    const char* name;
    std::vector<ScreenPoint> path;
    int page;
    int gameState;
};

TEST_F(ConfigureShipMenuTest, PageMachineFollowsEveryControl)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    // The game state expected while the shop is still open; only the paths ending in RETURN expect
    // another.
    const int shop10 = GS_CONFIGURE_SHIP_MENU;
    const std::vector<PageCase> cases = {
        {"opens on the welcome page", {}, SHOP_WELCOME, shop10},
        {"power plant tab", {Tab(TAB_POWER_PLANTS)}, SHOP_POWER_PLANTS, shop10},
        {"energy store tab", {Tab(TAB_ENERGY_STORES)}, SHOP_ENERGY_STORES, shop10},
        {"engine tab", {Tab(TAB_ENGINES)}, SHOP_ENGINES, shop10},
        {"forward gun tab", {Tab(TAB_FORWARD_GUNS)}, SHOP_FORWARD_GUNS, shop10},
        {"energy bomb tab", {Tab(TAB_ENERGY_BOMBS)}, SHOP_ENERGY_BOMBS, shop10},
        {"missile tab", {Tab(TAB_MISSLES)}, SHOP_MISSLES, shop10},
        {"mine tab", {Tab(TAB_MINES)}, SHOP_MINES, shop10},
        {"a weapon offer asks to confirm", {Tab(TAB_FORWARD_GUNS), Offer(2)}, SHOP_CONFIRM_WEAPON, shop10},
        {"a component offer asks to confirm", {Tab(TAB_POWER_PLANTS), Offer(0)}, SHOP_CONFIRM_COMPONENT, shop10},
        {"No goes back to forward guns", {Tab(TAB_FORWARD_GUNS), Offer(0), NO}, SHOP_FORWARD_GUNS, shop10},
        {"No goes back to energy bombs", {Tab(TAB_ENERGY_BOMBS), Offer(0), NO}, SHOP_ENERGY_BOMBS, shop10},
        {"No goes back to missiles", {Tab(TAB_MISSLES), Offer(1), NO}, SHOP_MISSLES, shop10},
        {"No goes back to mines", {Tab(TAB_MINES), Offer(0), NO}, SHOP_MINES, shop10},
        {"No goes back to power plants", {Tab(TAB_POWER_PLANTS), Offer(0), NO}, SHOP_POWER_PLANTS, shop10},
        {"No goes back to energy stores", {Tab(TAB_ENERGY_STORES), Offer(0), NO}, SHOP_ENERGY_STORES, shop10},
        {"No goes back to engines", {Tab(TAB_ENGINES), Offer(0), NO}, SHOP_ENGINES, shop10},
        {"Yes on a weapon asks for a slot", {Tab(TAB_MINES), Offer(0), YES}, SHOP_WEAPON_SLOT, shop10},
        {"Yes on a component asks for a slot", {Tab(TAB_ENGINES), Offer(0), YES}, SHOP_COMPONENT_SLOT, shop10},
        {"a weapon slot buys and lists the kind again",
         {Tab(TAB_MISSLES), Offer(0), YES, SlotRow(0)},
         SHOP_MISSLES,
         shop10},
        {"a component slot buys and lists the kind again",
         {Tab(TAB_ENERGY_STORES), Offer(0), YES, SlotRow(2)},
         SHOP_ENERGY_STORES,
         shop10},
        {"a tab abandons the confirm page",
         {Tab(TAB_FORWARD_GUNS), Offer(0), Tab(TAB_POWER_PLANTS)},
         SHOP_POWER_PLANTS,
         shop10},
        {"a tab abandons the slot page", {Tab(TAB_POWER_PLANTS), Offer(0), YES, Tab(TAB_MINES)}, SHOP_MINES, shop10},
        {"return leaves from the welcome page", {RETURN}, SHOP_WELCOME, GS_RESPAWN_SCREEN},
        {"return keeps a list page", {Tab(TAB_ENERGY_BOMBS), RETURN}, SHOP_ENERGY_BOMBS, GS_RESPAWN_SCREEN},
        {"return keeps the slot page",
         {Tab(TAB_FORWARD_GUNS), Offer(0), YES, RETURN},
         SHOP_WEAPON_SLOT,
         GS_RESPAWN_SCREEN},
        {"a click on nothing changes nothing", {Tab(TAB_FORWARD_GUNS), NOWHERE}, SHOP_FORWARD_GUNS, shop10},
        {"Yes is not there on a list page", {Tab(TAB_FORWARD_GUNS), YES}, SHOP_FORWARD_GUNS, shop10},
        {"the offer list is not there on the welcome page", {Offer(0)}, SHOP_WELCOME, shop10},
        {"the slot list is not there on the confirm page",
         {Tab(TAB_FORWARD_GUNS), Offer(0), SlotRow(0)},
         SHOP_CONFIRM_WEAPON,
         shop10},
        {"the current list takes no order", {Tab(TAB_FORWARD_GUNS), CurrentSlot(0)}, SHOP_FORWARD_GUNS, shop10},
    };
    // Menu and visit are set up again for each case, so a page or a respawn state left by the
    // previous one does not carry over. The match is started only once, so purchases in earlier
    // cases stay paid and the large purse has to cover them all.
    for (const PageCase& c : cases) {
        shop.menu.InitMe(&shop.game);
        shop.Enter();
        Follow(c.path);
        EXPECT_EQ(Page(), c.page) << c.name;
        EXPECT_EQ(data.gameState, c.gameState) << c.name;
    }
}

TEST_F(ConfigureShipMenuTest, ExactlyEnoughCreditsBuyTheWeaponAndLeaveNothing)
{
    const int price = GunOnOffer(0).price;
    shop.Start(SHIP_FIGHTER, price);
    ASSERT_EQ(Credits(), price);

    Follow({Tab(TAB_FORWARD_GUNS), Offer(0), YES});
    ASSERT_EQ(Page(), SHOP_WEAPON_SLOT);
    // Slot 2 is the third row, so the gun must appear at index 2 of the fitted weapons.
    shop.Click(SlotRow(2));

    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(Guns()[2], data.quickBattleForwardGuns[0]);
    EXPECT_EQ(Page(), SHOP_FORWARD_GUNS);
}

TEST_F(ConfigureShipMenuTest, OneCreditShortIsRefusedAtTheConfirmPage)
{
    const int price = GunOnOffer(0).price;
    // One credit less than the test above, which is enough to stop at Yes: the slot page is never
    // reached.
    shop.Start(SHIP_FIGHTER, price - 1);
    const std::vector<int> before = Guns();

    Follow({Tab(TAB_FORWARD_GUNS), Offer(0), YES});

    EXPECT_EQ(Page(), SHOP_CONFIRM_WEAPON);
    EXPECT_FALSE(input.leftButton) << "Yes takes the click even when it cannot pay";
    EXPECT_EQ(Credits(), price - 1);
    EXPECT_EQ(Guns(), before);
}

TEST_F(ConfigureShipMenuTest, PriceRiseAfterConfirmingIsRefusedByThePurchase)
{
    const int price = GunOnOffer(0).price;
    shop.Start(SHIP_FIGHTER, price);
    const std::vector<int> before = Guns();
    Follow({Tab(TAB_FORWARD_GUNS), Offer(0), YES});
    ASSERT_EQ(Page(), SHOP_WEAPON_SLOT);

    // The purse equals the old price, so Yes has already accepted it; the rise of one credit
    // leaves the slot click one short.
    GunOnOffer(0).price = price + 1;
    shop.Click(SlotRow(0));

    const EventLog& feed = Singleton<EventLog>::Instance();
    // Calling back() on an empty vector is undefined, so the test stops here if no message was
    // written.
    ASSERT_FALSE(feed.GetLines().empty());
    EXPECT_EQ(feed.GetLines().back(), "You don't have enough money!");
    EXPECT_EQ(feed.GetColours().back().red, 0.0f);
    EXPECT_EQ(feed.GetColours().back().green, 1.0f);
    EXPECT_EQ(feed.GetColours().back().blue, 1.0f);
    EXPECT_EQ(Guns(), before);
    EXPECT_EQ(Credits(), price);
    // A refusal at the slot still leads back to the list, while a refusal at Yes stays on the
    // confirm page.
    EXPECT_EQ(Page(), SHOP_FORWARD_GUNS);
}

TEST_F(ConfigureShipMenuTest, PurchasePaysThePriceAskedWhenTheSlotIsChosen)
{
    shop.Start(SHIP_FIGHTER, 5000);
    Follow({Tab(TAB_FORWARD_GUNS), Offer(1), YES});

    // Changed after Yes, so the purse must drop to 5000 - 123 = 4877 whatever the gun cost when it
    // was confirmed.
    GunOnOffer(1).price = 123;
    shop.Click(SlotRow(1));

    EXPECT_EQ(Credits(), 5000 - 123);
    EXPECT_EQ(Guns()[1], data.quickBattleForwardGuns[1]);
}

TEST_F(ConfigureShipMenuTest, BuyingAnEngineReplacesTheOneEngine)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    // Comparing whole vectors checks the count as well as the item: one engine before and one
    // after, never an added second.
    ASSERT_EQ(shop.game.GetPlayerItems(ITEM_ENGINE), std::vector<int>{data.quickBattleEngines[0]});
    const int price = data.engineInfo[static_cast<size_t>(data.quickBattleEngines[3])].price;

    Follow({Tab(TAB_ENGINES), Offer(3), YES, SlotRow(0)});

    EXPECT_EQ(shop.game.GetPlayerItems(ITEM_ENGINE), std::vector<int>{data.quickBattleEngines[3]});
    // The full price of the new engine is paid; nothing is credited for the one it replaces.
    EXPECT_EQ(Credits(), BIG_PURSE - price);
    EXPECT_EQ(Page(), SHOP_ENGINES);
}

TEST_F(ConfigureShipMenuTest, SlotPageIsKeptBetweenVisitsAndIntoTheNextMatch)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    // Leaves from the slot page with mine offer 2 chosen but not yet bought.
    Follow({Tab(TAB_MINES), Offer(2), YES, RETURN});
    ASSERT_EQ(data.gameState, GS_RESPAWN_SCREEN);

    shop.Enter();
    EXPECT_EQ(Page(), SHOP_WEAPON_SLOT);

    // A new match: the page and the chosen offer stay, the slots are the new ship's.
    shop.Start(SHIP_BOMBER, BIG_PURSE);
    ASSERT_EQ(Page(), SHOP_WEAPON_SLOT);
    // The fighter has a single mine slot, so row 1 can only buy if the list was rebuilt for the
    // bomber. The item bought is offer 2, chosen in the previous match.
    shop.Click(SlotRow(1));

    EXPECT_EQ(shop.game.GetPlayerWeapons(WEAPON_MINE_LAYER)[1], data.quickBattleMineLaunchers[2]);
    EXPECT_EQ(Page(), SHOP_MINES);
}

TEST_F(ConfigureShipMenuTest, HullWithoutSlotsOfAKindCannotBuyIt)
{
    shop.Start(SHIP_SCOUT, BIG_PURSE);
    ASSERT_TRUE(shop.game.GetPlayerWeapons(WEAPON_ENERGY_BOMB).empty());

    // Yes opens the slot page even though the hull has no such slot, and the click on row 0 then
    // finds nothing to fill.
    Follow({Tab(TAB_ENERGY_BOMBS), Offer(0), YES, SlotRow(0)});

    EXPECT_EQ(Page(), SHOP_WEAPON_SLOT);
    EXPECT_EQ(Credits(), BIG_PURSE);
    // With no slot to choose, a tab still leads away from the page.
    shop.Click(Tab(TAB_MINES));
    EXPECT_EQ(Page(), SHOP_MINES);
}

// A chosen position that the purchase list no longer holds finds no offer:
// Yes does nothing and a slot row buys nothing.
TEST_F(ConfigureShipMenuTest, ChoiceBeyondThePurchaseListBuysNothing)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    const std::vector<int> before = Guns();
    // Position 15 is the sixteenth offer, so the list must start with at least that many.
    Follow({Tab(TAB_FORWARD_GUNS), Offer(15), YES});
    ASSERT_EQ(Page(), SHOP_WEAPON_SLOT);

    // Only positions 0 to 2 remain, while the menu still holds 15 as its choice.
    data.quickBattleForwardGuns.resize(3);
    shop.Enter();
    shop.Click(SlotRow(0));

    EXPECT_EQ(Guns(), before);
    EXPECT_EQ(Credits(), BIG_PURSE);
    // The slot click ends the purchase and returns to the list even though no offer was found.
    EXPECT_EQ(Page(), SHOP_FORWARD_GUNS);
}

TEST_F(ConfigureShipMenuTest, ScrollRowsOfTheSlotListBuyNothing)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    Follow({Tab(TAB_FORWARD_GUNS), Offer(0), YES});
    // Taken after the path, since nothing is bought until a slot row is clicked.
    const std::vector<int> before = Guns();

    // The scroll-down row sits right below the fourth slot.
    shop.Click(SlotRow(4));
    // Row -1 is the scroll-up row, right above the first slot.
    shop.Click(SlotRow(-1));

    // A row that bought something would have led back to the forward gun list, so staying here
    // shows that neither click counted as a slot.
    EXPECT_EQ(Page(), SHOP_WEAPON_SLOT);
    EXPECT_EQ(Guns(), before);
}

}  // namespace
