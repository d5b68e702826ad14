#pragma once

// Checks a time stamp that arrived rewritten into the receiver's clock
// against the moments around its journey, so that however long a busy
// machine takes to carry it, the check holds.
#include <gtest/gtest.h>

#include <cstdint>

// What two peers' time exchange may misjudge the other's clock by.
constexpr uint32_t CLOCK_LEEWAY_MS = 1000;

// The stamp says the message was sent no earlier than `before`, read just
// before it was sent, less the leeway, and no later than `after`, read once
// it had arrived. Differences hold across the 32-bit wrap.
inline ::testing::AssertionResult SentBetween(uint32_t stamp, uint32_t before, uint32_t after,
                                              uint32_t leeway = CLOCK_LEEWAY_MS)
{
    if (after - stamp <= after - before + leeway) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "stamped " << static_cast<int32_t>(after - stamp)
                                         << " ms before the arrival, sent " << after - before << " ms before it";
}
