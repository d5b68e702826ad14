/*
 * Fires missiles from two sources into one pool: FireMe for ordinary shots, and
 * FireAdditionalShells for the records that dying missiles left in AdditionalShellPool. Ordinary
 * shots use the values InitMe copied from the fitted row, child missiles read their own row from
 * the catalogue. Both keep `missilesAlive` up to date between frames, and UpdateMe replaces it
 * with a fresh count after stepping the pool.
 */
#include "ships/misslelauncher.h"

#include "engine/singleton.h"
#include "ships/additionalshellpool.h"

MissleLauncher::MissleLauncher() : LauncherBase(WEAPON_MISSLE_LAUNCHER) {}

bool MissleLauncher::InitMe(int number, int slot, bool fromCapitalShip)
{
    const std::vector<GlobalGameData::MissleLauncherInfo>& table =
        Singleton<GlobalGameData>::Instance().missleLaunchersInfo;
    if (!LauncherRules::RowInTable(number, table)) {
        return false;
    }
    const GlobalGameData::MissleLauncherInfo& row = table[number];
    Fit(row, number, slot, fromCapitalShip, true);
    acceleration = row.acceleration;
    accelerationFrames = row.accelerationFrames;
    explosionAnimation = row.explosionAnimation;
    explosionFrames = row.explosionFrames;
    explosionSize = row.explosionSize;
    turnRate = row.turnRate;
    // Missiles already in flight hold their own copy, so refitting does not change what they
    // release.
    postDeathShells = row.postDeathShells;
    return true;
}

bool MissleLauncher::FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                            float angleOverride, int catchUpFrames)
{
    Shot shot;
    if (!TakeShot(x, y, heading, angleOverride, energy, shot)) {
        return false;
    }
    // The extra delay drawn at fitting lengthens every cooldown alike: a period of 20 with a delay
    // of 3.5 gives 23.5, which reaches zero on the 24th update.
    cooldown = static_cast<float>(static_cast<double>(cooldownPeriod) + extraDelay);

    Missle& missle = LauncherRules::FreeEntry(missles, firstFree);
    missle.InitMe(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture,
                  bounces, shot.angle, shot.x, shot.y, Inherited(vx), Inherited(vy), acceleration, accelerationFrames,
                  explosionAnimation, explosionFrames, explosionSize, glow, glowRed, glowGreen, glowBlue, glowAlpha,
                  glowSize, team, shooter, turnRate, postDeathShells, fromCapitalShip);
    LauncherRules::CatchUp(missle, catchUpFrames);
    // Counted after catching up, since a late shot may have died on the way. The cap is not tested
    // here; it limits child missiles alone.
    missilesAlive += missle.GetAlive() ? 1 : 0;

    FiringNetcode(shooter, shot.angle);
    return true;
}

// Children start at rest where their parent died, turned from its heading.
void MissleLauncher::FireAdditionalShells(int shooter, int team)
{
    const std::vector<GlobalGameData::PostDeathShell> shells =
        Singleton<AdditionalShellPool>::Instance().GetShells(shooter, WEAPON_MISSLE_LAUNCHER);
    const std::vector<GlobalGameData::MissleLauncherInfo>& table =
        Singleton<GlobalGameData>::Instance().missleLaunchersInfo;
    for (const GlobalGameData::PostDeathShell& shell : shells) {
        // Tested before each child, so at the cap the rest of this list is dropped and not held
        // over.
        if (missilesAlive >= MAX_MISSILES_ALIVE) {
            break;
        }
        const GlobalGameData::MissleLauncherInfo& row = table[shell.missileType];
        Missle& missle = LauncherRules::FreeEntry(missles, firstFree);
        // The child's heading is the parent's plus its offset, so 90 with -30 gives 60. It also
        // takes its own row's shells and can therefore release a further generation.
        missle.InitMe(row.lifetime, row.size, row.hullDamageMin, row.hullDamageMax, row.energyDamageMin,
                      row.energyDamageMax, row.speed, row.texture, row.bounces,
                      static_cast<float>(static_cast<double>(shell.parentAngle) + shell.angleOffset), shell.x, shell.y,
                      0.0f, 0.0f, row.acceleration, row.accelerationFrames, row.explosionAnimation, row.explosionFrames,
                      row.explosionSize, row.glow, row.glowRed, row.glowGreen, row.glowBlue, row.glowAlpha,
                      row.glowSize, team, shooter,
                      static_cast<float>(static_cast<double>(row.turnRate) + shell.extraTurnRate), row.postDeathShells,
                      fromCapitalShip);
        // No catch-up follows InitMe, so the child is certainly alive and needs no check.
        ++missilesAlive;
    }
}

void MissleLauncher::UpdateMe()
{
    CoolDown();
    missilesAlive = LauncherRules::UpdateAll(missles, firstFree);
}

void MissleLauncher::RenderBullets()
{
    for (Missle& missle : missles) {
        // The trail goes first so that the missile's sprite is drawn over its near end.
        missle.RenderTrail();
        missle.RenderMe();
    }
}
