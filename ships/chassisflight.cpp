/*
 * Moves a ship by one frame and handles its contact with the map. Fly turns, thrusts, limits the
 * speed, moves and then tests the new place; InverseFly takes the step with thrust and movement
 * reversed and without the limit. On contact both return to the place before the step and let
 * BounceOffWall replace the velocity. Position, heading and velocity belong to the caller and are
 * changed through references, while the engine and the hull width supply the rates.
 */
#include "ships/chassis.h"

#include "engine/singleton.h"
#include "ships/projectilecontact.h"
#include "world/world.h"

#include <cmath>

namespace {

// This is 1/128, so a hull 128 wide has size factor 1. One 256 wide has factor 2, which halves its
// turning rate, acceleration and speed limit in Fly.
constexpr float SIZE_REFERENCE = 0.0078125f;
constexpr float REVERSE_THRUST = 0.6666f;
// Above the limit each component loses a thirtieth per frame, so the direction of flight is kept.
constexpr double SPEED_BLEED = 30.0;
constexpr float WALL_BOUNCE = 0.6f;
constexpr double FULL_TURN = 360.0;

}  // namespace

float Chassis::GetSizeFactor() const
{
    return SizeFactorOf(width);
}

float Chassis::SizeFactorOf(float hullWidth)
{
    // Fly and InverseFly divide by this result, so the width must be above 0.
    return hullWidth * SIZE_REFERENCE;
}

void Chassis::Fly(float& x, float& y, float& heading, float& vx, float& vy, bool& engineOn, bool turnLeft,
                  bool turnRight, bool forwards, bool backwards)
{
    const double size = GetSizeFactor();
    engineOn = forwards || backwards;

    if (turnLeft) {
        double turned = static_cast<double>(heading) + engine.GetTurningRate() / size;
        if (turned > FULL_TURN) {
            // One subtraction is enough as long as a frame turns by less than a full circle: 358
            // plus 5 gives 363, which becomes 3.
            turned -= FULL_TURN;
        }
        heading = static_cast<float>(turned);
    }
    if (turnRight) {
        double turned = static_cast<double>(heading) - engine.GetTurningRate() / size;
        if (turned < 0.0) {
            turned += FULL_TURN;
        }
        heading = static_cast<float>(turned);
    }

    // Taken after the turn, so thrust already follows the new heading. Heading 0 pushes towards
    // larger x and heading 90 towards smaller y, hence the minus before the sine.
    const double radians = heading * DEGREES_TO_RADIANS;
    const double acceleration = engine.GetAcceleration();
    if (forwards) {
        vx = static_cast<float>(vx + std::cos(radians) * acceleration / size);
        vy = static_cast<float>(vy - std::sin(radians) * acceleration / size);
    }
    if (backwards) {
        // With both thrust keys held, the two pushes nearly cancel and about a third of the
        // forward thrust remains.
        vx = static_cast<float>(vx - std::cos(radians) * acceleration * REVERSE_THRUST / size);
        vy = static_cast<float>(vy + std::sin(radians) * acceleration * REVERSE_THRUST / size);
    }

    // The limit bleeds speed rather than clamping it, and measures the sum
    // of the components, so a diagonal flight tops out slower.
    if (std::fabs(static_cast<double>(vx)) + std::fabs(static_cast<double>(vy)) > engine.GetTopSpeed() / size) {
        // With a limit of 6, a velocity of (5, 3) sums to 8 and becomes about (4.83, 2.9). Without
        // a fitted engine the limit is 0, so any drift slowly dies away.
        vx = static_cast<float>(vx - vx / SPEED_BLEED);
        vy = static_cast<float>(vy - vy / SPEED_BLEED);
    }

    x += vx;
    y += vy;

    World& world = Singleton<World>::Instance();
    // BounceOffWall relies on the wall this query found, so no other map query may come between
    // the two.
    if (world.RectangleVSWorld(x, y, width, height)) {
        // The step must be undone before the bounce, which overwrites vx and vy; afterwards the
        // distance moved would be lost.
        x -= vx;
        y -= vy;
        BounceOffWall(x, y, vx, vy);
    }
}

void Chassis::InverseFly(float& x, float& y, float& heading, float& vx, float& vy, bool& engineOn, bool turnLeft,
                         bool turnRight, bool forwards, bool backwards)
{
    const double size = GetSizeFactor();
    engineOn = forwards || backwards;

    if (turnLeft) {
        double turned = static_cast<double>(heading) - engine.GetTurningRate() / size;
        if (turned > FULL_TURN) {
            turned -= FULL_TURN;
        }
        heading = static_cast<float>(turned);
    }
    if (turnRight) {
        double turned = static_cast<double>(heading) + engine.GetTurningRate() / size;
        if (turned < 0.0) {
            turned += FULL_TURN;
        }
        heading = static_cast<float>(turned);
    }

    const double radians = heading * DEGREES_TO_RADIANS;
    const double acceleration = engine.GetAcceleration();
    if (forwards) {
        vx = static_cast<float>(vx - std::cos(radians) * acceleration / size);
        vy = static_cast<float>(vy + std::sin(radians) * acceleration / size);
    }
    if (backwards) {
        vx = static_cast<float>(vx + std::cos(radians) * acceleration * REVERSE_THRUST / size);
        vy = static_cast<float>(vy - std::sin(radians) * acceleration * REVERSE_THRUST / size);
    }

    // No speed limit on the way back.
    x -= vx;
    y -= vy;

    World& world = Singleton<World>::Instance();
    if (world.RectangleVSWorld(x, y, width, height)) {
        x += vx;
        y += vy;
        BounceOffWall(x, y, vx, vy);
    }
}

// The motion reflects off the wall the last map query found and keeps six
// tenths of its speed; the heading stays.
void Chassis::BounceOffWall(float x, float y, float& vx, float& vy)
{
    // The subtraction brings the angle into the sense of the heading, which the cosine and the
    // negated sine below turn back into a velocity.
    float motion = 450.0f - math.FindAngleTo(0.0f, 0.0f, vx, vy);
    Singleton<World>::Instance().RectangleCollision(x, y, width, height, motion);
    // Read before vx and vy are overwritten. A velocity of (3, 4) has speed 5 and leaves the wall
    // at 3.
    const float speed = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const double bounced = motion * DEGREES_TO_RADIANS;
    vx = static_cast<float>(std::cos(bounced) * speed * WALL_BOUNCE);
    vy = static_cast<float>(-std::sin(bounced) * speed * WALL_BOUNCE);
}

bool Chassis::InAnObject(float x, float y) const
{
    return Singleton<World>::Instance().RectangleVSWorld(x, y, width, height);
}

// The camera zoom follows this; without an engine there is no top speed to compare with.
float Chassis::GetTopSpeedPercentage(float vx, float vy) const
{
    const double topSpeed = engine.GetTopSpeed();
    if (topSpeed == 0.0) {
        return 0.0f;
    }
    // A fraction, not a percentage: (3, 3) at a top speed of 6 gives 1.0. It sums the components
    // as Fly does but leaves out the hull size, so a ship of size factor 2 levels off near 0.5.
    return static_cast<float>((std::fabs(static_cast<double>(vx)) + std::fabs(static_cast<double>(vy))) / topSpeed);
}
