#pragma once

// Waiting, with a deadline, for something another thread or machine does.
#include <chrono>
#include <functional>
#include <thread>

// Far longer than anything takes on an idle machine, so that a busy one,
// or a sanitizer's slowness, never makes a wait run out; waits end as soon
// as what they wait for has happened.
constexpr int ARRIVAL_WAIT_MS = 20000;

// True as soon as condition holds; false when it still does not at the deadline.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = ARRIVAL_WAIT_MS)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
