#pragma once

// The time the scheduler kept some processes waiting for a processor while
// they were ready to run: on a busy machine, or under a sanitizer's load,
// the part of a wall-clock time that is not the processes' own doing. Each
// process counts what its threads held up: the threads of a pool work side
// by side, so only the one that waited most of each pool counts.
#include "support/processstats.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class SchedulerWait {
public:
    explicit SchedulerWait(std::vector<pid_t> processes) : processes(std::move(processes))
    {
        Take();
        started = true;
    }

    // Seconds waited since the last take, or since the start; a thread the
    // start did not see was born since, and all its wait counts.
    double Take()
    {
        uint64_t waited = 0;
        for (const pid_t process : processes) {
            std::map<std::string, uint64_t> longestInPool;
            for (const processstats::ThreadWait& thread : processstats::ThreadWaits(process)) {
                const auto seen = lastWaits.find(thread.thread);
                const uint64_t before = seen != lastWaits.end() ? seen->second : started ? 0 : thread.nanoseconds;
                if (thread.nanoseconds > before) {
                    uint64_t& longest = longestInPool[thread.pool];
                    longest = std::max(longest, thread.nanoseconds - before);
                }
                lastWaits[thread.thread] = thread.nanoseconds;
            }
            for (const auto& pool : longestInPool) {
                waited += pool.second;
            }
        }
        return static_cast<double>(waited) / 1e9;
    }

private:
    std::vector<pid_t> processes;
    std::map<pid_t, uint64_t> lastWaits;
    bool started = false;
};
