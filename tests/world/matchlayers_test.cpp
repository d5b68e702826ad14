// Which layer of the match drawing lies over which, read back from real GL:
// pictures of their own colours for the ships, glows under the minimap.
#include "matchfixture.h"
#include "support/shippose.h"
#include "worldrendertest.h"

#include "engine/textureslots.h"
#include "world/glowfx.h"

#include <array>

namespace matchtest {
namespace {

using rendertest::Rgba;

class MatchLayers : public MatchTestOn<worldtest::WorldRenderTest> {
protected:
    void SetUp() override
    {
        MatchTestOn::SetUp();
        if (IsSkipped()) {
            return;
        }
        ReadyText();
    }

    void TearDown() override
    {
        for (const int slot : recoloured) {
            Paint(slot, GREY);
        }
        recoloured.clear();
        MatchTestOn::TearDown();
    }

    // The image in that slot becomes one plain colour; the fixture's grey comes back after the test.
    void Recolour(int slot, Rgba colour)
    {
        Paint(slot, colour);
        recoloured.push_back(slot);
    }

    void Paint(int slot, Rgba colour)
    {
        std::array<unsigned char, 4 * 4 * 4> pixels{};
        for (size_t texel = 0; texel < 16; ++texel) {
            pixels[texel * 4] = static_cast<unsigned char>(colour.r);
            pixels[texel * 4 + 1] = static_cast<unsigned char>(colour.g);
            pixels[texel * 4 + 2] = static_cast<unsigned char>(colour.b);
            pixels[texel * 4 + 3] = static_cast<unsigned char>(colour.a);
        }
        graphics.DefiniteBind(slot);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    Rgba Draw()
    {
        graphics.ClearScreen();
        game.RenderMe();
        return Pixel(WIDTH / 2, HEIGHT / 2);
    }

    std::vector<int> recoloured;
};

// The local ship is drawn first, so a ship that flies over it covers it.
TEST_F(MatchLayers, OtherShipsAreDrawnOverTheLocalShip)
{
    constexpr Rgba LOCAL_RED{220, 0, 0, 255};
    constexpr Rgba BOT_BLUE{0, 0, 220, 255};
    Data().botCount = 1;
    Data().startingChassis = SHIP_FIGHTER;
    StartMatch();
    Launch();
    for (int frame = 0; frame < 5; ++frame) {
        game.UpdateMe();
    }
    ASSERT_EQ(Records().size(), 2u);
    ASSERT_NE(Records()[1].chassisType, SHIP_FIGHTER) << "the seeded bot must fly another chassis";
    Recolour(Data().shipChassisInfo[SHIP_FIGHTER].texture, LOCAL_RED);
    Recolour(Data().shipChassisInfo[static_cast<size_t>(Records()[1].chassisType)].texture, BOT_BLUE);

    ASSERT_EQ(Draw(), LOCAL_RED) << "the local ship sits in the middle of its view";

    // The bot takes up the local ship's place and heading.
    shippose::LeaveReport(Records()[1], {Records()[0].x, Records()[0].y, Records()[0].heading, 0.0f, 0.0f});
    game.UpdateMe();
    ASSERT_TRUE(Records()[1].alive);
    EXPECT_EQ(Draw(), BOT_BLUE);
}

// The minimap is laid over the glows: a glow under it shows through at four
// tenths, never added on top of the map.
TEST_F(MatchLayers, MinimapLiesOverTheGlows)
{
    constexpr int MAP_PIXEL_X = 1016;
    constexpr int MAP_PIXEL_Y = 248;
    Data().botCount = 0;
    StartMatch();
    Launch();
    game.UpdateMe();

    const PlayerPool::PlayerData& me = Records()[0];
    const float size = 4.0f * WIDTH * game.LocalShip().GetZoom();
    Singleton<GlowFX>::Instance().AddGlowNoCheck(me.x, me.y, size, 1, 0, 0, 1, me.x, me.y, size, 1, 0, 0, 1, 5);
    Draw();
    const Rgba underMap = Pixel(MAP_PIXEL_X, MAP_PIXEL_Y);
    const Rgba inView = Pixel(WIDTH / 4, HEIGHT - 8);

    EXPECT_EQ(inView.b, 255) << "the glow covers the whole view";
    EXPECT_NEAR(underMap.b, 24 + 102, 6) << underMap;
}

}  // namespace
}  // namespace matchtest
