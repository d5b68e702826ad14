// The match's frame on the shipped arena: the update with every bot in a
// fight, the draw's submission, and a whole frame drawn by the GL at hand.
#include "benchmatch.h"
#include "world/eventlog.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using benchmatch::BenchMatch;
using benchmatch::GameSurface;
using benchmatch::TheSurface;

// More than the caches of one core hold, swept a line at a time.
constexpr size_t CACHE_SWEEP_BYTES = 64u << 20;
constexpr size_t CACHE_LINE_BYTES = 64;

double PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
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

// Whole frames of the match as the game runs them: step, clear, draw and
// swap, with the GL's own drawing in the time; beforeEach runs untimed
// before each frame.
void PlayWholeFrames(
    benchmark::State& state, GameSurface& surface, BenchMatch& match, const std::function<void()>& beforeEach = [] {})
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    benchmatch::FrameTimes times;
    for (auto _ : state) {
        beforeEach();
        const auto start = std::chrono::steady_clock::now();
        match.Update();
        graphics.ClearScreen();
        match.game.RenderMe();
        graphics.FinalizeDraw(surface.window);
        glFinish();
        times.Add(start);
    }
    times.Report(state);
}

// A whole frame of the default match.
void BM_MatchWholeFrame(benchmark::State& state)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    BenchMatch match;
    PlayWholeFrames(state, *surface, match);
    state.counters["peakRssKiB"] = PeakResidentKilobytes();
}
BENCHMARK(BM_MatchWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The same frame with the feed's four shown lines chat lines of range(0)
// characters, a few words or the longest a line may be, put back whenever
// the match's own lines push them out. The text advances by the game's own
// font widths, which the other frames here leave at nothing, and leaves
// them as it found them.
void BM_MatchWholeFrameWithChat(benchmark::State& state)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    BenchMatch match;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    const auto widths = data.fontWidths;
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(ZV_GAME_DIR);
    data.CreateFontWidths();
    std::filesystem::current_path(folder);
    graphics.SetUpText();

    EventLog& feed = Singleton<EventLog>::Instance();
    std::string line = "Pilot> ";
    line.resize(static_cast<size_t>(state.range(0)), 'w');
    PlayWholeFrames(state, *surface, match, [&] {
        const std::vector<std::string>& lines = feed.GetLines();
        const auto shown = std::min<size_t>(lines.size(), EventLog::SHOWN_LINES);
        if (shown < EventLog::SHOWN_LINES || std::any_of(lines.end() - static_cast<std::ptrdiff_t>(shown), lines.end(),
                                                         [&line](const std::string& text) { return text != line; })) {
            for (int i = 0; i < EventLog::SHOWN_LINES; ++i) {
                feed.AddString(line);
            }
        }
    });
    feed.ClearLog();
    data.fontWidths = widths;
    graphics.SetUpText();
}
BENCHMARK(BM_MatchWholeFrameWithChat)
    ->ArgName("characters")
    ->Arg(20)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5.0);

}  // namespace
