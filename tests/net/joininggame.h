#pragma once

// The real game executable on the test's display, played by synthetic
// clicks into a LAN match: its title menu, the LAN page of the set-up
// screen, "join", the fighter class; its LAN search then finds the host on
// the game's port (or "host" in place of "join", and it hosts). Once joined it launches from the shop and the respawn
// menu. While the game is waited for, the test's own machines play their
// frames; each wait is limited in the game's own time (support/gametime.h).
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/gametime.h"
#include "ui/screenshots.h"
#include "ui/syntheticplayer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace firestorm {

class JoiningGame {
public:
    using Frame = std::function<void()>;
    using Done = std::function<bool()>;

    // The game runs in the given game folder, the built one unless told.
    JoiningGame(Display* display, std::string outputPath, const std::string& gameFolder = ZV_GAME_DIR)
        : display(display), outputPath(std::move(outputPath))
    {
        const char* options = std::getenv(SANITIZER_OPTIONS);
        const std::string previous = options != nullptr ? options : "";
        setenv(SANITIZER_OPTIONS, ((previous.empty() ? "" : previous + ":") + SMALL_QUARANTINE).c_str(), 1);
        pid = gameprocess::StartGame(this->outputPath, ZV_GAME_EXECUTABLE, gameFolder);
        if (options != nullptr) {
            setenv(SANITIZER_OPTIONS, previous.c_str(), 1);
        } else {
            unsetenv(SANITIZER_OPTIONS);
        }
    }

    ~JoiningGame()
    {
        if (pid > 0) {
            gameprocess::KillGame(pid);
        }
    }

    JoiningGame(const JoiningGame&) = delete;
    JoiningGame& operator=(const JoiningGame&) = delete;

    pid_t Pid() const { return pid; }
    ::Window GameWindow() const { return window; }

    // Another process the game's answers pass through, such as a host of
    // the test's own: what the scheduler withholds from it is not the game's time either.
    void AlsoOnPath(pid_t process) { alsoOnPath.push_back(process); }

    std::string Output() const
    {
        std::ifstream in(outputPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The window up and its first frame after the loading screen drawn.
    ::testing::AssertionResult Opened()
    {
        GameTime time(gameprocess::PicturePath(display, pid));
        window = gameprocess::WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
        if (window == 0) {
            ranOut = time.Told();
            return Failure("no game window");
        }
        if (!gameprocess::WaitForFirstFrame(display, window, LOADING_LIMIT)) {
            ranOut = time.Told();
            return Failure("the game never finished loading");
        }
        player = std::make_unique<SyntheticPlayer>(display, window);
        opened = gameprocess::GrabPicture(display, window);
        return ::testing::AssertionSuccess();
    }

    // Through the menus into the LAN match, until joined() tells the game is in.
    ::testing::AssertionResult JoinLanMatch(const Frame& frame, const Done& joined)
    {
        for (const Step& step :
             {Step{PLAY_BUTTON, "set-up screen"}, Step{LAN_BUTTON, "LAN page"}, Step{JOIN_BUTTON, "ship-class menu"}}) {
            if (!ClickForNewScreen(step.at, frame)) {
                return Failure("no " + std::string(step.screen));
            }
        }
        if (!ClickUntil(FIGHTER_BUTTON, frame, joined)) {
            return Failure("the game never joined the host");
        }
        return ::testing::AssertionSuccess();
    }

    // Through the menus to the internet server list, whose first row is
    // chosen, into the match, until joined() tells the game is in.
    ::testing::AssertionResult JoinInternetMatch(const Frame& frame, const Done& joined)
    {
        for (const Step& step : {Step{PLAY_BUTTON, "set-up screen"}, Step{INTERNET_BUTTON, "internet page"},
                                 Step{JOIN_BUTTON, "server list"}, Step{FIRST_SERVER_ROW, "ship-class menu"}}) {
            if (!ClickForNewScreen(step.at, frame)) {
                return Failure("no " + std::string(step.screen));
            }
        }
        if (!ClickUntil(FIGHTER_BUTTON, frame, joined)) {
            return Failure("the game never joined the host");
        }
        return ::testing::AssertionSuccess();
    }

    // Through the menus into hosting a LAN match, until hosting() tells the
    // game is on the game's port.
    ::testing::AssertionResult HostLanMatch(const Frame& frame, const Done& hosting)
    {
        for (const Step& step :
             {Step{PLAY_BUTTON, "set-up screen"}, Step{LAN_BUTTON, "LAN page"}, Step{HOST_BUTTON, "ship-class menu"}}) {
            if (!ClickForNewScreen(step.at, frame)) {
                return Failure("no " + std::string(step.screen));
            }
        }
        if (!ClickUntil(FIGHTER_BUTTON, frame, hosting)) {
            return Failure("the game never hosted");
        }
        return ::testing::AssertionSuccess();
    }

    // Asks the game to close its window, as the window manager's close does.
    void CloseWindow() { gameprocess::SendClose(display, window); }

    // From the shop, back to the respawn menu, whose leave row is clicked
    // until the title menu is back.
    ::testing::AssertionResult LeaveByRespawnMenu(const Frame& frame)
    {
        if (!ClickForNewScreen(RETURN_BUTTON, frame)) {
            return Failure("no respawn menu");
        }
        if (!ClickUntil(LEAVE_ROW, frame, [&] { return ChangedSinceOpened() < NEW_SCREEN_SHARE; })) {
            return Failure("the title menu never came back");
        }
        return ::testing::AssertionSuccess();
    }

    // Escape over the ship in flight opens the escape menu, whose quit row
    // is clicked until the game has ended, as far as the test's own
    // machines play their frames. The menu is known by its green title: the
    // flight's own moving picture, or the respawn menu giving way to it,
    // must not pass for it.
    ::testing::AssertionResult QuitByEscapeMenu(const Frame& frame)
    {
        if (!player->PressUntil(XK_Escape, [&] { return Play(frame, [&] { return EscapeMenuShown(); }); })) {
            return Failure("no escape menu");
        }
        if (!ClickUntil(QUIT_ROW, frame, [&] {
                siginfo_t info{};
                return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == pid;
            })) {
            return Failure("still running after the quit row");
        }
        return ::testing::AssertionSuccess();
    }

    // Frames of the test's machines until the game has ended; its exit
    // status, or -1 when it is still running at the limit or was killed.
    int ExitStatus(const Frame& frame)
    {
        int status = 0;
        const bool ended = Play(frame, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Share of the sampled pixels that differ between now and the window's
    // picture when it finished loading.
    double ChangedSinceOpened() const
    {
        const gameprocess::WindowPicture now = gameprocess::GrabPicture(display, window);
        return ChangedShare(opened, now);
    }

    // The match starts in the shop with the ship not yet launched: back to
    // the respawn menu, then its respawn row, until launched() tells the
    // ship is in flight.
    ::testing::AssertionResult Launch(const Frame& frame, const Done& launched)
    {
        if (!ClickForNewScreen(RETURN_BUTTON, frame)) {
            return Failure("no respawn menu");
        }
        if (!ClickUntil(RESPAWN_ROW, frame, launched)) {
            return Failure("the ship never launched");
        }
        return ::testing::AssertionSuccess();
    }

    // Frames of the test's machines until done, or false once the game has
    // had the limit's time to run without it.
    bool Play(const Frame& frame, const Done& done, std::chrono::milliseconds limit = STEP_LIMIT)
    {
        std::vector<pid_t> path = gameprocess::PicturePath(display, pid);
        path.insert(path.end(), alsoOnPath.begin(), alsoOnPath.end());
        GameTime time(std::move(path));
        while (time.Within(limit)) {
            frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_PAUSE_MS));
        }
        ranOut = time.Told();
        return false;
    }

    // Frames of the test's machines for the length of time by the clock.
    static void PlayFor(const Frame& frame, std::chrono::milliseconds length)
    {
        const auto end = gameprocess::Clock::now() + length;
        while (gameprocess::Clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_PAUSE_MS));
        }
    }

    // What the last wait that ran out had taken.
    const std::string& RanOut() const { return ranOut; }

private:
    struct Point {
        int x;
        int y;
    };
    struct Step {
        Point at;
        const char* screen;
    };

    // A sanitized game holds every block it frees in a quarantine of 256 MB
    // before reuse, all of it resident; a small one still catches a late use
    // of what was just freed, and leaves the game's memory its own. Other
    // builds ignore the setting.
    static constexpr const char* SANITIZER_OPTIONS = "ASAN_OPTIONS";
    static constexpr const char* SMALL_QUARANTINE = "quarantine_size_mb=16";
    // Window pixels of the controls on the 1024 by 768 window of the default settings.
    static constexpr Point PLAY_BUTTON{155, 100};
    static constexpr Point LAN_BUTTON{320, 100};
    static constexpr Point JOIN_BUTTON{155, 100};
    static constexpr Point HOST_BUTTON{320, 100};
    static constexpr Point INTERNET_BUTTON{490, 100};
    // The server list's first row, under its scroll-up row.
    static constexpr Point FIRST_SERVER_ROW{60, 192};
    static constexpr Point FIGHTER_BUTTON{320, 100};
    static constexpr Point RETURN_BUTTON{115, 110};
    static constexpr Point RESPAWN_ROW{10, 112};
    static constexpr Point QUIT_ROW{290, 116};
    // The escape menu's title, "What would you like to do?" in green, and the
    // least of its pixels that shows it is up.
    static constexpr int TITLE_LEFT = 280;
    static constexpr int TITLE_TOP = 80;
    static constexpr int TITLE_RIGHT = 600;
    static constexpr int TITLE_BOTTOM = 104;
    static constexpr int TITLE_PIXELS = 40;
    // The respawn menu's fifth row, under the scroll-up row and four others.
    static constexpr Point LEAVE_ROW{10, 208};
    // In the game's own time, far longer than it takes under a sanitizer:
    // under 0.5 s to open, 1.5 s for a step or a join, 4.2 s for a LAN search.
    static constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(30);
    static constexpr auto LOADING_LIMIT = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds STEP_LIMIT{20000};
    static constexpr int FRAME_PAUSE_MS = 30;
    // Share of the sampled pixels that must change for a new menu screen.
    static constexpr double NEW_SCREEN_SHARE = 0.02;

    ::testing::AssertionResult Failure(const std::string& what) const
    {
        return ::testing::AssertionFailure() << what << " (" << ranOut << ")\n" << Output();
    }

    bool ClickUntil(Point at, const Frame& frame, const Done& done)
    {
        return player->ClickUntil(at.x, at.y, [&] { return Play(frame, done); });
    }

    bool ClickForNewScreen(Point at, const Frame& frame)
    {
        const gameprocess::WindowPicture before = gameprocess::GrabPicture(display, window);
        return ClickUntil(at, frame, [&] {
            return ChangedShare(before, gameprocess::GrabPicture(display, window)) > NEW_SCREEN_SHARE;
        });
    }

    bool EscapeMenuShown() const
    {
        const screenshots::Screenshot shot = screenshots::Take(display, window);
        return shot.CountIn(TITLE_LEFT, TITLE_TOP, TITLE_RIGHT, TITLE_BOTTOM, [](const screenshots::Rgb& c) {
            return c.g > 150 && c.r < 80 && c.b < 80;
        }) >= TITLE_PIXELS;
    }

    static double ChangedShare(const gameprocess::WindowPicture& before, const gameprocess::WindowPicture& now)
    {
        size_t changed = 0;
        for (size_t i = 0; i < now.samples.size() && i < before.samples.size(); ++i) {
            changed += now.samples[i] != before.samples[i] ? 1 : 0;
        }
        return before.samples.empty() ? 1.0 : static_cast<double>(changed) / static_cast<double>(before.samples.size());
    }

    Display* display;
    std::string outputPath;
    pid_t pid = -1;
    Window window = 0;
    std::unique_ptr<SyntheticPlayer> player;
    gameprocess::WindowPicture opened;
    std::vector<pid_t> alsoOnPath;
    std::string ranOut = "no wait ran out";
};

}  // namespace firestorm
