// Animated glows in a long list of finished ones: a glow that takes any
// finished slot runs its frames like one appended at the end.
#include "world/glowfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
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

// The list as the rules have it, walked record by record: a glow runs while
// it has frames left; the first glow of a drawing step, and every one once the
// list is full, takes the first finished slot; the rest are appended.
class GlowListModel {
public:
    void Start(float frames)
    {
        const bool full = glows.size() >= GlowFX::MAX_GLOWS;
        if (!appendedSinceDraw || full) {
            for (Glow& glow : glows) {
                if (glow.frame >= glow.frames) {
                    glow = {frames, 0.0f};
                    return;
                }
            }
        }
        if (full) {
            return;
        }
        appendedSinceDraw = true;
        glows.push_back({frames, 0.0f});
    }

    void Advance()
    {
        for (Glow& glow : glows) {
            if (glow.frames > glow.frame) {
                glow.frame += 1.0f;
            }
        }
    }

    void Draw() { appendedSinceDraw = false; }

    std::vector<float> Frames() const
    {
        std::vector<float> frames;
        for (const Glow& glow : glows) {
            frames.push_back(glow.frame);
        }
        return frames;
    }

private:
    struct Glow {
        float frames = 0.0f;
        float frame = 0.0f;
    };
    bool appendedSinceDraw = false;
    std::vector<Glow> glows;
};

// Hundreds of glows of every length, some with no frames or no number of
// frames at all, started, advanced and drawn in a fixed shuffled order: slots
// are found and frames advanced as the record-by-record rules say, far past
// the first few dozen records too.
TEST(GlowSlots, LongListsOfMixedGlowsFollowTheRecordByRecordRules)
{
    const float lengths[] = {0.0f, 1.0f, 2.0f, 3.0f, 7.0f, 40.0f, 150.0f, std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 order(20261215u);
    std::uniform_int_distribution<int> pickLength(0, 7);
    std::uniform_int_distribution<int> pickStarts(0, 12);
    GlowFX fx;
    GlowListModel model;
    for (int frame = 0; frame < 400; ++frame) {
        const int starts = frame < 40 ? 12 : pickStarts(order);
        for (int k = 0; k < starts; ++k) {
            const float length = lengths[pickLength(order)];
            Start(fx, length);
            model.Start(length);
        }
        fx.UpdateFrames();
        model.Advance();
        if (frame % 3 != 0) {
            fx.UpdateMe();
            model.Draw();
        }
        ASSERT_EQ(Frames(fx), model.Frames()) << "frame " << frame;
    }
    EXPECT_GT(fx.Glows().size(), 200u);
}

}  // namespace
