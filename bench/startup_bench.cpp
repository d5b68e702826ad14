// How long the game takes from process start to its first frame after
// loading, watched from outside through the X server's copy of its window.
#include "support/gameprocess.h"
#include "support/tempfolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

using namespace gameprocess;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto FRAME_LIMIT = std::chrono::seconds(60);
constexpr auto EXIT_LIMIT = std::chrono::seconds(5);

void BM_ProcessStartToFirstFrame(benchmark::State& state)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const TempFolder folder("zv-startup-bench");
    const std::string stderrPath = folder.Path("stderr.txt");
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t pid = StartGame(stderrPath);
        const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
        const bool frameShown = window != 0 && WaitForFirstFrame(display, window, FRAME_LIMIT);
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
