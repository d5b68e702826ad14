// Animated glows in a long list of finished ones: a glow that takes any
// finished slot runs its frames like one appended at the end.
#include "world/glowfx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Start(GlowFX& fx, float frames)
{
    fx.AddGlowNoCheck(500, 400, 32, 1, 1, 1, 1, 640, 400, 32, 1, 1, 1, 1, frames);
}

std::vector<float> Frames(const GlowFX& fx)
{
    std::vector<float> frames;
    for (const GlowFX::Glow& glow : fx.Glows()) {
        frames.push_back(glow.frame);
    }
    return frames;
}

TEST(GlowSlots, GlowsInReusedSlotsRunWhereverTheSlotLies)
{
    GlowFX fx;
    Start(fx, 1);
    Start(fx, 3);
    Start(fx, 1);
    Start(fx, 1);
    fx.UpdateFrames();
    EXPECT_EQ(Frames(fx), (std::vector<float>{1, 1, 1, 1}));
    fx.UpdateFrames();
    fx.UpdateFrames();
    // All four have run their course; frames no longer move.
    fx.UpdateFrames();
    EXPECT_EQ(Frames(fx), (std::vector<float>{1, 3, 1, 1}));

    // After a drawing step the first finished slots are taken again, the last one included.
    fx.UpdateMe();
    Start(fx, 2);
    Start(fx, 4);
    Start(fx, 4);
    Start(fx, 4);
    ASSERT_EQ(fx.Glows().size(), 4u);
    fx.UpdateFrames();
    EXPECT_EQ(Frames(fx), (std::vector<float>{1, 1, 1, 1}));
    fx.UpdateFrames();
    fx.UpdateFrames();
    EXPECT_EQ(Frames(fx), (std::vector<float>{2, 3, 3, 3}));
}

TEST(GlowSlots, AGlowAfterALongStretchOfFinishedOnesStillRuns)
{
    GlowFX fx;
    for (int i = 0; i < 300; ++i) {
        Start(fx, 1);
    }
    Start(fx, 6);
    for (int frame = 0; frame < 3; ++frame) {
        fx.UpdateFrames();
    }
    EXPECT_EQ(fx.Glows().back().frame, 3.0f);
    EXPECT_EQ(fx.Glows().front().frame, 1.0f);

    // A slot in the middle, found after the last running glow has finished.
    for (int frame = 0; frame < 3; ++frame) {
        fx.UpdateFrames();
    }
    fx.UpdateMe();
    Start(fx, 5);
    fx.UpdateFrames();
    EXPECT_EQ(fx.Glows().front().frames, 5.0f);
    EXPECT_EQ(fx.Glows().front().frame, 1.0f);
}

}  // namespace
