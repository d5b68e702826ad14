#pragma once

#include "ships/bomb.h"
#include "ships/launcherbase.h"

#include <vector>

// An energy-bomb launcher: one weapon slot fitted with a row of the
// energy-bomb catalogue, firing bombs from its mount into its own pool.
// Its bombs fly on while it is unfitted.
class EnergyBomb : public LauncherBase {
public:
    EnergyBomb();
    // Fits catalogue row `number`; a row outside the catalogue is refused
    // and leaves the launcher as it was.
    bool InitMe(int number, int slot, bool fromCapitalShip);
    bool FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                float angleOverride, int catchUpFrames);
    void UpdateMe();
    void RenderBullets();
    using LauncherBase::GetRotatedPosition;

    const std::vector<Bomb>& Bombs() const { return bombs; }

private:
    int explosionAnimation = 0;
    int explosionFrames = 0;
    float explosionSize = 0.0f;
    std::vector<Bomb> bombs;
};
