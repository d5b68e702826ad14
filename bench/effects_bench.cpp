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
#include <string>
#include <utility>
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
// Small explosions (the missile storm's children) past the kept records' ceiling.
constexpr float SMALL_EXPLOSION = 128.0f;
constexpr int STORM_SMALL_EXPLOSIONS = 1100;
// The largest glow: the heaviest energy bomb's halo.
constexpr float LARGEST_GLOW = 612.0f;
// Past the glow queue's ceiling, as a flood of replayed bomb halos would queue.
constexpr int STORM_GLOWS = 10000;
// Small glows (sparks and ring glows): the most sprites rather than the most area.
constexpr float SPARK_SIZE = 36.0f;
constexpr int STORM_SPARKS = 20000;
constexpr float GLOW_ALPHA = 0.2f;
constexpr float ROTATION_STEP = 37.0f;
// Spread storms scatter their sprites over a square this wide around the
// view's centre, flattened to the view's shape.
constexpr int SPREAD = 2600;
constexpr int SPREAD_X_STEP = 37;
constexpr int SPREAD_Y_STEP = 53;
constexpr float SPREAD_ASPECT = 0.75f;
constexpr double STORM_MIN_SECONDS = 3.0;

// What hostile peers pile onto the view every frame.
struct Storm {
    int explosions = 0;
    float explosionSize = 0.0f;
    int glows = 0;
    float glowSize = 0.0f;
    // Scattered over the view rather than piled at its centre.
    bool spread = false;
    // Drawn all, as before the ceilings, rather than through the managers.
    bool before = false;
};

void Place(const Storm& storm, int i, float& x, float& y)
{
    if (!storm.spread) {
        return;
    }
    x += static_cast<float>((i * SPREAD_X_STEP) % SPREAD) - SPREAD / 2.0f;
    y += (static_cast<float>((i * SPREAD_Y_STEP) % SPREAD) - SPREAD / 2.0f) * SPREAD_ASPECT;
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
void DrawStormUncapped(const Storm& storm, float centreX, float centreY)
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.AdditiveTransparencyOn();
    for (int i = 0; i < storm.explosions; ++i) {
        float x = centreX;
        float y = centreY;
        Place(storm, i, x, y);
        graphics.BindAnimation(ANIM_SPACE_EXPLOSION, 1 + i % (EXPLOSION_FRAMES - 1));
        graphics.DrawQuad(x, y, storm.explosionSize, storm.explosionSize, ROTATION_STEP * static_cast<float>(i));
    }
    graphics.BindTexture(TEX_PARTICLE);
    std::vector<OrvaneGraphics::ColoredQuad> quads;
    for (int i = 0; i < storm.glows; ++i) {
        float x = centreX;
        float y = centreY;
        Place(storm, i, x, y);
        quads.push_back({x, y, storm.glowSize, storm.glowSize, 1.0f, 0.5f, 0.0f, GLOW_ALPHA});
    }
    graphics.DrawQuadsColored(quads);
    graphics.TransparencyOff();
}

// The storm handed to the managers, which draw it with the match.
void AddStorm(const Storm& storm, float centreX, float centreY)
{
    for (int i = 0; i < storm.explosions; ++i) {
        float x = centreX;
        float y = centreY;
        Place(storm, i, x, y);
        Singleton<ExplosionManager>::Instance().AddExplosion(x, y, storm.explosionSize, EXPLOSION_FRAMES,
                                                             ANIM_SPACE_EXPLOSION);
    }
    for (int i = 0; i < storm.glows; ++i) {
        float x = centreX;
        float y = centreY;
        Place(storm, i, x, y);
        Singleton<GlowManager>::Instance().AddGlow(x, y, storm.glowSize, GLOW_ALPHA, 1.0f, 0.5f, 0.0f, 0);
    }
}

// A whole frame of the default match with the storm every frame around the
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
        if (!storm.before) {
            AddStorm(storm, local.x, local.y);
        }
        graphics.ClearScreen();
        match.game.RenderMe();
        if (storm.before) {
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

constexpr Storm PLAIN{};
constexpr Storm LARGE_EXPLOSIONS{STORM_EXPLOSIONS, LARGEST_EXPLOSION};
constexpr Storm SMALL_EXPLOSIONS{STORM_SMALL_EXPLOSIONS, SMALL_EXPLOSION, 0, 0.0f, true};
constexpr Storm LARGE_GLOWS{0, 0.0f, STORM_GLOWS, LARGEST_GLOW};
constexpr Storm SPARKS{0, 0.0f, STORM_SPARKS, SPARK_SIZE, true};
constexpr Storm LARGE_EXPLOSIONS_AND_GLOWS{STORM_EXPLOSIONS, LARGEST_EXPLOSION, STORM_GLOWS, LARGEST_GLOW};
constexpr Storm LARGE_EXPLOSIONS_AND_SPARKS{STORM_EXPLOSIONS, LARGEST_EXPLOSION, STORM_SPARKS, SPARK_SIZE, true};

constexpr Storm Before(Storm storm)
{
    storm.before = true;
    return storm;
}

// Each storm before the ceilings and after, side by side, next to a plain frame.
const bool STORMS_REGISTERED = [] {
    const std::pair<std::string, Storm> storms[] = {
        {"plain_match", PLAIN},
        {"large_explosions_before_ceiling", Before(LARGE_EXPLOSIONS)},
        {"large_explosions_after_ceiling", LARGE_EXPLOSIONS},
        {"small_explosions_before_ceiling", Before(SMALL_EXPLOSIONS)},
        {"small_explosions_after_ceiling", SMALL_EXPLOSIONS},
        {"large_glows_before_ceiling", Before(LARGE_GLOWS)},
        {"large_glows_after_ceiling", LARGE_GLOWS},
        {"sparks_before_ceiling", Before(SPARKS)},
        {"sparks_after_ceiling", SPARKS},
        {"large_explosions_and_glows_before_ceiling", Before(LARGE_EXPLOSIONS_AND_GLOWS)},
        {"large_explosions_and_glows_after_ceiling", LARGE_EXPLOSIONS_AND_GLOWS},
        {"large_explosions_and_sparks_after_ceiling", LARGE_EXPLOSIONS_AND_SPARKS},
    };
    for (const auto& [name, storm] : storms) {
        benchmark::RegisterBenchmark(("BM_StormWholeFrame/" + name).c_str(), BM_StormWholeFrame, storm)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(STORM_MIN_SECONDS);
    }
    return true;
}();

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
