#pragma once

#include "engine/commonmath.h"
#include "ships/projectilecontact.h"

#include <cstdint>

// What the four projectile kinds hold and do alike: the values every shot
// carries, ageing, the move with its wall rebound, the hit tests and the
// sprite. Each kind keeps its own frame step, wall rule and death.
class ProjectileBase {
public:
    bool GetAlive() const { return alive; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetAngle() const { return angle; }

protected:
    void Launch(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                float inheritedVx, float inheritedVy, bool glow, float glowRed, float glowGreen, float glowBlue,
                float glowAlpha, float glowSize, int team, int shooter, bool fromCapitalShip);
    // Counts one frame of life; an expired projectile still finishes its step.
    void Age();
    void SetStep();
    // Moves by the step plus the inherited velocity; on a wall it goes back,
    // and the heading and inherited velocity reflect. True on a wall.
    bool MoveAndRebound(double stepX, double stepY);
    // Uses up one bounce; the projectile dies when none is left.
    void CountBounce();
    // True when the projectile hits a ship or a capital ship; it dies then.
    // Ships count only while it is alive, capital ships too unless
    // `capitalShipsEvenWhenDead`: a bomb, missile or mine that died earlier
    // in the step still meets every capital hull it overlaps.
    bool HitsShip(bool capitalShipsEvenWhenDead);
    void DrawSprite();
    void AddGlow(float shownSize) const;

    // What every frame's step reads comes first, so a living projectile's
    // step touches one cache line; the glow and sprite values follow.
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float inheritedVx = 0.0f;
    float inheritedVy = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    float size = 0.0f;
    int16_t lifetime = 0;
    int16_t bounces = 0;
    int16_t team = 0;
    int16_t shooter = 0;
    bool alive = false;
    bool glow = false;
    bool fromCapitalShip = false;
    float hullDamageMin = 0.0f;
    float hullDamageMax = 0.0f;
    float energyDamageMin = 0.0f;
    float energyDamageMax = 0.0f;
    int16_t texture = 0;
    float glowRed = 0.0f;
    float glowGreen = 0.0f;
    float glowBlue = 0.0f;
    float glowAlpha = 0.0f;
    float glowSize = 0.0f;
    // Only random draws, which keep nothing between calls: one for all
    // projectiles keeps each record small.
    static inline CommonMath math;

private:
    ProjectileContact::Warhead Warhead() const;
};

// Headings count anticlockwise from +x; sprites turn clockwise from up.
constexpr float HEADING_TO_ROTATION = 450.0f;
