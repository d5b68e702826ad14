/*
 * Flies a missile from launch to death and draws it with either a trail or a glow. InitMe sets the
 * first step, and UpdateMe then ages, accelerates, turns, moves and tests for hits in that order.
 * The death is handled once at the end of UpdateMe, whatever caused it: explosion first, then the
 * sub-munitions go to the shared AdditionalShellPool, from which a launcher fires them as new
 * missiles.
 */
#include "ships/missle.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/additionalshellpool.h"
#include "ships/explosionmanager.h"
#include "world/glowmanager.h"

#include <cmath>
#include <utility>

namespace {

constexpr float TRAIL_LENGTH_DIVISOR = 95.0f;
constexpr float TRAIL_OFFSET_DIVISOR = 4.0f;
constexpr float TRAIL_WIDTH_SCALE = 4.0f;
constexpr float FLAME_SIZE_MIN = 40.0f;
constexpr float FLAME_SIZE_MAX = 64.0f;
constexpr float FLAME_SCALE_SIZE = 64.0f;
constexpr float FLAME_ALPHA = 0.8f;
constexpr float FLAME_RED = 1.0f;
constexpr float FLAME_GREEN = 0.2f;
constexpr float FLAME_BLUE = 0.0f;

}  // namespace

void Missle::InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                    float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                    float inheritedVx, float inheritedVy, float acceleration, int accelerationFrames,
                    int explosionAnimation, int explosionFrames, float explosionSize, bool glow, float glowRed,
                    float glowGreen, float glowBlue, float glowAlpha, float glowSize, int team, int shooter,
                    float turnRate, std::vector<GlobalGameData::PostDeathShell> postDeathShells, bool fromCapitalShip)
{
    Launch(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
           angle, x, y, inheritedVx, inheritedVy, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team,
           shooter, fromCapitalShip);
    this->acceleration = acceleration;
    this->accelerationFrames = static_cast<int16_t>(accelerationFrames);
    this->explosionAnimation = static_cast<int16_t>(explosionAnimation);
    this->explosionFrames = static_cast<int16_t>(explosionFrames);
    this->explosionSize = explosionSize;
    this->turnRate = turnRate;
    // The list arrives by value, so moving it here takes this missile's own copy and leaves the
    // launcher's list whole for later shots.
    this->postDeathShells = std::move(postDeathShells);
    // Launch does not touch dx and dy, and UpdateMe recomputes them only while accelerating or
    // after a rebound. Without this call a reused entry without acceleration would fly with its
    // predecessor's step.
    SetStep();
}

void Missle::UpdateMe()
{
    if (!alive) {
        return;
    }

    Age();
    // The path follows the turning only while the missile accelerates; after
    // that only the sprite turns.
    if (accelerationFrames > 0) {
        --accelerationFrames;
        speed = static_cast<float>(static_cast<double>(speed) + acceleration);
        SetStep();
    }
    // Turned after SetStep, so the new heading reaches the path one frame later at the earliest.
    angle = static_cast<float>(static_cast<double>(angle) + turnRate);

    if (MoveAndRebound(dx, dy)) {
        // The rebound changed the heading, so the stored step has to be rebuilt even when
        // acceleration is over.
        SetStep();
        // Only a negative count lets a missile rebound.
        const int16_t before = bounces;
        // The count is tested as it stood before the decrement: 0 or 3 both end the missile at
        // this wall, while -1 becomes -2 and it flies on.
        --bounces;
        if (before >= 0) {
            alive = false;
        }
    }

    // Runs even after death by age or wall, because capital ships are still tested then. Such a
    // late hit also clears the list, so ReleaseShells below has nothing to release.
    if (HitsShip(true)) {
        postDeathShells.clear();
    }
    if (alive) {
        return;
    }

    // A negative animation number means the missile ends without an explosion.
    if (explosionAnimation >= 0) {
        Singleton<ExplosionManager>::Instance().AddExplosion(x, y, explosionSize, explosionFrames, explosionAnimation);
    }
    ReleaseShells();
}

// A streak behind the missile that grows with its speed, and an orange flame.
void Missle::RenderTrail()
{
    if (!alive || glow) {
        return;
    }
    const double radians = angle * DEGREES_TO_RADIANS;
    // Speed 19 and size 50 give a length of 10, drawn 32.5 behind the centre (12.5 + 20) and 40
    // across.
    const double length = static_cast<double>(speed) * size / TRAIL_LENGTH_DIVISOR;
    const double back = size / TRAIL_OFFSET_DIVISOR + 2 * length;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(TEX_ENGINE_TRAIL);
    graphics.DrawQuadFading(static_cast<float>(x - std::cos(radians) * back),
                            static_cast<float>(y + std::sin(radians) * back), static_cast<float>(length),
                            static_cast<float>(TRAIL_WIDTH_SCALE * length), HEADING_TO_ROTATION - angle);

    double flame = math.RangedRandom(FLAME_SIZE_MIN, FLAME_SIZE_MAX);
    // Larger missiles scale the flame up: size 128 doubles the draw to between 80 and 128. At size
    // 64 the factor is 1, so there is no jump at the limit.
    if (size > FLAME_SCALE_SIZE) {
        flame = flame * size / FLAME_SCALE_SIZE;
    }
    const double half = size / 2.0;
    Singleton<GlowManager>::Instance().AddGlow(
        static_cast<float>(x - std::cos(radians) * half), static_cast<float>(y + std::sin(radians) * half),
        static_cast<float>(flame), FLAME_ALPHA, FLAME_RED, FLAME_GREEN, FLAME_BLUE, 0);
}

void Missle::RenderMe()
{
    if (!alive) {
        return;
    }
    DrawSprite();
    if (glow) {
        AddGlow(glowSize);
    }
}

void Missle::ReleaseShells()
{
    AdditionalShellPool& pool = Singleton<AdditionalShellPool>::Instance();
    // The list is not cleared here. It goes out once because UpdateMe returns early for a dead
    // missile, and the next InitMe replaces it.
    for (GlobalGameData::PostDeathShell& shell : postDeathShells) {
        shell.consumed = false;
        shell.x = x;
        shell.y = y;
        shell.parentAngle = angle;
        // The shooter is the key by which FireAdditionalShells asks the pool for these records.
        shell.owner = shooter;
        pool.AddShell(shell);
    }
}
