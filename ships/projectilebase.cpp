/*
 * Carries the flight state of a pooled projectile and the steps its kinds build their frame from.
 * Launch fills an entry, then a kind's update calls Age, MoveAndRebound and HitsShip in that
 * order. Ageing, bounce counting and ship hits end the flight by clearing `alive`, which also
 * frees the entry for reuse, so a kind looks at that flag after the last step to handle the death.
 */
#include "ships/projectilebase.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "world/glowmanager.h"

#include <cmath>

void ProjectileBase::Launch(int lifetime, float size, float hullDamageMin, float hullDamageMax, float energyDamageMin,
                            float energyDamageMax, float speed, int texture, int bounces, float angle, float x, float y,
                            float inheritedVx, float inheritedVy, bool glow, float glowRed, float glowGreen,
                            float glowBlue, float glowAlpha, float glowSize, int team, int shooter,
                            bool fromCapitalShip)
{
    // The entry may have belonged to an earlier projectile, so its old values are overwritten.
    // Counts and indices are narrowed to 16 bits and must fit that range.
    this->lifetime = static_cast<int16_t>(lifetime);
    this->size = size;
    this->hullDamageMin = hullDamageMin;
    this->hullDamageMax = hullDamageMax;
    this->energyDamageMin = energyDamageMin;
    this->energyDamageMax = energyDamageMax;
    this->speed = speed;
    this->texture = static_cast<int16_t>(texture);
    this->bounces = static_cast<int16_t>(bounces);
    this->angle = angle;
    this->x = x;
    this->y = y;
    this->inheritedVx = inheritedVx;
    this->inheritedVy = inheritedVy;
    this->glow = glow;
    this->glowRed = glowRed;
    this->glowGreen = glowGreen;
    this->glowBlue = glowBlue;
    this->glowAlpha = glowAlpha;
    this->glowSize = glowSize;
    this->team = static_cast<int16_t>(team);
    this->shooter = static_cast<int16_t>(shooter);
    this->fromCapitalShip = fromCapitalShip;
    alive = true;
}

void ProjectileBase::Age()
{
    // Counted before the move: a lifetime of 3 ends in the third update, and 0 or 1 in the first.
    --lifetime;
    if (lifetime <= 0) {
        alive = false;
    }
}

void ProjectileBase::SetStep()
{
    const double radians = angle * DEGREES_TO_RADIANS;
    dx = static_cast<float>(std::cos(radians) * speed);
    // Holds the upward part as positive; MoveAndRebound subtracts it because y grows downward.
    dy = static_cast<float>(std::sin(radians) * speed);
}

bool ProjectileBase::MoveAndRebound(double stepX, double stepY)
{
    const float lastX = x;
    const float lastY = y;
    x = static_cast<float>(static_cast<double>(x) + stepX + inheritedVx);
    y = static_cast<float>(static_cast<double>(y) - stepY + inheritedVy);
    if (!ProjectileContact::TouchesWall(x, y, size)) {
        return false;
    }
    // Steps back out of the wall before the heading is reflected, so the projectile gains no
    // ground in a frame with a rebound.
    x = lastX;
    y = lastY;
    ProjectileContact::Rebound(x, y, size, angle, inheritedVx, inheritedVy);
    return true;
}

void ProjectileBase::CountBounce()
{
    // A count of 2 survives two rebounds and dies at the third contact; 0 dies at the first.
    --bounces;
    if (bounces < 0) {
        alive = false;
    }
}

bool ProjectileBase::HitsShip(bool capitalShipsEvenWhenDead)
{
    bool hit = false;
    if (alive && ProjectileContact::HitShips(x, y, size, Warhead())) {
        alive = false;
        hit = true;
    }
    // With the flag set, this test also runs for a projectile that has just aged out, met a wall
    // or struck a ship above, so one projectile can hit both a ship and a capital ship in the same
    // frame.
    if ((alive || capitalShipsEvenWhenDead) && ProjectileContact::HitCapitalShips(x, y, size, Warhead())) {
        alive = false;
        hit = true;
    }
    return hit;
}

void ProjectileBase::DrawSprite()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(texture);
    graphics.DrawQuad(x, y, size, size, HEADING_TO_ROTATION - angle);
}

void ProjectileBase::AddGlow(float shownSize) const
{
    Singleton<GlowManager>::Instance().AddGlow(x, y, shownSize, glowAlpha, glowRed, glowGreen, glowBlue, 0);
}

ProjectileContact::Warhead ProjectileBase::Warhead() const
{
    return {hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax, team, shooter, fromCapitalShip};
}
