#pragma once

// Watches a joined game through a storm: when each of its position reports
// arrived and how much memory the game held. A gap between reports longer
// than the game's cadence is the game's own fault only for what is left of
// it once the time the scheduler kept the report's path waiting for a
// processor is taken off: the game's threads, the test's own (which hears
// the report) and any other process the report passes through.
#include "net/networkpool.h"
#include "support/processstats.h"
#include "support/schedulerwait.h"
#include "world/playerpool.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace firestorm {

using Clock = std::chrono::steady_clock;

// A pilot in flight reports every 35 frames of 30 ms, a dead one every 60;
// a report may come this much later before the game counts as stalled.
constexpr int CADENCE_ALIVE_MS = 1050;
constexpr int CADENCE_DEAD_MS = 1800;
constexpr int CADENCE_SLACK_MS = 500;
constexpr long MEMORY_LIMIT_KB = 300 * 1024;

class StormWatch {
public:
    struct Gap {
        double seconds = 0.0;
        double limitSeconds = 0.0;
        // Seconds from the first moment watched to the gap's start.
        double startsAfter = 0.0;
        // What the scheduler kept the report's path waiting meanwhile.
        double waitedSeconds = 0.0;
        bool starved = false;
    };

    // Also on the report's path: the processes that relay it, if any.
    explicit StormWatch(pid_t game, std::vector<pid_t> relays = {})
        : game(game), pathWait(Path(game, std::move(relays)))
    {
    }

    // A position report of the watched game's pilot arrived.
    void Heard(const NetworkPool::PlayerRawDataPacket& report)
    {
        reports.push_back({Clock::now(), report.x != POSITION_NONE});
    }

    // Called every frame of the test's machine from the storm's start.
    void Sample()
    {
        const double waitedNow = (samples.empty() ? 0.0 : samples.back().waitedSeconds) + pathWait.Take();
        samples.push_back({Clock::now(), waitedNow});
        peakResidentKb = std::max(peakResidentKb, processstats::ResidentKilobytes(game));
    }

    // Watching begins with the last report heard before the storm.
    void Begin() { begin = reports.empty() ? Clock::now() : reports.back().at; }
    void End() { end = Clock::now(); }

    // Every gap between reports, and from the last one to the end, longer
    // than the cadence allows.
    std::vector<Gap> LateGaps() const
    {
        std::vector<Gap> late;
        const Report* previous = nullptr;
        for (const Report& report : reports) {
            if (report.at < begin) {
                continue;
            }
            if (previous != nullptr) {
                Judge(*previous, report.at, previous->alive && report.alive, late);
            }
            previous = &report;
        }
        if (previous != nullptr) {
            Judge(*previous, end, previous->alive, late);
        }
        return late;
    }

    size_t ReportsWatched() const
    {
        return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), [&](const Report& report) {
            return report.at >= begin && report.at <= end;
        }));
    }

    double LongestGapSeconds() const
    {
        double longest = 0.0;
        Clock::time_point previous = begin;
        for (const Report& report : reports) {
            if (report.at >= begin) {
                longest = std::max(longest, Seconds(report.at - previous));
                previous = report.at;
            }
        }
        return std::max(longest, Seconds(end - previous));
    }

    long PeakResidentKb() const { return peakResidentKb; }

    std::string Describe(const std::vector<Gap>& gaps) const
    {
        std::ostringstream text;
        text << ReportsWatched() << " reports in " << Seconds(end - begin) << " s, longest gap " << LongestGapSeconds()
             << " s, peak memory " << peakResidentKb / 1024 << " MB";
        for (const Gap& gap : gaps) {
            text << "\n  gap of " << gap.seconds << " s (limit " << gap.limitSeconds << " s) after " << gap.startsAfter
                 << " s, " << gap.waitedSeconds << " s of it waiting for a processor"
                 << (gap.starved ? " (machine starved)" : "");
        }
        return text.str();
    }

private:
    struct Report {
        Clock::time_point at;
        bool alive = false;
    };
    struct Usage {
        Clock::time_point at;
        // What the path waited from the watch's start on.
        double waitedSeconds = 0.0;
    };

    static std::vector<pid_t> Path(pid_t game, std::vector<pid_t> relays)
    {
        relays.push_back(game);
        relays.push_back(getpid());
        return relays;
    }

    static double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

    void Judge(const Report& from, Clock::time_point to, bool aliveThroughout, std::vector<Gap>& late) const
    {
        const int limitMs = (aliveThroughout ? CADENCE_ALIVE_MS : CADENCE_DEAD_MS) + CADENCE_SLACK_MS;
        Gap gap;
        gap.seconds = Seconds(to - from.at);
        gap.limitSeconds = limitMs / 1000.0;
        if (gap.seconds <= gap.limitSeconds) {
            return;
        }
        gap.startsAfter = Seconds(from.at - begin);
        gap.waitedSeconds = WaitedSeconds(from.at, to);
        gap.starved = gap.seconds - gap.waitedSeconds <= gap.limitSeconds;
        late.push_back(gap);
    }

    // The time the path's threads waited for a processor between two
    // moments, from the samples around them.
    double WaitedSeconds(Clock::time_point from, Clock::time_point to) const
    {
        const Usage* first = nullptr;
        const Usage* last = nullptr;
        for (const Usage& usage : samples) {
            if (usage.at <= from || first == nullptr) {
                first = &usage;
            }
            if (last == nullptr && usage.at >= to) {
                last = &usage;
            }
        }
        if (last == nullptr && !samples.empty()) {
            last = &samples.back();
        }
        if (first == nullptr || last == nullptr) {
            return 0.0;
        }
        return last->waitedSeconds - first->waitedSeconds;
    }

    pid_t game;
    SchedulerWait pathWait;
    std::vector<Report> reports;
    std::vector<Usage> samples;
    long peakResidentKb = 0;
    Clock::time_point begin = Clock::now();
    Clock::time_point end = Clock::now();
};

}  // namespace firestorm
