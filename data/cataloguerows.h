#pragma once

#include <string>

#include "data/shoptext.h"

// Row types and copying shared by the catalogue tables. A weapon table is
// split into identity, flight and look rows so that each row fits a line.

// Identity and cost of a bomb, missile or mine.
struct WeaponIdentity {
    const char* name;
    int price;
    float energyCost;
    float cooldown;
    int texture;
};

// Flight and damage of a missile or mine, which may speed up and turn after launch.
struct PoweredFlight {
    int lifetime;
    float size;
    float speed;
    float acceleration;
    int accelerationFrames;
    float turnRate;
    float velocityInheritance;
    float spread;
    int bounces;
    float hullDamageMin;
    float hullDamageMax;
    float energyDamageMin;
    float energyDamageMax;
};

// Explosion, glow and the destruction test of a bomb, missile or mine.
struct ExplodingLook {
    int explosionAnimation;
    int explosionFrames;
    float explosionSize;
    bool glow;
    float glowRed;
    float glowGreen;
    float glowBlue;
    float glowAlpha;
    float glowSize;
    float shipHitDamage;
    float shipHitChance;
    float shipHitRange;
};

// The ShipHit test may knock a weapon, energy store or power plant out when the ship is hit.
template <typename Info, typename Row>
void CopyDestructionTest(Info& item, const Row& row)
{
    item.shipHitDamage = row.shipHitDamage;
    item.shipHitChance = row.shipHitChance;
    item.shipHitRange = row.shipHitRange;
}

// The columns all four weapon tables have, whichever row types hold them.
template <typename Info, typename Identity, typename Flight, typename Look>
void CopyWeaponColumns(Info& weapon, const Identity& identity, const Flight& flight, const Look& look)
{
    weapon.name = identity.name;
    weapon.price = identity.price;
    weapon.energyCost = identity.energyCost;
    weapon.cooldown = identity.cooldown;
    weapon.texture = identity.texture;

    weapon.lifetime = flight.lifetime;
    weapon.size = flight.size;
    weapon.speed = flight.speed;
    weapon.velocityInheritance = flight.velocityInheritance;
    weapon.spread = flight.spread;
    weapon.bounces = flight.bounces;
    weapon.hullDamageMin = flight.hullDamageMin;
    weapon.hullDamageMax = flight.hullDamageMax;
    weapon.energyDamageMin = flight.energyDamageMin;
    weapon.energyDamageMax = flight.energyDamageMax;

    weapon.glow = look.glow;
    weapon.glowRed = look.glowRed;
    weapon.glowGreen = look.glowGreen;
    weapon.glowBlue = look.glowBlue;
    weapon.glowAlpha = look.glowAlpha;
    weapon.glowSize = look.glowSize;
    CopyDestructionTest(weapon, look);
}

template <typename Info>
void CopyExplosion(Info& weapon, const ExplodingLook& look)
{
    weapon.explosionAnimation = look.explosionAnimation;
    weapon.explosionFrames = look.explosionFrames;
    weapon.explosionSize = look.explosionSize;
}

template <typename Info>
void CopyPoweredFlight(Info& weapon, const PoweredFlight& flight)
{
    weapon.acceleration = flight.acceleration;
    weapon.accelerationFrames = flight.accelerationFrames;
    weapon.turnRate = flight.turnRate;
}

// lastDescription carries the description on to the rows whose own is null.
template <typename Info>
void CopyShopText(Info& item, const ShopText& text, std::string& lastDescription)
{
    item.hoverText = text.hoverText;
    if (text.description != nullptr) {
        lastDescription = text.description;
    }
    item.description = lastDescription;
}
