#pragma once

// Starts the real game executable from its data folder and drives its window
// through the X server, as a player's window manager would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace gameprocess {

using Clock = std::chrono::steady_clock;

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

// The game's output goes to the given file, error boxes included, so nothing
// waits on a click or holds the test runner's pipe; the game dies with its test.
inline pid_t StartGame(const std::string& outputPath)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(ZV_GAME_DIR) != 0) {
            _exit(127);
        }
        const int outputFd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        execl(ZV_GAME_EXECUTABLE, ZV_GAME_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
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
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data != nullptr) {
        if (count == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// The mapped top-level window of the process, or 0.
inline Window FindWindowOf(Display* display, pid_t pid)
{
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (WindowPid(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        XFree(children);
    }
    return found;
}

inline Window WaitForWindow(Display* display, pid_t pid, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    Window window = 0;
    while (window == 0 && Clock::now() < deadline) {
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

inline bool WaitForExit(pid_t pid, Clock::duration limit, int& status)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace gameprocess
