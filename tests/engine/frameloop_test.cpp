// The real frame loop, run on the test thread by virtual time: a frame starts
// only when more than 30 ms have passed since the last one started, and a
// slow frame is followed at once by one frame, never by a burst to catch up.
#include "readiedengine.h"
#include "support/virtualclock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t FRAME_GAP_MS = 31;
constexpr size_t FRAMES_WATCHED = 12;

class FrameLoopTest : public ReadiedEngineTest {
protected:
    // Runs the loop until FRAMES_WATCHED frames have started and gives their
    // start times. The frame numbered stalledFrame (from 1) takes stallMs.
    std::vector<uint32_t> RunFrames(VirtualClock& clock, size_t stalledFrame = 0, uint32_t stallMs = 0)
    {
        std::vector<uint32_t> starts;
        uint32_t seen = engine.LastFrameTime();
        // A frame has run since the last reading when its start time moved.
        clock.onReading = [&] {
            if (engine.LastFrameTime() == seen) {
                return;
            }
            seen = engine.LastFrameTime();
            starts.push_back(seen);
            if (starts.size() == stalledFrame) {
                clock.Advance(stallMs);
            }
            if (starts.size() == FRAMES_WATCHED) {
                data.quitRequested = true;
            }
        };
        engine.SetPacing(clock.Pacing());
        engine.Run();
        return starts;
    }

    static std::vector<uint32_t> Gaps(const std::vector<uint32_t>& starts)
    {
        std::vector<uint32_t> gaps;
        for (size_t i = 1; i < starts.size(); ++i) {
            gaps.push_back(starts[i] - starts[i - 1]);
        }
        return gaps;
    }
};

TEST_F(FrameLoopTest, FramesStartEvery31MillisecondsAcrossTheClockWrap)
{
    VirtualClock clock(UINT32_MAX - 150);

    const std::vector<uint32_t> starts = RunFrames(clock);

    ASSERT_EQ(starts.size(), FRAMES_WATCHED);
    EXPECT_GT(starts.front(), starts.back()) << "the frames should run across the wrap";
    EXPECT_EQ(Gaps(starts), std::vector<uint32_t>(FRAMES_WATCHED - 1, FRAME_GAP_MS));
    // The loop sleeps only for the rest of the step.
    ASSERT_FALSE(clock.Sleeps().empty());
    for (const uint32_t sleep : clock.Sleeps()) {
        EXPECT_GE(sleep, 1u);
        EXPECT_LE(sleep, 29u);
    }
}

TEST_F(FrameLoopTest, ASlowFrameIsFollowedAtOnceWithoutCatchingUp)
{
    constexpr size_t SLOW_FRAME = 4;
    constexpr uint32_t SLOW_FRAME_MS = 100;
    VirtualClock clock(5000);

    const std::vector<uint32_t> gaps = Gaps(RunFrames(clock, SLOW_FRAME, SLOW_FRAME_MS));

    ASSERT_EQ(gaps.size(), FRAMES_WATCHED - 1);
    for (size_t i = 0; i < gaps.size(); ++i) {
        const size_t frame = i + 1;
        if (frame == SLOW_FRAME) {
            // The next frame starts as soon as the slow one is over.
            EXPECT_GE(gaps[i], SLOW_FRAME_MS) << "after frame " << frame;
            EXPECT_LE(gaps[i], SLOW_FRAME_MS + 1) << "after frame " << frame;
        } else {
            EXPECT_EQ(gaps[i], FRAME_GAP_MS) << "after frame " << frame;
        }
    }
}

TEST_F(FrameLoopTest, QuitEndsTheLoopBeforeAnotherFrame)
{
    VirtualClock clock(5000);
    data.quitRequested = true;
    engine.SetPacing(clock.Pacing());

    engine.Run();

    EXPECT_EQ(engine.LastFrameTime(), 0u);
    EXPECT_TRUE(clock.Sleeps().empty());
}

}  // namespace
