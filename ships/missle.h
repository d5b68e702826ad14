#pragma once

#include "data/globalGamedata.h"
#include "ships/projectilebase.h"

#include <cstdint>
#include <vector>

// A missile: speeds up for a number of frames, turns, dies at its first wall
// contact and explodes; one that ends by age or on a wall releases its
// sub-munition records, one that hits a ship releases none.
class Missle : public ProjectileBase {
public:
    void InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                float inheritedVx, float inheritedVy, float acceleration, int accelerationFrames,
                int explosionAnimation, int explosionFrames, float explosionSize, bool glow, float glowRed,
                float glowGreen, float glowBlue, float glowAlpha, float glowSize, int team, int shooter, float turnRate,
                std::vector<GlobalGameData::PostDeathShell> postDeathShells, bool fromCapitalShip);
    void UpdateMe();
    void RenderTrail();
    void RenderMe();

private:
    void ReleaseShells();

    float acceleration = 0.0f;
    int16_t accelerationFrames = 0;
    int16_t explosionAnimation = 0;
    int16_t explosionFrames = 0;
    float explosionSize = 0.0f;
    float turnRate = 0.0f;
    std::vector<GlobalGameData::PostDeathShell> postDeathShells;
};
