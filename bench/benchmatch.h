#pragma once

// The default single-player match and the game's own window that the match
// and effect benchmarks share: one window for the whole program.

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace benchmatch {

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

// A default single-player match (the local pilot launched, 45 bots) in a
// folder of its own that holds the data maker's arena map.
class BenchMatch {
public:
    // A bot count or chassis below zero keeps the settings' default.
    explicit BenchMatch(int botCount = -1, int chassis = -1) : previous(std::filesystem::current_path())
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
        if (botCount >= 0) {
            data.botCount = botCount;
        }
        if (chassis >= 0) {
            data.startingChassis = chassis;
        }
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

inline GameSurface* TheSurface(benchmark::State& state)
{
    static GameSurface surface;
    if (!surface.up) {
        state.SkipWithError("no display or no game data in " ZV_GAME_DIR);
        return nullptr;
    }
    return &surface;
}

// Whole-frame times in milliseconds; the slow frames are the ones a player sees.
class FrameTimes {
public:
    void Add(std::chrono::steady_clock::time_point start)
    {
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    void Report(benchmark::State& state)
    {
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["medianMs"] = Percentile(0.5);
        state.counters["p99Ms"] = Percentile(0.99);
        const auto over30 = frameMs.end() - std::upper_bound(frameMs.begin(), frameMs.end(), FRAME_STEP_MS);
        state.counters["over30MsPercent"] = 100.0 * static_cast<double>(over30) / static_cast<double>(frameMs.size());
    }

private:
    static constexpr double FRAME_STEP_MS = 30.0;

    double Percentile(double share) const
    {
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(share * static_cast<double>(frameMs.size())))];
    }

    std::vector<double> frameMs;
};

}  // namespace benchmatch
