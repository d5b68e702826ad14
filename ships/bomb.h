#pragma once

#include "ships/projectilebase.h"

#include <cstdint>

// An energy bomb: flies like a bullet, leaves puffs behind when it glows
// and explodes at its death.
class Bomb : public ProjectileBase {
public:
    void InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                float inheritedVx, float inheritedVy, int explosionAnimation, int explosionFrames, float explosionSize,
                bool glow, float glowRed, float glowGreen, float glowBlue, float glowAlpha, float glowSize, int team,
                int shooter, bool fromCapitalShip);
    void UpdateMe();
    void RenderMe();

private:
    void AddPuff();

    int16_t explosionAnimation = 0;
    int16_t explosionFrames = 0;
    float explosionSize = 0.0f;
};
