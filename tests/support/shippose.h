#pragma once

// Where a ship is, which way it points and how it moves, read in one go.

#include "ships/spaceship.h"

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

inline Pose PoseOf(const SpaceShip& ship)
{
    Pose pose;
    ship.GetPosition(pose.x, pose.y, pose.heading, pose.vx, pose.vy);
    return pose;
}

}  // namespace shippose
