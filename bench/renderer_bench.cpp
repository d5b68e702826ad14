// What the renderer's draw calls cost under the GL at hand, and how long the
// start-up loading of the game's data takes.
#include "engine/orvaneaudio.h"
#include "engine/orvaneengine.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
// Quads drawn per timed iteration. The item counts multiply by it, so the reported rates are per
// quad, not per screen.
constexpr int BATCH = 1000;
constexpr float SPRITE_SIZE = 32.0f;

// One window and renderer for every drawing benchmark, made on first use.
struct Surface {
    // A failed step leaves `up` false and returns before any renderer call, since the texture
    // loading below needs the window's GL context to be current.
    Surface()
    {
        // Evaluated left to right: no window is created when video is down, and no context is
        // asked of a window that failed.
        up = video.IsUp() && window.Create("ZVthree", "Renderer benchmark", WIDTH, HEIGHT) && window.CreateContext();
        if (!up) {
            return;
        }
        graphics.ReadyRenderer();
        // Centres a 1024 x 768 view on (512, 384). The batches wrap their positions to 0..1023 and
        // 0..767 to stay within it.
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
        // Slots 0 to TEX_FONT all hold a white image.
        const std::string white = (std::filesystem::temp_directory_path() / "zv-bench-white.png").string();
        FIBITMAP* image = FreeImage_Allocate(4, 4, 24);
        // The pitch is a row's length in bytes, padding included: 4 pixels of 3 bytes make 12, and
        // 4 rows make 48 bytes set to 0xFF.
        std::memset(FreeImage_GetBits(image), 0xFF, FreeImage_GetPitch(image) * 4);
        FreeImage_Save(FIF_PNG, image, white.c_str(), 0);
        FreeImage_Unload(image);
        // The `<=` fills slot TEX_FONT itself too. The loop ends by the texture count alone, so it
        // relies on LoadTexture raising that count.
        while (graphics.Textures().TextureCount() <= TEX_FONT) {
            graphics.LoadTexture(white);
        }
        // Removed after the loop, because each pass loads the image from this path again.
        std::filesystem::remove(white);
        graphics.SetUpText();
    }

    // Declaration order matters: members are destroyed in reverse, so the renderer goes first,
    // then the window, then the video system.
    platform::VideoSystem video;
    platform::Window window;
    OrvaneGraphics graphics;
    bool up = false;
};

// Decoding and voices are measured even without speakers.
void UseNullSoundDevice()
{
    // The last argument, 0, keeps a value already in the environment, so a driver chosen by
    // whoever runs the benchmark wins. Call this before InitMe, as OpenAL Soft reads the variable
    // when it starts up.
    setenv("ALSOFT_DRIVERS", "null", 0);
}

// The surface is built on the first call, outside the timed loops, and kept for the whole run. A
// failed set-up is kept too, so later benchmarks skip as well. On null the state is already marked
// as skipped and the caller must just return.
Surface* TheSurface(benchmark::State& state)
{
    static Surface surface;
    if (!surface.up) {
        state.SkipWithError("no display");
        return nullptr;
    }
    return &surface;
}

// A batch of sprites spread over the screen, finished so that the GL's
// drawing is in the time, not only the submission.
void BM_DrawQuadVisible(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    OrvaneGraphics& graphics = surface->graphics;
    graphics.BindTexture(0);
    for (auto _ : state) {
        graphics.ClearScreen();
        for (int i = 0; i < BATCH; ++i) {
            // Multiplying and wrapping scatters the quads the same way on every run: i = 30 gives
            // x = 1110 % 1024 = 86 and y = 1590 % 768 = 54.
            graphics.DrawQuad(static_cast<float>((i * 37) % WIDTH), static_cast<float>((i * 53) % HEIGHT),
                              SPRITE_SIZE, SPRITE_SIZE, static_cast<float>(i));
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_DrawQuadVisible)->Unit(benchmark::kMicrosecond);

// Times a single call whose quad lies far outside the 1024 x 768 view. With nothing meant to reach
// the screen, it needs no clear, no texture and no glFinish, and an item is one call.
void BM_DrawQuadCulled(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    OrvaneGraphics& graphics = surface->graphics;
    for (auto _ : state) {
        graphics.DrawQuad(5000.0f, 5000.0f, SPRITE_SIZE, SPRITE_SIZE, 0.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawQuadCulled);

void BM_DrawQuadBlended(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    OrvaneGraphics& graphics = surface->graphics;
    graphics.BindTexture(0);
    graphics.AdditiveTransparencyOn();
    for (auto _ : state) {
        graphics.ClearScreen();
        for (int i = 0; i < BATCH; ++i) {
            graphics.DrawQuadColored(static_cast<float>((i * 37) % WIDTH), static_cast<float>((i * 53) % HEIGHT),
                                     SPRITE_SIZE, SPRITE_SIZE, 0.0f, 1.0f, 0.5f, 0.2f, 0.5f);
        }
        glFinish();
    }
    // The renderer is shared, so blending left on would carry over into the benchmarks that run
    // after this one.
    graphics.TransparencyOff();
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_DrawQuadBlended)->Unit(benchmark::kMicrosecond);

// The star field's way: every quad in one vertex-array call.
void BM_RawDraw(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    // Both arrays are filled before timing starts, so only the draw is measured: 1000 quads give
    // 12,000 vertex floats and 8,000 texture floats.
    std::vector<float> vertices;
    std::vector<float> texCoords;
    for (int i = 0; i < BATCH; ++i) {
        const float x = static_cast<float>((i * 37) % WIDTH);
        const float y = static_cast<float>((i * 53) % HEIGHT);
        // Corners are 4 units apart, against 32 for the sprites above, so a quad covers 1/64 of a
        // sprite's area; compare the timings with that in mind.
        const float corners[4][2] = {{x, y}, {x, y + 4}, {x + 4, y + 4}, {x + 4, y}};
        for (const auto& corner : corners) {
            vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f});
        }
        // One pair per corner, in the order of `corners`: (x, y) takes (0, 1), (x, y + 4) takes
        // (0, 0), and so on. Reordering one list means reordering the other.
        texCoords.insert(texCoords.end(), {0, 1, 0, 0, 1, 0, 1, 1});
    }
    OrvaneGraphics& graphics = surface->graphics;
    graphics.BindTexture(0);
    for (auto _ : state) {
        graphics.ClearScreen();
        graphics.RawDraw(vertices.data(), texCoords.data(), BATCH);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_RawDraw)->Unit(benchmark::kMicrosecond);

// A line of heads-up text, forty characters.
void BM_DrawTextA(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    OrvaneGraphics& graphics = surface->graphics;
    const std::string line = "Kills: 12  Deaths: 3  Credits: 1500 (ok)";
    graphics.DefiniteBind(TEX_FONT);
    for (auto _ : state) {
        graphics.ClearScreen();
        for (int i = 0; i < 10; ++i) {
            // Ten lines, 20 units apart, from y = 700 down to 520. An item is a line, so multiply
            // the rate by 40 for characters.
            graphics.DrawTextA(0.0f, 700.0f - 20 * i, line);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_DrawTextA);

void BM_SetCamera(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    OrvaneGraphics& graphics = surface->graphics;
    for (auto _ : state) {
        // Shaken anew before each SetCamera, so the time covers both calls.
        graphics.ShakeScreen(20.0f);
        graphics.SetCamera(512.0f, 384.0f, WIDTH, HEIGHT);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetCamera);

const char* const GUN_SOUND = ZV_GAME_DIR "/Audio/Weapons/Forwards.ogg";

// A gun shot in reach: the volume law and one voice started.
void BM_PlaySoundInReach(benchmark::State& state)
{
    UseNullSoundDevice();
    OrvaneAudio audio;
    audio.InitMe();
    // The first sound loaded into this fresh object, hence index 0 in the calls below.
    audio.LoadSound(GUN_SOUND, 0.15f, 3500);
    if (!audio.SoundLoaded(0)) {
        state.SkipWithError("no sound device or no gun sound");
        return;
    }
    for (auto _ : state) {
        audio.PlaySoundA(0, 100.0f, 200.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaySoundInReach);

void BM_PlaySoundOutOfReach(benchmark::State& state)
{
    UseNullSoundDevice();
    OrvaneAudio audio;
    audio.InitMe();
    audio.LoadSound(GUN_SOUND, 0.15f, 3500);
    for (auto _ : state) {
        // About 7071 from the origin, beyond the 3500 given at loading; the in-reach shot at (100,
        // 200) is about 224 away.
        audio.PlaySoundA(0, 5000.0f, 5000.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaySoundOutOfReach);

// Every start-up loader over the game's own data files, as the game thread
// runs them (each run appends a full set of textures, so it runs only once).
void BM_StartUpLoading(benchmark::State& state)
{
    Surface* surface = TheSurface(state);
    if (surface == nullptr) {
        return;
    }
    if (!std::filesystem::exists(std::filesystem::path(ZV_GAME_DIR) / "Textures")) {
        state.SkipWithError("no game data in " ZV_GAME_DIR);
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    // Lets the loaders' relative paths resolve against the game's data. The working directory
    // belongs to the whole process, so it is put back after the loop.
    std::filesystem::current_path(ZV_GAME_DIR);
    int failedImages = 0;
    // Counts message boxes instead of showing them. The lambda holds a reference to a local, so
    // the recorder must be cleared before this function returns.
    platform::SetMessageBoxRecorder([&failedImages](const std::string&, const std::string&) { ++failedImages; });
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
    // The loaders work on the singletons, not on the surface's own renderer, which is why this one
    // is readied separately; the surface supplies the GL context.
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    UseNullSoundDevice();
    Singleton<OrvaneAudio>::Instance().InitMe();
    graphics.ReadyRenderer();
    for (auto _ : state) {
        engine.LoadMusic();
        engine.LoadOpeningGraphic();
        engine.ShowLoadingScreen();
        engine.LoadTextures();
        engine.LoadSounds();
        // Follows LoadTextures, just as the surface sets up text after its font slot is filled.
        graphics.SetUpText();
        engine.LoadAnimations();
        glFinish();
    }
    std::filesystem::current_path(previous);
    platform::SetMessageBoxRecorder(nullptr);
    state.counters["failedImages"] = failedImages;
}
BENCHMARK(BM_StartUpLoading)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadMusic(benchmark::State& state)
{
    const std::filesystem::path music =
        std::filesystem::path(ZV_GAME_DIR) / "Audio/Music/01 falling off the captain's log.ogg";
    if (!std::filesystem::exists(music)) {
        state.SkipWithError("no music in " ZV_GAME_DIR);
        return;
    }
    UseNullSoundDevice();
    OrvaneAudio audio;
    audio.InitMe();
    for (auto _ : state) {
        audio.LoadMusic(music.string());
    }
}
// With the iterations fixed at three, the reported time is the mean of three loads into one audio
// object.
BENCHMARK(BM_LoadMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

// Starting the music decodes its first seconds ahead of the voice.
void BM_PlayMusic(benchmark::State& state)
{
    const std::filesystem::path music =
        std::filesystem::path(ZV_GAME_DIR) / "Audio/Music/01 falling off the captain's log.ogg";
    UseNullSoundDevice();
    OrvaneAudio audio;
    audio.InitMe();
    if (!audio.MusicLoaded(audio.LoadMusic(music.string()))) {
        state.SkipWithError("no sound device or no music in " ZV_GAME_DIR);
        return;
    }
    for (auto _ : state) {
        // Index 0 is the track just loaded. Nothing stops it between iterations, so later calls
        // start music that has already been started.
        audio.PlayMusic(0);
    }
}
BENCHMARK(BM_PlayMusic)->Unit(benchmark::kMillisecond);

}  // namespace
