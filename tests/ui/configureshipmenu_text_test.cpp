// The ship shop read back glyph by glyph: which title, list row, counter and
// hint stands where on each page, and which picture.
#include "configureshipmenufixture.h"
#include "screentext.h"

#include <string>
#include <vector>

namespace {

using namespace shoptest;

constexpr double RIVAL_GUID = 777.5;

class ConfigureShipMenuText : public uitest::ScreenTextTest {
protected:
    void TearDown() override
    {
        shop.Leave();
        ScreenTextTest::TearDown();
    }

    // The pen height of item i of a list whose scroll-up row has its pen at y.
    static float ItemY(float listY, int item) { return listY - 24.0f * static_cast<float>(item + 1); }

    void Render(ScreenPoint mouse)
    {
        shop.PointAt(mouse);
        graphics.ClearScreen();
        shop.menu.RenderMe();
    }

    // Through the confirm and slot pages: the offer at a position of a tab's list into one slot.
    void Buy(int tab, int offer, int slot)
    {
        shop.Click(Tab(tab));
        shop.Click(Offer(offer));
        shop.Click(YES);
        shop.Click(SlotRow(slot));
    }

    // Two kills and no death for the local ship, through the registry as the network reports them.
    void ScoreTwoKills()
    {
        shop.game.AddOnlinePlayer(SHIP_FIGHTER, 1, "Rival", RIVAL_GUID);
        PlayerPool::PlayerData& local = (*Singleton<PlayerPool>::Instance().GetPlayersPointer())[0];
        local.netKills.push_back({RIVAL_GUID, 0.0f});
        local.netKills.push_back({RIVAL_GUID, 0.0f});
        shop.game.UpdateMe();
    }

    ShopMatch shop;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};

struct ControlCase {
    ScreenPoint mouse;
    std::string hint;
};

// On every page: the tabs and the return button in their places, the hint of
// the hovered one, and the local ship's three counters at the top-left.
TEST_F(ConfigureShipMenuText, TabsReturnButtonCountersAndHints)
{
    shop.Start(SHIP_FIGHTER, 4321);
    ScoreTwoKills();
    ASSERT_EQ(shop.game.GetKills(), 2);
    ASSERT_EQ(shop.game.GetDeaths(), 0);

    const std::vector<ControlCase> cases = {
        {{96, 181}, "Look at your powerplant situation and possibly upgrade it."},
        {{271, 181}, "Look at your energy storage situation and possibly upgrade it."},
        {{414, 181}, "Look at your engine and possibly upgrade it."},
        {{547, 181}, "Look at your forward guns and possibly upgrade them."},
        {{723, 181}, "Look at your energy bombs and possibly upgrade them."},
        {{865, 181}, "Look at your missiles and possibly upgrade them."},
        {{959, 181}, "Look at your mines and possibly upgrade them."},
        {{115, 110}, "Return to the game."},
        {NOWHERE, ""},
    };
    const std::vector<std::pair<int, int>> tabs = {
        {96, TEX_TAB_POWER_PLANT},   {271, TEX_TAB_ENERGY_STORAGE}, {414, TEX_TAB_ENGINE}, {547, TEX_TAB_FORWARD_GUNS},
        {723, TEX_TAB_ENERGY_BOMBS}, {865, TEX_TAB_MISSLES},        {959, TEX_TAB_MINES},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.hint);
        Render(c.mouse);

        for (const auto& [x, image] : tabs) {
            EXPECT_TRUE(ShowsImage(x, 181, image)) << x;
        }
        EXPECT_TRUE(ShowsImage(115, 110, TEX_BTN_RETURN));
        EXPECT_TRUE(ShowsText(0, 748, "Kills: 2", WHITE));
        EXPECT_TRUE(ShowsText(0, 728, "Deaths: 0", WHITE));
        EXPECT_TRUE(ShowsText(0, 708, "Credits: 4321", WHITE));
        EXPECT_TRUE(ShowsText(0, 0, c.hint, WHITE));
    }
    const uitest::ScreenText welcome = TextAt(20, 545);
    EXPECT_EQ(welcome.text.rfind(" Welcome to the ship configuration menu! Please click on a tab", 0), 0u) << welcome;
}

struct ListPageCase {
    int tab;
    std::string title;
    std::string subtitle;
    std::string firstOffer;
    std::string firstSlot;
    int slots;
};

// Each list page's two titles, its first offer and the ship's slots of the kind.
TEST_F(ConfigureShipMenuText, ListPagesShowTheirTitlesOffersAndSlots)
{
    const std::vector<ListPageCase> pages = {
        {TAB_POWER_PLANTS, "Power Plants List", "Current Power Plants List", "Buy Solar Collector for 200 credits.",
         "Solar Collector", 3},
        {TAB_ENERGY_STORES, "Energy Stores List", "Current Energy Stores List", "Buy Fuel Cell for 200 credits.",
         "Fuel Cell", 3},
        {TAB_ENGINES, "Engine List", "Current Engine", "Buy Corrath Ramjet for 450 credits.", "Corrath Ramjet", 1},
        {TAB_FORWARD_GUNS, "Forward Guns List", "Current Forward Guns List", "Buy T-Cannon for 25 credits.",
         "No weapon in this slot!", 4},
        {TAB_ENERGY_BOMBS, "Energy Bombs List", "Current Energy Bombs List", "Buy Anti-Energy Bomb for 125 credits.",
         "No weapon in this slot!", 1},
        {TAB_MISSLES, "Missile Launchers List", "Current Missile Launchers List", "Buy Ramming Missile for 85 credits.",
         "No weapon in this slot!", 1},
        {TAB_MINES, "Mines List", "Current Mines List", "Buy Light Piercing Mine for 10 credits.",
         "No weapon in this slot!", 1},
    };
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    for (const ListPageCase& page : pages) {
        SCOPED_TRACE(page.title);
        shop.Click(Tab(page.tab));
        Render(NOWHERE);

        EXPECT_TRUE(ShowsText(20, 545, page.title, WHITE));
        EXPECT_TRUE(ShowsText(600, 545, page.subtitle, WHITE));
        EXPECT_TRUE(ShowsText(20, ItemY(525, 0), page.firstOffer, WHITE));
        for (int slot = 0; slot < page.slots; ++slot) {
            EXPECT_TRUE(ShowsText(600, ItemY(525, slot), page.firstSlot, WHITE)) << slot;
        }
        EXPECT_EQ(TextAt(600, ItemY(525, page.slots)).text, "");
    }
}

TEST_F(ConfigureShipMenuText, HoveredOfferAndFreeSlotShowTheirHints)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.Click(Tab(TAB_MINES));

    Render(Offer(1));
    EXPECT_TRUE(ShowsText(0, 0, "This mine does light energy damage and a bit of hull damage.", WHITE));

    Render(CurrentSlot(0));
    EXPECT_TRUE(ShowsText(0, 0, "You have a free weapons slot!  Fill it up with a new weapon.", WHITE));
}

// The confirm page for a mine layer, then its slot page over the ship's picture.
TEST_F(ConfigureShipMenuText, ConfirmAndSlotPagesAskTheirQuestionsOverTheShip)
{
    shop.Start(SHIP_BOMBER, BIG_PURSE);
    shop.Click(Tab(TAB_MINES));
    shop.Click(Offer(0));
    Render(NOWHERE);

    EXPECT_TRUE(ShowsText(385, 86, "Is this the weapon that you want?", WHITE));
    EXPECT_TRUE(ShowsText(20, 545, "Mines - Light Piercing Mine", WHITE));
    const uitest::ScreenText description = TextAt(20, 505);
    EXPECT_EQ(description.text.rfind(" These are meant to soften up targets for further attacks.", 0), 0u)
        << description;
    EXPECT_TRUE(ShowsImage(281, 672, TEX_BTN_YES));
    // Below the question, which runs over the No button.
    EXPECT_TRUE(ShowsImage(743, 681, TEX_BTN_NO));

    shop.Click(YES);
    Render(NOWHERE);

    EXPECT_TRUE(ShowsText(20, 545, "Replace Menu: Mines - Light Piercing Mine", WHITE));
    EXPECT_TRUE(
        ShowsText(20, 505, "These are your current weapons, please click which one your want to replace: ", WHITE));
    EXPECT_TRUE(ShowsText(20, ItemY(485, 0), "No weapon in this slot!", WHITE));
    EXPECT_TRUE(ShowsText(20, ItemY(485, 1), "No weapon in this slot!", WHITE));
    EXPECT_EQ(TextAt(20, ItemY(485, 2)).text, "");
    EXPECT_TRUE(ShowsImage(512, 540, TEX_SHIP_BOMBER));
    EXPECT_FALSE(ShowsImage(281, 672, TEX_BTN_YES));

    Render(SlotRow(1));
    EXPECT_TRUE(ShowsText(0, 0, "You have a free weapons slot!  Fill it up with a new weapon.", WHITE));
}

// Only the tabs and Return have hints; Yes and No under the pointer leave the hint line empty.
TEST_F(ConfigureShipMenuText, YesAndNoShowNoHint)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.Click(Tab(TAB_FORWARD_GUNS));
    shop.Click(Offer(0));
    ASSERT_EQ(shop.menu.GetPage(), SHOP_CONFIRM_WEAPON);
    for (const ScreenPoint& mouse : {YES, NO}) {
        Render(mouse);
        EXPECT_EQ(TextAt(0, 0).text, "") << mouse.x;
    }
    Render(Tab(TAB_MINES));
    EXPECT_TRUE(ShowsText(0, 0, "Look at your mines and possibly upgrade them.", WHITE));
}

struct ShipCase {
    int chassis;
    int picture;
};

TEST_F(ConfigureShipMenuText, SlotPageShowsThePictureOfTheShipsOwnHull)
{
    for (const ShipCase c : {ShipCase{SHIP_FIGHTER, TEX_SHIP_FIGHTER}, ShipCase{SHIP_BOMBER, TEX_SHIP_BOMBER},
                             ShipCase{SHIP_SCOUT, TEX_SHIP_SCOUT}}) {
        shop.Start(c.chassis, BIG_PURSE);
        shop.Click(Tab(TAB_FORWARD_GUNS));
        shop.Click(Offer(0));
        shop.Click(YES);
        Render(NOWHERE);

        EXPECT_TRUE(ShowsImage(512, 540, c.picture)) << c.chassis;
    }
}

TEST_F(ConfigureShipMenuText, ComponentSlotPageNamesTheComponentAndShowsNoShip)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.Click(Tab(TAB_POWER_PLANTS));
    shop.Click(Offer(0));
    Render(NOWHERE);

    EXPECT_TRUE(ShowsText(385, 86, "Is this the component that you want?", WHITE));
    EXPECT_TRUE(ShowsText(20, 545, "Power Plants - Solar Collector", WHITE));

    shop.Click(YES);
    Render(NOWHERE);

    EXPECT_TRUE(ShowsText(20, 545, "Replace Menu: Power Plants - Solar Collector", WHITE));
    EXPECT_TRUE(ShowsText(20, 505,
                          "These are your current power plants, please click which one your want to replace: ", WHITE));
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(ShowsText(20, ItemY(485, slot), "Solar Collector", WHITE)) << slot;
    }
    EXPECT_TRUE(ShowsImage(512, 540, TEX_SHIP_CONFIG_BACKGROUND));
}

// The welcome page's text, wrapped at the shop's width with every character
// 12 units wide, line by line 16 units apart from the top of the page.
TEST_F(ConfigureShipMenuText, WelcomePageReadsTheWholeWelcomeText)
{
    const std::vector<std::string> lines = {
        " Welcome to the ship configuration menu! Please click on a tab to choose which",
        " part of your ship you want upgrade.",
        "",
        " Ship components -",
        " Power plants affect how fast your energy is regained, so they are vital to",
        " maintain constant weapons fire and shielding from enemy bullets.",
        " Energy storage units let you store more excess energy, so you can have longer",
        " bursts of heavy weapons fire or take harder hits.",
        " Engines affect not only your max speed, but your acceleration (maneuverability,",
        " basically) and turning speed as well.",
        "",
        " Weapons -",
        " Forward guns fire with Z and are great for draining an enemy down.",
        " Energy bombs fire with X and are great for destroying enemies after they've been",
        " hit a few times.",
        " Missiles fire with C and are good for firing anytime.",
        " Mines Drop with V and can help discourage those chasing you.",
        "",
        " Keyboard Controls (you can switch between keyboard and mouse in the options",
        " menu) -",
        " Left arrow - turn left.",
        " Right arrow - turn right. ",
        " Up arrow - accelerate.",
        " Down arrow - deccelerate, and back up.",
        "",
        " Mouse Controls -",
        " Mouse cursor movement - the ship turns to face towards the mouse cursor.",
        " Left mouse - accelerate",
        " Right mouse - deccelerate, or back up.",
        "",
        "",
        " Happy hunting!",
        "",
    };
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    Render(NOWHERE);

    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(ShowsText(20.0f, 545.0f - 16.0f * static_cast<float>(i), lines[i], WHITE)) << i;
    }
}

struct ButtonPlace {
    const char* name;
    int image;
    int x;
    int y;
    int width;
    int height;
};

// Every control's picture reaches to each of its edges: the tabs lie side
// by side, so a wrong width or place shows a neighbour's picture there.
TEST_F(ConfigureShipMenuText, ControlsFillTheirRectangles)
{
    const std::vector<ButtonPlace> tabs = {
        {"power plants", TEX_TAB_POWER_PLANT, 96, 181, 156, 22},
        {"energy stores", TEX_TAB_ENERGY_STORAGE, 271, 181, 193, 22},
        {"engines", TEX_TAB_ENGINE, 414, 181, 94, 22},
        {"forward guns", TEX_TAB_FORWARD_GUNS, 547, 181, 172, 22},
        {"energy bombs", TEX_TAB_ENERGY_BOMBS, 723, 181, 179, 22},
        {"missiles", TEX_TAB_MISSLES, 865, 181, 105, 22},
        {"mines", TEX_TAB_MINES, 959, 181, 84, 22},
        {"return", TEX_BTN_RETURN, 115, 110, 198, 31},
    };
    const std::vector<ButtonPlace> confirm = {
        {"yes", TEX_BTN_YES, 281, 672, 50, 26},
        {"no", TEX_BTN_NO, 743, 672, 50, 26},
    };
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.Click(Tab(TAB_FORWARD_GUNS));
    shop.Click(Offer(0));
    ASSERT_EQ(shop.menu.GetPage(), SHOP_CONFIRM_WEAPON);
    Render(NOWHERE);

    std::vector<ButtonPlace> all = tabs;
    all.insert(all.end(), confirm.begin(), confirm.end());
    for (const ButtonPlace& b : all) {
        SCOPED_TRACE(b.name);
        const int left = b.x - b.width / 2;
        const int right = b.x + (b.width + 1) / 2;
        const int top = b.y - b.height / 2;
        const int bottom = b.y + (b.height + 1) / 2;
        // Near the bottom edge, clear of the question drawn over the middle of No.
        EXPECT_TRUE(ShowsImage(left + 2, bottom - 3, b.image));
        EXPECT_TRUE(ShowsImage(right - 3, bottom - 3, b.image));
        EXPECT_TRUE(ShowsImage(b.x, top + 2, b.image));
        EXPECT_TRUE(ShowsImage(b.x, bottom - 3, b.image));
        EXPECT_FALSE(ShowsImage(b.x, top - 3, b.image));
        EXPECT_FALSE(ShowsImage(b.x, bottom + 2, b.image));
    }
    EXPECT_FALSE(ShowsImage(15, 181, TEX_TAB_POWER_PLANT));
    EXPECT_FALSE(ShowsImage(1003, 181, TEX_TAB_MINES));
}

struct SlotHintCase {
    int tab;
    int slot;
    std::string hint;
};

// A slot of the current list names its item in the row and explains it in the hint line.
TEST_F(ConfigureShipMenuText, HoveredFittedSlotOnAListPageShowsItsHoverText)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    // A Minigun into the second forward-gun slot, a Fission Reactor into the third power-plant slot.
    Buy(TAB_FORWARD_GUNS, 1, 1);
    Buy(TAB_POWER_PLANTS, 1, 2);

    const std::vector<SlotHintCase> cases = {
        {TAB_FORWARD_GUNS, 1, "A fast firing but short ranged light gun."},
        {TAB_FORWARD_GUNS, 0, "You have a free weapons slot!  Fill it up with a new weapon."},
        {TAB_POWER_PLANTS, 0, "Energy from stars are collected to generate constant power"},
        {TAB_POWER_PLANTS, 2, "Atoms are split to create constant energy"},
        {TAB_ENERGY_STORES, 1, "An old, but proven energy system."},
        {TAB_ENGINES, 0, "A rocket that uses compressed hydrogen for acceleration."},
    };
    for (const SlotHintCase& c : cases) {
        SCOPED_TRACE(c.hint);
        shop.Click(Tab(c.tab));
        Render(CurrentSlot(c.slot));

        EXPECT_TRUE(ShowsText(0, 0, c.hint, WHITE));
    }
}

// The slot page hints at what the hovered slot holds: the fitted component's
// hover text, or for a slot holding nothing the component free-slot line.
TEST_F(ConfigureShipMenuText, HoveredComponentSlotRowShowsTheFittedHoverTextOrTheFreeSlotHint)
{
    const std::string freeSlot = "You have a free slot!  Fill it up with a new component.";
    // A ship built while no energy store is on offer has its store slots empty.
    shop.Start(SHIP_FIGHTER, BIG_PURSE, [](GlobalGameData& data) { data.quickBattleEnergyStores.clear(); });
    data.CreateQuickBattleEnergyStores();
    ASSERT_EQ(shop.game.GetPlayerItems(ITEM_ENERGY_STORE), (std::vector<int>{-1, -1, -1}));
    // An Advanced Capacitor Systems into the second store slot.
    Buy(TAB_ENERGY_STORES, 2, 1);

    const std::vector<SlotHintCase> cases = {
        {TAB_ENERGY_STORES, 0, freeSlot},
        {TAB_ENERGY_STORES, 1, "A simple capacitor using some dimensional tricks."},
        {TAB_ENERGY_STORES, 2, freeSlot},
        {TAB_POWER_PLANTS, 1, "Energy from stars are collected to generate constant power"},
        {TAB_ENGINES, 0, "A rocket that uses compressed hydrogen for acceleration."},
    };
    for (const SlotHintCase& c : cases) {
        SCOPED_TRACE(c.hint);
        shop.Click(Tab(c.tab));
        shop.Click(Offer(0));
        shop.Click(YES);
        ASSERT_EQ(shop.menu.GetPage(), SHOP_COMPONENT_SLOT);
        Render(SlotRow(c.slot));

        EXPECT_TRUE(ShowsText(0, 0, c.hint, WHITE));
    }
}

struct PurchaseCase {
    int tab;
    int offer;
    int slot;
    int listPage;
    std::string title;
    std::string subtitle;
    std::string firstOffer;
    std::vector<std::string> current;
};

// A purchase leads back to the kind's list page, built anew: the offers
// again, and the bought item in its slot of the current list.
TEST_F(ConfigureShipMenuText, PurchaseShowsTheKindsListPageWithTheBoughtItem)
{
    const std::string noWeapon = "No weapon in this slot!";
    const std::vector<PurchaseCase> cases = {
        {TAB_FORWARD_GUNS,
         1,
         2,
         SHOP_FORWARD_GUNS,
         "Forward Guns List",
         "Current Forward Guns List",
         "Buy T-Cannon for 25 credits.",
         {noWeapon, noWeapon, "Minigun", noWeapon}},
        {TAB_POWER_PLANTS,
         1,
         0,
         SHOP_POWER_PLANTS,
         "Power Plants List",
         "Current Power Plants List",
         "Buy Solar Collector for 200 credits.",
         {"Fission Reactor", "Solar Collector", "Solar Collector"}},
        {TAB_ENGINES,
         1,
         0,
         SHOP_ENGINES,
         "Engine List",
         "Current Engine",
         "Buy Corrath Ramjet for 450 credits.",
         {"Gravimetric Drive"}},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.title);
        shop.Start(SHIP_FIGHTER, BIG_PURSE);
        Buy(c.tab, c.offer, c.slot);
        Render(NOWHERE);

        EXPECT_EQ(shop.menu.GetPage(), c.listPage);
        EXPECT_TRUE(ShowsText(20, 545, c.title, WHITE));
        EXPECT_TRUE(ShowsText(600, 545, c.subtitle, WHITE));
        EXPECT_TRUE(ShowsText(20, ItemY(525, 0), c.firstOffer, WHITE));
        for (size_t slot = 0; slot < c.current.size(); ++slot) {
            EXPECT_TRUE(ShowsText(600, ItemY(525, static_cast<int>(slot)), c.current[slot], WHITE)) << slot;
        }
        EXPECT_EQ(TextAt(600, ItemY(525, static_cast<int>(c.current.size()))).text, "");
    }
}

struct HullPicture {
    int chassis;
    int picture;
    int width;
    int height;
};

// The weapon-slot page draws the ship at its hull's own size around (512, 540),
// the point the mount markers are placed from; the page is drawn one unit to
// a pixel, so the picture covers exactly width by height pixels.
TEST_F(ConfigureShipMenuText, WeaponSlotPageDrawsTheShipAtItsHullsOwnSize)
{
    const std::vector<HullPicture> hulls = {
        {SHIP_FIGHTER, TEX_SHIP_FIGHTER, 128, 128},
        {SHIP_BOMBER, TEX_SHIP_BOMBER, 196, 196},
        {SHIP_SCOUT, TEX_SHIP_SCOUT, 96, 96},
    };
    for (const HullPicture& hull : hulls) {
        SCOPED_TRACE(hull.chassis);
        shop.Start(hull.chassis, BIG_PURSE);
        shop.Click(Tab(TAB_FORWARD_GUNS));
        shop.Click(Offer(0));
        shop.Click(YES);
        ASSERT_EQ(shop.menu.GetPage(), SHOP_WEAPON_SLOT);
        Render(NOWHERE);

        const int left = 512 - hull.width / 2;
        const int right = 512 + hull.width / 2;
        const int top = 540 - hull.height / 2;
        const int bottom = 540 + hull.height / 2;
        EXPECT_TRUE(ShowsImage(left + 1, 540, hull.picture));
        EXPECT_TRUE(ShowsImage(right - 2, 540, hull.picture));
        EXPECT_TRUE(ShowsImage(512, top + 1, hull.picture));
        EXPECT_TRUE(ShowsImage(512, bottom - 2, hull.picture));
        EXPECT_TRUE(ShowsImage(left + 1, top + 1, hull.picture));
        EXPECT_TRUE(ShowsImage(right - 2, bottom - 2, hull.picture));
        EXPECT_TRUE(ShowsImage(left - 2, 540, TEX_SHIP_CONFIG_BACKGROUND));
        EXPECT_TRUE(ShowsImage(right + 1, 540, TEX_SHIP_CONFIG_BACKGROUND));
        EXPECT_TRUE(ShowsImage(512, top - 2, TEX_SHIP_CONFIG_BACKGROUND));
        EXPECT_TRUE(ShowsImage(512, bottom + 1, TEX_SHIP_CONFIG_BACKGROUND));
    }
}

}  // namespace
