#include "engine/randomsource.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t LCG_MULTIPLIER = 1664525u;
constexpr uint32_t LCG_INCREMENT = 1013904223u;
constexpr uint32_t UNSEEDED_SEED = 1u;
constexpr int OUTPUT_SHIFT = 32 - 15;

// A bijection of 32-bit values that spreads every input bit over the output.
// Seeds from successive seconds start far apart, and the plain LCG's lattice
// is hidden; being one-to-one, it keeps the 15 output bits exactly uniform
// over the generator's full period of 2^32.
constexpr uint32_t Mix(uint32_t value)
{
    value ^= value >> 16;
    value *= 0x85ebca6bu;
    value ^= value >> 13;
    value *= 0xc2b2ae35u;
    value ^= value >> 16;
    return value;
}

struct GeneratorState {
    uint32_t state = Mix(UNSEEDED_SEED);
    std::deque<int> script;
};

// Made on first use, so a draw during static initialisation finds it ready.
GeneratorState& Generator()
{
    static GeneratorState generator;
    return generator;
}

}  // namespace

void RandomSource::Seed(uint32_t seed)
{
    Generator().state = Mix(seed);
}

int RandomSource::Draw()
{
    GeneratorState& generator = Generator();
    if (!generator.script.empty()) {
        // Keep the promised range whatever a test scripts.
        const int value = std::clamp(generator.script.front(), 0, RANDOM_MAX);
        generator.script.pop_front();
        return value;
    }

    generator.state = generator.state * LCG_MULTIPLIER + LCG_INCREMENT;
    return static_cast<int>(Mix(generator.state) >> OUTPUT_SHIFT);
}

void RandomSource::Script(std::deque<int> values)
{
    Generator().script = std::move(values);
}

void RandomSource::ClearScript()
{
    Generator().script.clear();
}
