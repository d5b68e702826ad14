#include "ships/projectilecontact.h"

#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "world/capitalshippool.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <cmath>
#include <vector>

namespace {

constexpr float HEADING_FROM_BEARING = 450.0f;

struct DamagePair {
    float energy = 0.0f;
    float hull = 0.0f;
};

// Hull first, then energy, as the random sequence of every machine expects.
DamagePair DrawDamage(const ProjectileContact::Warhead& warhead)
{
    CommonMath math;
    DamagePair pair;
    pair.hull = math.RangedRandom(warhead.hullDamageMin, warhead.hullDamageMax);
    pair.energy = math.RangedRandom(warhead.energyDamageMin, warhead.energyDamageMax);
    return pair;
}

// Only the machine that decides hits draws damage: single player decides
// locally, the host decides for everyone and tells the clients, and a
// client waits for the host's word.
void DamageShip(int victim, const ProjectileContact::Warhead& warhead)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (data.networkGame && !data.isHost) {
        return;
    }
    const DamagePair pair = DrawDamage(warhead);
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    if (data.networkGame) {
        const std::vector<PlayerPool::PlayerData>& players = *pool.GetPlayersPointer();
        Singleton<NetworkingInterfaceLayer>::Instance().SendDamage(players[victim].guid, players[warhead.shooter].guid,
                                                                   pair.energy, pair.hull);
    }
    pool.DamagePlayer(victim, pair.energy, pair.hull, warhead.shooter, warhead.fromCapitalShip);
}

}  // namespace

bool ProjectileContact::TouchesWall(float x, float y, float size)
{
    return Singleton<World>::Instance().RectangleVSWorld(x, y, size, size);
}

void ProjectileContact::Rebound(float x, float y, float size, float& angle, float& inheritedVx, float& inheritedVy)
{
    World& world = Singleton<World>::Instance();
    world.RectangleCollision(x, y, size, size, angle);

    if (inheritedVx == 0.0f && inheritedVy == 0.0f) {
        return;
    }
    CommonMath math;
    const double length = std::hypot(static_cast<double>(inheritedVx), static_cast<double>(inheritedVy));
    float heading = HEADING_FROM_BEARING - math.FindAngleTo(0.0f, 0.0f, inheritedVx, inheritedVy);
    world.RectangleCollision(x, y, size, size, heading);
    inheritedVx = static_cast<float>(std::cos(heading * DEGREES_TO_RADIANS) * length);
    inheritedVy = static_cast<float>(-std::sin(heading * DEGREES_TO_RADIANS) * length);
}

bool ProjectileContact::HitShips(float x, float y, float size, const Warhead& warhead)
{
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    const std::vector<PlayerPool::PlayerData>& players = *pool.GetPlayersPointer();
    // Kept between calls so that the frame's many hit tests allocate nothing.
    static std::vector<int> nearby;
    nearby.clear();
    pool.GatherNearbyPlayers(x, y, nearby);
    // Most projectiles have no ship near them.
    if (nearby.empty()) {
        return false;
    }

    const CommonMath math;
    const float half = size / 2;
    for (const int p : nearby) {
        const PlayerPool::PlayerData& ship = players[p];
        if (ship.team == warhead.team || !ship.alive) {
            continue;
        }
        if (math.RectRect(y - half, y + half, x - half, x + half, ship.y - ship.height / 2, ship.y + ship.height / 2,
                          ship.x - ship.width / 2, ship.x + ship.width / 2)) {
            DamageShip(p, warhead);
            return true;
        }
    }
    return false;
}

bool ProjectileContact::HitCapitalShips(float x, float y, float size, const Warhead& warhead)
{
    CapitalShipPool& pool = Singleton<CapitalShipPool>::Instance();
    const std::vector<CapitalShipPool::PlayerData>& ships = *pool.GetPlayersPointer();
    // The matches the game sets up hold no capital ship: most calls end here.
    if (ships.empty()) {
        return false;
    }
    CommonMath math;
    bool hit = false;
    // Every capital ship the square overlaps takes its own hit.
    for (size_t index = 0; index < ships.size(); ++index) {
        const CapitalShipPool::PlayerData& ship = ships[index];
        if (ship.team == warhead.team || !ship.alive) {
            continue;
        }
        if (math.AngleRotatedQuadRectangle(ship.x, ship.y, ship.width, ship.height, ship.heading, x, y, size, size)) {
            // Every machine books capital-ship damage itself.
            const DamagePair pair = DrawDamage(warhead);
            pool.DamagePlayer(static_cast<int>(index), pair.energy, pair.hull, warhead.shooter,
                              warhead.fromCapitalShip);
            hit = true;
        }
    }
    return hit;
}
