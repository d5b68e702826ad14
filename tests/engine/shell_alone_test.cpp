// Runs the real game executable under the test's X display and ends it the
// ways a window manager or another X client can.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/givendisplay.h"
#include "support/tempfolder.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;

// What the game is waited for: far longer than it takes, even on a busy
// machine under a sanitizer (where ending took up to 4.4 s instead of a
// fraction of one); every wait ends as soon as the game is there or gone.
// The close is judged once loading is over.
constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(120);
constexpr auto LOADING_LIMIT = std::chrono::seconds(120);
constexpr auto RUNNING_TIME = std::chrono::seconds(1);
constexpr auto EXIT_LIMIT = std::chrono::seconds(30);

struct CloseCase {
    const char* name;
    void (*close)(Display*, Window);
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowCloseTest, EndsTheGameCleanly)
{
    Display* display = OpenDisplay();
    if (display == nullptr) {
        ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
        GTEST_SKIP() << "no X display";
    }
    const TempFolder folder("zv-shell");
    ASSERT_TRUE(folder.Made());
    const std::string stderrPath = folder.Path("stderr.txt");
    const pid_t pid = StartGame(stderrPath);
    ASSERT_GT(pid, 0);
    const GameReaper reaper(pid);

    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    ASSERT_NE(window, 0u) << ReadFile(stderrPath);
    // The game completes its loading before it honours a close. Other tests'
    // windows may hide the first frame from view, so this only waits for it.
    WaitForFirstFrame(display, window, LOADING_LIMIT);

    char* title = nullptr;
    ASSERT_NE(XFetchName(display, window, &title), 0);
    EXPECT_STREQ(title, "Zarvoid Three!");
    XFree(title);
    XClassHint classHint{};
    ASSERT_NE(XGetClassHint(display, window, &classHint), 0);
    EXPECT_STREQ(classHint.res_class, "ZVthree");
    XFree(classHint.res_name);
    XFree(classHint.res_class);

    std::this_thread::sleep_for(RUNNING_TIME);
    GetParam().close(display, window);
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    if (!exited) {
        KillGame(pid, &status);
    }
    XCloseDisplay(display);

    const std::string errors = ReadFile(stderrPath);
    ASSERT_TRUE(exited) << "still running 30 s after the close\n" << errors;
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Error:"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("terminate"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(ApplicationShell, WindowCloseTest,
                         ::testing::Values(CloseCase{"WindowManagerClose", SendClose},
                                           CloseCase{"DestroyedByAnotherClient", DestroyFromOutside}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
