/*
 * Fills two GlobalGameData tables, one with the three hulls and one with a single capital ship.
 * Each function empties its vector, sets up a local record field by field and pushes a copy of it,
 * so calling it again rebuilds the same rows instead of adding more. The functions do not depend
 * on each other. In each record the mount lists have as many points as the matching slot count,
 * and a change to one needs the same change to the other.
 */
#include "data/globalGamedata.h"
#include "engine/textureslots.h"

// The hull types, one row per ShipClass, and the capital-ship type.

void GlobalGameData::CreateShipChassisInfo()
{
    shipChassisInfo.clear();

    ShipChassisInfo fighter;
    fighter.name = "Basic Fighter";
    fighter.sizeLabel = "Medium Size";
    fighter.forwardGunSlots = 4;
    fighter.energyBombSlots = 1;
    fighter.mineLayerSlots = 1;
    fighter.missleLauncherSlots = 1;
    fighter.powerPlantSlots = 3;
    fighter.energyStoreSlots = 3;
    fighter.texture = TEX_SHIP_FIGHTER;
    fighter.width = 128.0f;
    fighter.height = 128.0f;
    fighter.hullPoints = 150;
    fighter.shipClass = SHIP_FIGHTER;
    // One point per slot, four here, mirrored about x = 0. All of this hull's mounts lie within
    // half its width of 128, which is 64, in either direction.
    fighter.forwardGunMounts = {{-48.0f, 0.0f}, {-36.0f, 0.0f}, {36.0f, 0.0f}, {48.0f, 0.0f}};
    fighter.energyBombMounts = {{0.0f, 0.0f}};
    fighter.missleLauncherMounts = {{0.0f, 8.0f}};
    fighter.mineLayerMounts = {{0.0f, -24.0f}};
    fighter.description = "Eats Scouts for breakfast, but might have some trouble against bombers";
    fighter.unusedValue = 1000;
    // This row gets index 0, the bomber 1 and the scout 2. A hull inserted ahead of another shifts
    // the index of each one after it.
    shipChassisInfo.push_back(fighter);

    ShipChassisInfo bomber;
    bomber.name = "Basic Bomber";
    bomber.sizeLabel = "Large Size";
    bomber.forwardGunSlots = 2;
    bomber.energyBombSlots = 2;
    bomber.mineLayerSlots = 2;
    bomber.missleLauncherSlots = 2;
    bomber.powerPlantSlots = 3;
    bomber.energyStoreSlots = 4;
    bomber.texture = TEX_SHIP_BOMBER;
    bomber.width = 196.0f;
    bomber.height = 196.0f;
    bomber.hullPoints = 250;
    bomber.shipClass = SHIP_BOMBER;
    bomber.forwardGunMounts = {{-40.0f, 0.0f}, {40.0f, 0.0f}};
    bomber.energyBombMounts = {{-23.0f, 46.0f}, {23.0f, 46.0f}};
    bomber.missleLauncherMounts = {{-48.0f, 46.0f}, {48.0f, 46.0f}};
    bomber.mineLayerMounts = {{-23.0f, 56.0f}, {23.0f, 56.0f}};
    bomber.description = "It's turning radius can be exploited by fast ships, but it's good for when you "
                         "want to hit something hard.";
    bomber.unusedValue = 1250;
    shipChassisInfo.push_back(bomber);

    ShipChassisInfo scout;
    scout.name = "Basic Scout";
    scout.sizeLabel = "Small Size";
    scout.forwardGunSlots = 2;
    // With no bomb slots, no energyBombMounts are set below; raising this count calls for a mount
    // per slot.
    scout.energyBombSlots = 0;
    scout.mineLayerSlots = 4;
    scout.missleLauncherSlots = 1;
    scout.powerPlantSlots = 3;
    scout.energyStoreSlots = 2;
    scout.texture = TEX_SHIP_SCOUT;
    scout.width = 96.0f;
    scout.height = 96.0f;
    scout.hullPoints = 100;
    scout.shipClass = SHIP_SCOUT;
    scout.forwardGunMounts = {{-10.5f, -29.0f}, {10.5f, -29.0f}};
    scout.missleLauncherMounts = {{0.0f, 0.0f}};
    scout.mineLayerMounts = {{-10.0f, 26.5f}, {-5.0f, 26.5f}, {5.0f, 26.5f}, {10.0f, 26.5f}};
    scout.description = "It's small size and high speed make it hard to hit, and it can cover its tracks "
                        "with clouds of mines.  Good for hit and run tactics, but don't get hit!";
    scout.unusedValue = 800;
    shipChassisInfo.push_back(scout);
}

// Builds the table's one row. It has no mine layers, so no mine mounts are set either.
void GlobalGameData::CreateStaticCapitalShips()
{
    staticCapitalShips.clear();

    StaticCapitalInfo capital;
    capital.forwardGunSlots = 8;
    capital.energyBombSlots = 4;
    capital.mineLayerSlots = 0;
    capital.missleLauncherSlots = 4;
    capital.powerPlantSlots = 12;
    capital.energyStoreSlots = 12;
    // Two lists of four, the odd-numbered tiles in the first and the even-numbered in the second.
    // Divided two across and four down, the hull of 4086 by 8192 gives nearly square pieces of
    // 2043 by 2048.
    capital.hullTiles = {
        {TEX_CAPITAL_TILE_1, TEX_CAPITAL_TILE_3, TEX_CAPITAL_TILE_5, TEX_CAPITAL_TILE_7},
        {TEX_CAPITAL_TILE_2, TEX_CAPITAL_TILE_4, TEX_CAPITAL_TILE_6, TEX_CAPITAL_TILE_8},
    };
    capital.width = 4086.0f;
    capital.height = 8192.0f;
    capital.hullPoints = 5000;
    // These mounts are not mirrored as the small hulls' guns are: all eight have a negative x. The
    // bomb and missile mounts below each form a line with a constant x and steps of 400 in y.
    capital.forwardGunMounts = {
        {-680.0f, 704.0f}, {-680.0f, 304.0f}, {-1222.0f, 320.0f}, {-1222.0f, 686.0f},
        {-1222.0f, 1044.0f}, {-828.0f, 2486.0f}, {-136.0f, 2486.0f}, {-1280.0f, -1628.0f},
    };
    capital.energyBombMounts = {
        {-1052.0f, -1436.0f}, {-1052.0f, -1836.0f}, {-1052.0f, -2236.0f}, {-1052.0f, -2636.0f},
    };
    capital.missleLauncherMounts = {
        {108.0f, -1296.0f}, {108.0f, -1696.0f}, {108.0f, -2096.0f}, {108.0f, -2496.0f},
    };
    staticCapitalShips.push_back(capital);
}
