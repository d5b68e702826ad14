#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

// What this machine knows of another machine's millisecond clock, learnt
// from requests it sends and the replies that come back with the other
// clock's time in them. All times wrap at 32 bits.
class PeerClock {
public:
    static constexpr uint32_t REQUEST_INTERVAL_MS = 1000;
    static constexpr uint32_t FIRST_REQUEST_RETRY_MS = 100;
    // A reply slower than this answers no request of a live connection.
    static constexpr uint32_t MAX_TRIP_MS = 10000;
    static constexpr size_t SAMPLES = 8;

    // The first request is due at once.
    explicit PeerClock(uint32_t now);

    // True when a request should leave now; it then counts as sent.
    bool RequestDue(uint32_t now);
    // A reply to the request sent at requestTime; the other clock read
    // remoteTime when it answered.
    void AddReply(uint32_t requestTime, uint32_t remoteTime, uint32_t now);

    bool Known() const { return sampleCount > 0; }
    // The round trip of the latest reply; 0 before the first.
    uint32_t LastTripMs() const { return Known() ? samples[(sampleCount - 1) % SAMPLES].first : 0; }
    // The quickest round trip of the last SAMPLES replies; 0 before the
    // first. A link that falls silent and then delivers what it held
    // lengthens the trips of that time only, so this is the link's own.
    uint32_t ShortestTripMs() const { return shortestTrip; }
    // A time of the other clock, in this machine's clock.
    uint32_t ToLocal(uint32_t remoteTime) const { return remoteTime - offset; }

private:
    // Each sample is a trip time and the offset it gave.
    std::array<std::pair<uint32_t, uint32_t>, SAMPLES> samples{};
    size_t sampleCount = 0;
    // The other clock minus this one, from the quickest trip kept.
    uint32_t offset = 0;
    uint32_t shortestTrip = 0;
    uint32_t nextRequest;
};

}  // namespace platform
