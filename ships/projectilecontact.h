#pragma once

// Degrees to radians for headings; pi is taken to double precision.
constexpr double DEGREES_TO_RADIANS = 3.141592653589793 / 180.0;

// What the four projectile kinds share: the wall test and rebound, the hit
// tests against ships and capital ships, and where the damage of a hit goes.
class ProjectileContact {
public:
    // What a hit hands on: the damage ranges and who fired.
    struct Warhead {
        float hullDamageMin = 0.0f;
        float hullDamageMax = 0.0f;
        float energyDamageMin = 0.0f;
        float energyDamageMax = 0.0f;
        int team = 0;
        int shooter = 0;
        bool fromCapitalShip = false;
    };

    // True when the square of this side at (x, y) touches a wall; the map
    // remembers that wall for Rebound.
    static bool TouchesWall(float x, float y, float size);
    // Reflects the heading and then the inherited velocity off the wall the
    // last TouchesWall found; the velocity keeps its length.
    static void Rebound(float x, float y, float size, float& angle, float& inheritedVx, float& inheritedVy);

    // The first living ship of another team listed around (x, y) whose
    // unrotated box meets the square takes the hit; true when one did.
    static bool HitShips(float x, float y, float size, const Warhead& warhead);
    // Every living capital ship of another team whose rotated hull meets the
    // square takes a hit; true when at least one did.
    static bool HitCapitalShips(float x, float y, float size, const Warhead& warhead);
};
