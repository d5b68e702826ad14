#pragma once

// Where a ship is, which way it points and how it moves, read from it or
// reported to it in one go.

#include "ships/spaceship.h"
#include "world/playerpool.h"

#include <limits>

namespace shippose {

// A value the ship leaves unset stays not a number, equal to nothing.
constexpr float NOT_SET = std::numeric_limits<float>::quiet_NaN();

struct Pose {
    float x = NOT_SET;
    float y = NOT_SET;
    float heading = NOT_SET;
    float vx = NOT_SET;
    float vy = NOT_SET;
};

// A report of where a ship is and how it moves, left in its record as the
// network layer leaves one.
inline void LeaveReport(PlayerPool::PlayerData& record, const Pose& pose)
{
    record.netX = pose.x;
    record.netY = pose.y;
    record.netHeading = pose.heading;
    record.netVx = pose.vx;
    record.netVy = pose.vy;
}

inline Pose PoseOf(const SpaceShip& ship)
{
    Pose pose;
    ship.GetPosition(pose.x, pose.y, pose.heading, pose.vx, pose.vy);
    return pose;
}

}  // namespace shippose
