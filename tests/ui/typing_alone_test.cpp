// A name typed on the real keyboard path while frames run slow: keys faked
// through the X server's test extension, the game's window and message loop
// on this thread, and the frame loop on a game thread that waits a tenth of
// a second between frames, as on a loaded machine. Many keys land between
// two frames, and every one must still reach the name entry in its place.
// The keys go to the window with the input focus, which other tests' windows
// could take, so this test runs with nothing beside it.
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

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto SLOW_FRAME_GAP = std::chrono::milliseconds(100);
constexpr auto WINDOW_LIMIT = std::chrono::seconds(60);
// Long past the few frames the typing takes on any machine.
constexpr auto TYPING_LIMIT = std::chrono::seconds(90);
const char* const MUSIC_PATH = "Audio/Music/01 falling off the captain's log.ogg";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(TypingUnderLoad, ANameTypedWhileFramesComeEveryTenthOfASecondKeepsEveryCharacter)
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
    data.SetPlayerName("");
    data.gameState = GS_NAME_CHANGE_SCREEN;
    Singleton<OrvaneInput>::Instance().InitMe();

    // The game thread ends the run once the name entry is left, or once it
    // has had the limit's time to run.
    GameTime time(gameprocess::PicturePath(display, getpid()));
    OrvaneEngine::Pacing slow;
    slow.sleep = [&](uint32_t) {
        std::this_thread::sleep_for(SLOW_FRAME_GAP);
        if (data.gameState != GS_NAME_CHANGE_SCREEN || !time.Within(TYPING_LIMIT)) {
            data.quitRequested = true;
        }
    };
    std::thread gameThread([&] {
        engine.InitThread();
        engine.SetPacing(slow);
        engine.Run();
        platform::WakeMessageWait();
    });
    std::thread typist([&] {
        const Window ours = gameprocess::WaitForWindow(display, getpid(), WINDOW_LIMIT);
        if (ours != 0) {
            SyntheticPlayer player(display, ours);
            player.MoveTo(10, 10);
            player.TypeAtOnce("Newbie Pilox\bt\r");
        }
    });
    RunMessageLoop(window);
    typist.join();
    gameThread.join();
    XCloseDisplay(display);

    EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
    EXPECT_EQ(data.PlayerName(), "Newbie Pilot");
    const std::vector<std::string> settings = Lines(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH));
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[2], "Newbie Pilot");
}

}  // namespace
