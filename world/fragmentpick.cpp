/*
 * Truncates a random draw to a pair index: with five pairs, 3.7 gives 3 and 5.0 gives 4.
 */
#include "world/fragmentpick.h"

#include <algorithm>

int PickFragmentPair(CommonMath& math, size_t count)
{
    if (count == 0) {
        return -1;
    }
    const int last = static_cast<int>(count) - 1;
    return std::min(static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(count))), last);
}
