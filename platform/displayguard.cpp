#include "platform/displayguard.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The watcher is a fresh process on the same machine; an answer this late
// means it is stuck, and the game goes on without it.
constexpr int WATCHER_ANSWER_MS = 10000;

// Read end of the pipe on which the watcher says it has noted the mode.
int watcherAnswer = -1;
// The process that forked the watcher and ended, reaped once the game waits
// for the watcher anyway rather than while the game starts.
pid_t watcherParent = -1;
// The game's end of the socket that tells the watcher the game's mode; its
// closing at the game's end, however it ends, is the watcher's cue.
int toWatcher = -1;

// What the game tells the watcher: the size of the mode it switched to.
struct GameMode {
    int32_t width = 0;
    int32_t height = 0;
};

struct CrtcSetting {
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int x = 0;
    int y = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
    // The size its mode shows.
    unsigned width = 0;
    unsigned height = 0;

    bool operator==(const CrtcSetting& other) const
    {
        return crtc == other.crtc && mode == other.mode && x == other.x && y == other.y && rotation == other.rotation &&
               outputs == other.outputs;
    }
};

struct DisplaySetting {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<CrtcSetting> crtcs;
};

// Xlib's own size of the screen is the one of connection time; the server's is asked.
void ScreenSize(::Display* display, ::Window root, unsigned& width, unsigned& height)
{
    ::Window unusedRoot;
    int x;
    int y;
    unsigned border;
    unsigned depth;
    XGetGeometry(display, root, &unusedRoot, &x, &y, &width, &height, &border, &depth);
}

DisplaySetting ReadSetting(::Display* display, ::Window root)
{
    DisplaySetting setting;
    ScreenSize(display, root, setting.width, setting.height);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr) {
        return setting;
    }
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (info == nullptr) {
            continue;
        }
        CrtcSetting crtc;
        crtc.crtc = resources->crtcs[i];
        crtc.mode = info->mode;
        crtc.x = info->x;
        crtc.y = info->y;
        crtc.rotation = info->rotation;
        crtc.outputs.assign(info->outputs, info->outputs + info->noutput);
        crtc.width = info->width;
        crtc.height = info->height;
        setting.crtcs.push_back(crtc);
        XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
    return setting;
}

// Only crtcs still showing the game's mode are put back: any other change
// was made by someone else. The screen cannot take a size its lit crtcs do
// not fit in, so those crtcs go dark first and come back in their noted modes last.
void PutBack(::Display* display, ::Window root, const DisplaySetting& noted, int widthMm, int heightMm,
             const GameMode& game)
{
    const DisplaySetting now = ReadSetting(display, root);
    std::vector<CrtcSetting> changed;
    for (const CrtcSetting& crtc : noted.crtcs) {
        const auto current =
            std::find_if(now.crtcs.begin(), now.crtcs.end(), [&](const CrtcSetting& c) { return c.crtc == crtc.crtc; });
        if (current != now.crtcs.end() && !(*current == crtc) && current->width == static_cast<unsigned>(game.width) &&
            current->height == static_cast<unsigned>(game.height)) {
            changed.push_back(crtc);
        }
    }
    if (changed.empty()) {
        return;
    }
    const bool resized = now.width != noted.width || now.height != noted.height;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr) {
        return;
    }
    for (const CrtcSetting& crtc : changed) {
        XRRSetCrtcConfig(display, resources, crtc.crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    }
    if (resized) {
        XRRSetScreenSize(display, root, static_cast<int>(noted.width), static_cast<int>(noted.height), widthMm,
                         heightMm);
    }
    for (CrtcSetting crtc : changed) {
        XRRSetCrtcConfig(display, resources, crtc.crtc, CurrentTime, crtc.x, crtc.y, crtc.mode, crtc.rotation,
                         crtc.outputs.data(), static_cast<int>(crtc.outputs.size()));
    }
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

int IgnoreError(::Display*, XErrorEvent*)
{
    return 0;
}

// The watcher is a copy of the game: it must never run the game's exit handlers.
int EndWatcher(::Display*)
{
    _exit(0);
}

void CloseAllBut(int first, int second)
{
    const int low = std::min(first, second);
    const int high = std::max(first, second);
    close_range(STDERR_FILENO + 1, low - 1, 0);
    close_range(low + 1, high - 1, 0);
    close_range(high + 1, UINT_MAX, 0);
}

// Leaves the game's session, so a Ctrl+C at the terminal that ends the game
// does not end its watcher too, and holds none of the game's files open.
void Detach(int fromGame, int answer)
{
    setsid();
    const int nowhere = open("/dev/null", O_RDWR);
    if (nowhere >= 0) {
        dup2(nowhere, STDIN_FILENO);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
    }
    CloseAllBut(fromGame, answer);
}

[[noreturn]] void Watch(int fromGame, int answer)
{
    Detach(fromGame, answer);
    // A game that ended before the answer only closes the pipe on it.
    signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(EndWatcher);
    ::Display* display = XOpenDisplay(nullptr);
    int major = 0;
    int minor = 0;
    if (display == nullptr || XRRQueryVersion(display, &major, &minor) == 0 || major * 100 + minor < 102) {
        _exit(0);
    }
    XSetErrorHandler(IgnoreError);
    const ::Window root = DefaultRootWindow(display);
    const DisplaySetting noted = ReadSetting(display, root);
    const int widthMm = DisplayWidthMM(display, DefaultScreen(display));
    const int heightMm = DisplayHeightMM(display, DefaultScreen(display));
    const char ready = 1;
    if (write(answer, &ready, 1) != 1) {
        _exit(0);
    }
    close(answer);

    // Each message is a mode the game switched to, the last one in force;
    // the read ends when the game's end closes the pipe.
    GameMode game;
    GameMode told;
    ssize_t got;
    do {
        got = read(fromGame, &told, sizeof told);
        if (got == static_cast<ssize_t>(sizeof told)) {
            game = told;
        }
    } while (got > 0 || (got < 0 && errno == EINTR));
    if (game.width > 0) {
        PutBack(display, root, noted, widthMm, heightMm, game);
    }
    XCloseDisplay(display);
    _exit(0);
}

}  // namespace

void GuardDisplayMode()
{
    // Packets keep each message whole; a socket, unlike a pipe, is written
    // without a SIGPIPE when the watcher has already ended.
    int fromGame[2];
    int answer[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fromGame) != 0) {
        return;
    }
    if (pipe2(answer, O_CLOEXEC) != 0) {
        close(fromGame[0]);
        close(fromGame[1]);
        return;
    }
    // Forked twice, so the watcher belongs to no one in the game and leaves no zombie.
    const pid_t middle = fork();
    if (middle == 0) {
        close(fromGame[1]);
        close(answer[0]);
        if (fork() == 0) {
            Watch(fromGame[0], answer[1]);
        }
        _exit(0);
    }
    close(fromGame[0]);
    close(answer[1]);
    if (middle < 0) {
        close(fromGame[1]);
        close(answer[0]);
        return;
    }
    watcherParent = middle;
    toWatcher = fromGame[1];
    watcherAnswer = answer[0];
}

void AwaitDisplayGuard()
{
    if (watcherParent > 0) {
        waitpid(watcherParent, nullptr, 0);
        watcherParent = -1;
    }
    if (watcherAnswer < 0) {
        return;
    }
    pollfd answer{watcherAnswer, POLLIN, 0};
    poll(&answer, 1, WATCHER_ANSWER_MS);
    close(watcherAnswer);
    watcherAnswer = -1;
}

void TellDisplayGuard(int width, int height)
{
    if (toWatcher < 0) {
        return;
    }
    // A watcher that has ended simply misses it.
    const GameMode game{width, height};
    send(toWatcher, &game, sizeof game, MSG_NOSIGNAL);
}

}  // namespace platform
