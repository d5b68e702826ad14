// A projectile's walk over the player grid: the 3 x 3 buckets around it on
// the shipped map, with a full match of 46 ships registered last frame, and
// the box test against every ship listed there.
#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "engine/singleton.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SHIPS = 46;
constexpr float ARENA_SIZE = 40000.0f;
constexpr float SHIP_SIZE = 128.0f;
constexpr float SHOT_SIZE = 16.0f;
// A team no ship has, so every listed ship is tested.
constexpr int SHOT_TEAM = SHIPS;
// How far from a ship the projectiles of the near case fly.
constexpr float NEAR_REACH = 400.0f;
constexpr int PROBES = 4096;

const std::string MAP_PATH = std::string(ZV_GAME_DIR) + "/Data/Maps/map2.zvmap";

// The shipped map with a match's ships spread over its free space and
// scrolled into the grid projectiles read.
class Match {
public:
    Match()
    {
        if (!std::filesystem::exists(MAP_PATH)) {
            return;
        }
        World& world = Singleton<World>::Instance();
        world.InitMe();
        world.LoadWorld(MAP_PATH);
        pool.ResetPool();

        std::mt19937 random(46);
        std::uniform_real_distribution<float> anywhere(0.0f, ARENA_SIZE);
        for (int i = 0; i < SHIPS; ++i) {
            float x = 0.0f;
            float y = 0.0f;
            do {
                x = anywhere(random);
                y = anywhere(random);
            } while (world.RectangleVSWorld(x, y, SHIP_SIZE, SHIP_SIZE));
            const int index = pool.AddPlayer(SHIP_SIZE, SHIP_SIZE, i, "pilot", i > 0, false, SHIP_FIGHTER);
            pool.UpdatePlayer(index, x, y, true, 100, 0.0f, 0.0f, 0.0f);
        }
        pool.ScrollBuckets();
        ready = true;
    }

    // Probe points anywhere in the arena, or within NEAR_REACH of a ship.
    std::vector<World::Point> Probes(bool nearShips)
    {
        std::mt19937 random(nearShips ? 7 : 3);
        std::uniform_real_distribution<float> anywhere(0.0f, ARENA_SIZE);
        std::uniform_real_distribution<float> offset(-NEAR_REACH, NEAR_REACH);
        std::uniform_int_distribution<int> ship(0, SHIPS - 1);
        const std::vector<PlayerPool::PlayerData>& players = *pool.GetPlayersPointer();
        std::vector<World::Point> probes;
        for (int i = 0; i < PROBES; ++i) {
            if (nearShips) {
                const PlayerPool::PlayerData& target = players[ship(random)];
                probes.push_back({target.x + offset(random), target.y + offset(random)});
            } else {
                probes.push_back({anywhere(random), anywhere(random)});
            }
        }
        return probes;
    }

    PlayerPool pool;
    bool ready = false;
};

Match& SharedMatch()
{
    static Match match;
    return match;
}

void WalkPlayerGrid(benchmark::State& state, bool nearShips)
{
    Match& match = SharedMatch();
    if (!match.ready) {
        state.SkipWithError("the shipped map is missing; build game_data first");
        return;
    }
    const std::vector<World::Point> probes = match.Probes(nearShips);
    const std::vector<PlayerPool::PlayerData>& players = *match.pool.GetPlayersPointer();
    CommonMath math;
    std::vector<int> found;
    const float half = SHOT_SIZE / 2;
    size_t probe = 0;
    int hits = 0;
    for (auto _ : state) {
        const World::Point& at = probes[probe];
        probe = (probe + 1) % probes.size();
        found.clear();
        match.pool.GatherNearbyPlayers(at.x, at.y, found);
        for (const int index : found) {
            const PlayerPool::PlayerData& ship = players[index];
            if (ship.alive && ship.team != SHOT_TEAM &&
                math.RectRect(at.y - half, at.y + half, at.x - half, at.x + half, ship.y - ship.height / 2,
                              ship.y + ship.height / 2, ship.x - ship.width / 2, ship.x + ship.width / 2)) {
                ++hits;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlayerGridWalkAnywhere(benchmark::State& state)
{
    WalkPlayerGrid(state, false);
}

void BM_PlayerGridWalkNearShips(benchmark::State& state)
{
    WalkPlayerGrid(state, true);
}

BENCHMARK(BM_PlayerGridWalkAnywhere);
BENCHMARK(BM_PlayerGridWalkNearShips);

}  // namespace
