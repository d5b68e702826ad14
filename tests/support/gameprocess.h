#pragma once

// Starts the real game executable from its data folder, drives its window
// through the X server, as a player's window manager would, and watches what
// the window shows. Every wait for the game is limited in the game's own
// time (support/gametime.h), so it runs out when the game is stuck and not
// when the machine is busy.
#include "support/forkgate.h"
#include "support/gametime.h"

#include <FreeImage.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gameprocess {

using Clock = std::chrono::steady_clock;

// What the game wrote to its output file so far, for a failure's message.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Size {
    unsigned width = 0;
    unsigned height = 0;
};

// The screen's size as the server has it now; a mode switch changes it.
inline Size ScreenSize(Display* display)
{
    Window root;
    int x;
    int y;
    unsigned border;
    unsigned depth;
    Size size;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &size.width, &size.height, &border, &depth);
    return size;
}

// Other programs' windows come and go while the tree is walked; Xlib's
// default handler would end the test on the first stale window.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

inline Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        XSetErrorHandler(IgnoreXError);
    }
    return display;
}

// The X server's process, the other end of the connection; -1 when not known.
inline pid_t ServerPid(Display* display)
{
    ucred server{};
    socklen_t size = sizeof(server);
    if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &server, &size) != 0 || server.pid <= 0) {
        return -1;
    }
    return server.pid;
}

// The processes a game's picture passes through on its way to the test: the
// game, the X server, and the test itself.
inline std::vector<pid_t> PicturePath(Display* display, pid_t game)
{
    return {game, ServerPid(display), getpid()};
}

// The game's output goes to the given file, error boxes included, so nothing
// waits on a click or holds the test runner's pipe; the game dies with its
// test. It runs in the given game folder, the built one unless told, and
// leads a process group of its own, so that what it forks ends with it.
inline pid_t StartGame(const std::string& outputPath, const char* executable = ZV_GAME_EXECUTABLE,
                       const std::string& gameFolder = ZV_GAME_DIR)
{
    const pid_t pid = ForkGate::Instance().Fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(gameFolder.c_str()) != 0) {
            _exit(127);
        }
        const int outputFd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
        // Nothing of the test's own, such as a host's socket on the game's port, stays open in the game.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        execl(executable, executable, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Set on both sides, so the group is there whichever runs first.
    if (pid > 0) {
        setpgid(pid, pid);
    }
    return pid;
}

// Kills the game and what it forked that is still in its group (a copy of it
// stuck before it could run another program), and reaps the game.
inline void KillGame(pid_t pid, int* status = nullptr)
{
    kill(-pid, SIGKILL);
    waitpid(pid, status, 0);
}

inline long WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return -1;
    }
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (count == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// The first top-level window that matches, or 0.
inline Window FindTopLevelWindow(Display* display, const std::function<bool(Window)>& matches)
{
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            found = matches(children[i]) ? children[i] : 0;
        }
        XFree(children);
    }
    return found;
}

// The mapped top-level window of the process, or 0.
inline Window FindWindowOf(Display* display, pid_t pid)
{
    return FindTopLevelWindow(display, [&](Window window) {
        XWindowAttributes attributes;
        return WindowPid(display, window) == pid && XGetWindowAttributes(display, window, &attributes) &&
               attributes.map_state == IsViewable;
    });
}

// The top-level window with this title, or 0 until the server has it.
inline Window FindWindowByTitle(Display* display, const std::string& title)
{
    return FindTopLevelWindow(display, [&](Window window) {
        char* name = nullptr;
        const bool named = XFetchName(display, window, &name) != 0 && name != nullptr;
        const bool matches = named && title == name;
        if (named) {
            XFree(name);
        }
        return matches;
    });
}

inline Window WaitForWindow(Display* display, pid_t pid, Clock::duration limit)
{
    GameTime time(PicturePath(display, pid));
    Window window = 0;
    while (window == 0 && time.Within(limit)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        window = FindWindowOf(display, pid);
    }
    return window;
}

inline void SendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Share of sampled pixels that must be lit before the loading screen counts as shown.
constexpr double LOADING_SCREEN_LIT_SHARE = 0.2;
constexpr int PICTURE_SAMPLE_STEP = 16;
// The most a picture's samples may differ from the loading image's, on
// average over their colour channels, for the picture to be the loading
// screen: its own grabs differ by under 1, the title menu's by some 50.
constexpr double LOADING_SCREEN_LIKENESS = 8.0;
const char* const LOADING_IMAGE = "/Textures/Loading Screen/loadingstretch.png";

// Every few pixels of the X server's copy of a window.
struct WindowPicture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint32_t> samples;

    double LitShare() const
    {
        size_t lit = 0;
        for (uint32_t pixel : samples) {
            lit += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
        }
        return samples.empty() ? 0.0 : static_cast<double>(lit) / samples.size();
    }
};

// The server keeps no copy of a covered window, so it is raised above any
// other game window first (tests run side by side on one display). Only the
// sampled rows are read: the server copies them into a picture of their own
// while it serves nobody else, so they are of one moment, and hands over a
// sixteenth of the window. The whole window took it some 40 ms to hand over,
// and a look came that much later than the picture it waited for. Nothing
// when the window is not shown.
inline WindowPicture GrabPicture(Display* display, Window window)
{
    WindowPicture picture;
    XRaiseWindow(display, window);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return picture;
    }
    const int width = attributes.width;
    const int rows = (attributes.height + PICTURE_SAMPLE_STEP - 1) / PICTURE_SAMPLE_STEP;
    const Pixmap sampled = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(rows),
                                         static_cast<unsigned>(attributes.depth));
    XGCValues values{};
    values.graphics_exposures = False;
    const GC gc = XCreateGC(display, sampled, GCGraphicsExposures, &values);
    XGrabServer(display);
    for (int row = 0; row < rows; ++row) {
        XCopyArea(display, window, sampled, gc, 0, row * PICTURE_SAMPLE_STEP, static_cast<unsigned>(width), 1, 0, row);
    }
    XUngrabServer(display);
    XImage* image = XGetImage(display, sampled, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(rows),
                              AllPlanes, ZPixmap);
    XFreeGC(display, gc);
    XFreePixmap(display, sampled);
    if (image == nullptr) {
        return picture;
    }
    picture.width = static_cast<unsigned>(attributes.width);
    picture.height = static_cast<unsigned>(attributes.height);
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < width; x += PICTURE_SAMPLE_STEP) {
            picture.samples.push_back(static_cast<uint32_t>(XGetPixel(image, x, row)));
        }
    }
    XDestroyImage(image);
    return picture;
}

inline bool WaitForPicture(Display* display, Window window, Clock::duration limit,
                           const std::function<bool(const WindowPicture&)>& seen, WindowPicture& picture)
{
    GameTime time(PicturePath(display, static_cast<pid_t>(WindowPid(display, window))));
    while (time.Within(limit)) {
        picture = GrabPicture(display, window);
        if (seen(picture)) {
            return true;
        }
        // Leaves the server to other tests' games between grabs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The loading screen as GrabPicture samples it from a window of this size:

// The loading screen as GrabPicture samples it from a window of this size:
// the game's loading image stretched over the whole window. No samples when
// the image cannot be read.
inline WindowPicture LoadingScreen(unsigned width, unsigned height)
{
    WindowPicture screen;
    screen.width = width;
    screen.height = height;
    FIBITMAP* decoded = FreeImage_Load(FIF_PNG, (std::string(ZV_GAME_DIR) + LOADING_IMAGE).c_str(), PNG_DEFAULT);
    FIBITMAP* image = decoded != nullptr ? FreeImage_ConvertTo24Bits(decoded) : nullptr;
    FreeImage_Unload(decoded);
    if (image == nullptr) {
        return screen;
    }
    const unsigned imageWidth = FreeImage_GetWidth(image);
    const unsigned imageHeight = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < height; y += PICTURE_SAMPLE_STEP) {
        // The image's rows are stored from the bottom up.
        const unsigned row = imageHeight - 1 - static_cast<unsigned>((y + 0.5) * imageHeight / height);
        const BYTE* line = FreeImage_GetScanLine(image, static_cast<int>(row));
        for (unsigned x = 0; x < width; x += PICTURE_SAMPLE_STEP) {
            const BYTE* pixel = line + 3 * static_cast<unsigned>((x + 0.5) * imageWidth / width);
            screen.samples.push_back(static_cast<uint32_t>(pixel[FI_RGBA_RED]) << 16 |
                                     static_cast<uint32_t>(pixel[FI_RGBA_GREEN]) << 8 | pixel[FI_RGBA_BLUE]);
        }
    }
    FreeImage_Unload(image);
    return screen;
}

// LoadingScreen, decoded once a process for each size: decoding it while a
// game starts would take the processor from the game being timed, and the
// look for the first frame would pause while the frame may already show.
inline const WindowPicture& KnownLoadingScreen(unsigned width, unsigned height)
{
    static std::mutex mutex;
    static std::map<std::pair<unsigned, unsigned>, WindowPicture> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto [entry, added] = known.try_emplace({width, height});
    if (added) {
        entry->second = LoadingScreen(width, height);
    }
    return entry->second;
}

inline bool LooksLike(const WindowPicture& picture, const WindowPicture& other)
{
    if (picture.samples.size() != other.samples.size()) {
        return false;
    }
    double difference = 0.0;
    for (size_t i = 0; i < picture.samples.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            difference += std::abs(static_cast<int>(picture.samples[i] >> shift & 0xFF) -
                                   static_cast<int>(other.samples[i] >> shift & 0xFF));
        }
    }
    return difference / (3.0 * picture.samples.size()) < LOADING_SCREEN_LIKENESS;
}

// Waits for the first frame after the loading screen, which the game draws
// once loading is over and its frame loop runs: a lit picture unlike the
// loading screen. The loading screen itself may come and go between two
// looks, so it is known by its image rather than awaited. False at once
// when that image cannot be read.
inline bool WaitForFirstFrame(Display* display, Window window, Clock::duration limit)
{
    WindowPicture firstFrame;
    bool unknown = false;
    const bool seen = WaitForPicture(
        display, window, limit,
        [&](const WindowPicture& picture) {
            if (picture.LitShare() <= LOADING_SCREEN_LIT_SHARE) {
                return false;
            }
            const WindowPicture& loadingScreen = KnownLoadingScreen(picture.width, picture.height);
            unknown = loadingScreen.samples.empty();
            return unknown || !LooksLike(picture, loadingScreen);
        },
        firstFrame);
    return seen && !unknown;
}

// Destroys the window from this connection, as xdotool windowclose or a
// failing window manager does, without asking the game first.
// Returns once the server has destroyed the window, not merely been asked to.
inline void DestroyFromOutside(Display* display, Window window)
{
    XDestroyWindow(display, window);
    XSync(display, False);
}

// Once the game has gone, what it forked and left in its group goes too.
inline bool WaitForExit(pid_t pid, Clock::duration limit, int& status)
{
    GameTime time({pid, getpid()});
    while (time.Within(limit)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            kill(-pid, SIGKILL);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Kills and reaps a game the test has not seen end, however the test ends.
class GameReaper {
public:
    explicit GameReaper(const pid_t& pid) : pid(pid) {}
    ~GameReaper()
    {
        // Gone but not yet reaped, its group may still hold what it forked.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != -1) {
            KillGame(pid);
        }
    }
    GameReaper(const GameReaper&) = delete;
    GameReaper& operator=(const GameReaper&) = delete;

private:
    const pid_t& pid;
};

}  // namespace gameprocess
