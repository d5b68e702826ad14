#pragma once

#include <cstdint>

// A small seeded generator; the standard distributions differ between library
// versions, and every run of the data maker must write the same bytes.
class Random {
public:
    explicit Random(uint64_t seed);

    uint32_t Next();
    float Unit();  // 0 <= value < 1
    float Range(float low, float high);

private:
    uint64_t state;
};
