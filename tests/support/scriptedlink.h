#pragma once

// A UDP relay on loopback between one client and a host that holds every
// datagram the same time, both ways, and does to the link what the test
// asks, when it asks: a silence (what comes meanwhile is held, then
// delivered in order, as a stalled link does), a loss of everything either
// way for a while, or, after the host is cut off for good, one-byte junk to
// the client from the host's address and port. It notes when each datagram
// to the host that carries a marked message came by, and loses those
// copies for a while if asked.
#include "platform/clock.h"
#include "support/loopbackrelay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class ScriptedLink {
public:
    using Bytes = std::vector<uint8_t>;
    // A datagram to the host that carried the marked message, and when it
    // came by, in ms after the first such.
    struct Copy {
        uint32_t atMs;
        Bytes bytes;
    };

    ScriptedLink(uint16_t hostPort, uint32_t delayMs)
        : delayMs(delayMs),
          relay(
              hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) { Arrive(bytes, size, toHost); },
              [this] { return SendDue(); })
    {
    }

    uint16_t Port() const { return relay.Port(); }

    void Silence(uint32_t ms)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        silentUntil = platform::MillisecondClock() + ms;
    }

    void LoseEverything(uint32_t ms)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        losingUntil = platform::MillisecondClock() + ms;
    }

    // The host is gone: nothing passes either way any more, and the client
    // gets a byte from the host's address every JUNK_EVERY_MS.
    void CutOffHostAndSendJunk()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        cutOff = true;
    }

    // From now on, datagrams to the host that hold marked are noted, and
    // lost for lossMs after the first.
    void Mark(const Bytes& marked, uint32_t lossMs)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        mark = marked;
        markLossMs = lossMs;
        copies.clear();
    }

    std::vector<Copy> Copies()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return copies;
    }

    // Whether a silence or a loss the test asked for is still on.
    bool Impaired()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const uint32_t now = platform::MillisecondClock();
        return Before(now, silentUntil) || Before(now, losingUntil) ||
               (!copies.empty() && now - markedFrom < markLossMs);
    }

    uint32_t JunkSent()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return junkSent;
    }

private:
    static constexpr uint32_t JUNK_EVERY_MS = 10;
    static constexpr int LONGEST_WAIT_MS = 10;

    struct Held {
        uint32_t dueMs;
        bool toHost;
        Bytes bytes;
    };

    static bool Before(uint32_t now, uint32_t moment) { return static_cast<int32_t>(now - moment) < 0; }

    void Arrive(const uint8_t* bytes, size_t size, bool toHost)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const uint32_t now = platform::MillisecondClock();
        if (cutOff || Before(now, losingUntil)) {
            return;
        }
        if (toHost && !mark.empty() && std::search(bytes, bytes + size, mark.begin(), mark.end()) != bytes + size) {
            if (copies.empty()) {
                markedFrom = now;
            }
            copies.push_back(Copy{now - markedFrom, Bytes(bytes, bytes + size)});
            if (now - markedFrom < markLossMs) {
                return;
            }
        }
        queued.push_back(Held{now + delayMs, toHost, Bytes(bytes, bytes + size)});
    }

    // Only the relay's thread passes datagrams on; it waits no longer than
    // the next one due, or the next junk.
    int SendDue()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const uint32_t now = platform::MillisecondClock();
        if (cutOff && !Before(now, nextJunk)) {
            const uint8_t junk = 1;
            relay.Pass(&junk, 1, false);
            ++junkSent;
            nextJunk = now + JUNK_EVERY_MS;
        }
        if (Before(now, silentUntil)) {
            return LONGEST_WAIT_MS;
        }
        while (!cutOff && !queued.empty() && !Before(now, queued.front().dueMs)) {
            relay.Pass(queued.front().bytes.data(), queued.front().bytes.size(), queued.front().toHost);
            queued.pop_front();
        }
        if (queued.empty()) {
            return LONGEST_WAIT_MS;
        }
        return std::clamp(static_cast<int>(static_cast<int32_t>(queued.front().dueMs - now)), 0, LONGEST_WAIT_MS);
    }

    const uint32_t delayMs;
    std::mutex mutex;
    std::deque<Held> queued;
    uint32_t silentUntil = platform::MillisecondClock();
    uint32_t losingUntil = platform::MillisecondClock();
    bool cutOff = false;
    uint32_t nextJunk = 0;
    uint32_t junkSent = 0;
    Bytes mark;
    uint32_t markLossMs = 0;
    uint32_t markedFrom = 0;
    std::vector<Copy> copies;
    // Last, so its thread stops before what it reaches goes.
    LoopbackRelay relay;
};
