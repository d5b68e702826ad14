#pragma once

// What a scripted pilot's hands do, for the machines of a forked match
// (forkedmachines.h): hold and let go the flight and fire keys, and turn the
// ship towards an outer wall of the arena.
#include "engine/OrvaneInput.h"
#include "engine/singleton.h"
#include "forkedmachines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace pilothands {

constexpr float ARENA_SIZE = 40000.0f;
// Near enough to face a wall: the rest of the turn is left to the bounce.
constexpr float FACING_DEGREES = 10.0f;

inline void HoldKey(int action, bool down)
{
    Singleton<OrvaneInput>::Instance().keys[forked::Data().keyBindings[action]] = down;
}

// Thrust and every fire key; letting go lets go of the turns too.
inline void HoldAll(bool down)
{
    for (int action : {KEY_FORWARDS, KEY_FORWARD_GUNS, KEY_ENERGY_BOMBS, KEY_MISSILES, KEY_MINES}) {
        HoldKey(action, down);
    }
    if (!down) {
        HoldKey(KEY_TURN_LEFT, false);
        HoldKey(KEY_TURN_RIGHT, false);
    }
}

// Now and then a swing left, the next time right; `phase` picks which comes first.
inline void SwingNowAndThen(int lifeFrames, int phase)
{
    constexpr int TURN_EVERY_FRAMES = 40;
    constexpr int TURN_FRAMES = 12;
    const int sinceTurn = lifeFrames % TURN_EVERY_FRAMES;
    const bool left = (lifeFrames / TURN_EVERY_FRAMES + phase) % 2 == 0;
    HoldKey(KEY_TURN_LEFT, left && sinceTurn < TURN_FRAMES);
    HoldKey(KEY_TURN_RIGHT, !left && sinceTurn < TURN_FRAMES);
}

enum class Wall { NEAREST, FARTHEST };

// Turns left (as a pilot would swing round) until the ship at (x, y)
// faces the outer wall asked for, then holds straight; `turning` false
// holds straight anyway.
inline void TurnTowardsWall(float x, float y, float heading, Wall which, bool turning)
{
    // Heading 0 flies towards growing x, 90 towards shrinking y.
    const std::pair<float, float> walls[] = {{ARENA_SIZE - x, 0.0f}, {y, 90.0f}, {x, 180.0f}, {ARENA_SIZE - y, 270.0f}};
    const auto wall = which == Wall::FARTHEST ? *std::max_element(std::begin(walls), std::end(walls))
                                              : *std::min_element(std::begin(walls), std::end(walls));
    const float off = std::fabs(std::remainder(heading - wall.second, 360.0f));
    HoldKey(KEY_TURN_LEFT, turning && off > FACING_DEGREES);
    HoldKey(KEY_TURN_RIGHT, false);
}

}  // namespace pilothands
