// Runs the real game executable under the test's X display and closes its
// window the way a window manager does.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto RUNNING_TIME = std::chrono::seconds(3);
// A game still running after this is killed, and the test then fails on the exited check.
constexpr auto EXIT_LIMIT = std::chrono::seconds(2);

// A path that cannot be opened gives an empty string, not an error, because nothing is then copied
// into text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ApplicationShell, ClosingTheWindowEndsTheGameCleanlyWithinTwoSeconds)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    const std::string stderrPath = ::testing::TempDir() + "zarvoid_shell_stderr.txt";
    const pid_t pid = StartGame(stderrPath);
    ASSERT_GT(pid, 0);

    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    ASSERT_NE(window, 0u) << ReadFile(stderrPath);

    char* title = nullptr;
    ASSERT_NE(XFetchName(display, window, &title), 0);
    EXPECT_STREQ(title, "Zarvoid Three!");
    XFree(title);
    XClassHint classHint{};
    ASSERT_NE(XGetClassHint(display, window, &classHint), 0);
    EXPECT_STREQ(classHint.res_class, "ZVthree");
    // XGetClassHint fills the struct with two strings of its own making. The struct is on the
    // stack, so only the strings are freed.
    XFree(classHint.res_name);
    XFree(classHint.res_class);

    std::this_thread::sleep_for(RUNNING_TIME);
    SendClose(display, window);
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    // Killing alone would leave a zombie, so the blocking waitpid also collects the child. It
    // overwrites status with the death by SIGKILL, which is why exited is asserted before status
    // is looked at.
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(display);

    ASSERT_TRUE(exited) << "still running two seconds after the close";
    // The exit code means something only for a process that ended by itself, so a death by signal
    // has to stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string errors = ReadFile(stderrPath);
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Error:"), std::string::npos) << errors;
}

}  // namespace
