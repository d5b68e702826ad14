/*
 * Fits weapons and components into the slots of the three hull kinds and reads back which table
 * row each slot holds. Hulls are filled by default, slot by slot, with the god powers, or by a
 * random loadout whose draws are scripted so that exact rows can be expected. A weapon slot
 * holding -1 is empty, while component slots start on row 4. The random source is shared by all
 * hulls, so a script is set just before a loadout is drawn and cleared right after it.
 */
#include "chassis_fixture.h"

#include <deque>

namespace hulltest {
namespace {

class FittingTest : public HullTest {};

TEST_F(FittingTest, NewHullFliesOnTheFirstComponentsAndCarriesNoWeapons)
{
    // The counts are slots per hull. In the expectations below, std::vector<int>(n, 4) means n
    // slots holding row 4, while std::vector<int>{4} means one slot holding row 4.
    const struct {
        int type;
        size_t stores;
        size_t plants;
        size_t guns;
    } hulls[] = {{SHIP_FIGHTER, 3, 3, 4}, {SHIP_BOMBER, 4, 3, 2}, {SHIP_SCOUT, 2, 3, 2}};
    for (const auto& h : hulls) {
        Chassis hull = MakeHull(h.type, BOT);
        EXPECT_EQ(hull.GetItems(ITEM_ENERGY_STORE), std::vector<int>(h.stores, 4));
        EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), std::vector<int>(h.plants, 4));
        EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{4});
        EXPECT_EQ(hull.GetWeapons(WEAPON_FORWARD_GUN), std::vector<int>(h.guns, -1));
        // Weapon kind 4 and item kind 3 do not exist, and asking for them must give an empty list.
        EXPECT_TRUE(hull.GetWeapons(4).empty());
        EXPECT_TRUE(hull.GetItems(3).empty());
        EXPECT_GT(hull.GetEnergy(), 0.0f);
    }
}

// A bomber: four stores, three plants, two slots of every weapon kind.
TEST_F(FittingTest, InfoListsEverySlotAndGodPowersFitTheRowsTheShopNeverOffers)
{
    Chassis hull = MakeHull(SHIP_BOMBER, BOT);
    // The third argument is the slot, counted from 0, so row 9 goes into the second gun slot and
    // the first stays at -1.
    hull.SetWeapon(WEAPON_FORWARD_GUN, 9, 1);
    hull.SetWeapon(WEAPON_MINE_LAYER, 3, 0);
    Chassis::WeaponInfo weapons = hull.GetWeaponInfo();
    EXPECT_EQ(weapons.forwardGuns, (std::vector<int>{-1, 9}));
    EXPECT_EQ(weapons.energyBombs, (std::vector<int>{-1, -1}));
    EXPECT_EQ(weapons.missleLaunchers, (std::vector<int>{-1, -1}));
    EXPECT_EQ(weapons.mineLayers, (std::vector<int>{3, -1}));
    Chassis::ComponentInfo components = hull.GetComponentInfo();
    EXPECT_EQ(components.engineNumber, 4);
    EXPECT_EQ(components.energyStores, (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(components.powerPlants, (std::vector<int>{4, 4, 4}));

    // Every slot is overwritten, including the two fitted above: guns get row 2, other weapons row
    // 1, and all components row 3, just below the row 4 a new hull starts on.
    hull.GiveMeGodPowers();
    weapons = hull.GetWeaponInfo();
    EXPECT_EQ(weapons.forwardGuns, (std::vector<int>{2, 2}));
    EXPECT_EQ(weapons.energyBombs, (std::vector<int>{1, 1}));
    EXPECT_EQ(weapons.missleLaunchers, (std::vector<int>{1, 1}));
    EXPECT_EQ(weapons.mineLayers, (std::vector<int>{1, 1}));
    components = hull.GetComponentInfo();
    EXPECT_EQ(components.engineNumber, 3);
    EXPECT_EQ(components.energyStores, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(components.powerPlants, (std::vector<int>{3, 3, 3}));
    // Four "Sealed Space" stores of 3500 each.
    hull.SetToRespawnValues();
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 14000.0f);
}

TEST_F(FittingTest, EngineTakesAnySlotAndOutOfRangeFittingsChangeNothing)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    // A hull has one engine, so the slot number 2 is ignored and row 9 is fitted. The row itself
    // is still checked: 1 << 20 is past the end of the table and leaves row 9 in place.
    hull.SetItem(ITEM_ENGINE, 9, 2);
    EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{9});
    hull.SetItem(ITEM_ENGINE, 1 << 20, 0);
    EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{9});

    // Each call breaks one limit: a slot one past the last of three, a negative slot, an unknown
    // item kind, a second mine layer on a hull with one, and an unknown weapon kind.
    hull.SetItem(ITEM_POWER_PLANT, 7, 3);
    hull.SetItem(ITEM_ENERGY_STORE, 7, -1);
    hull.SetItem(5, 7, 0);
    hull.SetWeapon(WEAPON_MINE_LAYER, 3, 1);
    hull.SetWeapon(7, 3, 0);
    EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), std::vector<int>(3, 4));
    EXPECT_EQ(hull.GetItems(ITEM_ENERGY_STORE), std::vector<int>(3, 4));
    EXPECT_EQ(hull.GetWeapons(WEAPON_MINE_LAYER), std::vector<int>{-1});

    // The highest valid slots, 2 of three plants and 0 of one mine layer, must still be accepted.
    hull.SetItem(ITEM_POWER_PLANT, 7, 2);
    hull.SetWeapon(WEAPON_MINE_LAYER, 3, 0);
    EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), (std::vector<int>{4, 4, 7}));
    EXPECT_EQ(hull.GetWeapons(WEAPON_MINE_LAYER), std::vector<int>{3});
}

// Only the own ship announces an engine it bought; before its first update
// a hull knows no record and so announces nothing.
TEST_F(FittingTest, OwnShipIsTheRecordThatIsNeitherBotNorRemote)
{
    for (const int index : {OWN, BOT, REMOTE}) {
        Chassis hull = MakeHull(SHIP_FIGHTER, index);
        EXPECT_FALSE(hull.IsOwnShip());
        // The index passed here is what tells the hull which record it flies for; the one given to
        // MakeHull does not make it the own ship.
        hull.UpdateMe(false, index);
        EXPECT_EQ(hull.IsOwnShip(), index == OWN) << index;
    }
}

// One worth, the draws fed to it and the rows expected from them. Kinds with several slots on a
// fighter are vectors in slot order, and those with one slot are plain ints, which makes 4 + 1 + 1
// + 1 + 3 + 3 + 1 = 14 draws.
struct Loadout {
    int worth;
    std::deque<int> draws;
    std::vector<int> guns;
    int bomb;
    int missle;
    int mine;
    std::vector<int> stores;
    std::vector<int> plants;
    int engine;
};

// A fighter draws, in order, four guns, a bomb, a missile, a mine, three
// stores, three plants and the engine.
TEST_F(FittingTest, BotLoadoutFollowsWorthAndScriptedDraws)
{
    // A kind's steps are worth divided by its divisor, rounded down. The draw picks a position
    // between half the steps and the steps plus one, again rounded down. At worth 8000 guns have
    // 8000 / 2000 = 4 steps: draw 0 gives position 2, row 11; 16383 gives 3, row 12; 32766 gives
    // 4, row 13; and only M reaches 5, row 14. At worth 1000000 even the lowest draw runs past
    // each list, so the last row is taken.
    const int M = RANDOM_MAX;
    const Loadout cases[] = {
        {0, std::deque<int>(14, 0), {9, 9, 9, 9}, 3, 9, 3, {4, 4, 4}, {4, 4, 4}, 4},
        {750, {0, M, 0, 0, 0, 0, M, 0, 0, M, 0, 0, 0, M}, {9, 10, 9, 9}, 3, 9, 4, {4, 4, 5}, {4, 4, 4}, 5},
        {1999, std::deque<int>(14, 16383), {9, 9, 9, 9}, 3, 9, 3, {4, 4, 4}, {4, 4, 4}, 4},
        // The lowest draw takes the whole part of half the steps: 8 steps of guns give position 4.
        {16000, std::deque<int>(14, 0), {13, 13, 13, 13}, 5, 11, 5, {5, 5, 5}, {4, 4, 4}, 4},
        {8000,
         {0, M, 16383, 32766, 0, M, 16384, 0, M, 16383, 0, 0, 0, 0},
         {11, 14, 12, 13},
         4,
         12,
         5,
         {4, 6, 5},
         {4, 4, 4},
         4},
        {1000000, std::deque<int>(14, 0), {24, 24, 24, 24}, 14, 22, 13, {11, 11, 11}, {10, 10, 10}, 13},
    };
    for (const Loadout& c : cases) {
        Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
        RandomSource::Script(c.draws);
        hull.GiveRandomWeaponSet(c.worth);
        RandomSource::ClearScript();
        EXPECT_EQ(hull.GetWeapons(WEAPON_FORWARD_GUN), c.guns) << "worth " << c.worth;
        EXPECT_EQ(hull.GetWeapons(WEAPON_ENERGY_BOMB), std::vector<int>{c.bomb}) << "worth " << c.worth;
        EXPECT_EQ(hull.GetWeapons(WEAPON_MISSLE_LAUNCHER), std::vector<int>{c.missle}) << "worth " << c.worth;
        EXPECT_EQ(hull.GetWeapons(WEAPON_MINE_LAYER), std::vector<int>{c.mine}) << "worth " << c.worth;
        EXPECT_EQ(hull.GetItems(ITEM_ENERGY_STORE), c.stores) << "worth " << c.worth;
        EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), c.plants) << "worth " << c.worth;
        EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{c.engine}) << "worth " << c.worth;
    }
}

// Every slot of the hull's own chassis draws in turn, kinds in order: guns,
// bombs, missiles, mines, stores, plants, engine. At worth 8000 a draw of 0
// takes the lowest position and the top draw one past the highest.
TEST_F(FittingTest, BotLoadoutDrawsEverySlotOfEachHullInKindOrder)
{
    // The bomber uses 2 + 2 + 2 + 2 + 4 + 3 + 1 = 16 draws. The scout has no bomb slot, so bombs
    // use up no draw and its third draw goes to the missile launcher; its total is 13.
    const int M = RANDOM_MAX;
    const struct {
        int chassis;
        std::deque<int> draws;
        std::vector<int> guns;
        std::vector<int> bombs;
        std::vector<int> missles;
        std::vector<int> mines;
        std::vector<int> stores;
        std::vector<int> plants;
        int engine;
    } cases[] = {
        {SHIP_BOMBER,
         {0, M, 0, M, M, 0, 0, M, 0, M, 0, M, M, 0, M, M},
         {11, 14},
         {4, 6},
         {12, 10},
         {4, 6},
         {4, 6, 4, 6},
         {5, 4, 5},
         5},
        {SHIP_SCOUT, {M, 0, 0, 0, M, 0, M, M, 0, 0, M, 0, 0}, {14, 11}, {}, {10}, {4, 6, 4, 6}, {6, 4}, {4, 5, 4}, 4},
    };
    for (const auto& c : cases) {
        Chassis hull = MakeHull(c.chassis, BOT);
        RandomSource::Script(c.draws);
        hull.GiveRandomWeaponSet(8000);
        RandomSource::ClearScript();
        EXPECT_EQ(hull.GetWeapons(WEAPON_FORWARD_GUN), c.guns) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetWeapons(WEAPON_ENERGY_BOMB), c.bombs) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetWeapons(WEAPON_MISSLE_LAUNCHER), c.missles) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetWeapons(WEAPON_MINE_LAYER), c.mines) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetItems(ITEM_ENERGY_STORE), c.stores) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), c.plants) << "hull " << c.chassis;
        EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{c.engine}) << "hull " << c.chassis;
    }
}

TEST_F(FittingTest, EmptyComponentListLeavesThoseComponentsFitted)
{
    Chassis hull = MakeHull(SHIP_SCOUT, BOT);
    // The hull is built before the lists are emptied, so it already carries row 4 everywhere. The
    // plant list stays filled and shows that the other kinds are still drawn.
    Data().quickBattleEngines.clear();
    Data().quickBattleEnergyStores.clear();
    // No script is needed: at this worth every possible draw lies past the end of the plant list
    // and gives its last row, 10.
    hull.GiveRandomWeaponSet(1000000);
    EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{4});
    EXPECT_EQ(hull.GetItems(ITEM_ENERGY_STORE), std::vector<int>(2, 4));
    EXPECT_EQ(hull.GetItems(ITEM_POWER_PLANT), std::vector<int>(3, 10));
}

TEST_F(FittingTest, BuiltInHullsMatchTheirChassisRows)
{
    // Each builder is a member function that sets up a default Chassis without a chassis row,
    // which is why its type reads -1. Only slot counts, size and hit points are compared with the
    // hull made from the row, not the fitted rows.
    const struct {
        void (Chassis::*build)();
        int row;
        int texture;
    } builders[] = {{&Chassis::CreateFighter, SHIP_FIGHTER, TEX_SHIP_FIGHTER},
                    {&Chassis::CreateBomber, SHIP_BOMBER, TEX_SHIP_BOMBER},
                    {&Chassis::CreateScout, SHIP_SCOUT, TEX_SHIP_SCOUT}};
    for (const auto& b : builders) {
        Chassis built;
        (built.*b.build)();
        Chassis fromRow = MakeHull(b.row, BOT);
        float w = 0.0f;
        float h = 0.0f;
        float rowW = 0.0f;
        float rowH = 0.0f;
        built.GetDimensions(w, h);
        fromRow.GetDimensions(rowW, rowH);
        EXPECT_EQ(built.GetTexture(), b.texture);
        EXPECT_EQ(built.GetType(), -1);
        EXPECT_FLOAT_EQ(w, rowW);
        EXPECT_FLOAT_EQ(h, rowH);
        for (const int kind : {WEAPON_FORWARD_GUN, WEAPON_ENERGY_BOMB, WEAPON_MISSLE_LAUNCHER, WEAPON_MINE_LAYER}) {
            EXPECT_EQ(built.GetWeapons(kind).size(), fromRow.GetWeapons(kind).size()) << b.row << " " << kind;
        }
        EXPECT_EQ(built.GetItems(ITEM_ENERGY_STORE).size(), fromRow.GetItems(ITEM_ENERGY_STORE).size());
        EXPECT_EQ(built.GetItems(ITEM_POWER_PLANT).size(), fromRow.GetItems(ITEM_POWER_PLANT).size());
        built.SetToRespawnValues();
        EXPECT_EQ(built.GetHP(), fromRow.GetHP());
    }
}

}  // namespace
// At exactly its divisor a kind's quotient steps from 0 to 1: a draw three
// quarters up then lands on the second entry of its list, one credit less on
// the first.
TEST_F(FittingTest, EachKindStepsUpAtExactlyItsDivisor)
{
    // With 0 steps this draw gives position 0.75, rounded down to 0. With 1 step the range runs
    // from 0.5 to 2 and it gives about 1.6, rounded down to 1. So for guns, worth 1999 fits row 9
    // and worth 2000 fits row 10.
    const int THREE_QUARTERS = RANDOM_MAX / 4 * 3;
    const struct {
        bool weapon;
        int kind;
        int divisor;
        int first;
    } cases[] = {
        {true, WEAPON_FORWARD_GUN, 2000, 9},     {true, WEAPON_ENERGY_BOMB, 3000, 3},
        {true, WEAPON_MISSLE_LAUNCHER, 3500, 9}, {true, WEAPON_MINE_LAYER, 3000, 3},
        {false, ITEM_ENERGY_STORE, 5000, 4},     {false, ITEM_POWER_PLANT, 10000, 4},
        {false, ITEM_ENGINE, 9000, 4},
    };
    for (const auto& c : cases) {
        for (const int step : {0, 1}) {
            Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
            // All 14 draws are equal, so the first slot of any kind shows the result no matter
            // where that kind comes in the drawing order.
            RandomSource::Script(std::deque<int>(14, THREE_QUARTERS));
            hull.GiveRandomWeaponSet(c.divisor - 1 + step);
            RandomSource::ClearScript();
            const std::vector<int> rows = c.weapon ? hull.GetWeapons(c.kind) : hull.GetItems(c.kind);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0], c.first + step) << "divisor " << c.divisor << " worth " << c.divisor - 1 + step;
        }
    }
}

}  // namespace hulltest
