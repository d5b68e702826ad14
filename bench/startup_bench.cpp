// How long the game takes from process start to its first frame after
// loading, watched from outside through the X server's copy of its window.
#include "support/gameprocess.h"
#include "support/tempfolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gameprocess;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto FRAME_LIMIT = std::chrono::seconds(60);
constexpr auto EXIT_LIMIT = std::chrono::seconds(5);

// The loading screen's picture at the full-screen window's size, known
// before the timing starts.
void KnowLoadingScreen(Display* display)
{
    const int screen = DefaultScreen(display);
    KnownLoadingScreen(static_cast<unsigned>(DisplayWidth(display, screen)),
                       static_cast<unsigned>(DisplayHeight(display, screen)));
}

void BM_ProcessStartToFirstFrame(benchmark::State& state)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const TempFolder folder("zv-startup-bench");
    const std::string stderrPath = folder.Path("stderr.txt");
    KnowLoadingScreen(display);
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
            KillGame(pid, &status);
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

// The most memory the process has held, from the kernel's account of it.
double PeakResidentMebibytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// Starts a program, waits until its window shows what shown() looks for and
// closes it; the seconds from the start, or a negative number when it never
// showed. The peak memory is read while the program still runs.
double TimeToPicture(Display* display, const char* executable, const std::string& outputPath,
                     const std::function<bool(Display*, Window)>& shown, double& peakMebibytes)
{
    const auto start = Clock::now();
    const pid_t pid = StartGame(outputPath, executable);
    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    const bool seen = window != 0 && shown(display, window);
    const auto end = Clock::now();
    peakMebibytes = PeakResidentMebibytes(pid);
    int status = 0;
    if (window != 0) {
        SendClose(display, window);
    }
    if (!WaitForExit(pid, EXIT_LIMIT, status)) {
        KillGame(pid, &status);
    }
    return seen ? std::chrono::duration<double>(end - start).count() : -1.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game's start to its first frame after loading, against the floor under
// it: a bare program that opens the same window and GL context and shows one
// textured quad. The two run in turn, so a busy machine slows both alike.
void BM_ProcessStartAboveBareWindow(benchmark::State& state)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const TempFolder folder("zv-startup-bench");
    const std::string outputPath = folder.Path("output.txt");
    KnowLoadingScreen(display);
    const auto pictureShown = [](Display* shownOn, Window window) {
        WindowPicture picture;
        return WaitForPicture(
            shownOn, window, FRAME_LIMIT,
            [](const WindowPicture& seen) { return seen.LitShare() > LOADING_SCREEN_LIT_SHARE; }, picture);
    };
    const auto titleShown = [](Display* shownOn, Window window) {
        return WaitForFirstFrame(shownOn, window, FRAME_LIMIT);
    };
    std::vector<double> floorMs;
    std::vector<double> gameMs;
    std::vector<double> aboveMs;
    double titlePeak = 0.0;
    for (auto _ : state) {
        double floorPeak = 0.0;
        double gamePeak = 0.0;
        const double floor = TimeToPicture(display, ZV_BARE_WINDOW_EXECUTABLE, outputPath, pictureShown, floorPeak);
        const double game = TimeToPicture(display, ZV_GAME_EXECUTABLE, outputPath, titleShown, gamePeak);
        if (floor < 0.0 || game < 0.0) {
            state.SkipWithError("a program showed no picture");
            break;
        }
        floorMs.push_back(1000.0 * floor);
        gameMs.push_back(1000.0 * game);
        aboveMs.push_back(1000.0 * (game - floor));
        titlePeak = std::max(titlePeak, gamePeak);
        state.SetIterationTime(game);
    }
    XCloseDisplay(display);
    if (!aboveMs.empty()) {
        state.counters["floorMs"] = Median(floorMs);
        state.counters["gameMs"] = Median(gameMs);
        state.counters["aboveFloorMs"] = Median(aboveMs);
        state.counters["titlePeakRssMiB"] = titlePeak;
    }
}
BENCHMARK(BM_ProcessStartAboveBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
