/*
 * Feeds hand-made request, remote and reply times into a clock and checks the local time it then
 * gives for a remote one. The tests pass the time in with each call, so nothing waits. Samples
 * gather inside one clock, so the order of replies matters. RequestDue keeps state too: a yes
 * restarts the wait, a no leaves it alone.
 */
#include "platform/peerclock.h"

#include <gtest/gtest.h>

using platform::PeerClock;

TEST(PeerClock, ReplyPlacesTheOtherClockHalfwayThroughTheTrip)
{
    const struct {
        uint32_t requestTime;
        uint32_t remoteTime;
        uint32_t replyTime;
        uint32_t remoteLater;
        uint32_t localLater;
    } cases[] = {
        {1000, 50000, 1020, 50100, 1110},
        {1000, 1000, 1000, 5000, 5000},
        // Both clocks wrap at 32 bits.
        {0xFFFFFFF0u, 0x10, 0x4, 0x20, 0xA},
        {10, 0xFFFFFFFEu, 14, 3, 17},
    };
    // First row: the trip from 1000 to 1020 has its middle at 1010, which matches remote 50000, so
    // remote 50100 is local 1110.
    for (const auto& c : cases) {
        PeerClock clock(c.requestTime);
        EXPECT_FALSE(clock.Known());

        clock.AddReply(c.requestTime, c.remoteTime, c.replyTime);

        EXPECT_TRUE(clock.Known());
        EXPECT_EQ(clock.ToLocal(c.remoteLater), c.localLater) << c.requestTime << " " << c.remoteTime;
    }
}

TEST(PeerClock, QuickestRecentTripDecides)
{
    PeerClock clock(0);
    clock.AddReply(0, 500, 400);
    clock.AddReply(1000, 1005, 1010);
    // The trips took 400, 10 and 200 ms. The 10 ms one puts both clocks level at 1005, so the
    // newer, slower reply must not shift the result.
    clock.AddReply(2000, 2300, 2200);
    EXPECT_EQ(clock.ToLocal(1005), 1005u);
    EXPECT_EQ(clock.ShortestTripMs(), 10u);

    // Once the quick sample is among the oldest forgotten, the next quickest decides.
    for (size_t i = 0; i < PeerClock::SAMPLES - 1; ++i) {
        const uint32_t sent = 10000 + 1000 * static_cast<uint32_t>(i);
        clock.AddReply(sent, sent + 40, sent + 60);
    }
    // Each of these replies took 60 ms, so its middle is sent + 30 against remote sent + 40: the
    // other clock runs 10 ahead, and 50 there is 40 here.
    EXPECT_EQ(clock.ToLocal(50), 40u);
    EXPECT_EQ(clock.ShortestTripMs(), 60u);
}

TEST(PeerClock, ReplyFarTooLateIsNoSample)
{
    PeerClock clock(0);
    clock.AddReply(100, 5000, 100 + PeerClock::MAX_TRIP_MS + 1);
    EXPECT_FALSE(clock.Known());
    // The reply precedes its request by 100 ms, which as an unsigned difference is a huge trip.
    clock.AddReply(200, 0, 100);
    EXPECT_FALSE(clock.Known()) << "a request time from the future";
}

TEST(PeerClock, RequestsAreQuickUntilTheClockIsKnown)
{
    PeerClock clock(500);
    EXPECT_TRUE(clock.RequestDue(500));
    EXPECT_FALSE(clock.RequestDue(500 + PeerClock::FIRST_REQUEST_RETRY_MS - 1));
    EXPECT_TRUE(clock.RequestDue(500 + PeerClock::FIRST_REQUEST_RETRY_MS));

    clock.AddReply(600, 0, 610);
    EXPECT_FALSE(clock.RequestDue(610 + PeerClock::REQUEST_INTERVAL_MS - 1));
    EXPECT_TRUE(clock.RequestDue(610 + PeerClock::REQUEST_INTERVAL_MS));
    EXPECT_FALSE(clock.RequestDue(611 + PeerClock::REQUEST_INTERVAL_MS));
}
