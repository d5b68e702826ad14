/*
 * Works out which keys a computer pilot holds. Both pilots clear aiKeys, look for the nearest
 * enemy through FindTarget, set thrust and weapons by its distance and turn towards a wanted
 * heading; the formation pilot flies to its place in the formation when no enemy ship is close.
 * The result stays in aiKeys, and a return before any key is set leaves them all released.
 */
#include "ships/spaceshipcontrol.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "ships/projectilecontact.h"
#include "world/formationdata.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float FULL_TURN = 360.0f;

float Distance(float x1, float y1, float x2, float y2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Corrects by one turn at most, so it serves values from -360 to 720; 450 becomes 90.
float IntoFullTurn(float heading)
{
    if (heading < 0.0f) {
        heading += FULL_TURN;
    }
    if (heading > FULL_TURN) {
        heading -= FULL_TURN;
    }
    return heading;
}

}  // namespace

bool SpaceShipControl::FindTarget(int index, int team, float x, float y, bool withCapitalShips, float& targetX,
                                  float& targetY, float& distance) const
{
    distance = NO_TARGET_DISTANCE;
    bool found = false;
    auto consider = [&](float otherX, float otherY) {
        const float d = Distance(x, y, otherX, otherY);
        if (d < distance) {
            distance = d;
            targetX = otherX;
            targetY = otherY;
            found = true;
        }
    };
    // Ships are considered before capital ships, so a ship wins at equal distance. With nothing
    // found, targetX and targetY stay untouched.
    for (int i = 0; i < static_cast<int>(players->size()); ++i) {
        const PlayerPool::PlayerData& other = (*players)[i];
        if (other.team != team && i != index && other.alive) {
            consider(other.x, other.y);
        }
    }
    if (withCapitalShips && capitalShips != nullptr) {
        for (const CapitalShipPool::PlayerData& capital : *capitalShips) {
            if (capital.team != team && capital.alive) {
                consider(capital.x, capital.y);
            }
        }
    }
    return found;
}

// A pilot only holds keys: whether a shot really leaves is the launchers' call.
void SpaceShipControl::HoldFightKeys(float distance)
{
    // With an engagement range of 300, a target at 250 means backing off with every weapon held,
    // at 1000 closing in without mines, and at 2000 closing in with missiles and bombs only.
    aiKeys[KEY_FORWARDS] = distance >= engagementRange;
    aiKeys[KEY_BACKWARDS] = distance < engagementRange;
    aiKeys[KEY_FORWARD_GUNS] = distance < GUN_RANGE;
    aiKeys[KEY_MISSILES] = distance < MISSLE_RANGE;
    aiKeys[KEY_MINES] = distance < engagementRange;
    aiKeys[KEY_ENERGY_BOMBS] = true;
}

void SpaceShipControl::SeekNearestEnemy(int index, int team, float x, float y, float heading)
{
    std::fill(std::begin(aiKeys), std::end(aiKeys), false);
    float targetX = 0.0f;
    float targetY = 0.0f;
    float distance = 0.0f;
    if (players == nullptr || !FindTarget(index, team, x, y, true, targetX, targetY, distance)) {
        return;
    }
    HoldFightKeys(distance);

    // Subtracting from 450 gives a heading where 0 points along +x and 90 towards smaller y, which
    // is why the probe below subtracts its sine.
    float wanted = 450.0f - math.FindAngleTo(x, y, targetX, targetY);
    // The probe lies one hull width ahead along the way to the target.
    if (index >= 0 && index < static_cast<int>(players->size())) {
        const PlayerPool::PlayerData& own = (*players)[index];
        const double radians = wanted * DEGREES_TO_RADIANS;
        const float probeX = static_cast<float>(x + std::cos(radians) * own.width);
        const float probeY = static_cast<float>(y - std::sin(radians) * own.width);
        if (Singleton<World>::Instance().RectangleVSWorld(probeX, probeY, own.width, own.height)) {
            wanted += WALL_TURN_AWAY;
        }
    }
    // Turning away from a wall can pass a full turn: 300 + 225 = 525 becomes 165. TurnTowards
    // needs 0 to 360.
    while (wanted < 0.0f) {
        wanted += FULL_TURN;
    }
    while (wanted > FULL_TURN) {
        wanted -= FULL_TURN;
    }
    TurnTowards(wanted, heading, aiKeys[KEY_TURN_LEFT], aiKeys[KEY_TURN_RIGHT]);
}

void SpaceShipControl::SeekFormation(float x, float y, float heading)
{
    std::fill(std::begin(aiKeys), std::end(aiKeys), false);
    if (players == nullptr || playerIndex < 0 || playerIndex >= static_cast<int>(players->size())) {
        return;
    }
    const int team = (*players)[playerIndex].team;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float distance = 0.0f;
    // Fighting goes before formation, but only against ships nearer than 4768; capital ships are
    // left out by the false argument.
    if (FindTarget(playerIndex, team, x, y, false, targetX, targetY, distance) && distance < WINGMAN_FIGHT_RANGE) {
        HoldFightKeys(distance);
        const float wanted = IntoFullTurn(450.0f - math.FindAngleTo(x, y, targetX, targetY));
        TurnTowards(wanted, heading, aiKeys[KEY_TURN_LEFT], aiKeys[KEY_TURN_RIGHT]);
        return;
    }

    const FormationData::FormationTarget place = Singleton<FormationData>::Instance().GetFormationData(formationSlot);
    // No leader: nowhere to fly.
    if (std::isnan(place.x)) {
        return;
    }
    aiKeys[KEY_FORWARDS] = true;
    const float toPlace = Distance(x, y, place.x, place.y);
    const float mismatch = std::fabs(place.vx) + std::fabs(place.vy);
    const bool near = toPlace < FORMATION_NEAR;

    float wanted = 450.0f - math.FindAngleTo(x, y, place.x, place.y);
    // Near its place the wingman steers along (vx, vy) until the mismatch is small, then takes the
    // place's heading. With 3 and -2 the mismatch is 5, so it steers along (3, -2); with 0.4 and
    // 0.3 it is 0.7, so it only lines up. At exactly 1 it keeps aiming for the place.
    if (near && mismatch > FORMATION_MATCHED) {
        wanted = 450.0f - math.FindAngleTo(0.0f, 0.0f, place.vx, place.vy);
    }
    if (near && mismatch < FORMATION_MATCHED) {
        wanted = place.heading;
    }
    const float apart = TurnTowards(IntoFullTurn(wanted), heading, aiKeys[KEY_TURN_LEFT], aiKeys[KEY_TURN_RIGHT]);
    // A matched wingman near its place only turns; any wingman thrusts only when facing its way.
    if ((near && mismatch < FORMATION_MATCHED) || apart > DEAD_ZONE) {
        aiKeys[KEY_FORWARDS] = false;
        aiKeys[KEY_BACKWARDS] = false;
    }
}
