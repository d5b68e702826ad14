// The map's wall test and its load on the shipped arena.
#include "engine/commonmath.h"
#include "engine/randomsource.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float WORLD_SIZE = 40000.0f;
constexpr float HULL = 128.0f;
constexpr float SHELL = 16.0f;
constexpr int POINTS = 4096;

// Loads the map on the first call and returns the same World afterwards, so both query benchmarks
// share one load and keep it outside their timed loops.
World& ShippedArena()
{
    static World world;
    static bool loaded = false;
    if (!loaded) {
        world.InitMe();
        world.LoadWorld(std::string(ZV_GAME_DIR) + "/Data/Maps/map2.zvmap");
        loaded = true;
    }
    return world;
}

// Draws all places ahead of the timed loop, so the cost of random numbers stays out of the result.
// The fixed seed gives the same places in each run.
std::vector<std::pair<float, float>> RandomPoints(float low, float high)
{
    RandomSource::ClearScript();
    RandomSource::Seed(4242);
    CommonMath math;
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < POINTS; ++i) {
        points.emplace_back(math.RangedRandom(low, high), math.RangedRandom(low, high));
    }
    return points;
}

void RectangleVSWorldAnywhere(benchmark::State& state)
{
    World& world = ShippedArena();
    const auto points = RandomPoints(0.0f, WORLD_SIZE);
    const float size = static_cast<float>(state.range(0));
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = points[next];
        // The hits are summed and handed to DoNotOptimize after the loop, so the compiler cannot
        // drop the calls as unused.
        hits += world.RectangleVSWorld(x, y, size, size) ? 1 : 0;
        // Wraps round after the last place: 4095 is followed by 0, however many iterations run.
        next = (next + 1) % points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
// Each Arg is the side of the tested square, read back through state.range(0): one run with 16 and
// one with 128.
BENCHMARK(RectangleVSWorldAnywhere)->Arg(static_cast<int>(SHELL))->Arg(static_cast<int>(HULL));

// At the inner corner of the outer walls, where most queries meet objects that pass the bounding-box test.
void RectangleVSWorldInTheOuterCorner(benchmark::State& state)
{
    World& world = ShippedArena();
    const auto points = RandomPoints(900.0f, 1100.0f);
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = points[next];
        hits += world.RectangleVSWorld(x, y, HULL, HULL) ? 1 : 0;
        next = (next + 1) % points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RectangleVSWorldInTheOuterCorner);

// Each iteration loads into a new World, so no load finds data from the one before. Construction,
// InitMe and destruction are part of the measured time.
void LoadShippedMap(benchmark::State& state)
{
    for (auto _ : state) {
        World world;
        world.InitMe();
        world.LoadWorld(std::string(ZV_GAME_DIR) + "/Data/Maps/map2.zvmap");
        benchmark::DoNotOptimize(world.BucketCount());
    }
}
BENCHMARK(LoadShippedMap)->Unit(benchmark::kMillisecond);

}  // namespace
