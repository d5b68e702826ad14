/*
 * Holds what launchers share: the mount, the check and payment for a shot, the cooldown and
 * equipment damage. A launcher calls TakeShot first, then sets its own cooldown and creates the
 * projectile.
 */
#include "ships/launcherbase.h"

#include "ships/shiphitroll.h"

void LauncherBase::SetPosition(float dx, float dy)
{
    // Stored as distance and angle, so the mount can be turned with the ship's heading.
    LauncherRules::MountFromOffset(dx, dy, mountDistance, mountAngle);
}

bool LauncherBase::TakeShot(float x, float y, float heading, float angleOverride, float& energy, Shot& shot)
{
    // A refusal leaves both the energy and `shot` unchanged.
    if (!LauncherRules::MayFire(created, cooldown, energy, energyCost)) {
        return false;
    }
    // The override turns the muzzle point only; ShotAngle still receives the heading.
    const float rotation = angleOverride == ANGLE_NONE ? heading : angleOverride;
    LauncherRules::MuzzlePoint(x, y, rotation, mountAngle, mountDistance, shot.x, shot.y);
    shot.angle = LauncherRules::ShotAngle(nextAngle, heading, spread, math);
    LauncherRules::PayFor(energy, energyCost);
    return true;
}

float LauncherBase::Inherited(float velocity) const
{
    return static_cast<float>(static_cast<double>(velocity) * velocityInheritance);
}

void LauncherBase::CoolDown()
{
    // The cooldown stands still while no row is fitted.
    if (created) {
        cooldown = LauncherRules::CooledDown(cooldown);
    }
}

void LauncherBase::GetRotatedPosition(float x, float y, float heading, float& outX, float& outY) const
{
    LauncherRules::MuzzlePoint(x, y, heading, mountAngle, mountDistance, outX, outY);
}

void LauncherBase::FiringNetcode(int shooter, float angle) const
{
    LauncherRules::RegisterShot(fromCapitalShip, shooter, angle, slot, weaponNumber, kind);
}

float LauncherBase::ShipHit(float factor)
{
    // An empty slot can neither be knocked out nor add damage.
    if (!created) {
        return 0.0f;
    }
    if (ShipHitKnocksOut(math, factor, shipHitRange, shipHitChance)) {
        destroyed = true;
        return shipHitDamage;
    }
    return 0.0f;
}
