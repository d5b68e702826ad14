#include "data/globalGamedata.h"

// The rows the shop offers and bots are fitted from, in the order the shop
// lists them, and the formations that wingmen keep around their leader.
// Each list runs over consecutive rows up to the last row of its table.

namespace {

void FillRows(std::vector<int>& list, int firstRow, int lastRow)
{
    list.clear();
    for (int row = firstRow; row <= lastRow; ++row) {
        list.push_back(row);
    }
}

} // namespace

void GlobalGameData::CreateQuickBattleForwardGuns()
{
    FillRows(quickBattleForwardGuns, 9, 24);
}

void GlobalGameData::CreateQuickBattleEnergyBombs()
{
    FillRows(quickBattleEnergyBombs, 3, 14);
}

void GlobalGameData::CreateQuickBattleMissleLaunchers()
{
    FillRows(quickBattleMissleLaunchers, 9, 22);
}

void GlobalGameData::CreateQuickBattleMineLaunchers()
{
    FillRows(quickBattleMineLaunchers, 3, 13);
}

// The first entry of each component list is what a new ship is fitted with.
void GlobalGameData::CreateQuickBattlePowerPlants()
{
    FillRows(quickBattlePowerPlants, 4, 10);
}

void GlobalGameData::CreateQuickBattleEnergyStores()
{
    FillRows(quickBattleEnergyStores, 4, 11);
}

void GlobalGameData::CreateQuickBattleEngines()
{
    FillRows(quickBattleEngines, 4, 13);
}

// Indexed [ShipClass][wingmen - 1][slot]; the scouts' flag is set but read by nothing.
void GlobalGameData::CreateFormations()
{
    formations = {
        // SHIP_FIGHTER
        {
            {{0, 2, false}},
            {{-1, 1, false}, {1, 1, false}},
            {{0, 2, false}, {-1, 1, false}, {1, 1, false}},
        },
        // SHIP_BOMBER
        {
            {{0, -2, false}},
            {{-1, -1, false}, {1, -1, false}},
            {{0, -2, false}, {-1, -1, false}, {1, -1, false}},
        },
        // SHIP_SCOUT
        {
            {{0, 4, true}},
            {{0, 4, true}, {0, -4, true}},
            {{0, 4, true}, {4, 0, true}, {-4, 0, true}},
        },
    };
}
