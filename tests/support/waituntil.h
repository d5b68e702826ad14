#pragma once

// Waiting, with a deadline, for something another thread or machine does.
#include <chrono>
#include <functional>
#include <thread>

// Far longer than anything takes on an idle machine, so that a busy one,
// or a sanitizer's slowness, never makes a wait run out; waits end as soon
// as what they wait for has happened. Far shorter than the 300 s a test may
// run, so that a test waiting for what never comes fails, saying what.
constexpr int ARRIVAL_WAIT_MS = 20000;

// True as soon as condition holds; false when it still does not at the deadline.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = ARRIVAL_WAIT_MS)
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
