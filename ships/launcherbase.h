#pragma once

#include "engine/commonmath.h"
#include "ships/launcherrules.h"

// What the four launcher kinds hold alike: the fitting, the mount point,
// the cooldown, the pending angle and the catalogue values every shot
// carries. Each kind keeps its own extra values, firing and drawing.
class LauncherBase {
public:
    void SetPosition(float dx, float dy);
    void SetNextAngle(float angle) { nextAngle = angle; }
    void ResetCooldown() { cooldown = 0.0f; }
    void UnCreateMe() { created = false; }
    int GetType() const { return weaponNumber; }
    int GetWeaponNumber() const { return weaponNumber; }
    // The equipment-damage roll of a hit of strength `factor` (0 to 1): a
    // fitted launcher is knocked out and returns its damage when a draw from
    // 0 to (1 - factor) x range falls below its chance; otherwise 0.
    float ShipHit(float factor);
    bool GetDestroyed() const { return destroyed; }

protected:
    // Where a shot leaves the mount and the way it flies.
    struct Shot {
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
    };

    explicit LauncherBase(int kind) : kind(kind) {}

    // Fits catalogue row `number`; only capital-ship turrets of kinds with
    // `turretDelay` draw an extra delay.
    template <typename Row> void Fit(const Row& row, int number, int slot, bool fromCapitalShip, bool turretDelay);
    // Checks the firing rule, then aims from the mount, turned by the
    // override or else the heading, and pays; false changes nothing.
    bool TakeShot(float x, float y, float heading, float angleOverride, float& energy, Shot& shot);
    float Inherited(float velocity) const;
    void CoolDown();
    void GetRotatedPosition(float x, float y, float heading, float& outX, float& outY) const;
    void FiringNetcode(int shooter, float angle) const;

    // The frame's step reads these of every launcher: they lead the record.
    bool created = false;
    float cooldown = 0.0f;
    // Where the search for a free projectile starts; see LauncherRules::FreeEntry.
    size_t firstFree = 0;
    bool fromCapitalShip = false;
    // Set by ShipHit; play never reads it.
    bool destroyed = false;
    int weaponNumber = -1;
    float nextAngle = ANGLE_NONE;
    float extraDelay = 0.0f;
    float shipHitDamage = 0.0f;
    float mountDistance = 0.0f;
    float mountAngle = 0.0f;
    float cooldownPeriod = 0.0f;
    float shipHitChance = 0.0f;
    float shipHitRange = 0.0f;
    int lifetime = 0;
    int slot = 0;
    float hullDamageMin = 0.0f;
    float hullDamageMax = 0.0f;
    float energyDamageMin = 0.0f;
    float energyDamageMax = 0.0f;
    float size = 0.0f;
    float spread = 0.0f;
    int texture = 0;
    int bounces = 0;
    float energyCost = 0.0f;
    float speed = 0.0f;
    float velocityInheritance = 0.0f;
    bool glow = false;
    float glowRed = 0.0f;
    float glowGreen = 0.0f;
    float glowBlue = 0.0f;
    float glowAlpha = 0.0f;
    float glowSize = 0.0f;
    // Only random draws, which keep nothing between calls: one for all
    // launchers keeps each record small.
    static inline CommonMath math;

private:
    int kind = 0;
};

// Only a capital ship's slow turrets get an extra random delay.
constexpr float EXTRA_DELAY_FROM_COOLDOWN = 10.0f;
constexpr float EXTRA_DELAY_MAX = 6.0f;

template <typename Row>
void LauncherBase::Fit(const Row& row, int number, int slot, bool fromCapitalShip, bool turretDelay)
{
    this->fromCapitalShip = fromCapitalShip;
    extraDelay = 0.0f;
    nextAngle = ANGLE_NONE;
    if (turretDelay && fromCapitalShip && row.cooldown > EXTRA_DELAY_FROM_COOLDOWN) {
        extraDelay = math.RangedRandom(0.0f, EXTRA_DELAY_MAX);
    }
    weaponNumber = number;
    created = true;

    shipHitDamage = row.shipHitDamage;
    cooldownPeriod = row.cooldown;
    shipHitChance = row.shipHitChance;
    shipHitRange = row.shipHitRange;
    lifetime = row.lifetime;
    hullDamageMin = row.hullDamageMin;
    hullDamageMax = row.hullDamageMax;
    energyDamageMin = row.energyDamageMin;
    energyDamageMax = row.energyDamageMax;
    size = row.size;
    spread = row.spread;
    texture = row.texture;
    bounces = row.bounces;
    energyCost = row.energyCost;
    speed = row.speed;
    velocityInheritance = row.velocityInheritance;
    glow = row.glow;
    glowRed = row.glowRed;
    glowGreen = row.glowGreen;
    glowBlue = row.glowBlue;
    glowAlpha = row.glowAlpha;
    glowSize = row.glowSize;
    cooldown = 0.0f;

    this->slot = slot;
}
