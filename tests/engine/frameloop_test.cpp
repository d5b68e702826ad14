// The real frame loop, run on the test thread by virtual time: a frame starts
// only when more than 30 ms have passed since the last one started, and a
// slow frame is followed at once by one frame, never by a burst to catch up.
#include "engine/orvanegraphics.h"
#include "readiedengine.h"
#include "support/virtualclock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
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

// Time to spare before a frame gives the textures still waiting for their
// pixels one each, in their order, while 20 ms or more of it are left; each
// upload here takes 8 ms. A new engine's first frame is due after 30 ms.
struct SpareTimeCase {
    uint32_t startMs;
    bool firstUploaded;
    bool secondUploaded;
};

void PrintTo(const SpareTimeCase& c, std::ostream* out)
{
    *out << c.startMs << " ms after the last frame";
}

class SpareTimeTest : public FrameLoopTest, public ::testing::WithParamInterface<SpareTimeCase> {};

TEST_P(SpareTimeTest, GivesWaitingTexturesTheirPixelsBeforeTheFrame)
{
    const SpareTimeCase& c = GetParam();
    const char* const paths[] = {"first.png", "second.png"};
    TextureLibrary& textures = Singleton<OrvaneGraphics>::Instance().Textures();
    for (const char* path : paths) {
        rendertest::WriteSolidImage(folder.Path(path), 2, 2, {255, 0, 0, 255});
    }
    textures.DecodeAhead({{paths[0], TextureLibrary::Rescaled::PLAIN}, {paths[1], TextureLibrary::Rescaled::PLAIN}});
    GLuint names[2] = {0, 0};
    ASSERT_TRUE(textures.LoadTexture(paths[0], names[0]));
    ASSERT_TRUE(textures.LoadTexture(paths[1], names[1]));
    ASSERT_EQ(textures.WaitingUploads(), 2u);

    VirtualClock clock(c.startMs);
    size_t waiting = 2;
    bool uploaded[2] = {false, false};
    clock.onReading = [&] {
        if (textures.WaitingUploads() < waiting) {
            waiting = textures.WaitingUploads();
            clock.Advance(8);
        }
        // The reading that starts the first frame: what has its pixels by then.
        if (!data.quitRequested && clock.Now() >= FRAME_GAP_MS) {
            for (int i = 0; i < 2; ++i) {
                uploaded[i] = rendertest::ReadTexture(names[i]).width > 0;
            }
            data.quitRequested = true;
        }
    };
    engine.SetPacing(clock.Pacing());
    engine.Run();

    EXPECT_EQ(uploaded[0], c.firstUploaded);
    EXPECT_EQ(uploaded[1], c.secondUploaded);
    textures.UploadWaiting(SIZE_MAX);
}

INSTANTIATE_TEST_SUITE_P(Waits, SpareTimeTest,
                         ::testing::Values(SpareTimeCase{1, true, true}, SpareTimeCase{5, true, false},
                                           SpareTimeCase{12, false, false}),
                         [](const ::testing::TestParamInfo<SpareTimeCase>& info) {
                             return "from_" + std::to_string(info.param.startMs) + "_ms";
                         });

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
