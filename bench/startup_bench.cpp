// How long the game takes from process start to its first frame after
// loading, watched from outside through the X server's copy of its window.
#include "support/gameprocess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gameprocess;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto FRAME_LIMIT = std::chrono::seconds(60);
constexpr auto EXIT_LIMIT = std::chrono::seconds(5);
// Share of sampled pixels that must be lit before the loading screen counts as shown.
constexpr double LOADING_SCREEN_LIT_SHARE = 0.2;
constexpr int SAMPLE_STEP = 16;

struct WindowPicture {
    std::vector<uint32_t> samples;

    double LitShare() const
    {
        size_t lit = 0;
        for (uint32_t pixel : samples) {
            lit += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
        }
        return samples.empty() ? 0.0 : static_cast<double>(lit) / samples.size();
    }
};

WindowPicture Grab(Display* display, Window window)
{
    WindowPicture picture;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return picture;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return picture;
    }
    for (int y = 0; y < attributes.height; y += SAMPLE_STEP) {
        for (int x = 0; x < attributes.width; x += SAMPLE_STEP) {
            picture.samples.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        }
    }
    XDestroyImage(image);
    return picture;
}

bool WaitFor(Display* display, Window window, const std::function<bool(const WindowPicture&)>& seen,
             WindowPicture& picture)
{
    const auto deadline = Clock::now() + FRAME_LIMIT;
    while (Clock::now() < deadline) {
        picture = Grab(display, window);
        if (seen(picture)) {
            return true;
        }
    }
    return false;
}

void BM_ProcessStartToFirstFrame(benchmark::State& state)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const std::string stderrPath = "/tmp/zarvoid_startup_bench_stderr.txt";
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t pid = StartGame(stderrPath);
        const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);

        WindowPicture loadingScreen;
        WindowPicture firstFrame;
        const bool loadingShown = window != 0 && WaitFor(display, window, [](const WindowPicture& picture) {
            return picture.LitShare() > LOADING_SCREEN_LIT_SHARE;
        }, loadingScreen);
        const bool frameShown = loadingShown && WaitFor(display, window, [&](const WindowPicture& picture) {
            return picture.samples != loadingScreen.samples;
        }, firstFrame);
        const auto end = Clock::now();

        int status = 0;
        if (window != 0) {
            SendClose(display, window);
        }
        if (!WaitForExit(pid, EXIT_LIMIT, status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (!frameShown) {
            state.SkipWithError("the game showed no frame after its loading screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
