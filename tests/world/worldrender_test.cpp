// The map drawn through the game's renderer, read back from the screen.
#include "mapfixture.h"
#include "world/glowfx.h"
#include "world/world.h"
#include "worldrendertest.h"

#include <algorithm>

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

TEST_F(WorldDrawing, AnObjectOfUnknownTypeAfterAWallTakesTheWallPicture)
{
    Load({{100, 100, 300, 300, MAP_WALL}, {400, 100, 600, 300, 5}});
    world.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(500, 200), WALL_RED));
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
