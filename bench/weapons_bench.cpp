// Every weapon kind fired from 46 ships for 1,000 frames on the shipped
// arena: the cost of one projectile's frame (flight, walls, hit test).
#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "ships/additionalshellpool.h"
#include "ships/energybomb.h"
#include "ships/launcherrules.h"
#include "ships/minelayer.h"
#include "ships/misslelauncher.h"
#include "ships/weapon.h"
#include "support/catalogue.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Also the number of slots registered in PlayerPool: ship i uses slot i, both when it is added and
// when it publishes or fires.
constexpr int SHIPS = 46;
constexpr int FRAMES = 1000;
constexpr float HULL = 128.0f;
constexpr float ARENA_LOW = 2000.0f;
constexpr float ARENA_HIGH = 38000.0f;
// A local copy starts from this value for each ship in each frame, so energy spent in one frame
// never carries over to the next.
constexpr float ENERGY = 1.0e6f;
constexpr uint32_t SEED = 4242;

// One bot with its place and its four weapon slots. ArmShips picks the place once; RunMatch itself
// changes only the heading.
struct ArmedShip {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    Weapon gun;
    EnergyBomb bombs;
    MissleLauncher missles;
    MineLayer mines;
};

// Fills the shared catalogue and world once per process. The benchmark library may call the
// benchmark function several times while it settles the iteration count, and the static flag makes
// those later calls return at once.
void PrepareArenaAndCatalogue()
{
    static bool ready = false;
    if (ready) {
        return;
    }
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // Must run before ArmShips, which takes ship numbers modulo the sizes of these tables; an
    // empty table would mean a division by zero.
    BuildCatalogue(data);
    data.networkGame = false;
    World& world = Singleton<World>::Instance();
    world.InitMe();
    world.LoadWorld(std::string(ZV_GAME_DIR) + "/Data/Maps/map2.zvmap");
    ready = true;
}

// Ships at free places of the arena, each slot fitted with a catalogue row
// so that every row of every kind is flown.
std::vector<ArmedShip> ArmShips()
{
    RandomSource::ClearScript();
    // Reseeding before the first draw gives each call the same places and headings, which lets one
    // counted match stand for the timed ones.
    RandomSource::Seed(SEED);
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    // The pool is a singleton that outlives the ships of the match before, so it is reset before
    // slots 0 to 45 are added again.
    pool.ResetPool();
    Singleton<AdditionalShellPool>::Instance().GetShells(-1, -1);
    CommonMath math;
    std::vector<ArmedShip> ships(SHIPS);
    for (int i = 0; i < SHIPS; ++i) {
        ArmedShip& ship = ships[i];
        // Draws a new place until a HULL-sized square there meets no wall. Nothing else ends the
        // loop, so the range from ARENA_LOW to ARENA_HIGH must hold free space.
        do {
            ship.x = math.RangedRandom(ARENA_LOW, ARENA_HIGH);
            ship.y = math.RangedRandom(ARENA_LOW, ARENA_HIGH);
        } while (Singleton<World>::Instance().RectangleVSWorld(ship.x, ship.y, HULL, HULL));
        ship.heading = math.RangedRandom(0.0f, 360.0f);
        // The row wraps round the table: with 12 rows, ships 0, 12, 24 and 36 would all carry row
        // 0. A table with more rows than SHIPS would leave its last rows unflown.
        ship.gun.InitMe(i % static_cast<int>(data.forwardWeaponsInfo.size()), 0, false);
        ship.bombs.InitMe(i % static_cast<int>(data.energyBombsInfo.size()), 0, false);
        ship.missles.InitMe(i % static_cast<int>(data.missleLaunchersInfo.size()), 0, false);
        ship.mines.InitMe(i % static_cast<int>(data.mineLayersInfo.size()), 0, false);
        pool.AddPlayer(HULL, HULL, i, "bot", true, false, 0);
        pool.UpdatePlayer(i, ship.x, ship.y, true, 0, ship.heading, 0.0f, 0.0f);
    }
    return ships;
}

// Walks the whole vector, dead entries included, and works for any element type with GetAlive().
// That walk costs time, so RunMatch does it only when asked to count.
template <typename Projectile> long CountAlive(const std::vector<Projectile>& pool)
{
    long alive = 0;
    for (const Projectile& projectile : pool) {
        alive += projectile.GetAlive() ? 1 : 0;
    }
    return alive;
}

// One match as the hull would run it: launchers update, children are
// collected, every slot fires, the ship publishes. Returns the projectile
// updates made when asked to count them.
long RunMatch(std::vector<ArmedShip>& ships, bool count)
{
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    long updates = 0;
    for (int frame = 0; frame < FRAMES; ++frame) {
        // Runs once per frame, ahead of all ships, so every UpdatePlayer call of the frame comes
        // after it.
        pool.ScrollBuckets();
        for (int i = 0; i < SHIPS; ++i) {
            ArmedShip& ship = ships[i];
            // Counted just before the updates, so a projectile fired in frame 10 first counts in
            // frame 11. Shots fired in the last frame get no update and are not counted.
            if (count) {
                updates += CountAlive(ship.gun.Bullets()) + CountAlive(ship.bombs.Bombs()) +
                           CountAlive(ship.missles.Missles()) + CountAlive(ship.mines.Mines());
            }
            ship.gun.UpdateMe();
            ship.bombs.UpdateMe();
            ship.missles.UpdateMe();
            ship.mines.UpdateMe();
            ship.missles.FireAdditionalShells(i, i);

            float energy = ENERGY;
            // The heading is not wrapped here: a ship that starts at 100 ends the match at 7100.
            ship.heading += 7.0f;
            ship.gun.FireMe(ship.x, ship.y, ship.heading, energy, i, i, 0.0f, 0.0f, ANGLE_NONE, 0);
            ship.bombs.FireMe(ship.x, ship.y, ship.heading, energy, 0.0f, 0.0f, i, i, ANGLE_NONE, 0);
            ship.missles.FireMe(ship.x, ship.y, ship.heading, energy, 0.0f, 0.0f, i, i, ANGLE_NONE, 0);
            ship.mines.FireMe(ship.x, ship.y, ship.heading, energy, 0.0f, 0.0f, i, i, 0);
            // Published at the end of the ship's turn: while ship i runs, the ships below i have
            // published this frame and those above have not.
            pool.UpdatePlayer(i, ship.x, ship.y, true, 0, ship.heading, 0.0f, 0.0f);
        }
    }
    return updates;
}

// Times whole matches and divides by the projectile updates that an untimed match counted
// beforehand, so the counting adds nothing to the measured time.
void FireEveryWeaponFrom46Ships(benchmark::State& state)
{
    PrepareArenaAndCatalogue();
    std::vector<ArmedShip> counted = ArmShips();
    // The match is the same in every run, so one counted run gives the updates of each.
    const long updates = RunMatch(counted, true);
    for (auto _ : state) {
        // A match leaves its ships with turned headings and projectiles in flight, so each
        // iteration needs newly armed ones. The pause keeps placing and fitting them off the
        // clock.
        state.PauseTiming();
        std::vector<ArmedShip> ships = ArmShips();
        state.ResumeTiming();
        RunMatch(ships, false);
    }
    state.counters["projectile_updates"] = static_cast<double>(updates);
    // The flags multiply the count by the iterations, divide by the time and invert the result,
    // giving seconds per update. A match of 100 ms with 1,000,000 updates would show 100 ns.
    state.counters["time_per_projectile_update"] = benchmark::Counter(
        static_cast<double>(updates), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FireEveryWeaponFrom46Ships)->Unit(benchmark::kMillisecond);

}  // namespace
