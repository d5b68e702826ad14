// The real game's single-player match left the ways a player leaves it:
// by the respawn menu's leave row back to the title menu, then a second
// match and the title menu's exit button; or by closing the window while
// the match runs. Each ends the program with status 0 and no error shown.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/privatedisplay.h"
#include "support/tempfolder.h"
#include "syntheticplayer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;

// In the game's own time, far longer than it takes under a sanitizer (under
// half a second each); every wait ends as soon as the game is there.
constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(30);
constexpr auto LOADING_LIMIT = std::chrono::seconds(30);
constexpr auto SCREEN_CHANGE_LIMIT = std::chrono::seconds(20);
constexpr auto EXIT_LIMIT = std::chrono::seconds(20);
// Share of the sampled pixels that must change for a new screen to count
// as shown, and that may differ for the title menu to count as back: the
// crosshair moved with the pointer.
constexpr double NEW_SCREEN_SHARE = 0.02;

// Window pixels of the controls on the 1024 by 768 window of the default settings.
struct Point {
    int x;
    int y;
};
constexpr Point PLAY_BUTTON{155, 100};
constexpr Point EXIT_BUTTON{490, 100};
constexpr Point SINGLE_PLAYER_BUTTON{155, 100};
constexpr Point FIGHTER_BUTTON{320, 100};
constexpr Point RETURN_BUTTON{115, 110};
// The respawn menu's fifth row, under the scroll-up row and four others.
constexpr Point LEAVE_ROW{10, 208};

double ChangedShare(const WindowPicture& before, const WindowPicture& now)
{
    size_t changed = 0;
    for (size_t i = 0; i < now.samples.size() && i < before.samples.size(); ++i) {
        changed += now.samples[i] != before.samples[i] ? 1 : 0;
    }
    return before.samples.empty() ? 1.0 : static_cast<double>(changed) / static_cast<double>(before.samples.size());
}

class LeavingSinglePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.IsUp()) {
            GTEST_SKIP() << "no X server could be started";
        }
        display = OpenDisplay();
        ASSERT_NE(display, nullptr);
        if (!SyntheticPlayer::Available(display)) {
            GTEST_SKIP() << "the X server has no test extension";
        }
        ASSERT_TRUE(folder.Made());
        outputPath = folder.Path("game-output.txt");
        pid = StartGame(outputPath);
        ASSERT_GT(pid, 0);
        window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
        ASSERT_NE(window, 0u) << ReadFile(outputPath);
        ASSERT_TRUE(WaitForFirstFrame(display, window, LOADING_LIMIT)) << ReadFile(outputPath);
        player = std::make_unique<SyntheticPlayer>(display, window);
        title = GrabPicture(display, window);
    }

    void TearDown() override
    {
        if (pid > 0 && !exited) {
            KillGame(pid);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    bool WaitForScreen(const std::function<bool(const WindowPicture&)>& shows)
    {
        WindowPicture picture;
        return WaitForPicture(display, window, SCREEN_CHANGE_LIMIT, shows, picture);
    }

    // Clicks at `at`, holding the button until the window shows another screen.
    ::testing::AssertionResult ClickForNewScreen(Point at, const char* screenName)
    {
        const WindowPicture before = GrabPicture(display, window);
        const bool shown = player->ClickUntil(at.x, at.y, [&] {
            return WaitForScreen(
                [&](const WindowPicture& now) { return ChangedShare(before, now) > NEW_SCREEN_SHARE; });
        });
        if (!shown) {
            return ::testing::AssertionFailure() << "no " << screenName << "\n" << ReadFile(outputPath);
        }
        return ::testing::AssertionSuccess();
    }

    // From the title menu into a single-player match, on its respawn menu.
    ::testing::AssertionResult StartMatch()
    {
        for (const auto& [at, screenName] : {std::pair<Point, const char*>{PLAY_BUTTON, "set-up screen"},
                                             {SINGLE_PLAYER_BUTTON, "ship-class menu"},
                                             {FIGHTER_BUTTON, "shop"},
                                             {RETURN_BUTTON, "respawn menu"}}) {
            ::testing::AssertionResult step = ClickForNewScreen(at, screenName);
            if (!step) {
                return step;
            }
        }
        return ::testing::AssertionSuccess();
    }

    bool TitleShown()
    {
        return WaitForScreen([&](const WindowPicture& now) { return ChangedShare(title, now) < NEW_SCREEN_SHARE; });
    }

    ::testing::AssertionResult EndedWithStatusZero(int status)
    {
        const std::string output = ReadFile(outputPath);
        if (!exited) {
            return ::testing::AssertionFailure() << "still running\n" << output;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return ::testing::AssertionFailure() << "ended with status " << status << "\n" << output;
        }
        if (output.find("Error") != std::string::npos) {
            return ::testing::AssertionFailure() << "the game showed an error:\n" << output;
        }
        return ::testing::AssertionSuccess();
    }

    PrivateDisplay screen{1024, 768};
    Display* display = nullptr;
    TempFolder folder{"zv-leaving-single"};
    std::string outputPath;
    pid_t pid = 0;
    Window window = 0;
    std::unique_ptr<SyntheticPlayer> player;
    WindowPicture title;
    bool exited = false;
};

TEST_F(LeavingSinglePlayer, LeaveRowGoesBackToTheTitleMenuWhoseExitButtonEndsTheProgramAfterASecondMatch)
{
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(player->ClickUntil(LEAVE_ROW.x, LEAVE_ROW.y, [&] { return TitleShown(); }))
        << "the title menu never came back\n"
        << ReadFile(outputPath);
    ASSERT_TRUE(StartMatch()) << "no second match";
    ASSERT_TRUE(player->ClickUntil(LEAVE_ROW.x, LEAVE_ROW.y, [&] { return TitleShown(); }));

    int status = 0;
    player->ClickUntil(EXIT_BUTTON.x, EXIT_BUTTON.y, [&] { return exited = WaitForExit(pid, EXIT_LIMIT, status); });
    EXPECT_TRUE(EndedWithStatusZero(status));
}

TEST_F(LeavingSinglePlayer, ClosingTheWindowDuringTheMatchEndsTheProgram)
{
    ASSERT_TRUE(StartMatch());
    SendClose(display, window);
    int status = 0;
    exited = WaitForExit(pid, EXIT_LIMIT, status);
    EXPECT_TRUE(EndedWithStatusZero(status));
}

}  // namespace
