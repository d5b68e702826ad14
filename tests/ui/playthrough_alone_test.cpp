// The real game played from its title menu to its quit item by synthetic
// mouse clicks and key presses on its window: a single-player match is set
// up, a weapon bought in the shop, the ship launched, and the game left
// through the escape menu. A picture of every screen is kept for people.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "screenshots.h"
#include "support/gameprocess.h"
#include "support/privatedisplay.h"
#include "syntheticplayer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;
using screenshots::Screenshot;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto LOADING_LIMIT = std::chrono::seconds(60);
// A match set-up with its bots can take a while on a busy machine.
constexpr auto SCREEN_CHANGE_LIMIT = std::chrono::seconds(20);
constexpr auto EXIT_LIMIT = std::chrono::seconds(10);
// Lets the new screen draw a few whole frames before its picture is kept.
constexpr auto SETTLE = std::chrono::milliseconds(400);
constexpr auto FLYING_TIME = std::chrono::seconds(2);
// Share of the window that must change for a new screen to count as shown.
constexpr double NEW_SCREEN_SHARE = 0.02;

// Window pixels of the controls, on the 1024 by 768 window of the default
// settings; the game runs on a screen of that size, which takes its mode as it is.
struct Point {
    int x;
    int y;
};
constexpr Point PLAY_BUTTON{155, 100};
constexpr Point SINGLE_PLAYER_BUTTON{155, 100};
constexpr Point FIGHTER_BUTTON{320, 100};
constexpr Point FORWARD_GUNS_TAB{547, 181};
// List rows: the first item sits in the row under the scroll-up row.
constexpr Point FIRST_OFFER{30, 255};
constexpr Point YES_BUTTON{281, 672};
constexpr Point FIRST_SLOT{30, 295};
constexpr Point RETURN_BUTTON{115, 110};
constexpr Point RESPAWN_ROW{10, 112};
constexpr Point QUIT_ROW{290, 116};
// Where the shop lists the weapons fitted now.
constexpr int FITTED_LIST_LEFT = 600;
constexpr int FITTED_LIST_TOP = 243;
constexpr int FITTED_LIST_BOTTOM = 400;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.IsUp()) {
            GTEST_SKIP() << "no X server could be started";
        }
        display = OpenDisplay();
        if (display == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        if (!SyntheticPlayer::Available(display)) {
            GTEST_SKIP() << "the X server has no test extension";
        }
        folder = screenshots::KeptFolder("zv-playthrough");
        ASSERT_FALSE(folder.empty());
        std::cout << "Pictures of the play-through: " << folder << std::endl;
        outputPath = folder + "/game-output.txt";
        pid = StartGame(outputPath);
        ASSERT_GT(pid, 0);
    }

    void TearDown() override
    {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    Screenshot Keep(const std::string& name)
    {
        const Screenshot shot = screenshots::Take(display, window);
        ++shotCount;
        const std::string path =
            folder + "/" + (shotCount < 10 ? "0" : "") + std::to_string(shotCount) + "-" + name + ".png";
        EXPECT_TRUE(screenshots::SavePng(shot, path)) << path;
        return shot;
    }

    // Waits for the window to show another screen than `before`, then keeps its picture.
    ::testing::AssertionResult NextScreen(const Screenshot& before, const std::string& name, Screenshot& shown)
    {
        const auto deadline = Clock::now() + SCREEN_CHANGE_LIMIT;
        const int needed = static_cast<int>(before.width * before.height * NEW_SCREEN_SHARE);
        while (Clock::now() < deadline) {
            const Screenshot now = screenshots::Take(display, window);
            if (now.DifferencesIn(before, 0, 0, now.width, now.height) > needed) {
                std::this_thread::sleep_for(SETTLE);
                shown = Keep(name);
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Keep(name + "-never-shown");
        return ::testing::AssertionFailure() << "no " << name << " screen\n" << ReadFile(outputPath);
    }

    PrivateDisplay screen{1024, 768};
    Display* display = nullptr;
    Window window = 0;
    std::string folder;
    std::string outputPath;
    pid_t pid = 0;
    bool exited = false;
    int shotCount = 0;
};

TEST_F(PlayThrough, TitleToShopToMatchToQuitEndsWithExitCodeZero)
{
    window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    ASSERT_NE(window, 0u) << ReadFile(outputPath);
    ASSERT_TRUE(WaitForFirstFrame(display, window, LOADING_LIMIT)) << ReadFile(outputPath);
    std::this_thread::sleep_for(SETTLE);
    SyntheticPlayer player(display, window);

    Screenshot title = Keep("title-menu");
    Screenshot setUp;
    player.Click(PLAY_BUTTON.x, PLAY_BUTTON.y);
    ASSERT_TRUE(NextScreen(title, "game-set-up", setUp));

    Screenshot shipClass;
    player.Click(SINGLE_PLAYER_BUTTON.x, SINGLE_PLAYER_BUTTON.y);
    ASSERT_TRUE(NextScreen(setUp, "ship-class-menu", shipClass));

    // The match starts with the local ship dead, in the shop.
    Screenshot shopWelcome;
    player.Click(FIGHTER_BUTTON.x, FIGHTER_BUTTON.y);
    ASSERT_TRUE(NextScreen(shipClass, "shop-welcome", shopWelcome));

    Screenshot gunList;
    player.Click(FORWARD_GUNS_TAB.x, FORWARD_GUNS_TAB.y);
    ASSERT_TRUE(NextScreen(shopWelcome, "shop-forward-guns", gunList));

    Screenshot confirm;
    player.Click(FIRST_OFFER.x, FIRST_OFFER.y);
    ASSERT_TRUE(NextScreen(gunList, "shop-confirm-purchase", confirm));

    Screenshot slots;
    player.Click(YES_BUTTON.x, YES_BUTTON.y);
    ASSERT_TRUE(NextScreen(confirm, "shop-choose-slot", slots));

    Screenshot bought;
    player.Click(FIRST_SLOT.x, FIRST_SLOT.y);
    ASSERT_TRUE(NextScreen(slots, "shop-after-purchase", bought));
    EXPECT_GT(bought.DifferencesIn(gunList, FITTED_LIST_LEFT, FITTED_LIST_TOP, bought.width, FITTED_LIST_BOTTOM), 0)
        << "the list of fitted guns should name the gun just bought";

    Screenshot respawnMenu;
    player.Click(RETURN_BUTTON.x, RETURN_BUTTON.y);
    ASSERT_TRUE(NextScreen(bought, "respawn-menu", respawnMenu));

    Screenshot match;
    player.Click(RESPAWN_ROW.x, RESPAWN_ROW.y);
    ASSERT_TRUE(NextScreen(respawnMenu, "match", match));
    std::this_thread::sleep_for(FLYING_TIME);
    match = Keep("match-flying");

    Screenshot escapeMenu;
    player.Press(XK_Escape);
    ASSERT_TRUE(NextScreen(match, "escape-menu", escapeMenu));

    player.Click(QUIT_ROW.x, QUIT_ROW.y);
    int status = 0;
    exited = WaitForExit(pid, EXIT_LIMIT, status);
    const std::string output = ReadFile(outputPath);
    ASSERT_TRUE(exited) << "still running after the quit item\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output.find("Error:"), std::string::npos) << output;
}

}  // namespace
