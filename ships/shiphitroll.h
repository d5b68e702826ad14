#pragma once

#include "engine/commonmath.h"

// Whether a hit knocks a fitted part out: a draw from 0 to (1 - factor)
// times the part's range that falls below its chance does.
inline bool ShipHitKnocksOut(CommonMath& math, float factor, float range, float chance)
{
    const float reach = static_cast<float>((1.0 - static_cast<double>(factor)) * range);
    return math.RangedRandom(0.0f, reach) < chance;
}
