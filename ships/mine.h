#pragma once

#include "ships/projectilebase.h"

#include <cstdint>

// A mine: may speed up and turns every frame, its path always following
// its heading, and shows the space explosion at its death.
class Mine : public ProjectileBase {
public:
    void InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                float inheritedVx, float inheritedVy, float acceleration, int accelerationFrames, float turnRate,
                int explosionAnimation, int explosionFrames, float explosionSize, bool glow, float glowRed,
                float glowGreen, float glowBlue, float glowAlpha, float glowSize, int team, int shooter,
                bool fromCapitalShip);
    void UpdateMe();
    void RenderMe();

private:
    float acceleration = 0.0f;
    int16_t accelerationFrames = 0;
    float turnRate = 0.0f;
    int16_t explosionAnimation = 0;
    float explosionSize = 0.0f;
};
