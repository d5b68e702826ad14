#pragma once

// A test's waits for what another thread or machine does.
#include "support/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

namespace waitfor {

// A shorter wait mostly makes sure that nothing comes, and runs out as it should.
constexpr int SHORTEST_ARRIVAL_WAIT_MS = 1000;

using Clock = std::chrono::steady_clock;

// The test in which a wait for an arrival last ran out, and when the time
// its later waits share ends.
inline std::atomic<const testing::TestInfo*> ranOutIn{nullptr};
inline std::atomic<Clock::rep> sharedTimeEnds{0};

// A test that has failed since one of its waits ran out has one more such
// wait's time for all its later waits together: what it waits for next
// mostly hangs on what never came, and a full wait for each, one after
// another, would run it into its time limit, which says nothing of why.
// What is on its way still comes in that time; after it, a wait looks once.
inline bool GivenUp()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr && ranOutIn == test && testing::Test::HasFailure();
}

// The time a wait of timeoutMs may take: all of it, or in a test that has
// given up, what is left of the shared time.
inline int AllowedMs(int timeoutMs)
{
    using namespace std::chrono;
    if (!GivenUp()) {
        return timeoutMs;
    }
    const auto left = duration_cast<milliseconds>(Clock::duration(sharedTimeEnds) - Clock::now().time_since_epoch());
    return std::clamp(static_cast<int>(left.count()), 0, timeoutMs);
}

// Notes that a wait for an arrival in the running test ran out, unless the
// test had given up before: the shared time starts once.
inline void RanOut()
{
    if (GivenUp()) {
        return;
    }
    ranOutIn = testing::UnitTest::GetInstance()->current_test_info();
    sharedTimeEnds = (Clock::now() + std::chrono::milliseconds(ARRIVAL_WAIT_MS)).time_since_epoch().count();
}

}  // namespace waitfor

// True as soon as condition holds; false when it still does not at the
// deadline, or at the end of the shared time of a test that has given up.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = ARRIVAL_WAIT_MS)
{
    if (WaitUntil(condition, waitfor::AllowedMs(timeoutMs))) {
        return true;
    }
    if (timeoutMs >= waitfor::SHORTEST_ARRIVAL_WAIT_MS) {
        waitfor::RanOut();
    }
    return false;
}
