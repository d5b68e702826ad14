// The match's frame on the shipped arena: the update with every bot in a
// fight, the draw's submission, and a whole frame drawn by the GL at hand.
#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "platform/messagebox.h"
#include "platform/window.h"
#include "support/tempfolder.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr uint32_t SEED = 777;
constexpr double LOCAL_GUID = 55.0;
constexpr int WARM_UP_FRAMES = 300;
// Bots scattered by deaths and respawns are herded together again this often.
constexpr int REGROUP_FRAMES = 50;
constexpr int HERD_COLUMNS = 7;
constexpr float HERD_SPACING = 220.0f;
constexpr float FULL_TURN = 360.0f;
constexpr int UNBREAKABLE_HIT_POINTS = 1000000;
// More than the caches of one core hold, swept a line at a time.
constexpr size_t CACHE_SWEEP_BYTES = 64u << 20;
constexpr size_t CACHE_LINE_BYTES = 64;

double PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// A default single-player match (the local pilot launched, 45 bots) in a
// folder of its own that holds the data maker's arena map.
class BenchMatch {
public:
    BenchMatch() : previous(std::filesystem::current_path())
    {
        const std::filesystem::path map = folder.Path(MainGame::MAP_FILE);
        std::filesystem::create_directories(map.parent_path());
        std::filesystem::copy_file(std::string(ZV_GAME_DIR) + "/" + MainGame::MAP_FILE, map);
        std::filesystem::current_path(folder.Root());

        RandomSource::ClearScript();
        RandomSource::Seed(SEED);
        // Between matches the registry is empty; other benchmarks may have left entries.
        Singleton<PlayerPool>::Instance().ResetPool();
        data.InitMe();
        data.networkGame = false;
        data.isHost = true;
        data.localGuid = LOCAL_GUID;
        data.gameState = GS_MAIN_GAME_INIT;
        game.InitMe();
        Launch();
        for (int frame = 0; frame < WARM_UP_FRAMES; ++frame) {
            Update();
        }
    }

    ~BenchMatch()
    {
        game.DeleteData();
        std::filesystem::current_path(previous);
    }

    BenchMatch(const BenchMatch&) = delete;
    BenchMatch& operator=(const BenchMatch&) = delete;

    // One match step, the respawn menu's launch included when the pilot died.
    void Update()
    {
        const bool inRespawnMenu = data.gameState == GS_RESPAWN_SCREEN;
        game.UpdateMe();
        if (inRespawnMenu) {
            Launch();
        }
        ++frame;
    }

    // Every living bot moved into a tight grid around the local ship, where
    // each has an enemy in reach of all its weapons.
    void Herd()
    {
        std::vector<PlayerPool::PlayerData>& records = *Singleton<PlayerPool>::Instance().GetPlayersPointer();
        const float centreX = records[0].x;
        const float centreY = records[0].y;
        for (size_t i = 1; i < records.size(); ++i) {
            PlayerPool::PlayerData& record = records[i];
            if (!record.alive) {
                continue;
            }
            const int place = static_cast<int>(i) - 1;
            record.netX = centreX + HERD_SPACING * static_cast<float>(place % HERD_COLUMNS - HERD_COLUMNS / 2);
            record.netY = centreY + HERD_SPACING * static_cast<float>(place / HERD_COLUMNS - HERD_COLUMNS / 2);
            record.netHeading = std::fmod(static_cast<float>(place) * 47.0f, FULL_TURN);
            record.netVx = 0.0f;
            record.netVy = 0.0f;
        }
    }

    bool DueForHerding() const { return frame % REGROUP_FRAMES == 0; }

    // Every hull topped up through its record, as a host's hit-point report
    // would: nobody dies, so every bot keeps fighting.
    static void KeepEveryoneAlive()
    {
        for (PlayerPool::PlayerData& record : *Singleton<PlayerPool>::Instance().GetPlayersPointer()) {
            record.netHitPoints = UNBREAKABLE_HIT_POINTS;
        }
    }

    int LivingBots() const
    {
        int living = 0;
        for (const SpaceShip& bot : game.Bots()) {
            living += bot.IsAlive() ? 1 : 0;
        }
        return living;
    }

    MainGame game;

private:
    void Launch()
    {
        data.gameState = GS_MAIN_GAME;
        game.RespawnPlayer();
        data.localPlayerSpawned = true;
    }

    TempFolder folder{"zv-match-bench"};
    std::filesystem::path previous;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    int frame = 0;
};

// One window with the game's own images, fonts and explosion frames loaded
// into the renderer singleton, made on first use.
struct GameSurface {
    GameSurface()
    {
        const std::filesystem::path textures = std::filesystem::path(ZV_GAME_DIR) / "Textures";
        up = std::filesystem::exists(textures) && video.IsUp() &&
             window.Create("ZVthree", "Match benchmark", WIDTH, HEIGHT) && window.CreateContext();
        if (!up) {
            return;
        }
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ZV_GAME_DIR);
        platform::SetMessageBoxRecorder([this](const std::string&, const std::string&) { ++failedImages; });
        OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
        graphics.ReadyRenderer();
        engine.LoadOpeningGraphic();
        engine.LoadTextures();
        graphics.SetUpText();
        engine.LoadAnimations();
        platform::SetMessageBoxRecorder(nullptr);
        std::filesystem::current_path(previous);
    }

    platform::VideoSystem video;
    platform::Window window;
    int failedImages = 0;
    bool up = false;
};

GameSurface* TheSurface(benchmark::State& state)
{
    static GameSurface surface;
    if (!surface.up) {
        state.SkipWithError("no display or no game data in " ZV_GAME_DIR);
        return nullptr;
    }
    return &surface;
}

// The match step alone, with every bot alive and herded into one melee; no GL is needed.
void BM_MatchUpdateAllBotsFighting(benchmark::State& state)
{
    BenchMatch match;
    double livingBots = 0.0;
    for (auto _ : state) {
        if (match.DueForHerding()) {
            state.PauseTiming();
            match.Herd();
            state.ResumeTiming();
        }
        BenchMatch::KeepEveryoneAlive();
        match.Update();
        livingBots += match.LivingBots();
    }
    state.counters["livingBots"] = livingBots / static_cast<double>(state.iterations());
    state.counters["peakRssKiB"] = PeakResidentKilobytes();
}
BENCHMARK(BM_MatchUpdateAllBotsFighting)->Unit(benchmark::kMicrosecond);

// The match step as a default match plays out: deaths, explosions and respawns included.
void BM_MatchUpdateAsPlayed(benchmark::State& state)
{
    BenchMatch match;
    for (auto _ : state) {
        match.Update();
    }
    state.counters["peakRssKiB"] = PeakResidentKilobytes();
}
BENCHMARK(BM_MatchUpdateAsPlayed)->Unit(benchmark::kMicrosecond);

// The same step with the caches emptied before every frame, as the game meets
// it after drawing: a sweep through more memory than the core's caches hold
// pushes the match's data out before each step.
void BM_MatchUpdateAsPlayedCachesFlushed(benchmark::State& state)
{
    BenchMatch match;
    std::vector<unsigned char> sweep(CACHE_SWEEP_BYTES);
    unsigned char stamp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++stamp;
        for (size_t at = 0; at < sweep.size(); at += CACHE_LINE_BYTES) {
            sweep[at] = stamp;
        }
        benchmark::DoNotOptimize(sweep.data());
        benchmark::ClobberMemory();
        state.ResumeTiming();
        match.Update();
    }
}
BENCHMARK(BM_MatchUpdateAsPlayedCachesFlushed)->Unit(benchmark::kMicrosecond);

// The step as the running game meets it: each one follows a frame drawn,
// shown and finished by the GL, and only the step is timed.
void BM_MatchUpdateBetweenDrawnFrames(benchmark::State& state)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    BenchMatch match;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        graphics.ClearScreen();
        match.game.RenderMe();
        graphics.FinalizeDraw(surface->window);
        glFinish();
        state.ResumeTiming();
        match.Update();
    }
}
BENCHMARK(BM_MatchUpdateBetweenDrawnFrames)->Unit(benchmark::kMicrosecond);

// What RenderMe costs the game thread: the calls handed to the GL, which
// draws them later; a match step between draws keeps the scene moving.
void BM_MatchRenderSubmission(benchmark::State& state)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    BenchMatch match;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        match.Update();
        graphics.ClearScreen();
        state.ResumeTiming();
        match.game.RenderMe();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["failedImages"] = surface->failedImages;
}
BENCHMARK(BM_MatchRenderSubmission)->Unit(benchmark::kMicrosecond);

// A whole frame of the default match as the game runs it: step, clear,
// draw and swap, with the GL's own drawing in the time.
void BM_MatchWholeFrame(benchmark::State& state)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    BenchMatch match;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        match.Update();
        graphics.ClearScreen();
        match.game.RenderMe();
        graphics.FinalizeDraw(surface->window);
        glFinish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The slow frames are the ones a player sees.
    std::sort(frameMs.begin(), frameMs.end());
    const auto percentile = [&frameMs](double share) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(share * static_cast<double>(frameMs.size())))];
    };
    state.counters["medianMs"] = percentile(0.5);
    state.counters["p99Ms"] = percentile(0.99);
    const auto over30 = frameMs.end() - std::upper_bound(frameMs.begin(), frameMs.end(), 30.0);
    state.counters["over30MsPercent"] = 100.0 * static_cast<double>(over30) / static_cast<double>(frameMs.size());
    state.counters["peakRssKiB"] = PeakResidentKilobytes();
}
BENCHMARK(BM_MatchWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
