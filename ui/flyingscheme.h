#pragma once

// The flying style that follows `scheme` when a menu switches it: keyboard
// and mouse take turns. A style read from a damaged settings file keeps the
// sign of its remainder, and the widening keeps the largest one from overflowing.
inline int NextFlyingScheme(int scheme)
{
    constexpr long long FLYING_SCHEME_COUNT = 2;
    return static_cast<int>((static_cast<long long>(scheme) + 1) % FLYING_SCHEME_COUNT);
}
