// The map drawn through the game's renderer, read back from the screen.
#include "standinimage.h"
#include "support/mapfixture.h"
#include "world/glowfx.h"
#include "world/world.h"
#include "worldrendertest.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

using worldtest::Box;
using worldtest::MapText;
using worldtest::WorldRenderTest;

namespace {

class WorldDrawing : public WorldRenderTest {
protected:
    void Load(const std::vector<Box>& boxes)
    {
        world.InitMe();
        world.LoadWorld(worldtest::WriteMap(folder, MapText(boxes)));
    }

    // Lets every running glow finish and ends the drawing step, so new glows can be counted.
    static void SettleGlows()
    {
        GlowFX& glows = Singleton<GlowFX>::Instance();
        for (int frame = 0; frame < 100; ++frame) {
            glows.UpdateFrames();
        }
        glows.UpdateMe();
    }

    static long RunningGlows()
    {
        const auto& glows = Singleton<GlowFX>::Instance().Glows();
        return std::count_if(glows.begin(), glows.end(),
                             [](const GlowFX::Glow& glow) { return glow.frames > glow.frame; });
    }

    World world;
};

}  // namespace

TEST_F(WorldDrawing, WallsAndBeaconsAreDrawnWithTheirPictures)
{
    Load({{100, 100, 300, 300, MAP_WALL}, {400, 100, 600, 300, MAP_BEACON}, {700, 100, 900, 300, 5}});
    world.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 200), WALL_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(500, 200), BEACON_GREEN));
    // Of no known type: drawn with whatever picture was bound before it, the beacon's here.
    EXPECT_TRUE(rendertest::NearColour(Pixel(800, 200), BEACON_GREEN));
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 500), {0, 0, 0, 255}));
}

// A wall picture's clear parts let the backdrop (stars, background objects) through.
TEST_F(WorldDrawing, WallsAreBlendedOverWhatLiesBelow)
{
    Load({{100, 100, 300, 300, MAP_WALL}});
    ClearToBlue();
    rendertest::Rgba seen;
    {
        const worldtest::SeeThroughImage halfSeen(TEX_WALL, 255, 128);
        world.RenderMe();
        seen = Pixel(200, 200);
    }
    EXPECT_TRUE(rendertest::NearColour(seen, {128, 128, 228, 255}, 4)) << "half white over blue";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(WorldDrawing, AnObjectOfUnknownTypeAfterAWallTakesTheWallPicture)
{
    Load({{100, 100, 300, 300, MAP_WALL}, {400, 100, 600, 300, 5}});
    world.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(500, 200), WALL_RED));
}

// A wall that is not axis-aligned: its four corners, not its bounding box, give its shape.
TEST_F(WorldDrawing, AWallIsDrawnAsTheQuadOfItsFourCorners)
{
    world.InitMe();
    world.LoadWorld(worldtest::WriteMap(folder, worldtest::QuadMapText({{{500, 100, 300, 300, 500, 500, 700, 300}}})));
    world.RenderMe();
    const std::pair<int, int> inside[] = {{500, 130}, {670, 300}, {500, 470}, {330, 300}, {500, 300}};
    for (const auto& [x, y] : inside) {
        EXPECT_TRUE(rendertest::NearColour(Pixel(x, y), WALL_RED)) << x << ", " << y;
    }
    const std::pair<int, int> outside[] = {{350, 150}, {650, 150}, {650, 450}, {350, 450}};
    for (const auto& [x, y] : outside) {
        EXPECT_TRUE(rendertest::NearColour(Pixel(x, y), {0, 0, 0, 255})) << x << ", " << y;
    }
}

// Each corner of a map object shows the point of the picture that its image
// coordinates name: in this picture red grows with u and green with v.
TEST_F(WorldDrawing, EachCornerShowsThePictureAtItsImageCoordinates)
{
    constexpr int SIDE = 256;
    std::vector<unsigned char> texels;
    for (int row = 0; row < SIDE; ++row) {
        for (int column = 0; column < SIDE; ++column) {
            texels.insert(texels.end(), {static_cast<unsigned char>(column), static_cast<unsigned char>(row), 0, 255});
        }
    }
    world.InitMe();
    world.LoadWorld(worldtest::WriteMap(folder, "1\n"
                                                "200\n100\n100\n200\n200\n300\n300\n200\n"
                                                "0.2\n0.8\n0.3\n0.2\n0.8\n0.3\n0.7\n0.7\n"
                                                "0\n"));
    {
        const worldtest::StandInImage gradient(TEX_WALL, SIDE, SIDE, texels);
        world.RenderMe();
    }
    // Four units inside each corner of the diamond.
    struct Case {
        int x, y;
        float u, v;
    };
    const Case cases[] = {{200, 104, 0.2f, 0.8f}, {104, 200, 0.3f, 0.2f}, {200, 296, 0.8f, 0.3f}, {296, 200, 0.7f, 0.7f}};
    for (const Case& c : cases) {
        const rendertest::Rgba expected{static_cast<int>(c.u * 255), static_cast<int>(c.v * 255), 0, 255};
        EXPECT_TRUE(rendertest::NearColour(Pixel(c.x, c.y), expected, 10)) << c.x << ", " << c.y;
    }
    EXPECT_TRUE(rendertest::NearColour(Pixel(120, 120), {0, 0, 0, 255})) << "outside the diamond";
}

TEST_F(WorldDrawing, ABeaconInViewStartsTwoSweepsAndUpToSixRays)
{
    Load({{400, 300, 600, 500, MAP_BEACON}});
    SettleGlows();
    world.RenderMe();
    EXPECT_GE(RunningGlows(), 2);
    EXPECT_LE(RunningGlows(), 8);

    // Every ray try picks a direction, none the fifth way: three rays per beacon effect.
    SettleGlows();
    RandomSource::Script({0, 0, 0, 0, 16383, 16383, 16383, 8191, 16383, 16383, 24575, 16383, 16383,
                          0, 0, 0, 0, 16383, 16383, 16383, 8191, 16383, 16383, 24575, 16383, 16383});
    world.RenderMe();
    EXPECT_EQ(RunningGlows(), 8);

    // A draw of exactly 4 is the fifth way: no ray.
    SettleGlows();
    RandomSource::Script({0, 0, 0, 32767, 32767, 32767, 0, 0, 0, 32767, 32767, 32767});
    world.RenderMe();
    EXPECT_EQ(RunningGlows(), 2);
}

// Each glow the beacon effect starts, from its start state to its end state.
TEST_F(WorldDrawing, ABeaconSweepsOrangeToBlueAndRaysBlueInFourDirections)
{
    Load({{400, 300, 600, 500, MAP_BEACON}});
    SettleGlows();
    // Centre (500, 400). Sweeps: angle 8192 of 32767 is 90.003 degrees, sizes 48 and 8, then 32 and 24.
    // Rays: directions 0, 1, 2 then 3 (draws 0, 8192, 16384, 24576), each with
    // jitter -400 across and +400 down (draws 0 and 32767); the last two tries draw 4.
    RandomSource::Script(
        {8192, 32767, 0, 0, 0, 32767, 8192, 0, 32767, 16384, 0, 32767, 8192, 0, 32767, 24576, 0, 32767, 32767, 32767});
    world.MakeBeacon(0);
    world.MakeBeacon(0);
    RandomSource::ClearScript();

    struct Expected {
        float startX, startY, startSize, startAlpha, startRed, startGreen, startBlue;
        float endX, endY, endSize, endAlpha, endRed, endGreen, endBlue, frames;
    };
    const Expected sweep{500, 200, 48, 1, 1, 0.5f, 0, 500, 600, 8, 0.1f, 0, 0.5f, 1, 14};
    const Expected smallSweep{500, 200, 32, 1, 1, 0.5f, 0, 500, 600, 24, 0.1f, 0, 0.5f, 1, 14};
    const Expected expected[] = {
        sweep,
        {500, 400, 64, 1, 0, 0.5f, 1, 1300, 800, 16, 0.2f, 0, 0.5f, 1, 32},   // right
        {500, 400, 64, 1, 0, 0.5f, 1, -1100, 800, 16, 0.2f, 0, 0.5f, 1, 32},  // left
        {500, 400, 64, 1, 0, 0.5f, 1, 100, 2000, 16, 0.2f, 0, 0.5f, 1, 32},   // down
        smallSweep,
        {500, 400, 64, 1, 0, 0.5f, 1, 100, -400, 16, 0.2f, 0, 0.5f, 1, 32},  // up
    };
    std::vector<GlowFX::Glow> started;
    for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
        if (glow.frames > glow.frame) {
            started.push_back(glow);
        }
    }
    ASSERT_EQ(started.size(), std::size(expected));
    for (size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(i);
        const GlowFX::Glow& g = started[i];
        const Expected& e = expected[i];
        EXPECT_NEAR(g.startX, e.startX, 0.1f);
        EXPECT_NEAR(g.startY, e.startY, 0.1f);
        EXPECT_NEAR(g.endX, e.endX, 0.1f);
        EXPECT_NEAR(g.endY, e.endY, 0.1f);
        EXPECT_FLOAT_EQ(g.startSize, e.startSize);
        EXPECT_FLOAT_EQ(g.endSize, e.endSize);
        EXPECT_FLOAT_EQ(g.startAlpha, e.startAlpha);
        EXPECT_FLOAT_EQ(g.endAlpha, e.endAlpha);
        EXPECT_EQ(std::make_tuple(g.startRed, g.startGreen, g.startBlue),
                  std::make_tuple(e.startRed, e.startGreen, e.startBlue));
        EXPECT_EQ(std::make_tuple(g.endRed, g.endGreen, g.endBlue), std::make_tuple(e.endRed, e.endGreen, e.endBlue));
        EXPECT_EQ(g.frames, e.frames);
        EXPECT_EQ(g.frame, 0.0f);
    }
}

TEST_F(WorldDrawing, WithGlowsOffABeaconIsDrawnAndSolidButStartsNoGlow)
{
    Singleton<GlobalGameData>::Instance().glowsEnabled = false;
    Load({{400, 300, 600, 500, MAP_BEACON}});
    SettleGlows();
    world.RenderMe();
    EXPECT_EQ(RunningGlows(), 0);
    EXPECT_TRUE(rendertest::NearColour(Pixel(500, 400), BEACON_GREEN));
    EXPECT_TRUE(world.RectangleVSWorld(500, 400, 10, 10));
}

TEST_F(WorldDrawing, ObjectsOutsideTheCameraAreNotDrawn)
{
    Load({{100, 100, 300, 300, MAP_WALL}});
    graphics.SetCamera(5000, 5000, WIDTH, HEIGHT);
    world.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}

// The jitter of a ray's end reaches both ways on both axes: here +400 across and -400 down.
TEST_F(WorldDrawing, ARayEndIsJitteredUpAsWellAsDown)
{
    Load({{400, 300, 600, 500, MAP_BEACON}});
    SettleGlows();
    // Centre (500, 400). One sweep, then a ray right, a ray down and a try that draws 4.
    RandomSource::Script({8192, 32767, 0, 0, 32767, 0, 16384, 32767, 0, 32767});
    world.MakeBeacon(0);
    RandomSource::ClearScript();

    struct End {
        float x, y;
    };
    const End expected[] = {{2100, 0}, {900, 1200}};
    std::vector<GlowFX::Glow> rays;
    for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
        if (glow.frames > glow.frame && glow.startSize == 64) {
            rays.push_back(glow);
        }
    }
    ASSERT_EQ(rays.size(), std::size(expected));
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rays[i].endX, expected[i].x, 0.1f);
        EXPECT_NEAR(rays[i].endY, expected[i].y, 0.1f);
    }
}
