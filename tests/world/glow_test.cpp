// Animated glows: slot reuse, how often each is shown, the glow switch and the bound on their number;
// the picture a glow is drawn with and how its colour changes over its life.
#include "standinimage.h"
#include "world/glaremanager.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"
#include "world/lightningfx.h"
#include "worldrendertest.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

using worldtest::WorldRenderTest;

namespace {

class Glows : public WorldRenderTest {
protected:
    void Start(GlowFX& fx, float frames, float x = 500)
    {
        fx.AddGlow(x, 400, 32, 1, 1, 1, 1, x + 140, 400, 32, 1, 1, 1, 1, frames);
    }

    static const std::vector<GlowManager::Glow>& Queued() { return Singleton<GlowManager>::Instance().Glows(); }
    static void Draw() { Singleton<GlowManager>::Instance().RenderMe(); }

    GlowFX fx;
};

}  // namespace

TEST_F(Glows, AGlowStartedWhileDrawingIsShownOncePerFrameOfItsLength)
{
    Start(fx, 14);
    std::vector<float> shownAt;
    for (int drawing = 0; drawing < 16; ++drawing) {
        fx.UpdateMe();
        for (const GlowManager::Glow& glow : Queued()) {
            shownAt.push_back((glow.x - 500) / 140);
            EXPECT_EQ(glow.kind, 1);
        }
        Draw();
        fx.UpdateFrames();
    }
    ASSERT_EQ(shownAt.size(), 14u);
    EXPECT_FLOAT_EQ(shownAt.front(), 0.0f);
    EXPECT_FLOAT_EQ(shownAt.back(), 13.0f / 14);
    EXPECT_GE(fx.Glows()[0].frame, fx.Glows()[0].frames);
}

TEST_F(Glows, FinishedSlotsAreReusedUntilASearchFailsInTheFrame)
{
    Start(fx, 1);
    Start(fx, 5);
    Start(fx, 1);
    fx.UpdateMe();
    fx.UpdateFrames();
    ASSERT_EQ(fx.Glows().size(), 3u);

    // Slots 0 and 2 have finished: the first two new glows take them, the third is appended.
    Start(fx, 7);
    Start(fx, 8);
    Start(fx, 9);
    ASSERT_EQ(fx.Glows().size(), 4u);
    EXPECT_EQ(fx.Glows()[0].frames, 7.0f);
    EXPECT_EQ(fx.Glows()[1].frames, 5.0f);
    EXPECT_EQ(fx.Glows()[2].frames, 8.0f);
    EXPECT_EQ(fx.Glows()[3].frames, 9.0f);

    // A slot finishing later in the same frame is not searched for.
    for (int frame = 0; frame < 5; ++frame) {
        fx.UpdateFrames();
    }
    Start(fx, 10);
    EXPECT_EQ(fx.Glows().size(), 5u);

    // After the drawing step the search runs again and finds slot 1, finished by now.
    fx.UpdateMe();
    Draw();
    Start(fx, 11);
    EXPECT_EQ(fx.Glows().size(), 5u);
    EXPECT_EQ(fx.Glows()[1].frames, 11.0f);
}

TEST_F(Glows, WithTheSwitchOffNothingIsQueuedButUncheckedGlowsStillAnimate)
{
    Singleton<GlobalGameData>::Instance().glowsEnabled = false;
    Start(fx, 10);
    EXPECT_TRUE(fx.Glows().empty());
    fx.AddGlowNoCheck(500, 400, 32, 1, 1, 1, 1, 600, 400, 32, 1, 1, 1, 1, 10);
    fx.UpdateFrames();
    fx.UpdateMe();
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(fx.Glows().size(), 1u);
    EXPECT_EQ(fx.Glows()[0].frame, 1.0f);
    Singleton<GlowManager>::Instance().AddGlow(500, 400, 32, 1, 1, 1, 1, 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Glows, OnlyGlowsNearTheViewAreStartedAndOnlyThoseInViewQueued)
{
    // The view spans 0 to 1024; the wider area reaches four camera widths either side of its centre.
    Start(fx, 10, 4500);
    Start(fx, 10, 5000);
    EXPECT_EQ(fx.Glows().size(), 1u);
    fx.UpdateMe();
    EXPECT_TRUE(Queued().empty());
    fx.AddGlowNoCheck(5000, 400, 32, 1, 1, 1, 1, -4000, 400, 32, 1, 1, 1, 1, 10);
    for (int frame = 0; frame < 5; ++frame) {
        fx.UpdateFrames();
    }
    fx.UpdateMe();
    // The unchecked glow has moved into view by now; the other is still off screen.
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_FLOAT_EQ(Queued()[0].x, 500.0f);
}

TEST_F(Glows, ListStopsGrowingWhileTheMatchIsUpdatedButNotDrawn)
{
    for (size_t i = 0; i < GlowFX::MAX_GLOWS + 100; ++i) {
        Start(fx, 3);
        fx.UpdateFrames();
    }
    EXPECT_EQ(fx.Glows().size(), GlowFX::MAX_GLOWS);
    // Full, a glow still takes a finished slot.
    Start(fx, 50);
    EXPECT_EQ(fx.Glows().size(), GlowFX::MAX_GLOWS);
    EXPECT_EQ(std::count_if(fx.Glows().begin(), fx.Glows().end(),
                            [](const GlowFX::Glow& glow) { return glow.frames == 50.0f; }),
              1);
}

// Past the 2048 glows queued for a frame the oldest give way; the drawing
// is offered the newest.
TEST_F(Glows, AFloodOfQueuedGlowsKeepsTheNewest)
{
    GlowManager& glows = Singleton<GlowManager>::Instance();
    for (int i = 0; i < 2051; ++i) {
        glows.AddGlow(static_cast<float>(i % 1000), static_cast<float>(100 + i / 1000), 2, 1, 1, 1, 1, 0);
    }
    ASSERT_EQ(Queued().size(), 2048u);
    EXPECT_EQ(Queued().front().x, 3.0f);
    EXPECT_EQ(Queued().front().y, 100.0f);
    EXPECT_EQ(Queued().back().x, 50.0f);
    EXPECT_EQ(Queued().back().y, 102.0f);
    Draw();
    EXPECT_EQ(glows.LastDrawing().offered, 2048u);
    EXPECT_EQ(glows.LastDrawing().drawn, 2048u);
}

// A frame draws at most a view and a quarter of glows, the newest first. Queued
// in turn: green on the left, red and then blue filling the view, green on
// the right. The newest two fit; the red and the green on the left do not.
TEST_F(Glows, GlowsPastTheFramesShareLeaveTheOldestUndrawn)
{
    GlowManager& glows = Singleton<GlowManager>::Instance();
    glows.AddGlow(200, 384, 64, 0.5f, 0, 1, 0, 0);
    glows.AddGlow(512, 384, 2048, 0.25f, 1, 0, 0, 0);
    glows.AddGlow(512, 384, 2048, 0.25f, 0, 0, 1, 0);
    glows.AddGlow(800, 384, 64, 0.5f, 0, 1, 0, 0);
    Draw();
    EXPECT_TRUE(rendertest::NearColour(Pixel(800, 384), {0, 128, 64, 255}, 2)) << Pixel(800, 384);
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 384), {0, 0, 64, 255}, 2)) << Pixel(200, 384);
    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 100), {0, 0, 64, 255}, 2)) << Pixel(512, 100);
    EXPECT_EQ(glows.LastDrawing().offered, 4u);
    EXPECT_EQ(glows.LastDrawing().drawn, 2u);
}

// A full list of running glows gives up the one started longest ago; a
// finished record is still taken first.
TEST_F(Glows, AFullListOfRunningGlowsGivesUpTheOldest)
{
    for (size_t i = 0; i < 8192; ++i) {
        Start(fx, i == 3 ? 1.0f : 100.0f, static_cast<float>(i % 1000));
    }
    fx.UpdateFrames();
    fx.UpdateMe();
    Draw();
    ASSERT_EQ(fx.Glows().size(), 8192u);

    Start(fx, 7);
    Start(fx, 8);
    Start(fx, 9);
    Start(fx, 10);
    ASSERT_EQ(fx.Glows().size(), 8192u);
    // Record 3 had finished; then records 0, 1 and 2 were the oldest.
    EXPECT_EQ(fx.Glows()[3].frames, 7.0f);
    EXPECT_EQ(fx.Glows()[0].frames, 8.0f);
    EXPECT_EQ(fx.Glows()[1].frames, 9.0f);
    EXPECT_EQ(fx.Glows()[2].frames, 10.0f);
    EXPECT_EQ(fx.Glows()[4].frames, 100.0f);
}

TEST_F(Glows, QueuedGlowsAreDrawnAddedTogetherAndThenForgotten)
{
    GlowManager& glows = Singleton<GlowManager>::Instance();
    glows.AddGlow(300, 300, 64, 0.5f, 1, 0, 0, 0);
    glows.AddGlow(300, 300, 64, 0.5f, 0, 0, 1, 0);
    glows.AddGlow(-500, 300, 64, 1, 1, 1, 1, 0);
    EXPECT_EQ(Queued().size(), 2u);
    Draw();
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(rendertest::NearColour(Pixel(300, 300), {128, 0, 128, 255}, 4)) << Pixel(300, 300);
    EXPECT_TRUE(rendertest::NearColour(Pixel(400, 300), {0, 0, 0, 255}));
}

TEST_F(Glows, LightningSegmentsAreDrawnAlongTheHeadingWithAGlowEach)
{
    LightningFX lightning;
    lightning.AddLightning(200, 400, 0, 3, 2);
    lightning.RenderMe();
    EXPECT_EQ(Queued().size(), 3u);
    // Segments of 64 across and 128 along the heading, centred every 128 units: 200, 328, 456.
    for (const int x : {200, 328, 456}) {
        EXPECT_TRUE(rendertest::NearColour(Pixel(x, 400), GREY)) << x;
    }
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 450), {0, 0, 0, 255}));
    Draw();

    lightning.UpdateMe();
    lightning.UpdateMe();
    lightning.UpdateMe();
    EXPECT_EQ(lightning.Bolts()[0].life, 0);
    graphics.ClearScreen();
    lightning.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(Glows, ClearingLightningKeepsEveryBoltAndItsSegments)
{
    LightningFX lightning;
    lightning.AddLightning(200, 400, 0, 3, 2);
    lightning.AddLightning(600, 300, 90, 2, -1);
    lightning.ClearMe();
    ASSERT_EQ(lightning.Bolts().size(), 2u);
    EXPECT_EQ(lightning.Bolts()[0].life, 2);
    EXPECT_EQ(lightning.Bolts()[1].segments, 2);
    // Still drawn after the call: three segments of the first bolt, two of the second.
    lightning.RenderMe();
    EXPECT_EQ(Queued().size(), 5u);
    EXPECT_TRUE(rendertest::NearColour(Pixel(456, 400), GREY)) << Pixel(456, 400);
    Draw();
}

TEST_F(Glows, AGlareTintsTheWholeView)
{
    GlareManager glare;
    graphics.SetCamera(0, 0, WIDTH, HEIGHT);
    glare.SetNewGlare(0, 0, 1, 0.5f);
    glare.RenderGlare();
    EXPECT_TRUE(glare.Glares().empty());
    EXPECT_TRUE(rendertest::NearColour(Pixel(10, 10), {0, 0, 128, 255}, 4)) << Pixel(10, 10);
    EXPECT_TRUE(rendertest::NearColour(Pixel(1000, 700), {0, 0, 128, 255}, 4)) << Pixel(1000, 700);
}

// A glow is the particle picture tinted, not a plain square: where the
// picture is clear, at the square's corners, nothing is added.
TEST_F(Glows, AGlowIsTheParticlePictureTinted)
{
    // Clear black all round, opaque white in the middle four texels.
    std::vector<unsigned char> texels(4 * 4 * 4, 0);
    for (const int texel : {5, 6, 9, 10}) {
        std::fill_n(texels.begin() + texel * 4, 4, static_cast<unsigned char>(255));
    }
    const worldtest::StandInImage particle(TEX_PARTICLE, 4, 4, texels);
    // The picture last bound must not be the one the glows are drawn with.
    graphics.DefiniteBind(TEX_WHITE);

    // A 256-unit square from (384, 256) to (640, 512).
    Singleton<GlowManager>::Instance().AddGlow(512, 384, 256, 1, 1, 0.5f, 0, 0);
    Draw();
    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), {255, 128, 0, 255}, 2)) << Pixel(512, 384);
    for (const auto& [x, y] : {std::pair{388, 260}, std::pair{636, 260}, std::pair{388, 508}, std::pair{636, 508}}) {
        EXPECT_TRUE(rendertest::NearColour(Pixel(x, y), {0, 0, 0, 255}, 2)) << x << ", " << y << ": " << Pixel(x, y);
    }
}

// An animated glow's colour goes from its start colour towards its end
// colour over its life, in step with its size and opacity.
TEST_F(Glows, AnAnimatedGlowsColourMovesFromItsStartToItsEnd)
{
    // Red, half green, no blue at size 40 and full opacity, to blue at size 80 and no opacity, over 4 frames.
    fx.AddGlowNoCheck(512, 384, 40, 1, 1, 0.5f, 0, 512, 384, 80, 0, 0, 0, 1, 4);
    struct Shown {
        float size, alpha, red, green, blue;
    };
    const Shown shown[] = {
        {40, 1, 1, 0.5f, 0},
        {50, 0.75f, 0.75f, 0.375f, 0.25f},
        {60, 0.5f, 0.5f, 0.25f, 0.5f},
        {70, 0.25f, 0.25f, 0.125f, 0.75f},
    };
    for (size_t frame = 0; frame < std::size(shown); ++frame) {
        fx.UpdateMe();
        ASSERT_EQ(Queued().size(), 1u) << frame;
        const GlowManager::Glow glow = Queued()[0];
        const Shown& e = shown[frame];
        EXPECT_FLOAT_EQ(glow.size, e.size) << frame;
        EXPECT_FLOAT_EQ(glow.alpha, e.alpha) << frame;
        EXPECT_FLOAT_EQ(glow.red, e.red) << frame;
        EXPECT_FLOAT_EQ(glow.green, e.green) << frame;
        EXPECT_FLOAT_EQ(glow.blue, e.blue) << frame;
        graphics.ClearScreen();
        Draw();
        // Added onto black: each channel is the colour times the opacity.
        const rendertest::Rgba seen = Pixel(512, 384);
        const rendertest::Rgba expected{static_cast<int>(std::lround(255 * e.red * e.alpha)),
                                        static_cast<int>(std::lround(255 * e.green * e.alpha)),
                                        static_cast<int>(std::lround(255 * e.blue * e.alpha)), 255};
        EXPECT_TRUE(rendertest::NearColour(seen, expected, 2)) << frame << ": " << seen << " against " << expected;
        fx.UpdateFrames();
    }
    fx.UpdateMe();
    EXPECT_TRUE(Queued().empty());
}
