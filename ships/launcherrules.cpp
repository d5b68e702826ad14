/*
 * Works out a launcher's shot in small static steps that keep no state of their own: energy and
 * pending angle are changed through references, the cooldown is passed in and returned. MayFire
 * has to hold before PayFor, which checks nothing itself, and CooledDown brings the cooldown to
 * the zero MayFire waits for. RegisterShot comes last and filters which shots reach the network.
 */
#include "ships/launcherrules.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "ships/projectilecontact.h"
#include "world/playerpool.h"

#include <algorithm>
#include <cmath>

void LauncherRules::MountFromOffset(float dx, float dy, float& distance, float& bearing)
{
    // A mount at the hull centre has no direction, so its bearing is fixed at 0 instead of being
    // asked of FindAngleTo.
    if (dx == 0.0f && dy == 0.0f) {
        distance = 0.0f;
        bearing = 0.0f;
        return;
    }
    const CommonMath math;
    bearing = math.FindAngleTo(0.0f, 0.0f, dx, dy);
    distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// The mount's bearing is simply added to the heading.
void LauncherRules::MuzzlePoint(float x, float y, float rotation, float mountBearing, float mountDistance, float& outX,
                                float& outY)
{
    // Heading 90 points towards smaller y, so the sine is subtracted: from (100, 100), rotation
    // 90, bearing 0 and distance 10 give (100, 90).
    const double radians = (static_cast<double>(rotation) + mountBearing) * DEGREES_TO_RADIANS;
    outX = static_cast<float>(x + std::cos(radians) * mountDistance);
    outY = static_cast<float>(y - std::sin(radians) * mountDistance);
}

bool LauncherRules::MayFire(bool created, float cooldown, float energy, float energyCost)
{
    // The exact test against zero works because CooledDown clamps: 2.5 becomes 1.5, 0.5, then 0.
    // Energy equal to the cost is not enough.
    return created && cooldown == 0.0f && energy > energyCost;
}

void LauncherRules::PayFor(float& energy, float energyCost)
{
    energy = static_cast<float>(static_cast<double>(energy) - energyCost);
}

float LauncherRules::ShotAngle(float& nextAngle, float heading, float spread, CommonMath& math)
{
    if (nextAngle != ANGLE_NONE) {
        const float angle = nextAngle;
        nextAngle = ANGLE_NONE;
        return angle;
    }
    return static_cast<float>(static_cast<double>(heading) + math.RangedRandom(-spread, spread));
}

float LauncherRules::CooledDown(float cooldown)
{
    return std::max(cooldown - 1.0f, 0.0f);
}

int LauncherRules::CatchUpSteps(int catchUpFrames)
{
    return std::clamp(catchUpFrames, 0, MAX_CATCH_UP_FRAMES);
}

void LauncherRules::RegisterShot(bool fromCapitalShip, int shooter, float angle, int slot, int weaponNumber, int kind)
{
    if (fromCapitalShip || !Singleton<GlobalGameData>::Instance().networkGame) {
        return;
    }
    const std::vector<PlayerPool::PlayerData>& players = *Singleton<PlayerPool>::Instance().GetPlayersPointer();
    if (shooter < 0 || shooter >= static_cast<int>(players.size())) {
        return;
    }
    if (players[shooter].isRemote || players[shooter].isBot) {
        return;
    }
    Singleton<NetworkingInterfaceLayer>::Instance().RegisterGun(angle, slot, weaponNumber, kind);
}
