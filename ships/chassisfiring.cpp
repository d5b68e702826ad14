/*
 * Fires, replays and draws the shots of a hull's four launcher kinds. The pilot's own fire offers
 * the trigger to each slot of one kind and plays a sound if something left. FireGunFree instead
 * takes one named slot, readies it with the given row and angle and fires it from a separate
 * reserve. Drawing then covers the shots of both routes, as they live in the same launchers.
 */
#include "ships/chassis.h"

#include "engine/orvaneaudio.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

namespace {

void PlayAt(int sound, float x, float y)
{
    Singleton<OrvaneAudio>::Instance().PlaySoundA(sound, x, y);
}

}  // namespace

// One sound per kind and pass, however many slots fired.
void Chassis::FireForwardGuns(float x, float y, float heading, int team, int shooter, float vx, float vy)
{
    bool firedPlain = false;
    bool firedAlt = false;
    for (Weapon& gun : forwardGuns) {
        // The guns share the hull's one energy pool in slot order, so when it runs low the first
        // slots have first call on it.
        if (gun.FireMe(x, y, heading, energy, team, shooter, vx, vy, ANGLE_NONE, 0)) {
            (gun.GetAltSound() ? firedAlt : firedPlain) = true;
        }
    }
    if (firedPlain) {
        PlayAt(SND_GUN, x, y);
    }
    if (firedAlt) {
        PlayAt(SND_GUN_ALT, x, y);
    }
}

void Chassis::FireEnergyBombs(float x, float y, float heading, float vx, float vy, int team, int shooter)
{
    bool fired = false;
    for (EnergyBomb& bomb : energyBombs) {
        // FireMe must stay left of the ||. With fired tested first, the first bomb to fire would
        // short-circuit the rest and the later slots would stay silent.
        fired = bomb.FireMe(x, y, heading, energy, vx, vy, team, shooter, ANGLE_NONE, 0) || fired;
    }
    if (fired) {
        PlayAt(SND_BOMB, x, y);
    }
}

void Chassis::FireMissleLaunchers(float x, float y, float heading, float vx, float vy, int team, int shooter)
{
    bool fired = false;
    for (MissleLauncher& launcher : missleLaunchers) {
        fired = launcher.FireMe(x, y, heading, energy, vx, vy, team, shooter, ANGLE_NONE, 0) || fired;
    }
    if (fired) {
        PlayAt(SND_MISSILE, x, y);
    }
}

void Chassis::FireMineLayers(float x, float y, float heading, float vx, float vy, int team, int shooter)
{
    bool fired = false;
    for (MineLayer& layer : mineLayers) {
        fired = layer.FireMe(x, y, heading, energy, vx, vy, team, shooter, 0) || fired;
    }
    if (fired) {
        PlayAt(SND_MINE, x, y);
    }
}

namespace {

// Refits the slot to the shot's row when it differs and readies the exact
// angle; false when the row is not one of the catalogue's.
template <typename Launcher> bool ReadyReplay(Launcher& launcher, int weaponNumber, int slot, float angle)
{
    // A launcher that already holds the row is not set up again; InitMe runs only when the types
    // differ.
    if (launcher.GetType() != weaponNumber && !launcher.InitMe(weaponNumber, slot, false)) {
        return false;
    }
    // The shot has already happened elsewhere, so this copy's own cooldown must not hold it back.
    launcher.ResetCooldown();
    launcher.SetNextAngle(angle);
    return true;
}

// Gives null for a slot outside the hull: with four guns, both -1 and 4 are refused. The pointer
// is good only until the vector is resized.
template <typename Launcher> Launcher* SlotOf(std::vector<Launcher>& launchers, int slot)
{
    return slot >= 0 && slot < static_cast<int>(launchers.size()) ? &launchers[slot] : nullptr;
}

}  // namespace

// A shot fired on another machine, replayed from a private reserve so it is
// never refused for energy and costs this copy nothing. A shot naming a slot
// this hull lacks or a row outside the catalogue is dropped whole.
void Chassis::FireGunFree(int slot, int kind, int weaponNumber, float angle, float x, float y, float heading, float vx,
                          float vy, int team, int shooter, int catchUpFrames)
{
    float reserve = REPLAY_ENERGY;
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        // The null test has to come before ReadyReplay, which takes the launcher by reference.
        if (Weapon* gun = SlotOf(forwardGuns, slot); gun != nullptr && ReadyReplay(*gun, weaponNumber, slot, angle)) {
            gun->FireMe(x, y, heading, reserve, team, shooter, vx, vy, ANGLE_NONE, catchUpFrames);
            PlayAt(gun->GetAltSound() ? SND_GUN_ALT : SND_GUN, x, y);
        }
        break;
    case WEAPON_ENERGY_BOMB:
        if (EnergyBomb* bomb = SlotOf(energyBombs, slot);
            bomb != nullptr && ReadyReplay(*bomb, weaponNumber, slot, angle)) {
            // The velocity comes before team and shooter here, while the guns take it after them.
            // Ints and floats convert into each other silently, so a mix-up could still compile.
            bomb->FireMe(x, y, heading, reserve, vx, vy, team, shooter, ANGLE_NONE, catchUpFrames);
            PlayAt(SND_BOMB, x, y);
        }
        break;
    case WEAPON_MISSLE_LAUNCHER:
        if (MissleLauncher* launcher = SlotOf(missleLaunchers, slot);
            launcher != nullptr && ReadyReplay(*launcher, weaponNumber, slot, angle)) {
            launcher->FireMe(x, y, heading, reserve, vx, vy, team, shooter, ANGLE_NONE, catchUpFrames);
            PlayAt(SND_MISSILE, x, y);
        }
        break;
    case WEAPON_MINE_LAYER:
        if (MineLayer* layer = SlotOf(mineLayers, slot);
            layer != nullptr && ReadyReplay(*layer, weaponNumber, slot, angle)) {
            // Mine layers take no angle argument; the shot's angle reaches them through
            // ReadyReplay alone.
            layer->FireMe(x, y, heading, reserve, vx, vy, team, shooter, catchUpFrames);
            PlayAt(SND_MINE, x, y);
        }
        break;
    // An unknown kind is dropped without a sound, like an unknown slot.
    default:
        break;
    }
}

// Does not ask whether the hull is alive, so shots that outlast their ship are still drawn while
// UpdateMe keeps them flying.
void Chassis::RenderBullets()
{
    for (Weapon& gun : forwardGuns) {
        gun.RenderBullets();
    }
    for (EnergyBomb& bomb : energyBombs) {
        bomb.RenderBullets();
    }
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.RenderBullets();
    }
    for (MineLayer& layer : mineLayers) {
        layer.RenderBullets();
    }
}
