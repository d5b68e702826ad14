#pragma once

#include <cstdint>

namespace platform {

// Milliseconds from an arbitrary origin; wraps after about 49.7 days, so
// elapsed times are always later minus earlier in unsigned 32-bit arithmetic.
uint32_t MillisecondClock();

void SleepMilliseconds(uint32_t milliseconds);

}  // namespace platform
