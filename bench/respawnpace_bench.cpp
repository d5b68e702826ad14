// How fast an honest pilot dies and relaunches in a real match: the local
// pilot launches again in the frame after each death, as a pilot holding
// Enter on the respawn menu does, and every launch and death is logged by
// frame. A networked host paces a remote pilot's deaths and respawns; these
// numbers are what it must never refuse.
#include "benchmatch.h"

#include "engine/OrvaneInput.h"
#include "ships/spaceshipcontrol.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using benchmatch::BenchMatch;

constexpr int FRAMES_PER_MINUTE = 2000;
constexpr float SCREEN_CENTRE_X = 512.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
// How far from the screen centre the pointer is held towards the target.
constexpr float AIM_REACH = 300.0f;
// How often the gap to the nearest enemy is sampled during a life.
constexpr int GAP_SAMPLE_FRAMES = 10;
// Key codes bound to the eight flying actions.
constexpr int FIRST_KEY_CODE = 100;
// Windows of 1 s, 3 s, 10 s and 30 s in 30 ms frames.
constexpr int WINDOW_FRAMES[] = {33, 100, 333, 1000};
const char* const WINDOW_NAMES[] = {"max1s", "max3s", "max10s", "max30s"};

enum PilotStyle { SITS_STILL = 0, FLIES_INTO_FIGHT = 1 };

struct Nearest {
    int index = -1;
    float distance = std::numeric_limits<float>::max();
};

Nearest NearestLivingEnemy()
{
    const std::vector<PlayerPool::PlayerData>& records = *Singleton<PlayerPool>::Instance().GetPlayersPointer();
    const PlayerPool::PlayerData& own = records[0];
    Nearest nearest;
    for (size_t i = 1; i < records.size(); ++i) {
        const PlayerPool::PlayerData& other = records[i];
        if (!other.alive || other.team == own.team) {
            continue;
        }
        const float distance = std::hypot(other.x - own.x, other.y - own.y);
        if (distance < nearest.distance) {
            nearest = {static_cast<int>(i), distance};
        }
    }
    return nearest;
}

// Steers by mouse at the nearest living enemy, thrust and every weapon held.
void FlyAtNearestEnemy()
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    const Nearest target = NearestLivingEnemy();
    float aimX = 0.0f;
    float aimY = -AIM_REACH;
    if (target.index > 0 && target.distance > 0.0f) {
        const PlayerPool::PlayerData& own = (*Singleton<PlayerPool>::Instance().GetPlayersPointer())[0];
        const PlayerPool::PlayerData& enemy =
            (*Singleton<PlayerPool>::Instance().GetPlayersPointer())[static_cast<size_t>(target.index)];
        aimX = (enemy.x - own.x) / target.distance * AIM_REACH;
        aimY = (enemy.y - own.y) / target.distance * AIM_REACH;
    }
    input.mouseX = static_cast<int>(std::lround(SCREEN_CENTRE_X + aimX));
    input.mouseY = static_cast<int>(std::lround(SCREEN_CENTRE_Y + aimY));
    input.leftButton = true;
    for (int action : {KEY_FORWARD_GUNS, KEY_ENERGY_BOMBS, KEY_MISSILES, KEY_MINES}) {
        input.keys[FIRST_KEY_CODE + action] = true;
    }
}

// Every slot fitted with the first weapon a quick battle hands out, bought for nothing.
void ArmThePilot(MainGame& game)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const std::vector<int>* rows[] = {&data.quickBattleForwardGuns, &data.quickBattleEnergyBombs,
                                      &data.quickBattleMissleLaunchers, &data.quickBattleMineLaunchers};
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        if (rows[kind]->empty()) {
            continue;
        }
        const int slots = static_cast<int>(game.GetPlayerWeapons(kind).size());
        for (int slot = 0; slot < slots; ++slot) {
            game.BuyPlayerWeapon(kind, rows[kind]->front(), slot, 0);
        }
    }
}

void ReleaseEverything()
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    for (std::atomic<bool>& key : input.keys) {
        key = false;
    }
    input.leftButton = false;
    input.rightButton = false;
}

double Percentile(std::vector<int> values, double share)
{
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

int MostInWindow(const std::vector<int>& deathFrames, int windowFrames)
{
    int most = 0;
    size_t first = 0;
    for (size_t last = 0; last < deathFrames.size(); ++last) {
        while (deathFrames[last] - deathFrames[first] >= windowFrames) {
            ++first;
        }
        most = std::max(most, static_cast<int>(last - first + 1));
    }
    return most;
}

// Args: pilot style, starting chassis, bot count, minutes of game time.
// Thirty minutes keep a run of the suite short; the rare short lives and
// dense bursts need hours of game time (600 minutes), and a long match is
// deadlier, as bots respawn with gear bought from their earnings.
// Lives run from the frame of a launch to the frame of the death; cycles
// from one death to the next. All in 30 ms frames.
void BM_HonestRespawnPace(benchmark::State& state)
{
    const auto style = static_cast<PilotStyle>(state.range(0));
    const int frames = static_cast<int>(state.range(3)) * FRAMES_PER_MINUTE;
    std::vector<int> lives;
    std::vector<int> cycles;
    std::vector<int> deathFrames;
    std::vector<int> spawnGaps;
    std::vector<int> enemyGaps;
    int confirmedDeaths = 0;
    float topSpeed = 0.0f;
    for (auto _ : state) {
        ReleaseEverything();
        BenchMatch match(static_cast<int>(state.range(2)), static_cast<int>(state.range(1)));
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            data.keyBindings[static_cast<size_t>(action)] = FIRST_KEY_CODE + action;
        }
        if (style == FLIES_INTO_FIGHT) {
            data.flyingScheme = FLY_MOUSE;
            match.game.SetPlayerScheme(CS_MOUSE_FORMATION);
            ArmThePilot(match.game);
        }
        const int deathsBefore = match.game.GetDeaths();
        bool wasAlive = match.game.LocalShip().IsAlive();
        int launchFrame = wasAlive ? 0 : -1;
        for (int frame = 1; frame <= frames; ++frame) {
            if (style == FLIES_INTO_FIGHT) {
                FlyAtNearestEnemy();
            }
            match.Update();
            const bool alive = match.game.LocalShip().IsAlive();
            if (alive && !wasAlive) {
                launchFrame = frame;
            } else if (!alive && wasAlive) {
                if (launchFrame > 0) {
                    lives.push_back(frame - launchFrame);
                }
                if (!deathFrames.empty()) {
                    cycles.push_back(frame - deathFrames.back());
                }
                deathFrames.push_back(frame);
            }
            // The pilot's record takes the new place in the first frame flown.
            if (alive && frame == launchFrame + 1) {
                spawnGaps.push_back(static_cast<int>(NearestLivingEnemy().distance));
            }
            if (alive && frame % GAP_SAMPLE_FRAMES == 0) {
                enemyGaps.push_back(static_cast<int>(NearestLivingEnemy().distance));
            }
            if (alive) {
                const PlayerPool::PlayerData& own = (*Singleton<PlayerPool>::Instance().GetPlayersPointer())[0];
                topSpeed = std::max(topSpeed, std::hypot(own.vx, own.vy));
            }
            wasAlive = alive;
        }
        confirmedDeaths = match.game.GetDeaths() - deathsBefore;
        ReleaseEverything();
    }

    state.counters["deaths"] = static_cast<double>(deathFrames.size());
    // The game's own death count, which a match reset would not raise.
    state.counters["gameDeaths"] = confirmedDeaths;
    state.counters["minLife"] = Percentile(lives, 0.0);
    state.counters["p1Life"] = Percentile(lives, 0.01);
    state.counters["p5Life"] = Percentile(lives, 0.05);
    state.counters["medianLife"] = Percentile(lives, 0.5);
    state.counters["minCycle"] = Percentile(cycles, 0.0);
    state.counters["p1Cycle"] = Percentile(cycles, 0.01);
    state.counters["p5Cycle"] = Percentile(cycles, 0.05);
    state.counters["medianCycle"] = Percentile(cycles, 0.5);
    for (size_t w = 0; w < std::size(WINDOW_FRAMES); ++w) {
        state.counters[WINDOW_NAMES[w]] = MostInWindow(deathFrames, WINDOW_FRAMES[w]);
    }
    state.counters["medianSpawnGap"] = Percentile(spawnGaps, 0.5);
    state.counters["minSpawnGap"] = Percentile(spawnGaps, 0.0);
    state.counters["medianEnemyGap"] = Percentile(enemyGaps, 0.5);
    state.counters["topSpeed"] = topSpeed;
}
BENCHMARK(BM_HonestRespawnPace)
    ->ArgNames({"pilot", "chassis", "bots", "minutes"})
    ->ArgsProduct({{SITS_STILL, FLIES_INTO_FIGHT}, {SHIP_SCOUT, SHIP_FIGHTER}, {45, 85}, {30}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
