/*
 * Runs one bullet from launch to its closing sparks on top of the shared projectile base. An
 * update ages the bullet, moves it, handles a rebound and tests it against ships, in that order. A
 * glowing bullet that ends in that update scatters sparks through the shared GlowFX. Drawing
 * stretches the sprite and its glow by the length scale set in InitMe.
 */
#include "ships/bullet.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "world/glowfx.h"

#include <cmath>

namespace {

constexpr float SPARK_SPEED_STEP = 9.0f;
constexpr float SPARK_SCATTER = 32.0f;
constexpr float SPARK_START_SIZE_MIN = 12.0f;
constexpr float SPARK_START_SIZE_MAX = 56.0f;
constexpr float SPARK_START_ALPHA = 0.4f;
constexpr float SPARK_END_SIZE_MIN = 10.0f;
constexpr float SPARK_END_SIZE_MAX = 48.0f;
constexpr float SPARK_END_ALPHA_SHARE = 0.25f;
constexpr float SPARK_DRIFT_SHARE = 0.25f;
constexpr float SPARK_SPEED_SHARE = 10.0f;
constexpr float SPARK_REACH_MIN = 16.0f;
constexpr float SPARK_REACH_MAX = 24.0f;

}  // namespace

void Bullet::InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                    float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                    bool glow, float glowRed, float glowGreen, float glowBlue, float glowAlpha, float glowSize,
                    int team, int shooter, float lengthScale, float inheritedVx, float inheritedVy,
                    bool fromCapitalShip)
{
    Launch(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
           angle, x, y, inheritedVx, inheritedVy, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team,
           shooter, fromCapitalShip);
    // Private to this class and read only by drawing, so a longer bullet looks longer without the
    // base's hit test knowing of it.
    this->lengthScale = lengthScale;
    SetStep();
}

void Bullet::UpdateMe()
{
    if (!alive) {
        return;
    }

    // An expired bullet still makes its last move, but hits nothing.
    Age();
    if (MoveAndRebound(dx, dy)) {
        SetStep();
        CountBounce();
    }
    HitsShip(false);
    // A bullet already dead returned at the top, so the sparks are thrown once, in the update that
    // ended it.
    if (!alive && glow) {
        ThrowSparks();
    }
}

void Bullet::RenderMe()
{
    if (!alive) {
        return;
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(texture);
    // Only the second side is stretched: size 10 with scale 3 draws a quad of 10 by 30.
    graphics.DrawQuadFading(x, y, size, static_cast<float>(static_cast<double>(size) * lengthScale),
                            HEADING_TO_ROTATION - angle);
    if (glow) {
        AddGlow(static_cast<float>(static_cast<double>(glowSize) * lengthScale));
    }
}

// Sparks drift on along the bullet's last direction, more for faster bullets.
void Bullet::ThrowSparks()
{
    const double radians = angle * DEGREES_TO_RADIANS;
    // Kept as a fraction, so the loop rounds up: speed 20 gives 2.2 and three sparks, speed 18
    // exactly two, speed 0 none.
    const double sparks = static_cast<double>(speed) / SPARK_SPEED_STEP;
    // The range serves twice, as a factor of the drift and as the spark's frame count. Speed 20
    // gives 2 + 16 = 18 up to 2 + 24 = 26.
    const float reachMin = static_cast<float>(static_cast<double>(speed) / SPARK_SPEED_SHARE + SPARK_REACH_MIN);
    const float reachMax = static_cast<float>(static_cast<double>(speed) / SPARK_SPEED_SHARE + SPARK_REACH_MAX);
    GlowFX& glows = Singleton<GlowFX>::Instance();
    for (int k = 0; k < sparks; ++k) {
        const float startX =
            static_cast<float>(static_cast<double>(x) + math.RangedRandom(-SPARK_SCATTER, SPARK_SCATTER));
        const float startY =
            static_cast<float>(static_cast<double>(y) + math.RangedRandom(-SPARK_SCATTER, SPARK_SCATTER));
        const float startSize = math.RangedRandom(SPARK_START_SIZE_MIN, SPARK_START_SIZE_MAX);
        const double reachX = math.RangedRandom(reachMin, reachMax);
        const double reachY = math.RangedRandom(reachMin, reachMax);
        // Speed enters again here: at speed 20, heading 0 and reach 20 the spark drifts 20 * 20 *
        // 0.25 = 100 units in x.
        const float endX = static_cast<float>(startX + reachX * speed * std::cos(radians) * SPARK_DRIFT_SHARE);
        const float endY = static_cast<float>(startY - reachY * speed * std::sin(radians) * SPARK_DRIFT_SHARE);
        const float endSize = math.RangedRandom(SPARK_END_SIZE_MIN, SPARK_END_SIZE_MAX);
        // Drawn separately from the reach, so sparks that travel equally far can still differ in
        // pace.
        const float frames = math.RangedRandom(reachMin, reachMax);
        // Sparks start at a fixed alpha but end at a quarter of the bullet's own: a glowAlpha of
        // 0.8 ends at 0.2.
        glows.AddGlow(startX, startY, startSize, SPARK_START_ALPHA, glowRed, glowGreen, glowBlue, endX, endY, endSize,
                      static_cast<float>(static_cast<double>(glowAlpha) * SPARK_END_ALPHA_SHARE), glowRed, glowGreen,
                      glowBlue, frames);
    }
}
