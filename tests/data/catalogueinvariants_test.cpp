/*
 * Checks that the built catalogue of ships, components, weapons, missiles, mines, formations and
 * shop texts fits together. Tables refer to each other by row number: purchase lists hold rows of
 * a weapon or component table, and the shells of a missile hold rows of the missile table. The
 * tests read the object from BuiltCatalogue(); only the rebuilding test makes its own objects,
 * since it runs the builders. Row numbers are written out by hand, so a row inserted in the middle
 * of a table shifts expectations in several tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/textureslots.h"
#include "support/catalogue.h"
#include "tempgamefolder.h"

namespace {

// Missiles of each row released, over every stage, by one missile of `row`;
// fails the test if a chain comes back to a row it passed through.
void CountDescendants(const GlobalGameData& data, int row, int multiplier, std::set<int>& path,
                      std::map<int, int>& released)
{
    // ASSERT_TRUE returns from this call alone, which ends the recursion on a looping table while
    // the callers carry on. The failed insert added nothing, so skipping the erase below leaves
    // the path right for them.
    ASSERT_TRUE(path.insert(row).second) << "child-missile chain loops through row " << row;
    for (const GlobalGameData::PostDeathShell& shell : data.missleLaunchersInfo[row].postDeathShells) {
        released[shell.missileType] += multiplier;
    }
    // Groups the shells by child row, so that the recursion runs once for each different child
    // with a larger multiplier.
    std::map<int, int> childCounts;
    for (const GlobalGameData::PostDeathShell& shell : data.missleLaunchersInfo[row].postDeathShells) {
        ++childCounts[shell.missileType];
    }
    // Starting from row 21, its 20 shells of row 16 become one call with multiplier 20. That call
    // adds 20 * 2 = 40 to row 14 and passes 40 on as the next multiplier.
    for (const auto& [child, count] : childCounts) {
        CountDescendants(data, child, multiplier * count, path, released);
    }
    // The path holds just the rows from the start down to the current call. Without this erase, a
    // row reached through two separate branches would be taken for a loop.
    path.erase(row);
}

// Keeps the order of the list, so neighbouring prices belong to neighbouring entries. The rows
// index the table unchecked and must lie inside it.
template <typename Row>
std::vector<int> Prices(const std::vector<Row>& table, const std::vector<int>& list)
{
    std::vector<int> prices;
    for (int row : list) {
        prices.push_back(table[row].price);
    }
    return prices;
}

} // namespace

TEST(CatalogueTables, HaveTheirRowCounts)
{
    const GlobalGameData& data = BuiltCatalogue();

    EXPECT_EQ(data.shipChassisInfo.size(), 3u);
    EXPECT_EQ(data.staticCapitalShips.size(), 1u);
    EXPECT_EQ(data.energyStorageInfo.size(), 12u);
    EXPECT_EQ(data.powerPlantInfo.size(), 11u);
    EXPECT_EQ(data.engineInfo.size(), 14u);
    EXPECT_EQ(data.forwardWeaponsInfo.size(), 25u);
    EXPECT_EQ(data.energyBombsInfo.size(), 15u);
    EXPECT_EQ(data.missleLaunchersInfo.size(), 23u);
    EXPECT_EQ(data.mineLayersInfo.size(), 14u);
}

TEST(ChassisRows, EachMountListIsAsLongAsItsSlotCount)
{
    const GlobalGameData& data = BuiltCatalogue();

    for (size_t row = 0; row < data.shipChassisInfo.size(); ++row) {
        SCOPED_TRACE(row);
        const GlobalGameData::ShipChassisInfo& hull = data.shipChassisInfo[row];
        // The row number doubles as the ship class, which lets SHIP_SCOUT index the table below.
        EXPECT_EQ(hull.shipClass, static_cast<int>(row));
        EXPECT_EQ(static_cast<int>(hull.forwardGunMounts.size()), hull.forwardGunSlots);
        EXPECT_EQ(static_cast<int>(hull.energyBombMounts.size()), hull.energyBombSlots);
        EXPECT_EQ(static_cast<int>(hull.missleLauncherMounts.size()), hull.missleLauncherSlots);
        EXPECT_EQ(static_cast<int>(hull.mineLayerMounts.size()), hull.mineLayerSlots);
        EXPECT_TRUE(hull.unusedText.empty());
    }

    const GlobalGameData::ShipChassisInfo& scout = data.shipChassisInfo[SHIP_SCOUT];
    EXPECT_TRUE(scout.energyBombMounts.empty());
    EXPECT_EQ(scout.mineLayerMounts.size(), 4u);
    EXPECT_EQ(scout.texture, TEX_SHIP_SCOUT);
    EXPECT_EQ(scout.forwardGunMounts[0].x, -10.5f);
    EXPECT_EQ(scout.forwardGunMounts[0].y, -29.0f);
}

TEST(ChassisRows, CapitalShipMountsMatchItsSlots)
{
    const GlobalGameData::StaticCapitalInfo& capital = BuiltCatalogue().staticCapitalShips[0];

    EXPECT_EQ(capital.width, 4086.0f);
    EXPECT_EQ(capital.height, 8192.0f);
    EXPECT_EQ(capital.hullPoints, 5000);
    EXPECT_EQ(capital.mineLayerSlots, 0);
    EXPECT_EQ(static_cast<int>(capital.forwardGunMounts.size()), capital.forwardGunSlots);
    EXPECT_EQ(static_cast<int>(capital.energyBombMounts.size()), capital.energyBombSlots);
    EXPECT_EQ(static_cast<int>(capital.missleLauncherMounts.size()), capital.missleLauncherSlots);
    // Odd tile numbers form the first list and even ones the second; the comparison covers order
    // and nesting too.
    const std::vector<std::vector<int>> tiles = {{61, 63, 65, 67}, {62, 64, 66, 68}};
    EXPECT_EQ(capital.hullTiles, tiles);
}

// A shell's missile type indexes the same table, as CountDescendants does without a check, so it
// has to lie from 0 to rows - 1.
TEST(ChildMissiles, EveryShellNamesAMissileRow)
{
    const GlobalGameData& data = BuiltCatalogue();
    const int rows = static_cast<int>(data.missleLaunchersInfo.size());

    for (int row = 0; row < rows; ++row) {
        for (const GlobalGameData::PostDeathShell& shell : data.missleLaunchersInfo[row].postDeathShells) {
            EXPECT_EQ(shell.kind, WEAPON_MISSLE_LAUNCHER) << row;
            EXPECT_GE(shell.missileType, 0) << row;
            EXPECT_LT(shell.missileType, rows) << row;
            EXPECT_EQ(shell.owner, 0);
            EXPECT_EQ(shell.x, 0.0f);
            EXPECT_EQ(shell.y, 0.0f);
            EXPECT_FALSE(shell.consumed);
            EXPECT_EQ(shell.parentAngle, 0.0f);
        }
    }
}

TEST(ChildMissiles, ChainsEndAndReleaseTheirStages)
{
    const GlobalGameData& data = BuiltCatalogue();

    // Walks from every row just to find loops; the totals are dropped.
    for (int row = 0; row < static_cast<int>(data.missleLaunchersInfo.size()); ++row) {
        std::set<int> path;
        std::map<int, int> released;
        CountDescendants(data, row, 1, path, released);
    }

    // A row that is never released has no entry, so an unexpected child fails the comparison just
    // as a wrong count does.
    struct Case {
        int row;
        std::map<int, int> released;
    };
    // The totals multiply along a chain. Row 14 releases 10 of row 9; row 16 releases 2 of row 14,
    // so 2 * 10 = 20 of row 9; row 21 releases 20 of row 16, so 20 * 2 = 40 of row 14 and 40 * 10
    // = 400 of row 9. An empty map marks a row that ends its chain.
    const Case cases[] = {
        {2, {{3, 24}}},
        {4, {{3, 8}}},
        {6, {{7, 16}, {8, 96}}},
        {14, {{9, 10}}},
        {16, {{14, 2}, {9, 20}}},
        {21, {{16, 20}, {14, 40}, {9, 400}}},
        {3, {}},
        {8, {}},
        {9, {}},
        {13, {}},
    };
    for (const Case& c : cases) {
        std::set<int> path;
        std::map<int, int> released;
        CountDescendants(data, c.row, 1, path, released);
        EXPECT_EQ(released, c.released) << c.row;
    }
}

// The children mirror each other: the signs of the angle offset and of the extra turn flip
// together.
TEST(ChildMissiles, MissileShowerTurnsItsTwoChildren)
{
    const std::vector<GlobalGameData::PostDeathShell>& shells =
        BuiltCatalogue().missleLaunchersInfo[16].postDeathShells;

    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0].angleOffset, 90.0f);
    EXPECT_EQ(shells[0].extraTurnRate, 15.0f);
    EXPECT_EQ(shells[1].angleOffset, -90.0f);
    EXPECT_EQ(shells[1].extraTurnRate, -15.0f);
}

// An offered list is an unbroken run from its first offered row to the last row of the table. The
// 14 engine rows with first row 4 give 4 to 13, ten entries. A row appended to a table must
// therefore be added to its list too.
TEST(PurchaseListRows, RunOverConsecutiveRowsToTheEndOfTheirTable)
{
    const GlobalGameData& data = BuiltCatalogue();
    struct Case {
        const char* name;
        const std::vector<int>& list;
        size_t tableRows;
        int firstRow;
    };
    const Case cases[] = {
        {"forward guns", data.quickBattleForwardGuns, data.forwardWeaponsInfo.size(), 9},
        {"energy bombs", data.quickBattleEnergyBombs, data.energyBombsInfo.size(), 3},
        {"missile launchers", data.quickBattleMissleLaunchers, data.missleLaunchersInfo.size(), 9},
        {"mine layers", data.quickBattleMineLaunchers, data.mineLayersInfo.size(), 3},
        {"power plants", data.quickBattlePowerPlants, data.powerPlantInfo.size(), 4},
        {"energy stores", data.quickBattleEnergyStores, data.energyStorageInfo.size(), 4},
        {"engines", data.quickBattleEngines, data.engineInfo.size(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // front() and back() are undefined on an empty vector, so the test stops here first.
        ASSERT_FALSE(c.list.empty());
        EXPECT_EQ(c.list.front(), c.firstRow);
        EXPECT_EQ(c.list.back(), static_cast<int>(c.tableRows) - 1);
        for (size_t i = 0; i < c.list.size(); ++i) {
            EXPECT_EQ(c.list[i], c.firstRow + static_cast<int>(i));
            EXPECT_GE(c.list[i], 0);
            EXPECT_LT(c.list[i], static_cast<int>(c.tableRows));
        }
    }
}

TEST(PurchaseListRows, PricesRiseExceptTheExplosiveWake)
{
    const GlobalGameData& data = BuiltCatalogue();
    const std::vector<std::vector<int>> priceLists = {
        Prices(data.forwardWeaponsInfo, data.quickBattleForwardGuns),
        Prices(data.energyBombsInfo, data.quickBattleEnergyBombs),
        Prices(data.missleLaunchersInfo, data.quickBattleMissleLaunchers),
        Prices(data.powerPlantInfo, data.quickBattlePowerPlants),
        Prices(data.energyStorageInfo, data.quickBattleEnergyStores),
        Prices(data.engineInfo, data.quickBattleEngines),
    };
    for (const std::vector<int>& prices : priceLists) {
        for (size_t i = 1; i < prices.size(); ++i) {
            EXPECT_GT(prices[i], prices[i - 1]) << i;
        }
    }

    const std::vector<int> mines = Prices(data.mineLayersInfo, data.quickBattleMineLaunchers);
    for (size_t i = 1; i < mines.size(); ++i) {
        // The list entry is a table row, not a position: row 9 sits at position 6, because the
        // list starts at row 3.
        const bool explosiveWake = data.quickBattleMineLaunchers[i] == 9;
        // Checks both directions. Row 9 must not cost more than row 8, while row 10 must again
        // cost more than row 9.
        EXPECT_EQ(mines[i] > mines[i - 1], !explosiveWake) << i;
    }
}

// The builders have to replace their list, not add to it: an appending one would leave three
// copies after the third run.
TEST(PurchaseListRows, InitMeAndRebuildingLeaveOneRunOfEachBuilder)
{
    struct Case {
        const char* name;
        void (GlobalGameData::*build)();
        std::vector<int> GlobalGameData::*list;
    };
    const Case cases[] = {
        {"forward guns", &GlobalGameData::CreateQuickBattleForwardGuns, &GlobalGameData::quickBattleForwardGuns},
        {"energy bombs", &GlobalGameData::CreateQuickBattleEnergyBombs, &GlobalGameData::quickBattleEnergyBombs},
        {"missile launchers", &GlobalGameData::CreateQuickBattleMissleLaunchers,
         &GlobalGameData::quickBattleMissleLaunchers},
        {"mine layers", &GlobalGameData::CreateQuickBattleMineLaunchers, &GlobalGameData::quickBattleMineLaunchers},
        {"power plants", &GlobalGameData::CreateQuickBattlePowerPlants, &GlobalGameData::quickBattlePowerPlants},
        {"energy stores", &GlobalGameData::CreateQuickBattleEnergyStores, &GlobalGameData::quickBattleEnergyStores},
        {"engines", &GlobalGameData::CreateQuickBattleEngines, &GlobalGameData::quickBattleEngines},
    };
    TempGameFolder folder;
    GlobalGameData started;
    started.InitMe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object has empty tables, so this also shows that a builder does not need the
        // table its rows refer to.
        GlobalGameData once;
        (once.*c.build)();
        GlobalGameData thrice;
        for (int run = 0; run < 3; ++run) {
            (thrice.*c.build)();
        }

        EXPECT_FALSE((once.*c.list).empty());
        EXPECT_EQ(started.*c.list, once.*c.list);
        EXPECT_EQ(thrice.*c.list, once.*c.list);
    }
}

// The table is indexed by ship class, then by the number of wingmen less one, and each entry holds
// one place for each wingman.
TEST(FormationTable, HasThreeSizesForEachClass)
{
    const GlobalGameData& data = BuiltCatalogue();

    ASSERT_EQ(data.formations.size(), 3u);
    for (size_t shipClass = 0; shipClass < 3; ++shipClass) {
        ASSERT_EQ(data.formations[shipClass].size(), 3u);
        for (size_t wingmen = 1; wingmen <= 3; ++wingmen) {
            const std::vector<GlobalGameData::Formation>& formation = data.formations[shipClass][wingmen - 1];
            ASSERT_EQ(formation.size(), wingmen);
            for (const GlobalGameData::Formation& place : formation) {
                EXPECT_EQ(place.unusedFlag, shipClass == SHIP_SCOUT);
            }
        }
    }

    // With a single wingman, fighter and bomber differ in the sign of gridY. The second and third
    // scout places lie at gridX 4 and -4.
    const auto& fighterOne = data.formations[SHIP_FIGHTER][0][0];
    EXPECT_EQ(std::make_pair(fighterOne.gridX, fighterOne.gridY), std::make_pair(0, 2));
    const auto& bomberOne = data.formations[SHIP_BOMBER][0][0];
    EXPECT_EQ(std::make_pair(bomberOne.gridX, bomberOne.gridY), std::make_pair(0, -2));
    const auto& scoutThree = data.formations[SHIP_SCOUT][2];
    EXPECT_EQ(std::make_pair(scoutThree[1].gridX, scoutThree[1].gridY), std::make_pair(4, 0));
    EXPECT_EQ(std::make_pair(scoutThree[2].gridX, scoutThree[2].gridY), std::make_pair(-4, 0));
}

// The repeating rows are listed exactly, so a lost repetition fails as well as a new one. Forward
// weapon rows 4 to 8 share one text and show up as 5, 6, 7 and 8.
TEST(ShopTextInheritance, OnlyTheStatedRowsRepeatThePreviousDescription)
{
    const GlobalGameData& data = BuiltCatalogue();
    const auto repeating = [](const auto& table) {
        std::set<size_t> rows;
        for (size_t row = 1; row < table.size(); ++row) {
            if (table[row].description == table[row - 1].description) {
                rows.insert(row);
            }
        }
        return rows;
    };

    EXPECT_EQ(repeating(data.forwardWeaponsInfo), (std::set<size_t>{5, 6, 7, 8}));
    EXPECT_EQ(repeating(data.energyBombsInfo), std::set<size_t>{});
    EXPECT_EQ(repeating(data.missleLaunchersInfo), (std::set<size_t>{3, 7, 8}));
    EXPECT_EQ(repeating(data.mineLayersInfo), std::set<size_t>{});
    // Row 22 repeats row 6 too, but the two are not neighbours, so the helper above does not
    // report it.
    EXPECT_EQ(data.missleLaunchersInfo[22].description, data.missleLaunchersInfo[6].description);
    // Hover text does not follow the description: missile rows 7 and 8 have none, while forward
    // weapon row 5 repeats a description and still has some.
    EXPECT_TRUE(data.missleLaunchersInfo[7].hoverText.empty());
    EXPECT_TRUE(data.missleLaunchersInfo[8].hoverText.empty());
    EXPECT_FALSE(data.forwardWeaponsInfo[5].hoverText.empty());
}

// Rows 0 to 3 are the ones left out of the three purchase lists, which start at row 4.
TEST(ShopTextInheritance, UnofferedComponentRowsCarryThePlaceholder)
{
    const GlobalGameData& data = BuiltCatalogue();

    for (size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(data.energyStorageInfo[row].description, "OMG OMG OMG OMG") << row;
        EXPECT_EQ(data.powerPlantInfo[row].description, "OMG OMG OMG OMG") << row;
        EXPECT_EQ(data.engineInfo[row].description, "OMG OMG OMG OMG") << row;
    }
    EXPECT_NE(data.energyStorageInfo[4].description, "OMG OMG OMG OMG");
}

// Names are compared letter by letter, so changing a spelling in the tables fails here. Missile
// rows 1 and 17 differ only in how the last word is spelled.
TEST(CatalogueTables, NamesKeepTheirSpellings)
{
    const GlobalGameData& data = BuiltCatalogue();

    EXPECT_EQ(data.energyStorageInfo[0].name, "Capicitor Systems");
    EXPECT_EQ(data.powerPlantInfo[3].name, "Miniturized Black Hole");
    EXPECT_EQ(data.mineLayersInfo[5].name, "Themal Wake");
    EXPECT_EQ(data.missleLaunchersInfo[1].name, "Armor Piercing Missle");
    EXPECT_EQ(data.missleLaunchersInfo[17].name, "Armor Piercing Missile");
    EXPECT_EQ(data.engineInfo[13].name, "Velmorane Engine");
    EXPECT_EQ(data.engineInfo[13].price, 100000);
}

// The f suffix matters: a field widened to double and set from 0.1 would no longer equal 0.1f,
// which is about 0.1000000015.
TEST(CatalogueTables, DecimalConstantsAreSinglePrecision)
{
    const GlobalGameData& data = BuiltCatalogue();

    EXPECT_EQ(data.energyStorageInfo[0].shipHitChance, 0.1f);
    EXPECT_EQ(data.forwardWeaponsInfo[5].glowAlpha, 0.025f);
    EXPECT_EQ(data.energyBombsInfo[2].velocityInheritance, 0.45f);
    EXPECT_EQ(data.engineInfo[12].acceleration, 1.95f);
    EXPECT_EQ(data.mineLayersInfo[1].acceleration, 0.1f);
}

TEST(CatalogueTables, ExplosionSignsAndZeroEnergyRows)
{
    const GlobalGameData& data = BuiltCatalogue();

    for (size_t row = 0; row < data.missleLaunchersInfo.size(); ++row) {
        // Comparing the two booleans tests both directions: a listed row has to be negative, and
        // any other row has to be 0 or above.
        const bool silent = row == 8 || row == 9;
        EXPECT_EQ(data.missleLaunchersInfo[row].explosionAnimation < 0, silent) << row;
        EXPECT_EQ(data.missleLaunchersInfo[row].energyCost, 0.0f) << row;
        EXPECT_EQ(data.missleLaunchersInfo[row].turnRate, 0.0f) << row;
    }
    for (size_t row = 0; row < data.mineLayersInfo.size(); ++row) {
        const bool silent = row == 2 || row == 5 || row == 12;
        EXPECT_EQ(data.mineLayersInfo[row].explosionAnimation < 0, silent) << row;
    }

    // A row counts when both ends of its energy damage range are zero. Comparing whole sets
    // catches missing rows as well as extra ones.
    const auto noEnergyDamage = [](const auto& table, std::set<size_t> expected) {
        std::set<size_t> rows;
        for (size_t row = 0; row < table.size(); ++row) {
            if (table[row].energyDamageMin == 0.0f && table[row].energyDamageMax == 0.0f) {
                rows.insert(row);
            }
        }
        EXPECT_EQ(rows, expected);
    };
    noEnergyDamage(data.forwardWeaponsInfo, {15, 20});
    noEnergyDamage(data.energyBombsInfo, {8, 10});
    noEnergyDamage(data.missleLaunchersInfo, {13, 17});
    noEnergyDamage(data.mineLayersInfo, {3, 7, 10});
}

TEST(CatalogueTables, TexturesAreLoadedSlots)
{
    const GlobalGameData& data = BuiltCatalogue();
    // TEXTURE_SLOT_COUNT itself is one past the last valid slot.
    const auto inSlots = [](int texture) { return texture >= 0 && texture < TEXTURE_SLOT_COUNT; };

    for (const auto& row : data.shipChassisInfo) {
        EXPECT_TRUE(inSlots(row.texture));
    }
    for (const auto& row : data.forwardWeaponsInfo) {
        EXPECT_TRUE(inSlots(row.texture)) << row.name;
    }
    for (const auto& row : data.energyBombsInfo) {
        EXPECT_TRUE(inSlots(row.texture)) << row.name;
    }
    for (const auto& row : data.missleLaunchersInfo) {
        EXPECT_TRUE(inSlots(row.texture)) << row.name;
    }
    for (const auto& row : data.mineLayersInfo) {
        EXPECT_TRUE(inSlots(row.texture)) << row.name;
    }
    EXPECT_EQ(data.missleLaunchersInfo[8].texture, TEX_PLASMA_BALL);
}
