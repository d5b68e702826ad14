// The game forks at start only while no thread but its main one runs: a child
// forked beside running threads may find a lock one of them held (the
// allocator's, say) taken for good, never reach the program it was forked
// to run, and leave the game waiting on it forever.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/givendisplay.h"
#include "support/tempfolder.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace gameprocess;

// Far longer than a start takes, even on a busy machine under a sanitizer.
constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(120);
constexpr auto LOADING_LIMIT = std::chrono::seconds(120);
constexpr auto EXIT_LIMIT = std::chrono::seconds(30);

// Where the session bus library looks for its launcher before the PATH.
const char* const SYSTEM_LAUNCHER = "/usr/bin/dbus-launch";

// Sets an environment variable, or removes it, until it goes out of scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* before = std::getenv(name)) {
            previous = before;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// A session bus launcher that notes how many threads the process that forked
// it has, then finds no bus. It runs in the forked child, so that process is
// the game, waiting for its answer.
bool WriteLauncher(const TempFolder& folder)
{
    const std::string path = folder.Path("bin/dbus-launch");
    if (mkdir(folder.Path("bin").c_str(), 0755) != 0) {
        return false;
    }
    std::ofstream(path) << "#!/bin/sh\n"
                        << "ls /proc/$PPID/task | wc -l >'" << folder.Path("threads.tmp") << "'\n"
                        << "mv '" << folder.Path("threads.tmp") << "' '" << folder.Path("threads.txt") << "'\n"
                        << "exit 1\n";
    return chmod(path.c_str(), 0755) == 0;
}

TEST(StartupForks, TheSessionBusLauncherIsForkedBeforeAnyOtherThreadStarts)
{
    if (access(SYSTEM_LAUNCHER, X_OK) == 0) {
        GTEST_SKIP() << "the system's own launcher would start a real session bus";
    }
    Display* display = OpenDisplay();
    if (display == nullptr) {
        ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
        GTEST_SKIP() << "no X display";
    }
    const TempFolder folder("zv-startup-forks");
    ASSERT_TRUE(folder.Made());
    ASSERT_TRUE(WriteLauncher(folder));
    const std::string outputPath = folder.Path("output.txt");

    pid_t pid = 0;
    {
        // No bus known and none in the runtime folder: the library launches one.
        const std::string path = folder.Path("bin") + ":" + std::getenv("PATH");
        const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Root().c_str());
        const ScopedEnvironment launcherFirst("PATH", path.c_str());
        pid = StartGame(outputPath);
    }
    ASSERT_GT(pid, 0);
    const GameReaper reaper(pid);

    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    const bool drawn = window != 0 && WaitForFirstFrame(display, window, LOADING_LIMIT);
    if (window != 0) {
        SendClose(display, window);
    }
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    XCloseDisplay(display);

    const std::string output = ReadFile(outputPath);
    ASSERT_NE(window, 0u) << "the game never opened its window\n" << output;
    EXPECT_TRUE(drawn) << "the title menu was never drawn\n" << output;
    EXPECT_TRUE(exited) << output;
    std::ifstream threads(folder.Path("threads.txt"));
    ASSERT_TRUE(threads.is_open()) << "the video system never launched the session bus\n" << output;
    int count = 0;
    threads >> count;
    EXPECT_EQ(count, 1) << "threads the game had when it forked the launcher";
}

}  // namespace
