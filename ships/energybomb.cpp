/*
 * Fires energy bombs from one weapon slot and keeps them in a pool of its own. InitMe copies a
 * catalogue row, FireMe turns those values and a granted shot into a bomb, and UpdateMe and
 * RenderBullets pass over the pool each time they are called.
 */
#include "ships/energybomb.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

EnergyBomb::EnergyBomb() : LauncherBase(WEAPON_ENERGY_BOMB) {}

bool EnergyBomb::InitMe(int number, int slot, bool fromCapitalShip)
{
    const std::vector<GlobalGameData::EnergyBombInfo>& table = Singleton<GlobalGameData>::Instance().energyBombsInfo;
    if (!LauncherRules::RowInTable(number, table)) {
        return false;
    }
    const GlobalGameData::EnergyBombInfo& row = table[number];
    Fit(row, number, slot, fromCapitalShip, true);
    explosionAnimation = row.explosionAnimation;
    explosionFrames = row.explosionFrames;
    explosionSize = row.explosionSize;
    return true;
}

bool EnergyBomb::FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                        float angleOverride, int catchUpFrames)
{
    Shot shot;
    // A refused shot ends here, before the cooldown, the pool or the network code is touched.
    if (!TakeShot(x, y, heading, angleOverride, energy, shot)) {
        return false;
    }
    // Set only after TakeShot, which tests the old cooldown.
    cooldown = static_cast<float>(static_cast<double>(cooldownPeriod) + extraDelay);

    Bomb& bomb = LauncherRules::FreeEntry(bombs, firstFree);
    bomb.InitMe(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
                shot.angle, shot.x, shot.y, Inherited(vx), Inherited(vy), explosionAnimation, explosionFrames,
                explosionSize, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team, shooter, fromCapitalShip);
    LauncherRules::CatchUp(bomb, catchUpFrames);

    // Reports the angle the bomb really took, spread included.
    FiringNetcode(shooter, shot.angle);
    return true;
}

void EnergyBomb::UpdateMe()
{
    CoolDown();
    // Runs whether or not a row is fitted, unlike the cooldown.
    LauncherRules::UpdateAll(bombs, firstFree);
}

void EnergyBomb::RenderBullets()
{
    LauncherRules::RenderAll(bombs);
}
