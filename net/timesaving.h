#pragma once

#include <algorithm>
#include <cstdint>

// Time a sender earns back on this machine's clock, up to a ceiling, and
// spends on what may come only at a pace: a shot, a life, a join, a chat
// line. A first look finds the saving full.
struct TimeSaving {
    uint32_t savedMs = 0;
    uint32_t lastLook = 0;
    bool looked = false;

    // Earns the time since the last look, up to mostMs in all.
    void Earn(uint32_t mostMs, uint32_t now)
    {
        savedMs = looked ? std::min(savedMs + std::min(now - lastLook, mostMs), mostMs) : mostMs;
        looked = true;
        lastLook = now;
    }

    // Earns the time since the last look, then spends costMs if it is there.
    bool Spend(uint32_t costMs, uint32_t mostMs, uint32_t now)
    {
        Earn(mostMs, now);
        if (savedMs < costMs) {
            return false;
        }
        savedMs -= costMs;
        return true;
    }
};
