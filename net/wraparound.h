#pragma once

#include <cstdint>

// Order on counters that wrap: this machine's milliseconds, a count of
// arrivals. Right while the two are less than half the counter apart (24
// days of milliseconds).
inline bool Before(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(b - a) > 0;
}
