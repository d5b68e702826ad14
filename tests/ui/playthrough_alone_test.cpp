// The real game played from its title menu to its quit item by synthetic
// mouse clicks and key presses on its window: a single-player match is set
// up, a weapon bought in the shop, the ship launched, and the game left
// through the escape menu. A picture of every screen is kept for people.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "screenshots.h"
#include "support/gameprocess.h"
#include "support/gametime.h"
#include "support/givendisplay.h"
#include "support/privatedisplay.h"
#include "syntheticplayer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;
using screenshots::Screenshot;

// What the game is waited for, in its own time: far longer than it takes
// under a sanitizer (under half a second each); every wait ends as soon as
// the game is there.
constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(30);
constexpr auto LOADING_LIMIT = std::chrono::seconds(30);
constexpr auto SCREEN_CHANGE_LIMIT = std::chrono::seconds(20);
constexpr auto EXIT_LIMIT = std::chrono::seconds(20);
// Lets the new screen draw a few whole frames before its picture is kept.
constexpr auto SETTLE = std::chrono::milliseconds(400);
constexpr auto FLYING_TIME = std::chrono::seconds(2);
// Share of the window that must change for a new menu screen to count as shown.
constexpr double NEW_SCREEN_SHARE = 0.02;
// Bots may shoot the launched ship down before the escape menu is open; it
// is launched again this many times at most.
constexpr int LAUNCHES = 5;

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
// The match's four counter lines in the top-left corner, and the escape
// menu's quit row; a line of text lights this many pixels at the least.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};
constexpr Box COUNTERS{0, 0, 120, 80};
constexpr int COUNTER_LINES = 4;
constexpr Box QUIT_ROW_TEXT{282, 110, 490, 126};
constexpr int TEXT_PIXELS = 40;

using Check = std::function<bool(const Screenshot&)>;

bool Lit(const screenshots::Rgb& c)
{
    return c.r > 150 && c.g > 150 && c.b > 150;
}

int LitIn(const Screenshot& shot, const Box& box)
{
    return shot.CountIn(box.left, box.top, box.right, box.bottom, Lit);
}

// A menu screen other than `before`; menu screens stand still.
Check ChangedFrom(const Screenshot& before)
{
    const int needed = static_cast<int>(before.width * before.height * NEW_SCREEN_SHARE);
    return [&before, needed](const Screenshot& now) {
        return now.DifferencesIn(before, 0, 0, now.width, now.height) > needed;
    };
}

// Whatever bots and shots fly through the picture, only a menu's veil dims
// the counters, and under the veil nothing of the match is lit.
bool MatchShown(const Screenshot& shot)
{
    return LitIn(shot, COUNTERS) >= COUNTER_LINES * TEXT_PIXELS;
}

bool MenuOverTheMatch(const Screenshot& shot)
{
    return LitIn(shot, COUNTERS) < TEXT_PIXELS;
}

bool EscapeMenuShown(const Screenshot& shot)
{
    return MenuOverTheMatch(shot) && LitIn(shot, QUIT_ROW_TEXT) >= TEXT_PIXELS;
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
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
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
            KillGame(pid);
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

    // Takes pictures of the window until one passes the check, for as long
    // as the game has had the limit's time to run.
    bool WaitForScreen(const Check& shows)
    {
        GameTime time(PicturePath(display, pid));
        while (time.Within(SCREEN_CHANGE_LIMIT)) {
            if (shows(screenshots::Take(display, window))) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ranOut = time.Told();
        return false;
    }

    // Once the screen the game acted with has been seen, keeps its picture.
    ::testing::AssertionResult Shown(bool seen, const std::string& name, Screenshot& shown)
    {
        if (!seen) {
            Keep(name + "-never-shown");
            return ::testing::AssertionFailure() << "no " << name << " screen (" << ranOut << ")\n"
                                                 << ReadFile(outputPath);
        }
        std::this_thread::sleep_for(SETTLE);
        shown = Keep(name);
        return ::testing::AssertionSuccess();
    }

    // Clicks at `at`, holding the button until the screen passes the check.
    ::testing::AssertionResult ClickFor(Point at, const std::string& name, const Check& shows, Screenshot& shown)
    {
        return Shown(player->ClickUntil(at.x, at.y, [&] { return WaitForScreen(shows); }), name, shown);
    }

    ::testing::AssertionResult PressFor(KeySym key, const std::string& name, const Check& shows, Screenshot& shown)
    {
        return Shown(player->PressUntil(key, [&] { return WaitForScreen(shows); }), name, shown);
    }

    PrivateDisplay screen{1024, 768};
    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<SyntheticPlayer> player;
    std::string folder;
    std::string outputPath;
    pid_t pid = 0;
    bool exited = false;
    int shotCount = 0;
    // What the last wait for a screen that ran out had taken.
    std::string ranOut;
};

TEST_F(PlayThrough, TitleToShopToMatchToQuitEndsWithExitCodeZero)
{
    window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    ASSERT_NE(window, 0u) << ReadFile(outputPath);
    ASSERT_TRUE(WaitForFirstFrame(display, window, LOADING_LIMIT)) << ReadFile(outputPath);
    std::this_thread::sleep_for(SETTLE);
    player = std::make_unique<SyntheticPlayer>(display, window);

    Screenshot title = Keep("title-menu");
    Screenshot setUp;
    ASSERT_TRUE(ClickFor(PLAY_BUTTON, "game-set-up", ChangedFrom(title), setUp));

    Screenshot shipClass;
    ASSERT_TRUE(ClickFor(SINGLE_PLAYER_BUTTON, "ship-class-menu", ChangedFrom(setUp), shipClass));

    // The match starts with the local ship dead, in the shop.
    Screenshot shopWelcome;
    ASSERT_TRUE(ClickFor(FIGHTER_BUTTON, "shop-welcome", ChangedFrom(shipClass), shopWelcome));

    Screenshot gunList;
    ASSERT_TRUE(ClickFor(FORWARD_GUNS_TAB, "shop-forward-guns", ChangedFrom(shopWelcome), gunList));

    Screenshot confirm;
    ASSERT_TRUE(ClickFor(FIRST_OFFER, "shop-confirm-purchase", ChangedFrom(gunList), confirm));

    Screenshot slots;
    ASSERT_TRUE(ClickFor(YES_BUTTON, "shop-choose-slot", ChangedFrom(confirm), slots));

    Screenshot bought;
    ASSERT_TRUE(ClickFor(FIRST_SLOT, "shop-after-purchase", ChangedFrom(slots), bought));
    EXPECT_GT(bought.DifferencesIn(gunList, FITTED_LIST_LEFT, FITTED_LIST_TOP, bought.width, FITTED_LIST_BOTTOM), 0)
        << "the list of fitted guns should name the gun just bought";

    Screenshot respawnMenu;
    ASSERT_TRUE(ClickFor(RETURN_BUTTON, "respawn-menu", ChangedFrom(bought), respawnMenu));
    ASSERT_TRUE(MenuOverTheMatch(respawnMenu));

    // Escape opens the escape menu over the flying ship; a ship already shot
    // down is on the respawn menu, which Escape leaves alone.
    Screenshot escapeMenu;
    for (int launch = 1; launch <= LAUNCHES && !EscapeMenuShown(escapeMenu); ++launch) {
        const std::string suffix = launch == 1 ? "" : "-" + std::to_string(launch);
        Screenshot match;
        ASSERT_TRUE(ClickFor(RESPAWN_ROW, "match" + suffix, MatchShown, match));
        std::this_thread::sleep_for(FLYING_TIME);
        Keep("match-flying" + suffix);
        ASSERT_TRUE(PressFor(XK_Escape, "escape-menu" + suffix, MenuOverTheMatch, escapeMenu));
    }
    ASSERT_TRUE(EscapeMenuShown(escapeMenu)) << "shot down " << LAUNCHES << " times";

    int status = 0;
    player->ClickUntil(QUIT_ROW.x, QUIT_ROW.y, [&] { return exited = WaitForExit(pid, EXIT_LIMIT, status); });
    const std::string output = ReadFile(outputPath);
    ASSERT_TRUE(exited) << "still running after the quit item\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output.find("Error:"), std::string::npos) << output;
}

}  // namespace
