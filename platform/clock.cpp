/*
 * Both functions rest on the standard library, and the counter reads the steady clock, so setting
 * the system time never moves it.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

uint32_t MillisecondClock()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    // The cast keeps the low 32 bits: 4294967297 becomes 1.
    return static_cast<uint32_t>(milliseconds);
}

void SleepMilliseconds(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
