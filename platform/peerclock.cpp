#include "platform/peerclock.h"

#include <algorithm>

namespace platform {

PeerClock::PeerClock(uint32_t now) : nextRequest(now) {}

bool PeerClock::RequestDue(uint32_t now)
{
    if (static_cast<int32_t>(now - nextRequest) < 0) {
        return false;
    }
    nextRequest = now + (Known() ? REQUEST_INTERVAL_MS : FIRST_REQUEST_RETRY_MS);
    return true;
}

void PeerClock::AddReply(uint32_t requestTime, uint32_t remoteTime, uint32_t now)
{
    const uint32_t trip = now - requestTime;
    if (trip > MAX_TRIP_MS) {
        return;
    }
    if (!Known()) {
        nextRequest = now + REQUEST_INTERVAL_MS;
    }
    // The other clock was read about halfway through the trip; the quickest
    // recent trip leaves the least room for error.
    samples[sampleCount % SAMPLES] = {trip, remoteTime + trip / 2 - now};
    ++sampleCount;
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(sampleCount, SAMPLES));
    const auto quickest = std::min_element(samples.begin(), end);
    shortestTrip = quickest->first;
    offset = quickest->second;
}

}  // namespace platform
