#pragma once

#include <cstdint>
#include <deque>

// The game's one random source: uniform integers from 0 to RANDOM_MAX,
// seeded once from the calendar time and drawn only on the game thread.
// Tests can script the values it hands out.
class RandomSource {
public:
    static constexpr int RANDOM_MAX = 32767;

    static void Seed(uint32_t seed);
    static int Draw();

    // Scripted values are handed out first, in order, before the generator resumes.
    static void Script(std::deque<int> values);
    static void ClearScript();
};
