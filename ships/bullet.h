#pragma once

#include "ships/projectilebase.h"

// A forward gun's shot: flies straight, rebounds from walls while it has
// bounces left, and throws sparks at its death when it glows.
class Bullet : public ProjectileBase {
public:
    void InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y, bool glow,
                float glowRed, float glowGreen, float glowBlue, float glowAlpha, float glowSize, int team, int shooter,
                float lengthScale, float inheritedVx, float inheritedVy, bool fromCapitalShip);
    void UpdateMe();
    void RenderMe();

private:
    void ThrowSparks();

    float lengthScale = 0.0f;
};
