/*
 * Fits a gun from one catalogue row, turns accepted shots into bullets, and steps and draws those
 * bullets. InitMe supplies the figures that FireMe copies into a pool entry, while UpdateMe and
 * RenderBullets work on that same pool once the gun is created.
 */
#include "ships/weapon.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

#include <cmath>

Weapon::Weapon() : LauncherBase(WEAPON_FORWARD_GUN) {}

bool Weapon::InitMe(int number, int slot, bool fromCapitalShip)
{
    const std::vector<GlobalGameData::ForwardWeaponInfo>& table =
        Singleton<GlobalGameData>::Instance().forwardWeaponsInfo;
    if (!LauncherRules::RowInTable(number, table)) {
        return false;
    }
    const GlobalGameData::ForwardWeaponInfo& row = table[number];
    Fit(row, number, slot, fromCapitalShip, true);
    altSound = row.altSound;
    lengthScale = row.lengthScale;
    return true;
}

// A refused shot returns before the cooldown, the pool or the netcode is touched here. With
// cooldownPeriod 10 and extraDelay 2.7, an accepted shot sets cooldown to 12.
bool Weapon::FireMe(float x, float y, float heading, float& energy, int team, int shooter, float vx, float vy,
                    float angleOverride, int catchUpFrames)
{
    Shot shot;
    if (!TakeShot(x, y, heading, angleOverride, energy, shot)) {
        return false;
    }
    // A gun's extra delay counts in whole frames.
    cooldown = static_cast<float>(static_cast<double>(cooldownPeriod) + std::trunc(extraDelay));

    // This reference points into the vector, so bullets must not grow until CatchUp is done.
    Bullet& bullet = LauncherRules::FreeEntry(bullets, firstFree);
    bullet.InitMe(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture,
                  bounces, shot.angle, shot.x, shot.y, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team,
                  shooter, lengthScale, Inherited(vx), Inherited(vy), fromCapitalShip);
    LauncherRules::CatchUp(bullet, catchUpFrames);

    FiringNetcode(shooter, shot.angle);
    return true;
}

void Weapon::UpdateMe()
{
    if (!created) {
        return;
    }
    CoolDown();
    LauncherRules::UpdateAll(bullets, firstFree);
}

void Weapon::RenderBullets()
{
    if (created) {
        LauncherRules::RenderAll(bullets);
    }
}
