#pragma once

// Reading, with a deadline, what a process the test started (a game, a
// host) writes to a pipe: a writer that hangs without closing its end fails
// the test, saying what never came, long before the 300 s a test may run.
#include "support/schedulerwait.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <string>
#include <vector>

namespace pipewait {

// Far longer than machines take to start and meet on a busy machine under a
// sanitizer, counting only the time the writers were let run: what the
// scheduler withheld from them meanwhile is no fault of theirs.
constexpr int PIPE_WAIT_MS = 60000;
// However much the scheduler withholds, a wait ends by then.
constexpr int PIPE_WAIT_LIMIT_MS = 120000;
// How often the writers' time is looked at.
constexpr int LOOK_MS = 100;

enum class Outcome { READ, CLOSED, RAN_OUT };

struct Waited {
    Outcome outcome = Outcome::RAN_OUT;
    double ownSeconds = 0.0;
    double allSeconds = 0.0;
};

// Reads size bytes, through however many reads the writers' pieces take,
// until the writers have had ownMs of their own time or limitMs have passed.
// CLOSED when no process held the writing end any more.
inline Waited Read(int fd, void* buffer, size_t size, const std::vector<pid_t>& writers, int ownMs, int limitMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    SchedulerWait withheld(writers);
    double withheldSeconds = 0.0;
    Waited waited;
    size_t got = 0;
    while (got < size) {
        waited.allSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        withheldSeconds += withheld.Take();
        waited.ownSeconds = std::max(waited.allSeconds - withheldSeconds, 0.0);
        if (waited.ownSeconds * 1000.0 >= ownMs || waited.allSeconds * 1000.0 >= limitMs) {
            return waited;
        }
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, LOOK_MS) <= 0) {
            continue;
        }
        const ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n <= 0) {
            waited.outcome = Outcome::CLOSED;
            return waited;
        }
        got += static_cast<size_t>(n);
    }
    waited.outcome = Outcome::READ;
    return waited;
}

}  // namespace pipewait

// True once size bytes have come from the writers; otherwise the test fails
// with neverCame ("the host never wrote its port") and what ended the wait.
// In a test that has given up, the wait takes at most what is left of the
// shared time.
inline bool ReadFromPipe(int fd, void* buffer, size_t size, const std::vector<pid_t>& writers,
                         const std::string& neverCame, int ownMs = pipewait::PIPE_WAIT_MS)
{
    const pipewait::Waited waited =
        pipewait::Read(fd, buffer, size, writers, ownMs, waitfor::AllowedMs(pipewait::PIPE_WAIT_LIMIT_MS));
    if (waited.outcome == pipewait::Outcome::READ) {
        return true;
    }
    if (waited.outcome == pipewait::Outcome::CLOSED) {
        ADD_FAILURE() << neverCame << ": the pipe was closed after " << std::fixed << std::setprecision(1)
                      << waited.allSeconds << " s";
        return false;
    }
    waitfor::RanOut();
    ADD_FAILURE() << neverCame << " within " << std::fixed << std::setprecision(1) << waited.ownSeconds
                  << " s of the writers' own time (" << waited.allSeconds << " s in all)";
    return false;
}
