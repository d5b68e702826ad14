#include "ships/mine.h"

#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/explosionmanager.h"

#include <cmath>

// A mine's own explosion frames are not kept: every mine shows the whole
// space explosion, and its row's animation only says whether there is one.
void Mine::InitMe(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                  float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                  float inheritedVx, float inheritedVy, float acceleration, int accelerationFrames, float turnRate,
                  int explosionAnimation, int, float explosionSize, bool glow, float glowRed, float glowGreen,
                  float glowBlue, float glowAlpha, float glowSize, int team, int shooter, bool fromCapitalShip)
{
    Launch(lifetime, size, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, speed, texture, bounces,
           angle, x, y, inheritedVx, inheritedVy, glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, team,
           shooter, fromCapitalShip);
    this->acceleration = acceleration;
    this->accelerationFrames = static_cast<int16_t>(accelerationFrames);
    this->turnRate = turnRate;
    this->explosionAnimation = static_cast<int16_t>(explosionAnimation);
    this->explosionSize = explosionSize;
}

// A mine works its step out of its heading every frame, so its path always turns.
void Mine::UpdateMe()
{
    if (!alive) {
        return;
    }

    Age();
    if (accelerationFrames > 0) {
        --accelerationFrames;
        speed = static_cast<float>(static_cast<double>(speed) + acceleration);
    }
    angle = static_cast<float>(static_cast<double>(angle) + turnRate);

    // The reflected heading takes effect with the next step's move.
    const double radians = angle * DEGREES_TO_RADIANS;
    if (MoveAndRebound(std::cos(radians) * speed, std::sin(radians) * speed)) {
        CountBounce();
    }
    HitsShip(true);
    if (!alive && explosionAnimation >= 0) {
        Singleton<ExplosionManager>::Instance().AddExplosion(x, y, explosionSize, EXPLOSION_FRAMES,
                                                             ANIM_SPACE_EXPLOSION);
    }
}

void Mine::RenderMe()
{
    if (!alive) {
        return;
    }
    DrawSprite();
    if (glow) {
        AddGlow(glowSize);
    }
}
