#pragma once

#include "data/globalGamedata.h"
#include "ships/launcherbase.h"
#include "ships/missle.h"

#include <vector>

// A missile launcher: one weapon slot fitted with a row of the missile
// catalogue, firing missiles from its mount into its own pool, and the
// slot that turns its owner's dead missiles' sub-munitions into child
// missiles. Its missiles fly on while it is unfitted.
class MissleLauncher : public LauncherBase {
public:
    // Child missiles are not fired while this many of the pool's missiles
    // fly: far above what honest fire keeps alive (two slots of the largest
    // ring hold 800 at once), low enough that a flood of replayed shots
    // cannot grow the pool's frame without end.
    static constexpr int MAX_MISSILES_ALIVE = 2048;

    MissleLauncher();
    // Fits catalogue row `number`; a row outside the catalogue is refused
    // and leaves the launcher as it was.
    bool InitMe(int number, int slot, bool fromCapitalShip);
    bool FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                float angleOverride, int catchUpFrames);
    // Fires one child missile per sub-munition record the shooter's missiles
    // left this frame: no energy, cooldown, spread, sound or network, and
    // none beyond MAX_MISSILES_ALIVE.
    void FireAdditionalShells(int shooter, int team);
    void UpdateMe();
    void RenderBullets();
    using LauncherBase::GetRotatedPosition;

    const std::vector<Missle>& Missles() const { return missles; }

private:
    float acceleration = 0.0f;
    int accelerationFrames = 0;
    int explosionAnimation = 0;
    int explosionFrames = 0;
    float explosionSize = 0.0f;
    float turnRate = 0.0f;
    std::vector<GlobalGameData::PostDeathShell> postDeathShells;
    std::vector<Missle> missles;
    int missilesAlive = 0;
};
