#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

// Kills, deaths, bounty, credits and worth hold at the limits of an int
// instead of wrapping: a pilot who reaches a limit stays there on every
// machine, however many kills and rewards follow.

inline int SaturatingAdd(int value, int amount)
{
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// A product formed in double and truncated toward zero into an int; beyond
// the int's range it holds at the limit, and a value that is no number is 0.
inline int SaturatingTruncation(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
