#pragma once

// A UDP relay on loopback between one client and a host that holds each
// datagram a while before passing it on, both ways: a slow link for a kernel
// without a traffic shaper. Its plain form holds every datagram the same
// time, so order is kept and nothing is lost. An impaired link draws each
// datagram's delay between a least and a most (so datagrams overtake one
// another), loses some and delivers some twice, falls silent now and then
// and then delivers all it held in order; a cue from the client machine
// can silence it too, or hold the client's reliable commands while the rest
// of its datagrams pass. The draws come from a seed, so a run is repeatable.
#include "linkcue.h"
#include "platform/clock.h"
#include "reliablesplit.h"
#include "resendwatch.h"
#include "support/loopbackrelay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <tuple>
#include <vector>

struct LinkImpairment {
    uint32_t minDelayMs = 0;
    uint32_t maxDelayMs = 0;
    // Of the datagrams either way.
    double lossPercent = 0.0;
    double duplicatePercent = 0.0;
    // A silence falls every silenceEveryMs (never when 0), and at each the
    // cue asks for; each lasts from silenceMinMs to silenceMaxMs.
    uint32_t silenceEveryMs = 0;
    uint32_t silenceMinMs = 0;
    uint32_t silenceMaxMs = 0;
    // Whose asking the relay heeds; none without.
    const LinkCue* cue = nullptr;
    uint32_t seed = 1;
};

// The lossy link the tests of idle clients share: a fifth of the datagrams
// lost either way, 3 % delivered twice, each of the rest held 20 to 250 ms.
inline LinkImpairment FifthLost(uint32_t seed)
{
    LinkImpairment link;
    link.minDelayMs = 20;
    link.maxDelayMs = 250;
    link.lossPercent = 20.0;
    link.duplicatePercent = 3.0;
    link.seed = seed;
    return link;
}

class DelayingRelay {
public:
    // What the relay did to the link so far.
    struct Tally {
        uint32_t datagrams = 0;
        uint32_t lost = 0;
        uint32_t duplicated = 0;
        uint32_t silences = 0;
        uint32_t reliableHeld = 0;
        // The longest a sender let a reliable command wait before sending it again.
        uint32_t longestResendGapMs = 0;
    };

    // The client joins Port(); what it sends reaches the host at hostPort delayMs later.
    DelayingRelay(uint16_t hostPort, uint32_t delayMs) : DelayingRelay(hostPort, LinkImpairment{delayMs, delayMs}) {}

    // Given ownPort, the relay listens there on every address (see LoopbackRelay).
    DelayingRelay(uint16_t hostPort, const LinkImpairment& impairment, uint16_t ownPort = 0)
        : impairment(impairment), random(impairment.seed),
          nextSilenceMs(platform::MillisecondClock() + impairment.silenceEveryMs),
          silentUntilMs(platform::MillisecondClock()),
          relay(
              hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) { Arrive(bytes, size, toHost); },
              [this] { return SendDue(); }, ownPort)
    {
    }

    uint16_t Port() const { return relay.Port(); }

    Tally Counts() const
    {
        std::lock_guard<std::mutex> lock(tallyMutex);
        return tally;
    }

private:
    static constexpr int32_t LONGEST_WAIT_MS = 20;

    struct Held {
        uint32_t dueMs;
        uint64_t order;
        bool toHost;
        std::vector<uint8_t> bytes;
    };

    // Whether the clock has reached a moment, across the clock's wrap.
    static bool Reached(uint32_t now, uint32_t moment) { return static_cast<int32_t>(now - moment) >= 0; }

    bool Draw(double percent)
    {
        return percent > 0.0 && std::uniform_real_distribution<double>(0.0, 100.0)(random) < percent;
    }

    uint32_t Between(uint32_t least, uint32_t most)
    {
        return least >= most ? least : least + static_cast<uint32_t>(random() % (most - least + 1));
    }

    void Count(uint32_t Tally::*field)
    {
        std::lock_guard<std::mutex> lock(tallyMutex);
        ++(tally.*field);
    }

    void Arrive(const uint8_t* bytes, size_t size, bool toHost)
    {
        Count(&Tally::datagrams);
        const uint32_t now = platform::MillisecondClock();
        resends.Saw(bytes, size, toHost, now);
        {
            std::lock_guard<std::mutex> lock(tallyMutex);
            tally.longestResendGapMs = resends.LongestGapMs();
        }
        ReleaseReliable(now);
        if (toHost && impairment.cue != nullptr && impairment.cue->HoldingReliable()) {
            ReliableSplit split = SplitOffReliable(bytes, size);
            if (!split.reliable.empty()) {
                Count(&Tally::reliableHeld);
                heldReliable.push_back(std::move(split.reliable));
                if (!split.rest.empty()) {
                    Admit(split.rest, true, now);
                }
                return;
            }
        }
        Admit(std::vector<uint8_t>(bytes, bytes + size), toHost, now);
    }

    // Loss, then the delays of the datagram and of its second copy.
    void Admit(const std::vector<uint8_t>& bytes, bool toHost, uint32_t now)
    {
        if (Draw(impairment.lossPercent)) {
            Count(&Tally::lost);
            return;
        }
        queued.push_back(Held{now + Between(impairment.minDelayMs, impairment.maxDelayMs), nextOrder++, toHost, bytes});
        if (Draw(impairment.duplicatePercent)) {
            Count(&Tally::duplicated);
            queued.push_back(
                Held{now + Between(impairment.minDelayMs, impairment.maxDelayMs), nextOrder++, toHost, bytes});
        }
    }

    // The reliable commands held meanwhile go on, in the order they came, once the client lets go.
    void ReleaseReliable(uint32_t now)
    {
        if (heldReliable.empty() || impairment.cue->HoldingReliable()) {
            return;
        }
        for (const std::vector<uint8_t>& bytes : heldReliable) {
            Admit(bytes, true, now);
        }
        heldReliable.clear();
    }

    void StartSilences(uint32_t now)
    {
        bool start = false;
        if (impairment.silenceEveryMs != 0 && Reached(now, nextSilenceMs)) {
            nextSilenceMs = now + impairment.silenceEveryMs;
            start = true;
        }
        if (impairment.cue != nullptr && impairment.cue->SilencesAsked() != silencesAsked) {
            silencesAsked = impairment.cue->SilencesAsked();
            start = true;
        }
        if (start) {
            Count(&Tally::silences);
            silentUntilMs = now + Between(impairment.silenceMinMs, impairment.silenceMaxMs);
        }
    }

    // Sends what has fallen due, earliest first; what fell due during a
    // silence goes in the order it came. The wait ends when the next
    // datagram falls due.
    int SendDue()
    {
        const uint32_t now = platform::MillisecondClock();
        ReleaseReliable(now);
        StartSilences(now);
        if (!Reached(now, silentUntilMs)) {
            return std::min<int32_t>(static_cast<int32_t>(silentUntilMs - now), LONGEST_WAIT_MS);
        }
        const auto key = [this, now](const Held& held) {
            return std::make_tuple(
                std::max(static_cast<int32_t>(held.dueMs - now), static_cast<int32_t>(silentUntilMs - now)),
                held.order);
        };
        std::sort(queued.begin(), queued.end(), [&](const Held& a, const Held& b) { return key(a) < key(b); });
        while (!queued.empty() && Reached(now, queued.front().dueMs)) {
            relay.Pass(queued.front().bytes.data(), queued.front().bytes.size(), queued.front().toHost);
            queued.pop_front();
        }
        if (queued.empty()) {
            return LONGEST_WAIT_MS;
        }
        return std::clamp<int32_t>(static_cast<int32_t>(queued.front().dueMs - now), 0, LONGEST_WAIT_MS);
    }

    const LinkImpairment impairment;
    // Only the relay's thread touches these.
    std::mt19937 random;
    std::deque<Held> queued;
    uint64_t nextOrder = 0;
    std::vector<std::vector<uint8_t>> heldReliable;
    ResendWatch resends;
    uint32_t nextSilenceMs;
    // The end of the last silence, never one ahead at the start.
    uint32_t silentUntilMs;
    uint32_t silencesAsked = 0;
    mutable std::mutex tallyMutex;
    Tally tally;
    // Last, so its thread stops before anything it reaches goes.
    LoopbackRelay relay;
};
