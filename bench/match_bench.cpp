// The match's frame on the shipped arena: the update with every bot in a
// fight, the draw's submission, and a whole frame drawn by the GL at hand.
#include "benchmatch.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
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
    benchmatch::FrameTimes times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        match.Update();
        graphics.ClearScreen();
        match.game.RenderMe();
        graphics.FinalizeDraw(surface->window);
        glFinish();
        times.Add(start);
    }
    times.Report(state);
    state.counters["peakRssKiB"] = PeakResidentKilobytes();
}
BENCHMARK(BM_MatchWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
