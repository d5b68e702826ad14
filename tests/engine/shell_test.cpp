// Runs the real game executable under the test's X display and closes its
// window the way a window manager does.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto RUNNING_TIME = std::chrono::seconds(3);
constexpr auto EXIT_LIMIT = std::chrono::seconds(2);

pid_t StartGame(const std::string& stderrPath)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(ZV_GAME_DIR) != 0) {
            _exit(127);
        }
        const int errFd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errFd, STDERR_FILENO);
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        execl(ZV_GAME_EXECUTABLE, ZV_GAME_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

long WindowPid(Display* display, Window window)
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

Window FindWindowOf(Display* display, pid_t pid)
{
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            if (WindowPid(display, children[i]) == pid) {
                found = children[i];
            }
        }
        XFree(children);
    }
    return found;
}

void SendClose(Display* display, Window window)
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

bool WaitForExit(pid_t pid, Clock::duration limit, int& status)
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

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ApplicationShell, ClosingTheWindowEndsTheGameCleanlyWithinTwoSeconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    const std::string stderrPath = ::testing::TempDir() + "zarvoid_shell_stderr.txt";
    const pid_t pid = StartGame(stderrPath);
    ASSERT_GT(pid, 0);

    Window window = 0;
    const auto appearDeadline = Clock::now() + WINDOW_APPEAR_LIMIT;
    while (window == 0 && Clock::now() < appearDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = FindWindowOf(display, pid);
    }
    ASSERT_NE(window, 0u) << ReadFile(stderrPath);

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
    SendClose(display, window);
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(display);

    ASSERT_TRUE(exited) << "still running two seconds after the close";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string errors = ReadFile(stderrPath);
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Error:"), std::string::npos) << errors;
}

}  // namespace
