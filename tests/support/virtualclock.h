#pragma once

// Virtual time for the game's paced loops, so a test runs the real frame and
// heartbeat loops without waiting: each reading moves the clock on a tenth of
// a millisecond, as a real clock moves while a loop spins, and a sleep moves
// it on by the time asked. Used on one thread, the loop's own.
#include "engine/orvaneengine.h"

#include <cstdint>
#include <functional>
#include <vector>

class VirtualClock {
public:
    explicit VirtualClock(uint32_t startMs) : tenths(uint64_t{startMs} * TENTHS_PER_MS) {}

    // The pacing to hand the engine; it must not outlive the clock.
    OrvaneEngine::Pacing Pacing()
    {
        OrvaneEngine::Pacing pacing;
        pacing.clock = [this] { return Read(); };
        pacing.sleep = [this](uint32_t milliseconds) { Sleep(milliseconds); };
        return pacing;
    }

    // The time as the next reading will give it, wrapping as the real clock does.
    uint32_t Now() const { return static_cast<uint32_t>(tenths / TENTHS_PER_MS); }

    // Time that passes without the loop sleeping: a slow frame, a stalled thread.
    void Advance(uint32_t milliseconds) { tenths += uint64_t{milliseconds} * TENTHS_PER_MS; }

    const std::vector<uint32_t>& Sleeps() const { return sleeps; }

    // Run before each reading is taken and after each sleep; a test watches
    // the loop and steers it (a stall, the quit flag) from here.
    std::function<void()> onReading;
    std::function<void()> afterSleep;

private:
    static constexpr uint64_t TENTHS_PER_MS = 10;

    uint32_t Read()
    {
        if (onReading) {
            onReading();
        }
        const uint32_t now = Now();
        tenths += 1;
        return now;
    }

    void Sleep(uint32_t milliseconds)
    {
        sleeps.push_back(milliseconds);
        Advance(milliseconds);
        if (afterSleep) {
            afterSleep();
        }
    }

    uint64_t tenths;
    std::vector<uint32_t> sleeps;
};
