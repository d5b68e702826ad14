// The main thread's message loop while the game plays: what it costs when
// nothing happens, and how soon a key pressed on the X server reaches the
// game's input flags. A drawing thread clears and swaps the window every
// frame meanwhile, as the game thread does, so its round trips to the X
// server share the loop's connection.
#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/messageloop.h"
#include "engine/singleton.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

// Xlib's macros clash with the names above, so it comes after.
#include "support/gameprocess.h"
#include "support/tempfolder.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
const char* const TITLE = "Message loop benchmark";
constexpr auto FRAME_STEP = std::chrono::milliseconds(31);
constexpr auto PLAY_TIME = std::chrono::seconds(1);
constexpr int PRESSES = 100;
constexpr int KEY_A = 'A';
// Presses come at uneven times, so they fall anywhere in a frame.
constexpr int LEAST_GAP_US = 3000;
constexpr int MOST_GAP_US = 17000;
constexpr auto SEEN_LIMIT = std::chrono::seconds(2);

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Microseconds(SteadyClock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The game's window with a thread that draws a frame every 31 ms into it,
// and ends each stretch of play the way the game thread does: it sets the
// quit flag and wakes the loop.
class PlayedWindow {
public:
    PlayedWindow()
    {
        up = video.IsUp() && window.Create("ZVthree", TITLE, WIDTH, HEIGHT);
        if (up) {
            drawing = std::thread([this] { Draw(); });
        }
    }

    ~PlayedWindow()
    {
        stopping = true;
        if (drawing.joinable()) {
            drawing.join();
        }
    }

    PlayedWindow(const PlayedWindow&) = delete;
    PlayedWindow& operator=(const PlayedWindow&) = delete;

    // Any thread: when the drawing thread ends the next stretch of play.
    void EndPlayAt(SteadyClock::time_point end) { playEnd = end; }

    bool Up() const { return up; }

    // Runs the loop on this thread until the stretch of play is over.
    void Play()
    {
        data.quitRequested = false;
        playing = true;
        RunMessageLoop(window);
        playing = false;
    }

private:
    void Draw()
    {
        window.CreateContext();
        auto next = SteadyClock::now();
        while (!stopping) {
            next += FRAME_STEP;
            window.DestroyedFromOutside();
            glClearColor(0.0f, 0.1f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            window.SwapBuffers();
            if (playing && SteadyClock::now() >= playEnd.load()) {
                data.quitRequested = true;
                platform::WakeMessageWait();
            }
            std::this_thread::sleep_until(next);
        }
    }

    platform::VideoSystem video;
    platform::Window window;
    bool up = false;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    std::thread drawing;
    std::atomic<bool> stopping{false};
    std::atomic<bool> playing{false};
    std::atomic<SteadyClock::time_point> playEnd{SteadyClock::now()};
};

// Made for one benchmark and gone with it, so its drawing thread costs no
// later benchmark of the process any CPU.
std::unique_ptr<PlayedWindow> MakePlayedWindow(benchmark::State& state)
{
    auto played = std::make_unique<PlayedWindow>();
    if (!played->Up()) {
        state.SkipWithError("no display");
        return nullptr;
    }
    return played;
}

// The main thread's CPU per second of play while no input comes.
void BM_MessageLoopIdle(benchmark::State& state)
{
    const std::unique_ptr<PlayedWindow> played = MakePlayedWindow(state);
    if (played == nullptr) {
        return;
    }
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        const auto start = SteadyClock::now();
        played->EndPlayAt(start + PLAY_TIME);
        played->Play();
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        wallSeconds += wall;
        state.SetIterationTime(wall);
    }
    state.counters["mainThreadCpuMsPerSecond"] = 1000.0 * cpuSeconds / wallSeconds;
}
BENCHMARK(BM_MessageLoopIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A second client of the X server that asks for the same window's key
// events on a connection of its own and notes when each reaches it: the
// floor that the X server and the scheduler set, whatever the loop does.
class KeyWatcher {
public:
    KeyWatcher()
    {
        display = XOpenDisplay(nullptr);
        const ::Window window = display != nullptr ? gameprocess::FindWindowByTitle(display, TITLE) : 0;
        if (window == 0) {
            return;
        }
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
        XSync(display, False);
        watching = std::thread([this] { Watch(); });
    }

    ~KeyWatcher()
    {
        stopping = true;
        if (watching.joinable()) {
            watching.join();
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    KeyWatcher(const KeyWatcher&) = delete;
    KeyWatcher& operator=(const KeyWatcher&) = delete;

    bool Ready() const { return watching.joinable(); }
    int Seen() const { return seen.load(); }
    SteadyClock::time_point LastSeenAt() const { return lastSeenAt.load(); }

private:
    void Watch()
    {
        pollfd waiting{ConnectionNumber(display), POLLIN, 0};
        while (!stopping) {
            if (XPending(display) == 0) {
                poll(&waiting, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                lastSeenAt = SteadyClock::now();
                ++seen;
            }
        }
    }

    ::Display* display = nullptr;
    std::thread watching;
    std::atomic<bool> stopping{false};
    std::atomic<int> seen{0};
    std::atomic<SteadyClock::time_point> lastSeenAt{SteadyClock::time_point{}};
};

// Presses and releases a key through the X server's test extension and
// times each until the game's input flag shows it, and until the watcher
// has it too: the difference is what the game's loop adds.
class KeyPresser {
public:
    explicit KeyPresser(const OrvaneInput& input) : input(input) {}

    ~KeyPresser()
    {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

    bool Ready()
    {
        display = XOpenDisplay(nullptr);
        int eventBase;
        int errorBase;
        int major;
        int minor;
        if (display == nullptr || XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == 0) {
            return false;
        }
        const ::Window window = gameprocess::FindWindowByTitle(display, TITLE);
        if (window == 0) {
            return false;
        }
        // The keyboard follows the pointer into the window.
        int originX = 0;
        int originY = 0;
        ::Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
        XTestFakeMotionEvent(display, -1, originX + WIDTH / 2, originY + HEIGHT / 2, CurrentTime);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        keyCode = XKeysymToKeycode(display, XK_a);
        return keyCode != 0;
    }

    // False when the game or the watcher did not see the key change in time.
    bool Time(bool press, const KeyWatcher& watcher, std::vector<double>& latencies, std::vector<double>& added)
    {
        const int watched = watcher.Seen();
        const auto sent = SteadyClock::now();
        XTestFakeKeyEvent(display, keyCode, press ? True : False, CurrentTime);
        XFlush(display);
        std::optional<SteadyClock::time_point> gameSaw;
        while (!gameSaw || watcher.Seen() == watched) {
            const auto now = SteadyClock::now();
            if (now - sent > SEEN_LIMIT) {
                return false;
            }
            if (!gameSaw && input.keys[KEY_A].load() == press) {
                gameSaw = now;
            }
            std::this_thread::yield();
        }
        latencies.push_back(Microseconds(*gameSaw - sent));
        added.push_back(Microseconds(*gameSaw - watcher.LastSeenAt()));
        return true;
    }

private:
    const OrvaneInput& input;
    ::Display* display = nullptr;
    KeyCode keyCode = 0;
};

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t place = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[place];
}

// From a key's press or release on the X server to the game's flag showing it.
void BM_MessageLoopInputLatency(benchmark::State& state)
{
    const std::unique_ptr<PlayedWindow> played = MakePlayedWindow(state);
    if (played == nullptr) {
        return;
    }
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    input.InitMe();
    std::vector<double> latencies;
    std::vector<double> added;
    bool allSeen = true;
    for (auto _ : state) {
        played->EndPlayAt(SteadyClock::time_point::max());
        std::thread presser([&] {
            KeyPresser keys(input);
            KeyWatcher watcher;
            std::mt19937 random(7);
            std::uniform_int_distribution<int> gap(LEAST_GAP_US, MOST_GAP_US);
            allSeen = keys.Ready() && watcher.Ready();
            for (int press = 0; allSeen && press < PRESSES * 2; ++press) {
                std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
                allSeen = keys.Time(press % 2 == 0, watcher, latencies, added);
            }
            played->EndPlayAt(SteadyClock::now());
        });
        played->Play();
        presser.join();
        if (!allSeen) {
            state.SkipWithError("a key change never reached the input flags");
            return;
        }
    }
    state.counters["medianUs"] = Percentile(latencies, 0.5);
    state.counters["p99Us"] = Percentile(latencies, 0.99);
    state.counters["maxUs"] = Percentile(latencies, 1.0);
    // After the same event reached a bare client of the X server.
    state.counters["addedMedianUs"] = Percentile(added, 0.5);
    state.counters["addedP99Us"] = Percentile(added, 0.99);
}
BENCHMARK(BM_MessageLoopInputLatency)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds a thread of a process has run, from the kernel's scheduler statistics.
double ThreadRunSeconds(pid_t pid, const std::string& thread)
{
    std::ifstream stats("/proc/" + std::to_string(pid) + "/task/" + thread + "/schedstat");
    double nanoseconds = 0.0;
    stats >> nanoseconds;
    return nanoseconds * 1e-9;
}

// All of the process's threads that are still running.
double ProcessRunSeconds(pid_t pid)
{
    double seconds = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        seconds += ThreadRunSeconds(pid, task.path().filename().string());
    }
    return seconds;
}

// The real game at its title menu: its main thread's CPU per second, and
// the whole process's for scale.
void BM_GameMainThreadAtTitle(benchmark::State& state)
{
    ::Display* display = gameprocess::OpenDisplay();
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const TempFolder folder("zv-mainthread-bench");
    double mainSeconds = 0.0;
    double processSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const pid_t pid = gameprocess::StartGame(folder.Path("output.txt"));
        const ::Window window = gameprocess::WaitForWindow(display, pid, std::chrono::seconds(60));
        const bool running = window != 0 && gameprocess::WaitForFirstFrame(display, window, std::chrono::seconds(60));
        if (running) {
            const std::string mainThread = std::to_string(pid);
            const double mainStart = ThreadRunSeconds(pid, mainThread);
            const double processStart = ProcessRunSeconds(pid);
            const auto start = SteadyClock::now();
            std::this_thread::sleep_for(2 * PLAY_TIME);
            mainSeconds += ThreadRunSeconds(pid, mainThread) - mainStart;
            processSeconds += ProcessRunSeconds(pid) - processStart;
            const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
            wallSeconds += wall;
            state.SetIterationTime(wall);
            gameprocess::SendClose(display, window);
        }
        int status = 0;
        if (!gameprocess::WaitForExit(pid, std::chrono::seconds(5), status)) {
            gameprocess::KillGame(pid, &status);
        }
        if (!running) {
            state.SkipWithError("the game showed no title menu");
            break;
        }
    }
    XCloseDisplay(display);
    if (wallSeconds > 0.0) {
        state.counters["mainThreadCpuMsPerSecond"] = 1000.0 * mainSeconds / wallSeconds;
        state.counters["processCpuMsPerSecond"] = 1000.0 * processSeconds / wallSeconds;
    }
}
BENCHMARK(BM_GameMainThreadAtTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
