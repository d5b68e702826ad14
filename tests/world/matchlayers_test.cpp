// Which layer of the match drawing lies over which, read back from real GL:
// pictures of their own colours for the ships and name tags, glows under the
// minimap, the star field and background objects under the walls.
#include "matchfixture.h"
#include "support/shippose.h"
#include "worldrendertest.h"

#include "engine/randomsource.h"
#include "engine/textureslots.h"
#include "world/glowfx.h"
#include "world/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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

    // Every pixel, rows from the bottom up, four bytes each.
    static std::vector<unsigned char> Screen()
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static bool IsWall(const std::vector<unsigned char>& pixels, size_t at)
    {
        return pixels[at] == WALL_RED.r && pixels[at + 1] == WALL_RED.g && pixels[at + 2] == WALL_RED.b;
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

// The star field and the background objects lie behind the map: wherever
// the map has a wall, the wall shows.
TEST_F(MatchLayers, StarsAndBackgroundObjectsLieUnderTheWalls)
{
    constexpr int MIDDLE = 16384;
    Data().botCount = 0;
    // No beacon glows over the walls.
    Data().glowsEnabled = false;
    StartMatch();
    game.UpdateMe();
    // One more hull block, 1024 by 2048 at depth 0.5, straight behind the middle of the view.
    RandomSource::Script({0, 0, 0, MIDDLE, MIDDLE});
    game.CreateSpaceJunk();
    const auto& objects = game.Junk().Objects();
    ASSERT_TRUE(std::any_of(objects.begin(), objects.end(), [](const BackGroundJunk::BackGroundObject& object) {
        return object.texture == TEX_BLOCK_1 && object.depth == 0.5f && std::fabs(object.x) < 4 &&
               std::fabs(object.y) < 4;
    }));
    ASSERT_GT(game.Stars().StarCount(), 0);
    Singleton<EventLog>::Instance().ClearLog();

    // The view lies in the outer walls' corner block, (0, 39000) to (1000, 40000).
    graphics.SetCamera(500, 39500, WIDTH, HEIGHT);
    graphics.ClearScreen();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Singleton<World>::Instance().RenderMe();
    const std::vector<unsigned char> mapAlone = Screen();
    graphics.ClearScreen();
    game.RenderMe();
    const std::vector<unsigned char> match = Screen();

    // The heads-up counters sit in the top-left corner.
    constexpr int COUNTERS_RIGHT = 400;
    constexpr int COUNTERS_BOTTOM = 100;
    size_t wall = 0;
    size_t covered = 0;
    for (int row = 0; row < HEIGHT; ++row) {
        for (int x = 0; x < WIDTH; ++x) {
            const int y = HEIGHT - 1 - row;
            const size_t at = (static_cast<size_t>(row) * WIDTH + static_cast<size_t>(x)) * 4;
            if ((x < COUNTERS_RIGHT && y < COUNTERS_BOTTOM) || !IsWall(mapAlone, at)) {
                continue;
            }
            ++wall;
            covered += IsWall(match, at) ? 0 : 1;
        }
    }
    ASSERT_GT(wall, static_cast<size_t>(WIDTH * HEIGHT / 2)) << "the view is mostly wall";
    EXPECT_EQ(covered, 0u) << "of " << wall << " wall pixels";
}

// Bots and remote pilots' ships carry name tags, each drawn right after its
// own ship: over that ship's own drawing, under the ships drawn later.
TEST_F(MatchLayers, EveryBotAndRemoteShipShowsItsNameTagOverItsOwnDrawing)
{
    constexpr Rgba TAG_YELLOW{220, 220, 0, 255};
    constexpr Rgba FLAME_BLUE{0, 0, 220, 255};
    constexpr double REMOTE_GUID = 98765.0;
    // Open space all round this point.
    constexpr float OPEN_X = 2000.0f;
    constexpr float OPEN_Y = 6000.0f;
    World& world = Singleton<World>::Instance();
    Data().botCount = 1;
    // No glows over the tags.
    Data().glowsEnabled = false;
    StartMatch();
    game.AddOnlinePlayer(SHIP_FIGHTER, 7, "Faraway", REMOTE_GUID);
    Launch();
    game.UpdateMe();
    ASSERT_EQ(Records().size(), 3u);
    for (float x = OPEN_X - 700; x <= OPEN_X + 700; x += 50) {
        for (float y = OPEN_Y - 500; y <= OPEN_Y + 500; y += 50) {
            ASSERT_FALSE(world.RectangleVSWorld(x, y, 50, 50)) << x << ", " << y;
        }
    }
    Recolour(TEX_FONT, TAG_YELLOW);
    Recolour(TEX_ENGINE_TRAIL, FLAME_BLUE);

    // The bot to the left; the remote ship to the right, pointing down and
    // thrusting, so that its flame trails up behind it.
    shippose::LeaveReport(Records()[0], {OPEN_X, OPEN_Y, 90.0f, 0.0f, 0.0f});
    shippose::LeaveReport(Records()[1], {OPEN_X - 350, OPEN_Y + 200, 90.0f, 0.0f, 0.0f});
    shippose::LeaveReport(Records()[2], {OPEN_X + 300, OPEN_Y + 100, 270.0f, 0.0f, 60.0f});
    Records()[2].forwards = true;
    game.UpdateMe();
    const SpaceShip& bot = game.Bots()[0];
    const SpaceShip& remote = game.OnlinePlayers()[0];
    ASSERT_TRUE(bot.IsAlive());
    ASSERT_TRUE(remote.IsAlive());

    const shippose::Pose me = shippose::PoseOf(game.LocalShip());
    const float zoom = game.LocalShip().GetZoom();
    const auto seen = [this, &me, zoom](float x, float y) {
        return Pixel(static_cast<int>(std::lround(WIDTH / 2.0f + (x - me.x) / zoom)),
                     static_cast<int>(std::lround(HEIGHT / 2.0f + (y - me.y) / zoom)));
    };
    // A tag's first glyph, 48 units square, stands on the point a quarter
    // of the hull's width left of the ship and 40 above the hull.
    const auto firstGlyph = [](const SpaceShip& ship) {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int team = 0;
        ship.GetData(x, y, width, height, team);
        return std::pair{x - 0.25f * width + 24, y - 0.5f * height - 40 - 24};
    };
    Draw();

    const auto [botTagX, botTagY] = firstGlyph(bot);
    EXPECT_EQ(seen(botTagX, botTagY), TAG_YELLOW) << "bot";
    const shippose::Pose diving = shippose::PoseOf(remote);
    const auto [remoteTagX, remoteTagY] = firstGlyph(remote);
    // The fighter's hull ends 64 above it; the flame shows between the hull and the tag.
    EXPECT_GT(seen(diving.x - 8, diving.y - 84).b, 0) << "the flame reaches up past the tag";
    EXPECT_EQ(seen(remoteTagX, remoteTagY), TAG_YELLOW) << "remote ship";

    // Not all tags after all ships: the remote ship, drawn after the bot and
    // now hovering over the bot's tag, hides it.
    constexpr Rgba HULL_TEAL{0, 180, 180, 255};
    Recolour(Data().shipChassisInfo[SHIP_FIGHTER].texture, HULL_TEAL);
    shippose::LeaveReport(Records()[1], {OPEN_X - 350, OPEN_Y + 200, 90.0f, 0.0f, 0.0f});
    shippose::LeaveReport(Records()[2], {botTagX, botTagY, 90.0f, 0.0f, 0.0f});
    Records()[2].forwards = false;
    game.UpdateMe();
    ASSERT_TRUE(remote.IsAlive());
    Draw();
    const auto [coveredX, coveredY] = firstGlyph(bot);
    EXPECT_EQ(seen(coveredX, coveredY), HULL_TEAL) << "bot's tag under the later ship";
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
