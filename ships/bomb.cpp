/*
 * Runs one bomb from launch to explosion on top of the shared projectile base. An update ages the
 * bomb, moves it, tests it against ships and, if one of those steps ended it, starts the
 * explosion. Drawing puts up the sprite and, for a glowing bomb, a glow and periodic puffs. InitMe
 * has to come first, as it fills in both the base's flight values and the explosion's.
 */
#include "ships/bomb.h"

#include "engine/singleton.h"
#include "ships/explosionmanager.h"
#include "world/glowfx.h"

#include <cmath>

namespace {

constexpr int PUFF_EVERY = 6;
constexpr float PUFF_START_SCALE = 2.0f;
constexpr float PUFF_END_SCALE = 3.0f;
constexpr float PUFF_SPREAD = 90.0f;
constexpr float PUFF_DRIFT_SHARE = 0.05f;
constexpr float PUFF_DRIFT_FRAMES = 16.0f;
constexpr float PUFF_FRAMES = 16.0f;

}  // namespace

void Bomb::InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                  float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                  float inheritedVx, float inheritedVy, int explosionAnimation, int explosionFrames,
                  float explosionSize, bool glow, float glowRed, float glowGreen, float glowBlue, float glowAlpha,
                  float glowSize, int team, int shooter, bool fromCapitalShip)
{
    Launch(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
           angle, x, y, inheritedVx, inheritedVy, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team,
           shooter, fromCapitalShip);
    // Both values are narrowed to 16 bits, so they must not exceed 32767. A negative animation
    // means the bomb ends without an explosion.
    this->explosionAnimation = static_cast<int16_t>(explosionAnimation);
    this->explosionFrames = static_cast<int16_t>(explosionFrames);
    this->explosionSize = explosionSize;
    SetStep();
}

void Bomb::UpdateMe()
{
    if (!alive) {
        return;
    }

    Age();
    if (MoveAndRebound(dx, dy)) {
        SetStep();
        CountBounce();
    }
    HitsShip(true);
    // The bomb was alive on entry, so this is the update that ended it; the early return above
    // keeps the explosion from repeating.
    if (!alive && explosionAnimation >= 0) {
        Singleton<ExplosionManager>::Instance().AddExplosion(x, y, explosionSize, explosionFrames, explosionAnimation);
    }
}

void Bomb::RenderMe()
{
    if (!alive) {
        return;
    }
    DrawSprite();
    if (glow) {
        AddGlow(glowSize);
        // Lifetimes of 18 and 12 give a puff, 13 gives none. The test sits in drawing, so a second
        // draw at the same lifetime would add a second puff.
        if (lifetime % PUFF_EVERY == 0) {
            AddPuff();
        }
    }
}

// A puff drifts backwards from the bomb, growing as it fades.
void Bomb::AddPuff()
{
    const double turnX = math.RangedRandom(PUFF_SPREAD, -PUFF_SPREAD);
    const double turnY = math.RangedRandom(PUFF_SPREAD, -PUFF_SPREAD);
    // At speed 20 this is 20 * 0.05 = 1 unit a frame, or 16 units over 16 frames.
    const double drift = static_cast<double>(speed) * PUFF_DRIFT_SHARE * PUFF_DRIFT_FRAMES;
    // Forward is plus cosine in x and minus sine in y, so both signs are reversed here.
    const float endX = static_cast<float>(x - std::cos((angle + turnX) * DEGREES_TO_RADIANS) * drift);
    const float endY = static_cast<float>(y + std::sin((angle + turnY) * DEGREES_TO_RADIANS) * drift);
    const float startSize = static_cast<float>(static_cast<double>(size) * PUFF_START_SCALE);
    const float endSize = static_cast<float>(static_cast<double>(size) * PUFF_END_SCALE);
    Singleton<GlowFX>::Instance().AddGlow(x, y, startSize, glowAlpha, glowRed, glowGreen, glowBlue, endX, endY, endSize,
                                          0.0f, glowRed, glowGreen, glowBlue, PUFF_FRAMES);
}
