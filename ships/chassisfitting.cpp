/*
 * Changes and reports what sits in a ship's weapon and component slots, in terms of catalogue
 * rows. SetWeapon and SetItem change one slot and check its index first, while MakeFlyable,
 * GiveRandomWeaponSet and GiveMeGodPowers run over whole slot vectors. The random path divides a
 * pilot's worth into steps, draws a position near that step in a purchase list and hands the row
 * found there to InitMe. GetWeapons and GetItems read the rows back in slot order, and the two
 * info getters bundle them. Only SetItem calls the network layer here.
 */
#include "ships/chassis.h"

#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"

namespace {

// Worth per step of purchase-list position in a bot's loadout.
constexpr int GUN_DIVISOR = 2000;
constexpr int BOMB_DIVISOR = 3000;
constexpr int MISSLE_DIVISOR = 3500;
constexpr int MINE_DIVISOR = 3000;
constexpr int STORE_DIVISOR = 5000;
// The widest step: below a worth of 10000 the step count is 0, which keeps the draw at the front
// of the plant list.
constexpr int PLANT_DIVISOR = 10000;
constexpr int ENGINE_DIVISOR = 9000;

template <typename Launcher> void FitLauncher(std::vector<Launcher>& launchers, int row, int slot)
{
    // The size is cast to int so that a negative slot compares as negative. operator[] checks
    // nothing, so both bounds are tested first; a slot outside them is ignored without any report
    // to the caller.
    if (slot >= 0 && slot < static_cast<int>(launchers.size())) {
        launchers[slot].InitMe(row, slot, false);
    }
}

template <typename Launcher> std::vector<int> LauncherRows(const std::vector<Launcher>& launchers)
{
    std::vector<int> rows;
    // No slot is skipped, so an entry's index in the result is its slot number.
    for (const Launcher& launcher : launchers) {
        rows.push_back(launcher.GetType());
    }
    return rows;
}

template <typename Launcher> void FitEvery(std::vector<Launcher>& launchers, int row)
{
    for (int slot = 0; slot < static_cast<int>(launchers.size()); ++slot) {
        launchers[slot].InitMe(row, slot, false);
    }
}

// A position of the list from the whole part of n / 2 up to n; a pilot
// worth more than the list holds gets its last entry. -1: empty list.
int DrawRow(CommonMath& math, const std::vector<int>& list, int worth, int divisor)
{
    if (list.empty()) {
        return -1;
    }
    // Whole steps only: a worth of 9000 with a divisor of 2000 gives 4, and the remainder of 1000
    // has no effect.
    const int steps = worth / divisor;
    // The cast cuts off the fraction, so the upper bound is steps + 1 to let the position `steps`
    // itself come up. With 4 steps the draw runs from 2.0 to 5.0, and a draw of 4.7 gives position
    // 4.
    const int position =
        static_cast<int>(math.RangedRandom(static_cast<float>(steps) * 0.5f, static_cast<float>(steps + 1)));
    const int last = static_cast<int>(list.size()) - 1;
    // In a list of three entries, position 4 lies past the end and yields entry 2, the last one.
    // The test also keeps the index within the vector.
    return list[position < 0 || position > last ? last : position];
}

template <typename Launcher>
void DrawLaunchers(CommonMath& math, std::vector<Launcher>& launchers, const std::vector<int>& list, int worth,
                   int divisor)
{
    for (int slot = 0; slot < static_cast<int>(launchers.size()); ++slot) {
        const int row = DrawRow(math, list, worth, divisor);
        if (row < 0) {
            // With nothing on the list the slot is cleared rather than left with its former
            // weapon. DrawComponents differs: there an empty list leaves the component as it was.
            launchers[slot].UnCreateMe();
        } else {
            launchers[slot].InitMe(row, slot, false);
        }
    }
}

template <typename Component>
void DrawComponents(CommonMath& math, std::vector<Component>& components, const std::vector<int>& list, int worth,
                    int divisor)
{
    for (Component& component : components) {
        const int row = DrawRow(math, list, worth, divisor);
        if (row >= 0) {
            component.InitMe(row);
        }
    }
}

}  // namespace

void Chassis::SetWeapon(int kind, int row, int slot)
{
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        FitLauncher(forwardGuns, row, slot);
        break;
    case WEAPON_ENERGY_BOMB:
        FitLauncher(energyBombs, row, slot);
        break;
    case WEAPON_MISSLE_LAUNCHER:
        FitLauncher(missleLaunchers, row, slot);
        break;
    case WEAPON_MINE_LAYER:
        FitLauncher(mineLayers, row, slot);
        break;
    default:
        break;
    }
}

// Only an engine the own ship bought goes to the other machines; their
// copies of our ship and our bots never announce one.
void Chassis::SetItem(int kind, int row, int slot)
{
    const bool inRange = slot >= 0;
    switch (kind) {
    case ITEM_POWER_PLANT:
        if (inRange && slot < static_cast<int>(powerPlants.size())) {
            powerPlants[slot].InitMe(row);
        }
        break;
    case ITEM_ENERGY_STORE:
        if (inRange && slot < static_cast<int>(energyStores.size())) {
            energyStores[slot].InitMe(row);
        }
        break;
    case ITEM_ENGINE:
        // InitMe stands first in the condition because it must run in every case; the tests after
        // it only decide about the message. A refused row is therefore never sent. The slot
        // argument plays no part, as there is one engine.
        if (engine.InitMe(row) && Singleton<GlobalGameData>::Instance().networkGame && IsOwnShip()) {
            Singleton<NetworkingInterfaceLayer>::Instance().SendEngine(row);
        }
        break;
    default:
        break;
    }
}

std::vector<int> Chassis::GetWeapons(int kind) const
{
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        return LauncherRows(forwardGuns);
    case WEAPON_ENERGY_BOMB:
        return LauncherRows(energyBombs);
    case WEAPON_MISSLE_LAUNCHER:
        return LauncherRows(missleLaunchers);
    case WEAPON_MINE_LAYER:
        return LauncherRows(mineLayers);
    default:
        return {};
    }
}

std::vector<int> Chassis::GetItems(int kind) const
{
    std::vector<int> rows;
    switch (kind) {
    case ITEM_POWER_PLANT:
        for (const PowerPlant& plant : powerPlants) {
            rows.push_back(plant.GetPowerPlantNumber());
        }
        break;
    case ITEM_ENERGY_STORE:
        for (const EnergyStore& store : energyStores) {
            // An empty store slot reports -1, the number it holds before a row is fitted and after
            // a Reset.
            rows.push_back(store.GetEnergyStoreNumber());
        }
        break;
    case ITEM_ENGINE:
        // The engine also comes back as a list, with exactly one entry, which is -1 while no
        // engine is fitted.
        rows.push_back(engine.GetEngineNumber());
        break;
    default:
        break;
    }
    return rows;
}

// The first entry of each component list is the default fitting; weapons come from the shop or a loadout.
void Chassis::MakeFlyable()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // front() on an empty vector is undefined, so each list is tested first; an empty one leaves
    // its components as they are.
    if (!data.quickBattleEnergyStores.empty()) {
        for (EnergyStore& store : energyStores) {
            store.InitMe(data.quickBattleEnergyStores.front());
        }
    }
    if (!data.quickBattlePowerPlants.empty()) {
        for (PowerPlant& plant : powerPlants) {
            plant.InitMe(data.quickBattlePowerPlants.front());
        }
    }
    if (!data.quickBattleEngines.empty()) {
        engine.InitMe(data.quickBattleEngines.front());
    }
}

// Each slot draws anew, so two slots of one kind may get different rows.
void Chassis::GiveRandomWeaponSet(int worth)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // The same worth reaches further down a list with a small divisor. A worth of 9000 makes 4
    // steps for guns, 3 for bombs and mines, 2 for missiles, 1 for stores and engines and 0 for
    // power plants.
    DrawLaunchers(math, forwardGuns, data.quickBattleForwardGuns, worth, GUN_DIVISOR);
    DrawLaunchers(math, energyBombs, data.quickBattleEnergyBombs, worth, BOMB_DIVISOR);
    DrawLaunchers(math, missleLaunchers, data.quickBattleMissleLaunchers, worth, MISSLE_DIVISOR);
    DrawLaunchers(math, mineLayers, data.quickBattleMineLaunchers, worth, MINE_DIVISOR);
    DrawComponents(math, energyStores, data.quickBattleEnergyStores, worth, STORE_DIVISOR);
    DrawComponents(math, powerPlants, data.quickBattlePowerPlants, worth, PLANT_DIVISOR);
    const int engineRow = DrawRow(math, data.quickBattleEngines, worth, ENGINE_DIVISOR);
    if (engineRow >= 0) {
        engine.InitMe(engineRow);
    }
}

Chassis::WeaponInfo Chassis::GetWeaponInfo() const
{
    // The lists are matched to the fields of WeaponInfo by position. All four have the same type,
    // so a changed order would still compile and put weapons under the wrong kind.
    return {GetWeapons(WEAPON_FORWARD_GUN), GetWeapons(WEAPON_ENERGY_BOMB), GetWeapons(WEAPON_MISSLE_LAUNCHER),
            GetWeapons(WEAPON_MINE_LAYER)};
}

Chassis::ComponentInfo Chassis::GetComponentInfo() const
{
    ComponentInfo info;
    info.engineNumber = engine.GetEngineNumber();
    info.energyStores = GetItems(ITEM_ENERGY_STORE);
    info.powerPlants = GetItems(ITEM_POWER_PLANT);
    return info;
}

// Rows the shop never offers. The engine is fitted directly: this is no
// purchase, so nothing is announced to the other machines.
void Chassis::GiveMeGodPowers()
{
    constexpr int GOD_STORE_ROW = 3;
    constexpr int GOD_PLANT_ROW = 3;
    constexpr int GOD_GUN_ROW = 2;
    // One row number serves bombs, missiles and mines, but each launcher type looks it up in its
    // own catalogue.
    constexpr int GOD_LAUNCHER_ROW = 1;
    constexpr int GOD_ENGINE_ROW = 3;

    for (EnergyStore& store : energyStores) {
        // The results of InitMe are ignored: if the store catalogue has no such row, the slot
        // keeps its earlier fitting.
        store.InitMe(GOD_STORE_ROW);
    }
    for (PowerPlant& plant : powerPlants) {
        plant.InitMe(GOD_PLANT_ROW);
    }
    FitEvery(forwardGuns, GOD_GUN_ROW);
    FitEvery(energyBombs, GOD_LAUNCHER_ROW);
    FitEvery(missleLaunchers, GOD_LAUNCHER_ROW);
    FitEvery(mineLayers, GOD_LAUNCHER_ROW);
    engine.InitMe(GOD_ENGINE_ROW);
}
