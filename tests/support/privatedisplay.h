#pragma once

// An X server of the test's own, with one screen of a given size, which the
// test process (and every game it starts) uses while the object lives: a
// test that depends on the screen's size or mode does not share the suite's
// display with other tests.
//
// The server takes the first number free in its network namespace and
// listens only on its abstract socket, which is that namespace's own: it is
// reached from there alone, so a test that plays in a network of its own
// starts it inside. A socket file in /tmp/.X11-unix would be the machine's,
// with no lock file beside it: a server of the same number in another
// namespace (another test run's, say) would replace it and remove it when
// it ends, and the test's games would reach that server, or none.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PrivateDisplay {
public:
    PrivateDisplay(int width, int height)
    {
        const char* previous = std::getenv("DISPLAY");
        hadDisplay = previous != nullptr;
        previousDisplay = hadDisplay ? previous : "";
        int number[2];
        if (pipe(number) != 0) {
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(number[1]);
        // The child only runs the server: it allocates nothing.
        server = fork();
        if (server == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(number[0]);
            // A black root, so whatever the screen shows beside a window is
            // black. No reset when the last client leaves: a reset drops
            // every connection still being set up, so a client connecting
            // just then would lose the display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten", "tcp",
                   "-nolisten", "unix", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(number[1]);
        name = ReadDisplayNumber(number[0]);
        close(number[0]);
        if (!name.empty()) {
            setenv("DISPLAY", name.c_str(), 1);
        }
    }

    ~PrivateDisplay()
    {
        if (hadDisplay) {
            setenv("DISPLAY", previousDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        if (server > 0) {
            kill(server, SIGTERM);
            if (!EndedWithin(server, STOP_LIMIT_MS)) {
                kill(server, SIGKILL);
                waitpid(server, nullptr, 0);
            }
        }
    }

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False where no X server could be started (none installed).
    bool IsUp() const { return !name.empty(); }
    const std::string& Name() const { return name; }
    pid_t ServerPid() const { return server; }

private:
    // A server starting on a busy machine may take a while; one that ends
    // closes the pipe at once.
    static constexpr int START_LIMIT_MS = 60000;
    // A server asked to end that has not within this is ended without asking.
    static constexpr int STOP_LIMIT_MS = 10000;
    static constexpr int LOOK_MS = 10;

    // True once the process has ended and been reaped.
    static bool EndedWithin(pid_t pid, int limitMs)
    {
        for (int waited = 0; waited < limitMs; waited += LOOK_MS) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return true;
            }
            usleep(LOOK_MS * 1000);
        }
        return false;
    }

    static std::string ReadDisplayNumber(int fd)
    {
        std::string digits;
        char c;
        pollfd ready{fd, POLLIN, 0};
        while (poll(&ready, 1, START_LIMIT_MS) == 1 && read(fd, &c, 1) == 1 && c != '\n') {
            digits += c;
        }
        return digits.empty() ? "" : ":" + digits;
    }

    pid_t server = -1;
    std::string name;
    bool hadDisplay = false;
    std::string previousDisplay;
};
