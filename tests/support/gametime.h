#pragma once

// How long a game has had to run while a test waits for it: the clock's
// time less what the scheduler withheld, while they were ready to run, from
// the processes the game's answer passes through (the game, the X server,
// the test that looks for it, a host of the test's own). A wait counted in
// it runs out when the game itself took that long, not when a busy machine,
// or a sanitizer's other processes, left it no processor. Only where the
// machine leaves the game next to nothing for many minutes does the clock
// end a wait.
#include "support/schedulerwait.h"

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class GameTime {
public:
    using Clock = std::chrono::steady_clock;

    // However little a busy machine leaves the game, a wait ends by this
    // time on the clock, naming what it waited for, before the time limit
    // of the whole-game tests (15 minutes) ends them without a word.
    static constexpr std::chrono::minutes CLOCK_CEILING{10};

    explicit GameTime(std::vector<pid_t> path, Clock::duration clockCeiling = CLOCK_CEILING)
        : waits(std::move(path)), clockCeiling(clockCeiling)
    {
    }

    // True while the game has had less than the limit to run since this
    // began, and the clock has not reached its ceiling.
    bool Within(Clock::duration limit) { return Ran() < limit && Clock::now() - start < clockCeiling; }

    // The time the game has had to run since this began. What the path
    // waited is taken at most every LOOK_EVERY, never more than the clock's
    // time since the look before: the waits of processes that wait side by
    // side add up to more than the clock. Between looks the clock counts whole.
    Clock::duration Ran()
    {
        const Clock::time_point now = Clock::now();
        if (now - looked >= LOOK_EVERY) {
            const auto waited =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waits.Take()));
            withheld += std::min<Clock::duration>(waited, now - looked);
            looked = now;
        }
        return now - start - withheld;
    }

    // For a failure's message: "20.0 s of the game's own time, 61.3 s by the clock".
    std::string Told()
    {
        const Clock::duration ran = Ran();
        std::ostringstream text;
        text << std::fixed << std::setprecision(1) << Seconds(ran) << " s of the game's own time, "
             << Seconds(Clock::now() - start) << " s by the clock";
        return text.str();
    }

private:
    // A look reads every thread's counts of every process on the path.
    static constexpr std::chrono::milliseconds LOOK_EVERY{200};

    static double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

    SchedulerWait waits;
    const Clock::duration clockCeiling;
    const Clock::time_point start = Clock::now();
    Clock::time_point looked = start;
    Clock::duration withheld{0};
};
