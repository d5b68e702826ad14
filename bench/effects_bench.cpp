// The worst storm of effects that other machines' traffic can pile onto the
// place the player looks at, drawn by the GL at hand as whole frames of the
// default match (step, clear, draw, swap, finish): a plain frame, the storm
// as every explosion and glow was drawn before the drawing ceilings, and the
// same storm through the game's explosion and glow managers.
//
// On Mesa's software rasteriser the thread count is pinned with
// LP_NUM_THREADS (for instance 2 or 4).
#include "benchmatch.h"
#include "support/honestbattles.h"

#include "engine/textureslots.h"
#include "ships/explosionmanager.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using benchmatch::BenchMatch;
using benchmatch::GameSurface;
using benchmatch::TheSurface;

// Honest battles run long enough for several deaths, respawns and the
// slowest weapons' volleys.
constexpr int HONEST_FRAMES = 3000;
constexpr int SMALL_BATTLE_BOTS = 4;
constexpr int SMALL_BATTLE_PILOTS = 3;
constexpr int EIGHT_PILOTS = 8;

// The largest explosion the game makes: the nuclear missiles' rows.
constexpr float LARGEST_EXPLOSION = 3072.0f;
// As many as hostile peers kept alive on screen before the ceiling.
constexpr int STORM_EXPLOSIONS = 300;
// The largest glow: the heaviest energy bomb's halo.
constexpr float LARGEST_GLOW = 612.0f;
constexpr float GLOW_ALPHA = 0.2f;
// Past the glow queue's ceiling, as a flood of replayed bomb halos would queue.
constexpr int STORM_GLOWS = 10000;
constexpr float ROTATION_STEP = 37.0f;
// Past the queue's ceiling in small glows (sparks and ring glows), spread
// over the view: the most sprites, rather than the most area.
constexpr int STORM_SPARKS = 20000;
constexpr float SPARK_SIZE = 36.0f;
constexpr int SPARK_SPREAD = 2600;
constexpr int SPARK_SPREAD_X_STEP = 37;
constexpr int SPARK_SPREAD_Y_STEP = 53;
constexpr float SPARK_SPREAD_ASPECT = 0.75f;
constexpr double STORM_MIN_SECONDS = 3.0;

enum class Storm {
    NONE,
    EXPLOSIONS_BEFORE,
    EXPLOSIONS_AFTER,
    GLOWS_BEFORE,
    GLOWS_AFTER,
    BOTH_BEFORE,
    BOTH_AFTER,
    SPARKS_BEFORE,
    SPARKS_AFTER
};

bool HasExplosions(Storm storm)
{
    return storm == Storm::EXPLOSIONS_BEFORE || storm == Storm::EXPLOSIONS_AFTER || storm == Storm::BOTH_BEFORE ||
           storm == Storm::BOTH_AFTER;
}

bool HasGlows(Storm storm)
{
    return storm == Storm::GLOWS_BEFORE || storm == Storm::GLOWS_AFTER || storm == Storm::BOTH_BEFORE ||
           storm == Storm::BOTH_AFTER;
}

bool HasSparks(Storm storm)
{
    return storm == Storm::SPARKS_BEFORE || storm == Storm::SPARKS_AFTER;
}

bool Before(Storm storm)
{
    return storm == Storm::EXPLOSIONS_BEFORE || storm == Storm::GLOWS_BEFORE || storm == Storm::BOTH_BEFORE ||
           storm == Storm::SPARKS_BEFORE;
}

// Sparks scattered over the view, each where a small glow of the storm lies.
OrvaneGraphics::ColoredQuad Spark(int i, float x, float y)
{
    const float dx = static_cast<float>((i * SPARK_SPREAD_X_STEP) % SPARK_SPREAD) - SPARK_SPREAD / 2.0f;
    const float dy = static_cast<float>((i * SPARK_SPREAD_Y_STEP) % SPARK_SPREAD) - SPARK_SPREAD / 2.0f;
    return {x + dx, y + dy * SPARK_SPREAD_ASPECT, SPARK_SIZE, SPARK_SIZE, 0.0f, 0.5f, 1.0f, GLOW_ALPHA};
}

// Effects left running by an earlier benchmark would weigh on this one.
void RunOutEffects()
{
    ExplosionManager& explosions = Singleton<ExplosionManager>::Instance();
    GlowFX& glows = Singleton<GlowFX>::Instance();
    for (int frame = 0; frame <= EXPLOSION_FRAMES * 4; ++frame) {
        explosions.UpdateMe();
        glows.UpdateFrames();
    }
}

// Every explosion and glow of the storm drawn, in the way the managers drew
// all they held before they had ceilings.
void DrawStormUncapped(Storm storm, float x, float y)
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.AdditiveTransparencyOn();
    if (HasExplosions(storm)) {
        for (int i = 0; i < STORM_EXPLOSIONS; ++i) {
            graphics.BindAnimation(ANIM_SPACE_EXPLOSION, 1 + i % (EXPLOSION_FRAMES - 1));
            graphics.DrawQuad(x, y, LARGEST_EXPLOSION, LARGEST_EXPLOSION, ROTATION_STEP * static_cast<float>(i));
        }
    }
    if (HasGlows(storm)) {
        graphics.BindTexture(TEX_PARTICLE);
        const std::vector<OrvaneGraphics::ColoredQuad> quads(
            STORM_GLOWS, {x, y, LARGEST_GLOW, LARGEST_GLOW, 1.0f, 0.0f, 0.0f, GLOW_ALPHA});
        graphics.DrawQuadsColored(quads);
    }
    if (HasSparks(storm)) {
        graphics.BindTexture(TEX_PARTICLE);
        std::vector<OrvaneGraphics::ColoredQuad> quads;
        for (int i = 0; i < STORM_SPARKS; ++i) {
            quads.push_back(Spark(i, x, y));
        }
        graphics.DrawQuadsColored(quads);
    }
    graphics.TransparencyOff();
}

// The storm handed to the managers, which draw it with the match.
void AddStorm(Storm storm, float x, float y)
{
    if (HasExplosions(storm)) {
        for (int i = 0; i < STORM_EXPLOSIONS; ++i) {
            Singleton<ExplosionManager>::Instance().AddExplosion(x, y, LARGEST_EXPLOSION, EXPLOSION_FRAMES,
                                                                 ANIM_SPACE_EXPLOSION);
        }
    }
    if (HasGlows(storm)) {
        for (int i = 0; i < STORM_GLOWS; ++i) {
            Singleton<GlowManager>::Instance().AddGlow(x, y, LARGEST_GLOW, GLOW_ALPHA, 1.0f, 0.0f, 0.0f, 0);
        }
    }
    if (HasSparks(storm)) {
        for (int i = 0; i < STORM_SPARKS; ++i) {
            const OrvaneGraphics::ColoredQuad spark = Spark(i, x, y);
            Singleton<GlowManager>::Instance().AddGlow(spark.x, spark.y, spark.width, spark.a, spark.r, spark.g,
                                                       spark.b, 0);
        }
    }
}

// A whole frame of the default match with the storm every frame at the
// centre of the view, where the local ship is.
void BM_StormWholeFrame(benchmark::State& state, Storm storm)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    RunOutEffects();
    BenchMatch match;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    const PlayerPool::PlayerData& local = (*Singleton<PlayerPool>::Instance().GetPlayersPointer())[0];
    benchmatch::FrameTimes times;
    double drawnExplosions = 0.0;
    double drawnGlows = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        match.Update();
        if (!Before(storm)) {
            AddStorm(storm, local.x, local.y);
        }
        graphics.ClearScreen();
        match.game.RenderMe();
        if (Before(storm)) {
            DrawStormUncapped(storm, local.x, local.y);
        }
        graphics.FinalizeDraw(surface->window);
        glFinish();
        times.Add(start);
        drawnExplosions += static_cast<double>(Singleton<ExplosionManager>::Instance().LastDrawing().drawn);
        drawnGlows += static_cast<double>(Singleton<GlowManager>::Instance().LastDrawing().drawn);
    }
    times.Report(state);
    const double frames = static_cast<double>(state.iterations());
    state.counters["managerExplosions"] = drawnExplosions / frames;
    state.counters["managerGlows"] = drawnGlows / frames;
    RunOutEffects();
}
BENCHMARK_CAPTURE(BM_StormWholeFrame, plain_match, Storm::NONE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, explosions_before_ceiling, Storm::EXPLOSIONS_BEFORE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, explosions_after_ceiling, Storm::EXPLOSIONS_AFTER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, glows_before_ceiling, Storm::GLOWS_BEFORE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, glows_after_ceiling, Storm::GLOWS_AFTER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, sparks_before_ceiling, Storm::SPARKS_BEFORE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, sparks_after_ceiling, Storm::SPARKS_AFTER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, both_before_ceiling, Storm::BOTH_BEFORE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_StormWholeFrame, both_after_ceiling, Storm::BOTH_AFTER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(STORM_MIN_SECONDS);

enum class Scene { DEFAULT_MATCH, DENSEST_FIGHT, SMALL_BATTLE, EIGHT_PILOTS };

// The most explosions and glows that honest battles keep, offer and draw in
// one frame, as counters; drawn whole frames, so the glows are queued too.
void BM_HonestEffectPeaks(benchmark::State& state, Scene scene)
{
    GameSurface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    RunOutEffects();
    const bool battling = scene == Scene::SMALL_BATTLE || scene == Scene::EIGHT_PILOTS;
    BenchMatch match(battling ? SMALL_BATTLE_BOTS : -1);
    honestbattles::SmallBattle battle;
    if (battling) {
        battle.Join(match.game, scene == Scene::EIGHT_PILOTS ? EIGHT_PILOTS : SMALL_BATTLE_PILOTS);
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    honestbattles::EffectTally peaks;
    int frame = 0;
    int framesHoldingBack = 0;
    for (auto _ : state) {
        if (scene == Scene::DENSEST_FIGHT && frame % honestbattles::FOLLOW_FIGHT_FRAMES == 0) {
            honestbattles::TakeLocalShipToDensestFight();
        }
        if (battling) {
            battle.Frame();
        }
        match.Update();
        graphics.ClearScreen();
        match.game.RenderMe();
        graphics.FinalizeDraw(surface->window);
        glFinish();
        const honestbattles::EffectTally tally = honestbattles::EffectTally::OfLastFrame();
        peaks.TakePeaks(tally);
        framesHoldingBack +=
            tally.explosions.drawn < tally.explosions.offered || tally.glows.drawn < tally.glows.offered;
        ++frame;
    }
    state.counters["framesHoldingBack"] = framesHoldingBack;
    state.counters["keptExplosions"] = static_cast<double>(peaks.keptExplosions);
    state.counters["explosionsInView"] = static_cast<double>(peaks.explosions.offered);
    state.counters["explosionViews"] = peaks.explosions.offeredViews;
    state.counters["explosionsDrawn"] = static_cast<double>(peaks.explosions.drawn);
    state.counters["glowFxRecords"] = static_cast<double>(peaks.glowRecords);
    state.counters["glowFxRunning"] = static_cast<double>(peaks.runningGlows);
    state.counters["glowsQueued"] = static_cast<double>(peaks.glows.offered);
    state.counters["glowViews"] = peaks.glows.offeredViews;
    state.counters["glowsDrawn"] = static_cast<double>(peaks.glows.drawn);
    RunOutEffects();
}
BENCHMARK_CAPTURE(BM_HonestEffectPeaks, default_match, Scene::DEFAULT_MATCH)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(HONEST_FRAMES);
BENCHMARK_CAPTURE(BM_HonestEffectPeaks, densest_fight, Scene::DENSEST_FIGHT)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(HONEST_FRAMES);
BENCHMARK_CAPTURE(BM_HonestEffectPeaks, small_battle, Scene::SMALL_BATTLE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(HONEST_FRAMES);
BENCHMARK_CAPTURE(BM_HonestEffectPeaks, eight_pilots, Scene::EIGHT_PILOTS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(HONEST_FRAMES);

}  // namespace
