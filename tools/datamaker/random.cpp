/*
 * A xorshift generator steps a 64-bit state with three shifts and multiplies it on output, so
 * equal seeds give equal sequences.
 */
#include "tools/datamaker/random.h"

Random::Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
{
    // The shifts would keep a zero state at zero for good.
    if (state == 0) {
        state = 0x2545F4914F6CDD1Dull;
    }
}

uint32_t Random::Next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::Unit()
{
    // A float holds 24 bits exactly, so the largest result stays below 1.
    return static_cast<float>(Next() >> 8) / 16777216.0f;
}

float Random::Range(float low, float high)
{
    return low + (high - low) * Unit();
}
