// The real title menu under every mouse button but the left one: the
// middle button, the right one and both turns of the wheel, pressed on the
// play button through the X server, the window and the message loop, leave
// the title as it is; a left press on the same spot opens the game set-up.
// The pointer and the presses go to the window under them, which another
// test's window could cover, so this test runs with nothing beside it.
#include "data/tempgamefolder.h"
#include "engine/OrvaneInput.h"
#include "engine/messageloop.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so they come after.
#include "support/gameprocess.h"
#include "support/gametime.h"
#include "support/givendisplay.h"
#include "syntheticplayer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto WINDOW_LIMIT = std::chrono::seconds(60);
// Long past the few seconds the presses take on any machine.
constexpr auto RUN_LIMIT = std::chrono::seconds(90);
const char* const MUSIC_PATH = "Audio/Music/01 falling off the captain's log.ogg";
// The play button's centre, in window pixels of the 1024 by 768 window.
constexpr int PLAY_X = 155;
constexpr int PLAY_Y = 100;
constexpr unsigned MIDDLE_BUTTON = 2;
constexpr unsigned RIGHT_BUTTON = 3;
constexpr unsigned WHEEL_UP = 4;
constexpr unsigned WHEEL_DOWN = 5;

TEST(OtherMouseButtons, OnlyTheLeftButtonPressesTheTitlesPlayButton)
{
    Display* display = gameprocess::OpenDisplay();
    if (display == nullptr) {
        ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
        GTEST_SKIP() << "no X display";
    }
    if (!SyntheticPlayer::Available(display)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "the X server has no test extension";
    }
    // Image files missing from the test's folder are reported, not asked about.
    setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
    rendertest::UseNullSoundDevice();
    TempGameFolder folder;
    rendertest::WriteWav(MUSIC_PATH, 1.0);
    platform::VideoSystem video;
    ASSERT_TRUE(video.IsUp());
    platform::Window window;
    OrvaneEngine engine;
    ASSERT_TRUE(engine.InitWindow(&window));
    engine.FinishFullScreen();
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.gameState = GS_ROOT_MENU;
    Singleton<OrvaneInput>::Instance().InitMe();

    // The game thread looks at the screen each time it reads its clock,
    // which it does at least once a frame however slow the frames come, and
    // notes whether the title was left before the left button came down.
    // It also ends the run once it has had the limit's time to run.
    std::atomic<bool> titleShown{false};
    std::atomic<bool> leftPressed{false};
    std::atomic<bool> titleLeft{false};
    std::atomic<bool> leftTooEarly{false};
    std::atomic<bool> outOfTime{false};
    GameTime time(gameprocess::PicturePath(display, getpid()));
    OrvaneEngine::Pacing watched;
    watched.clock = [&] {
        titleShown = true;
        if (data.gameState != GS_ROOT_MENU && !titleLeft) {
            leftTooEarly = !leftPressed;
            titleLeft = true;
            data.quitRequested = true;
        }
        if (!time.Within(RUN_LIMIT)) {
            outOfTime = true;
            data.quitRequested = true;
        }
        return platform::MillisecondClock();
    };
    std::thread gameThread([&] {
        engine.InitThread();
        engine.InitWorld();
        engine.SetPacing(watched);
        engine.Run();
        platform::WakeMessageWait();
    });
    std::thread player([&] {
        const Window ours = gameprocess::WaitForWindow(display, getpid(), WINDOW_LIMIT);
        if (ours == 0) {
            return;
        }
        SyntheticPlayer mouse(display, ours);
        // The title must be up first, or the presses would reach no screen at all.
        while (!titleShown && !outOfTime) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Each press is held for a few frames, which all see it.
        for (const unsigned button : {MIDDLE_BUTTON, RIGHT_BUTTON, WHEEL_UP, WHEEL_DOWN}) {
            mouse.PressButton(PLAY_X, PLAY_Y, button);
        }
        leftPressed = true;
        mouse.ClickUntil(PLAY_X, PLAY_Y, [&] {
            while (!titleLeft && !outOfTime) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return titleLeft.load();
        });
    });
    RunMessageLoop(window);
    player.join();
    gameThread.join();
    XCloseDisplay(display);

    EXPECT_FALSE(leftTooEarly) << "a button other than the left one pressed play";
    EXPECT_EQ(data.gameState, GS_SET_UP_GAME_MENU);
}

}  // namespace
