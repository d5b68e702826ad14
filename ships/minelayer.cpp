/*
 * Fits a mine row, lays mines into a reusable pool and steps and draws that pool. Fit copies the
 * values all launchers share and InitMe adds the mine's own, so FireMe works from these copies
 * without going back to the catalogue. UpdateMe also refreshes `firstFree`, which the next FireMe
 * uses to find a dead entry.
 */
#include "ships/minelayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

MineLayer::MineLayer() : LauncherBase(WEAPON_MINE_LAYER) {}

// A mine layer never draws a turret's extra delay.
bool MineLayer::InitMe(int number, int slot, bool fromCapitalShip)
{
    const std::vector<GlobalGameData::MineLayerInfo>& table = Singleton<GlobalGameData>::Instance().mineLayersInfo;
    if (!LauncherRules::RowInTable(number, table)) {
        return false;
    }
    const GlobalGameData::MineLayerInfo& row = table[number];
    Fit(row, number, slot, fromCapitalShip, false);
    acceleration = row.acceleration;
    accelerationFrames = row.accelerationFrames;
    turnRate = row.turnRate;
    explosionAnimation = row.explosionAnimation;
    explosionFrames = row.explosionFrames;
    explosionSize = row.explosionSize;
    return true;
}

bool MineLayer::FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                       int catchUpFrames)
{
    Shot shot;
    // Past this check the energy is spent and nothing below can refuse the shot.
    if (!TakeShot(x, y, heading, ANGLE_NONE, energy, shot)) {
        return false;
    }
    cooldown = cooldownPeriod;

    // The reference points into the vector and holds only until the pool next grows, so it must
    // not be kept beyond this call.
    Mine& mine = LauncherRules::FreeEntry(mines, firstFree);
    mine.InitMe(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
                shot.angle, shot.x, shot.y, Inherited(vx), Inherited(vy), acceleration, accelerationFrames, turnRate,
                explosionAnimation, explosionFrames, explosionSize, glow, glowRed, glowGreen, glowBlue, glowAlpha,
                glowSize, team, shooter, fromCapitalShip);
    // Catching up may already kill the mine. `firstFree` still points at its entry, so the next
    // shot can take it again.
    LauncherRules::CatchUp(mine, catchUpFrames);

    FiringNetcode(shooter, shot.angle);
    return true;
}

void MineLayer::UpdateMe()
{
    CoolDown();
    LauncherRules::UpdateAll(mines, firstFree);
}

void MineLayer::RenderBullets()
{
    LauncherRules::RenderAll(mines);
}
