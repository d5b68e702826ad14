#pragma once

// A UDP relay on loopback between one client and a host that holds every
// datagram a fixed time before passing it on, both ways: a slow link for a
// kernel without a traffic shaper. Order is kept; nothing is read or lost.
#include "loopbackrelay.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class DelayingRelay {
public:
    // The client joins Port(); what it sends reaches the host at hostPort delayMs later.
    DelayingRelay(uint16_t hostPort, uint32_t delayMs)
        : delayMs(delayMs),
          relay(
              hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) { Hold(bytes, size, toHost); },
              [this] { return SendDue(); })
    {
    }

    uint16_t Port() const { return relay.Port(); }

private:
    static constexpr int32_t LONGEST_WAIT_MS = 20;

    struct Held {
        uint32_t dueMs;
        bool toHost;
        std::vector<uint8_t> bytes;
    };

    void Hold(const uint8_t* bytes, size_t size, bool toHost)
    {
        held.push_back(Held{platform::MillisecondClock() + delayMs, toHost, std::vector<uint8_t>(bytes, bytes + size)});
    }

    // One delay for every datagram, so the queue is in due order. The wait
    // ends when the next one falls due.
    int SendDue()
    {
        const uint32_t now = platform::MillisecondClock();
        while (!held.empty() && static_cast<int32_t>(now - held.front().dueMs) >= 0) {
            relay.Pass(held.front().bytes.data(), held.front().bytes.size(), held.front().toHost);
            held.pop_front();
        }
        if (held.empty()) {
            return LONGEST_WAIT_MS;
        }
        return std::clamp<int32_t>(static_cast<int32_t>(held.front().dueMs - now), 0, LONGEST_WAIT_MS);
    }

    const uint32_t delayMs;
    std::deque<Held> held;
    // Last, so its thread stops before the queue goes.
    LoopbackRelay relay;
};
