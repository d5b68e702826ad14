#pragma once

// Watches a joined game through a storm: when each of its position reports
// arrived, how much memory the game held, and how much of the machine other
// programs took meanwhile. A gap between reports longer than the game's
// cadence is the game's own fault only while the machine left it a whole
// processor; a gap while others took more is reported as starved instead.
#include "net/networkpool.h"
#include "support/processstats.h"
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
// Below one free processor the game cannot be blamed for drawing slowly.
constexpr double STARVED_BELOW_FREE_PROCESSORS = 1.0;

class StormWatch {
public:
    struct Gap {
        double seconds = 0.0;
        double limitSeconds = 0.0;
        // Seconds from the first moment watched to the gap's start.
        double startsAfter = 0.0;
        double freeProcessors = 0.0;
        bool starved = false;
    };

    explicit StormWatch(pid_t game) : game(game) {}

    // A position report of the watched game's pilot arrived.
    void Heard(const NetworkPool::PlayerRawDataPacket& report)
    {
        reports.push_back({Clock::now(), report.x != POSITION_NONE});
    }

    // Called every frame of the test's machine from the storm's start.
    void Sample()
    {
        Usage usage;
        usage.at = Clock::now();
        usage.machineBusy = processstats::MachineBusyTicks();
        usage.gameTicks = processstats::ProcessTicks(game);
        usage.ownTicks = processstats::ProcessTicks(getpid());
        samples.push_back(usage);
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
                 << " s, " << gap.freeProcessors << " processors free" << (gap.starved ? " (machine starved)" : "");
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
        uint64_t machineBusy = 0;
        uint64_t gameTicks = 0;
        uint64_t ownTicks = 0;
    };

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
        gap.freeProcessors = FreeProcessors(from.at, to);
        gap.starved = gap.freeProcessors < STARVED_BELOW_FREE_PROCESSORS;
        late.push_back(gap);
    }

    // The processors that programs other than the game and the test left
    // over, on average, between two moments.
    double FreeProcessors(Clock::time_point from, Clock::time_point to) const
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
        const double processors = static_cast<double>(processstats::Processors());
        if (first == nullptr || last == nullptr || last->at <= first->at) {
            return processors;
        }
        const int64_t others = static_cast<int64_t>(last->machineBusy - first->machineBusy) -
                               static_cast<int64_t>(last->gameTicks - first->gameTicks) -
                               static_cast<int64_t>(last->ownTicks - first->ownTicks);
        const double othersProcessors = static_cast<double>(std::max<int64_t>(others, 0)) /
                                        static_cast<double>(processstats::TicksPerSecond()) /
                                        Seconds(last->at - first->at);
        return processors - othersProcessors;
    }

    pid_t game;
    std::vector<Report> reports;
    std::vector<Usage> samples;
    long peakResidentKb = 0;
    Clock::time_point begin = Clock::now();
    Clock::time_point end = Clock::now();
};

}  // namespace firestorm
