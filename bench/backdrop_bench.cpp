// What the match's backdrop costs per frame: the star field and the
// background objects, advanced on the CPU and drawn with the GL at hand.
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/window.h"
#include "support/matchbackdrop.h"
#include "support/tempfolder.h"
#include "world/backgroundjunk.h"
#include "world/starfield.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int STARS = 300;
constexpr int OBJECTS = 450;
constexpr float HALF_EXTENT = 60000.0f;
constexpr int IMAGE_SIZE = 256;
// About what a ship at full speed moves the camera in one frame.
constexpr float CAMERA_STEP_X = 15.0f;
constexpr float CAMERA_STEP_Y = 9.0f;

void MatchBackdrop(Starfield& stars, BackGroundJunk& junk)
{
    RandomSource::ClearScript();
    RandomSource::Seed(4242);
    stars.InitMe(STARS, TEX_STAR);
    matchbackdrop::AddMatchTypes(junk);
    junk.CreateObjects(HALF_EXTENT, HALF_EXTENT, OBJECTS);
}

// The game's renderer in a window of the default size, every image slot the
// backdrop draws with holding a half-transparent image.
struct Surface {
    Surface()
    {
        up = video.IsUp() && window.Create("ZVthree", "Backdrop benchmark", WIDTH, HEIGHT) && window.CreateContext();
        if (!up) {
            return;
        }
        OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        graphics.ReadyRenderer();
        const TempFolder folder("zv-bench-backdrop");
        const std::string path = folder.Path("soft.png");
        FIBITMAP* image = FreeImage_Allocate(IMAGE_SIZE, IMAGE_SIZE, 32);
        std::memset(FreeImage_GetBits(image), 0x80, FreeImage_GetPitch(image) * IMAGE_SIZE);
        FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
        FreeImage_Unload(image);
        while (graphics.Textures().TextureCount() <= TEX_SPOT_6) {
            graphics.LoadTexture(path);
        }
    }

    platform::VideoSystem video;
    platform::Window window;
    bool up = false;
};

// Every backdrop benchmark runs with the window's GL context current, as the game does.
bool SurfaceUp(benchmark::State& state)
{
    static Surface surface;
    if (!surface.up) {
        state.SkipWithError("no display");
    }
    return surface.up;
}

void BM_StarfieldUpdate(benchmark::State& state)
{
    if (!SurfaceUp(state)) {
        return;
    }
    Starfield stars;
    BackGroundJunk junk;
    MatchBackdrop(stars, junk);
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(0.0f, 0.0f, WIDTH, HEIGHT);
    graphics.SetCamera(CAMERA_STEP_X, CAMERA_STEP_Y, WIDTH, HEIGHT);
    for (auto _ : state) {
        stars.UpdateMe();
        benchmark::DoNotOptimize(stars.Vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * STARS);
}
BENCHMARK(BM_StarfieldUpdate);

void BM_BackGroundJunkUpdate(benchmark::State& state)
{
    if (!SurfaceUp(state)) {
        return;
    }
    Starfield stars;
    BackGroundJunk junk;
    MatchBackdrop(stars, junk);
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(0.0f, 0.0f, WIDTH, HEIGHT);
    graphics.SetCamera(CAMERA_STEP_X, CAMERA_STEP_Y, WIDTH, HEIGHT);
    for (auto _ : state) {
        junk.UpdateMe();
        benchmark::DoNotOptimize(junk.Objects().data());
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_BackGroundJunkUpdate);

// A whole backdrop frame as the match runs it, the camera gliding across the
// arena, finished so that the GL's drawing is in the time.
void BM_BackdropFrame(benchmark::State& state)
{
    if (!SurfaceUp(state)) {
        return;
    }
    Starfield stars;
    BackGroundJunk junk;
    MatchBackdrop(stars, junk);
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    for (auto _ : state) {
        cameraX += CAMERA_STEP_X;
        cameraY += CAMERA_STEP_Y;
        graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
        graphics.ClearScreen();
        stars.UpdateMe();
        junk.UpdateMe();
        stars.RenderMe();
        junk.RenderMe();
        glFinish();
    }
}
BENCHMARK(BM_BackdropFrame)->Unit(benchmark::kMillisecond);

}  // namespace
