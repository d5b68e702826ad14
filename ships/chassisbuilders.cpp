/*
 * Builds three ready-made hulls without the catalogue. Each method fills a temporary row and
 * passes it through BuildFromMounts to BuildFrom, the same path a catalogue hull ends in. That
 * sets the maximum hit points but not the current ones, the energy or the alive flag, so
 * SetToRespawnValues must follow for a fresh ship.
 */
#include "ships/chassis.h"

#include "engine/textureslots.h"

// Hulls from built-in values instead of a chassis row; the class is left as it was.
void Chassis::CreateFighter()
{
    GlobalGameData::ShipChassisInfo fighter;
    fighter.texture = TEX_SHIP_FIGHTER;
    fighter.energyStoreSlots = 3;
    fighter.powerPlantSlots = 3;
    fighter.width = 128.0f;
    fighter.height = 128.0f;
    // List order is slot order: slot 0 sits at -48 and slot 3 at 36, so reordering the mounts
    // moves the guns fitted in them.
    fighter.forwardGunMounts = {{-48.0f, 0.0f}, {-36.0f, 0.0f}, {48.0f, 0.0f}, {36.0f, 0.0f}};
    fighter.energyBombMounts = {{0.0f, 0.0f}};
    fighter.missleLauncherMounts = {{0.0f, 8.0f}};
    fighter.mineLayerMounts = {{0.0f, -24.0f}};
    fighter.hullPoints = 150;
    BuildFromMounts(fighter);
}

void Chassis::CreateBomber()
{
    GlobalGameData::ShipChassisInfo bomber;
    bomber.texture = TEX_SHIP_BOMBER;
    bomber.energyStoreSlots = 4;
    bomber.powerPlantSlots = 3;
    bomber.width = 196.0f;
    bomber.height = 196.0f;
    bomber.forwardGunMounts = {{-40.0f, 0.0f}, {40.0f, 0.0f}};
    bomber.energyBombMounts = {{-23.0f, 46.0f}, {23.0f, 46.0f}};
    bomber.missleLauncherMounts = {{-48.0f, 46.0f}, {48.0f, 46.0f}};
    bomber.mineLayerMounts = {{-23.0f, 56.0f}, {23.0f, 56.0f}};
    bomber.hullPoints = 250;
    BuildFromMounts(bomber);
}

void Chassis::CreateScout()
{
    GlobalGameData::ShipChassisInfo scout;
    scout.texture = TEX_SHIP_SCOUT;
    scout.energyStoreSlots = 2;
    scout.powerPlantSlots = 3;
    scout.width = 96.0f;
    scout.height = 96.0f;
    scout.forwardGunMounts = {{-10.5f, -29.5f}, {10.5f, -29.5f}};
    // With no bomb mounts listed, the scout ends up with no energy bomb slots.
    scout.missleLauncherMounts = {{0.0f, 0.0f}};
    scout.mineLayerMounts = {{-10.0f, 26.5f}, {-5.0f, 26.5f}, {5.0f, 26.5f}, {10.0f, 26.5f}};
    scout.hullPoints = 100;
    BuildFromMounts(scout);
}

// The built-in hulls have one slot per mount.
void Chassis::BuildFromMounts(GlobalGameData::ShipChassisInfo& row)
{
    // BuildFrom sizes the launchers by these counts, not by the lists, so they must be set first;
    // the fighter's four gun mounts give 4.
    row.forwardGunSlots = static_cast<int>(row.forwardGunMounts.size());
    row.energyBombSlots = static_cast<int>(row.energyBombMounts.size());
    row.missleLauncherSlots = static_cast<int>(row.missleLauncherMounts.size());
    row.mineLayerSlots = static_cast<int>(row.mineLayerMounts.size());
    BuildFrom(row);
}
