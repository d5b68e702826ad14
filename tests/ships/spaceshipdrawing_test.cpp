// The ship's drawing through the game's renderer, read back from the
// screen: bars, minimap, heads-up counters, name tag, hull and pointer,
// and the camera. Every image is a plain grey (40) except the white ones.
#include "paintedslot.h"
#include "shiprendertest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using rendertest::NearColour;
using rendertest::Rgba;

constexpr int CENTRE_X = 512;
constexpr int CENTRE_Y = 384;
// The grey of every plain image.
constexpr int SHADE = 40;
// A 4 by 4 glyph advance of 30 pixels leaves a gap between the 24-pixel glyphs.
constexpr int FONT_WIDTH = 40;
constexpr int GLYPH_ADVANCE = 30;

class ShipDrawing : public shiptest::ShipRenderTest {
protected:
    // The camera one to one on the screen, centred on the ship.
    void LookAt(const SpaceShip& ship) { graphics.SetCamera(X(ship), Y(ship), WIDTH, HEIGHT); }

    // Sets the hull's hit points through the record, as the network would.
    static void SetHitPoints(SpaceShip& ship, int points)
    {
        Record(ship.GetPlayerIndex()).netHitPoints = points;
        ship.UpdateMe();
    }

    bool Lit(int x, int y) const { return Pixel(x, y).r > SHADE / 2 || Pixel(x, y).g > SHADE / 2; }

    // Separate glyph boxes along one screen row counted from the top.
    int GlyphsOnRow(int row) const
    {
        int boxes = 0;
        bool inBox = false;
        for (int x = 0; x < WIDTH; ++x) {
            const bool lit = Pixel(x, row).r > SHADE / 2;
            boxes += (lit && !inBox) ? 1 : 0;
            inBox = lit;
        }
        return boxes;
    }
};

struct BarCase {
    int hitPoints;
    Rgba colour;
};

TEST_F(ShipDrawing, HullBarColourFollowsTheFractionAndZeroDrawsNone)
{
    SpaceShip local = Local(SHIP_SCOUT);
    // Scout: 100 hit points, 96 units square; bars 0.7 x 96 from the centre.
    const int below = CENTRE_Y + 67;
    const int above = CENTRE_Y - 67;
    const BarCase cases[] = {
        {50, {SHADE, SHADE, 0}},
        {75, {SHADE / 2, SHADE, 0}},
        {25, {SHADE, SHADE / 2, 0}},
        {100, {0, SHADE, 0}},
    };
    for (const BarCase& c : cases) {
        SetHitPoints(local, c.hitPoints);
        LookAt(local);
        graphics.ClearScreen();
        local.RenderBars();
        EXPECT_TRUE(NearColour(Pixel(CENTRE_X, below), c.colour)) << c.hitPoints << " hit points";
        // The bar is fraction x width wide, centred on the ship.
        const int halfWidth = c.hitPoints * 96 / 200;
        EXPECT_TRUE(Lit(CENTRE_X - halfWidth + 2, below));
        EXPECT_FALSE(Lit(CENTRE_X - halfWidth - 2, below));
        // Full energy: a green bar above.
        EXPECT_TRUE(NearColour(Pixel(CENTRE_X, above), {0, SHADE, 0}));
    }

    SetHitPoints(local, 0);
    ASSERT_TRUE(local.IsAlive());
    LookAt(local);
    graphics.ClearScreen();
    local.RenderBars();
    EXPECT_FALSE(Lit(CENTRE_X, below));
    EXPECT_TRUE(Lit(CENTRE_X, above));
}

TEST_F(ShipDrawing, EmptyEnergyDrawsNoEnergyBarAndADeadShipNoBarsAtAll)
{
    SpaceShip local = Local(SHIP_SCOUT);
    Pool().DamagePlayer(0, 1.0e6f, 0.0f, 0, false);
    local.UpdateMe();
    LookAt(local);
    graphics.ClearScreen();
    local.RenderBars();
    EXPECT_TRUE(Lit(CENTRE_X, CENTRE_Y + 67));
    EXPECT_FALSE(Lit(CENTRE_X, CENTRE_Y - 67));

    local.KillMe();
    graphics.ClearScreen();
    local.RenderBars();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(ShipDrawing, MinimapShowsLivingShipsInsideTheArenaOnly)
{
    SpaceShip local = Local();
    SpaceShip enemy = Bot("Enemy");
    SpaceShip friendly = Bot("Friend");
    SpaceShip atZero = Bot("Zero");
    SpaceShip hidden = Bot("Hidden");
    SpaceShip dead = Bot("Dead");
    const auto place = [](const SpaceShip& ship, float x, float y, bool alive) {
        PlayerPool::PlayerData& record = Record(ship.GetPlayerIndex());
        record.x = x;
        record.y = y;
        record.alive = alive;
    };
    place(local, 20000.0f, 20000.0f, true);
    place(enemy, 10000.0f, 30000.0f, true);
    place(friendly, 30000.0f, 30000.0f, true);
    Record(friendly.GetPlayerIndex()).team = local.GetTeam();
    place(atZero, 0.0f, 20000.0f, true);
    place(hidden, POSITION_PARKED, 20000.0f, true);
    place(dead, 30000.0f, 10000.0f, false);

    graphics.ClearScreen();
    local.RenderMiniMap();
    // Dots at alpha 0.6 over the map's grey at alpha 0.6.
    const int background = SHADE * 6 / 10;
    const int dot = 255 * 6 / 10 + background * 4 / 10;
    const int under = background * 4 / 10;
    EXPECT_TRUE(NearColour(Pixel(896, 128), {dot, dot, dot}));
    EXPECT_TRUE(NearColour(Pixel(832, 192), {dot, under, under}));
    EXPECT_TRUE(NearColour(Pixel(960, 192), {under, dot, under}));
    EXPECT_TRUE(NearColour(Pixel(769, 128), {background, background, background}));
    EXPECT_TRUE(NearColour(Pixel(960, 64), {background, background, background}));
    EXPECT_TRUE(NearColour(Pixel(1000, 250), {background, background, background}));
    EXPECT_TRUE(NearColour(Pixel(704, 128), {0, 0, 0}));
    EXPECT_TRUE(NearColour(Pixel(700, 300), {0, 0, 0}));
    // Each dot is 4 by 4.
    int across = 0;
    int down = 0;
    for (int d = -6; d <= 6; ++d) {
        across += Pixel(896 + d, 128).r > dot / 2 ? 1 : 0;
        down += Pixel(896, 128 + d).r > dot / 2 ? 1 : 0;
    }
    EXPECT_EQ(across, 4);
    EXPECT_EQ(down, 4);

    local.KillMe();
    graphics.ClearScreen();
    local.RenderMiniMap();
    EXPECT_TRUE(surface.IsBlank());
}

// A pilot met in flight (he was flying before this machine joined): his copy,
// created dead and parked off the map, shows where his first report puts it,
// on the minimap and on the screen.
TEST_F(ShipDrawing, CopyOfAPilotInFlightShowsWhereHisFirstReportPutsIt)
{
    Data().networkGame = true;
    SpaceShip local = Local();
    SpaceShip remote = Remote();
    Record(local.GetPlayerIndex()).x = 20000.0f;
    Record(local.GetPlayerIndex()).y = 20000.0f;
    const auto draw = [&] {
        graphics.ClearScreen();
        graphics.SetCamera(10000.0f, 30000.0f, WIDTH, HEIGHT);
        remote.RenderMe();
        local.RenderMiniMap();
    };
    // An enemy's dot at (10000, 30000) over the map's grey, both at alpha 0.6.
    const int background = SHADE * 6 / 10;
    const int dot = 255 * 6 / 10 + background * 4 / 10;
    const int under = background * 4 / 10;

    // The copy's first frame publishes its dead hull, the second parks it.
    remote.UpdateMe();
    remote.UpdateMe();
    ASSERT_TRUE(remote.IsParked());
    draw();
    EXPECT_FALSE(Lit(CENTRE_X, CENTRE_Y));
    EXPECT_TRUE(NearColour(Pixel(832, 192), {background, background, background}));

    // His report, as the network layer leaves it in his record.
    PlayerPool::PlayerData& record = Record(remote.GetPlayerIndex());
    shippose::LeaveReport(record, {10000.0f, 30000.0f, 0.0f, 0.0f, 0.0f});
    record.netHitPoints = 90;
    remote.UpdateMe();
    EXPECT_FALSE(remote.IsParked());
    EXPECT_TRUE(remote.IsAlive());
    EXPECT_EQ(remote.GetChassis().GetHP(), 90);
    draw();
    EXPECT_TRUE(Lit(CENTRE_X, CENTRE_Y));
    EXPECT_TRUE(NearColour(Pixel(832, 192), {dot, under, under}));
}

TEST_F(ShipDrawing, CountersShowTheirNumbersAndTheBountyOnlyWhileAlive)
{
    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& widths = Data().fontWidths;
    const std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> saved = widths;
    widths.fill(FONT_WIDTH);
    graphics.SetUpText();
    ASSERT_EQ(static_cast<int>(OrvaneGraphics::GLYPH_ADVANCE * FONT_WIDTH), GLYPH_ADVANCE);

    SpaceShip local = Local();
    local.SetCashIfHigher(123456);
    // Rows through one line each: kills 748, deaths 728, credits 708, bounty 688, y up.
    const int killsRow = 10;
    const int deathsRow = 30;
    const int creditsRow = 50;
    const int bountyRow = 70;
    graphics.ClearScreen();
    local.RenderKillsAndDeaths();
    EXPECT_EQ(GlyphsOnRow(killsRow), static_cast<int>(std::string("Kills: 0").size()));
    EXPECT_EQ(GlyphsOnRow(deathsRow), static_cast<int>(std::string("Deaths: 0").size()));
    EXPECT_EQ(GlyphsOnRow(creditsRow), static_cast<int>(std::string("Credits: 123456").size()));
    EXPECT_EQ(GlyphsOnRow(bountyRow), static_cast<int>(std::string("Bounty: 200").size()));
    EXPECT_TRUE(Lit(2, killsRow));

    local.KillMe();
    graphics.ClearScreen();
    local.RenderKillsAndDeaths();
    EXPECT_EQ(GlyphsOnRow(creditsRow), static_cast<int>(std::string("Credits: 123456").size()));
    EXPECT_EQ(GlyphsOnRow(bountyRow), 0);
    EXPECT_EQ(GlyphsOnRow(100), 0);

    widths = saved;
    graphics.SetUpText();
}

// A font whose every glyph is one plain colour: red = glyph number, that is
// the character code less 32. Glyph cells are 16 by 16 texels, rows of
// cells counted from the image's top.
std::vector<unsigned char> ColourCodedFont()
{
    constexpr int SIDE = 256;
    std::vector<unsigned char> texels;
    for (int t = 0; t < SIDE; ++t) {
        for (int s = 0; s < SIDE; ++s) {
            const int glyph = (15 - t / 16) * 16 + s / 16;
            texels.insert(texels.end(), {static_cast<unsigned char>(glyph), 255, 0, 255});
        }
    }
    return texels;
}

// The counters spell their own words: each glyph's colour names its character.
TEST_F(ShipDrawing, CountersSpellTheirWords)
{
    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& widths = Data().fontWidths;
    const std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> saved = widths;
    widths.fill(FONT_WIDTH);
    graphics.SetUpText();
    {
        const shiptest::PaintedSlot font(TEX_FONT, 256, 256, ColourCodedFont());
        SpaceShip local = Local();
        local.SetCashIfHigher(1234);
        graphics.ClearScreen();
        local.RenderKillsAndDeaths();
        // Rows through the middle of each line's glyphs, counted from the top.
        const std::pair<int, std::string> lines[] = {
            {8, "Kills: 0"}, {28, "Deaths: 0"}, {48, "Credits: 1234"}, {68, "Bounty: 200"}};
        for (const auto& [row, text] : lines) {
            std::string read;
            for (int glyph = 0; glyph * GLYPH_ADVANCE + 12 < WIDTH; ++glyph) {
                const Rgba seen = Pixel(glyph * GLYPH_ADVANCE + 12, row);
                if (seen.g < 200) {
                    break;
                }
                read += static_cast<char>(seen.r + 32);
            }
            EXPECT_EQ(read, text);
        }
    }
    widths = saved;
    graphics.SetUpText();
}

TEST_F(ShipDrawing, NameTagFloatsAboveALivingShip)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot("Tagged");
    graphics.SetUpText();
    LookAt(bot);
    graphics.ClearScreen();
    bot.PrintName();
    ASSERT_FALSE(surface.IsBlank());
    // The pen sits a quarter hull width left of the centre and half a hull
    // plus 40 above it: the tag's lowest row and first column.
    int lowest = -1;
    int leftmost = WIDTH;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (Lit(x, y)) {
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
            }
        }
    }
    EXPECT_NEAR(lowest, CENTRE_Y - 64 - 40, 2);
    EXPECT_NEAR(leftmost, CENTRE_X - 32, 2);
    // Nothing at or below the hull's top edge.
    for (int y = CENTRE_Y - 64; y < HEIGHT; y += 4) {
        for (int x = 0; x < WIDTH; x += 4) {
            ASSERT_FALSE(Lit(x, y)) << x << ", " << y;
        }
    }

    Record(bot.GetPlayerIndex()).netHitPoints = NET_HP_KILL;
    bot.UpdateMe();
    graphics.ClearScreen();
    bot.PrintName();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(ShipDrawing, HullIsDrawnAndOnlyATeamZeroBotWearsThePointer)
{
    SpaceShip local = Local();
    ASSERT_EQ(local.GetTeam(), 0);
    SpaceShip botOfTeamZero;
    botOfTeamZero.InitMe(SHIP_FIGHTER, CS_BOT, 0, "Zero", PK_BOT, shiptest::UNUSED_GUID);
    SpaceShip botOfTeamThree;
    botOfTeamThree.InitMe(SHIP_FIGHTER, CS_BOT, 3, "Three", PK_BOT, shiptest::UNUSED_GUID);
    const std::pair<SpaceShip*, bool> cases[] = {{&botOfTeamZero, true}, {&botOfTeamThree, false}, {&local, false}};
    for (const auto& [ship, pointer] : cases) {
        LookAt(*ship);
        graphics.ClearScreen();
        ship->RenderMe();
        EXPECT_TRUE(Lit(CENTRE_X, CENTRE_Y)) << ship->GetName();
        // Fighter: 128 high; the pointer 52 above its height.
        EXPECT_EQ(Lit(CENTRE_X, CENTRE_Y - 128 - 52), pointer) << ship->GetName();
    }
    local.KillMe();
    LookAt(local);
    graphics.ClearScreen();
    local.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(ShipDrawing, BurningHullQueuesAGlowEveryThirdFrameWithoutThrust)
{
    Data().glowsEnabled = true;
    SpaceShip local = Local(SHIP_SCOUT);
    const auto burning = [] {
        int count = 0;
        for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
            count += (glow.frames == 16.0f && glow.frame == 0.0f) ? 1 : 0;
        }
        return count;
    };
    const std::pair<int, int> cases[] = {{5, 1}, {35, 0}};
    for (const auto& [hitPoints, glows] : cases) {
        SetHitPoints(local, hitPoints);
        while (local.GetFrameCounter() % 3 != 0) {
            local.UpdateMe();
        }
        LookAt(local);
        const int before = burning();
        local.RenderMe();
        EXPECT_EQ(burning() - before, glows) << hitPoints << " hit points";
    }
}

// The newest animated glow, with every value checked against `expected`:
// start x, y, size, alpha, red, green, blue, end x, y, size, alpha, red,
// green, blue, frames.
void ExpectNewestGlow(const std::array<float, 15>& expected, const char* what)
{
    const GlowFX::Glow& g = Singleton<GlowFX>::Instance().Glows().back();
    const std::array<float, 15> seen = {g.startX,     g.startY,    g.startSize, g.startAlpha, g.startRed,
                                        g.startGreen, g.startBlue, g.endX,      g.endY,       g.endSize,
                                        g.endAlpha,   g.endRed,    g.endGreen,  g.endBlue,    g.frames};
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(seen[k], expected[k], 1e-3) << what << ", value " << k;
    }
}

// A scout (96 by 96) at 5 of its 100 hit points burns: the glow's every value
// at the ends of its ranges.
TEST_F(ShipDrawing, BurningHullGlowSpansItsRanges)
{
    Data().glowsEnabled = true;
    SpaceShip local = Local(SHIP_SCOUT);
    SetHitPoints(local, 5);
    while (local.GetFrameCounter() % 3 != 0) {
        local.UpdateMe();
    }
    LookAt(local);
    const float x = X(local);
    const float y = Y(local);
    const int M = RandomSource::RANDOM_MAX;
    RandomSource::Script({0, M, 0, M, 0, M, 0, M, 0, M});
    local.RenderMe();
    RandomSource::ClearScript();
    ExpectNewestGlow({x - 28.8f, y + 28.8f, 9.6f, 1.0f, 1.0f, 0.3f, 0.0f, x + 115.2f, y - 115.2f, 57.6f, 0.0f, 0.8f,
                      0.6f, 0.0f, 16.0f},
                     "burning hull");
}

// A thrusting scout at 35 of its 100 hit points trails smoke from its
// engine, half a hull behind it, in every fourth frame only.
TEST_F(ShipDrawing, DamagedEngineSmokesEveryFourthFrameWhileThrusting)
{
    Data().glowsEnabled = true;
    constexpr int FORWARD_KEY = 'W';
    shiptest::BoundKeys keys;
    keys.Bind(KEY_FORWARDS, FORWARD_KEY);
    keys.Hold(FORWARD_KEY, true);

    SpaceShip local = Local(SHIP_SCOUT);
    SetHitPoints(local, 35);
    const int M = RandomSource::RANDOM_MAX;
    int smoked = 0;
    for (int frame = 0; frame < 12; ++frame) {
        local.UpdateMe();
        ASSERT_TRUE(local.GetEngineOn());
        LookAt(local);
        const size_t before = Singleton<GlowFX>::Instance().Glows().size();
        const bool smokes = local.GetFrameCounter() % 4 == 0;
        RandomSource::Script({0, M, 0, M, 0, M});
        local.RenderMe();
        RandomSource::ClearScript();
        EXPECT_EQ(Singleton<GlowFX>::Instance().Glows().size(), before + (smokes ? 1 : 0));
        if (!smokes) {
            continue;
        }
        ++smoked;
        const Pose pose = PoseOf(local);
        const double radians = pose.heading * 3.141592653589793 / 180.0;
        const float engineX = static_cast<float>(pose.x - std::cos(radians) * 48.0);
        const float engineY = static_cast<float>(pose.y + std::sin(radians) * 48.0);
        ExpectNewestGlow({engineX, engineY, 38.4f, 1.0f, 1.0f, 0.0f, 0.0f, engineX + 72.0f, engineY - 72.0f, 48.0f,
                          0.0f, 1.0f, 0.0f, 0.0f, 24.0f},
                         "engine smoke");
    }
    EXPECT_GE(smoked, 3);
}

TEST_F(ShipDrawing, ThrustingShipGetsItsEngineGlowBehindIt)
{
    Data().glowsEnabled = true;
    SpaceShip local = Local();
    {
        constexpr int FORWARD_KEY = 'W';
        shiptest::BoundKeys keys;
        keys.Bind(KEY_FORWARDS, FORWARD_KEY);
        keys.Hold(FORWARD_KEY, true);
        local.UpdateMe();
    }
    ASSERT_TRUE(local.GetEngineOn());

    LookAt(local);
    const size_t before = Singleton<GlowManager>::Instance().Glows().size();
    local.RenderMe();
    const std::vector<GlowManager::Glow>& glows = Singleton<GlowManager>::Instance().Glows();
    ASSERT_EQ(glows.size(), before + 1);
    const GlowManager::Glow& glow = glows.back();
    // Heading 0: the engine sits half a hull width behind the centre, to the left.
    EXPECT_FLOAT_EQ(glow.x, X(local) - 64.0f);
    EXPECT_FLOAT_EQ(glow.y, Y(local));
    EXPECT_GE(glow.size, 40.0f);
    EXPECT_LE(glow.size, 64.0f);
    EXPECT_FLOAT_EQ(glow.alpha, 0.8f);
    EXPECT_FLOAT_EQ(glow.red, 1.0f);
    EXPECT_FLOAT_EQ(glow.green, 0.2f);
    EXPECT_FLOAT_EQ(glow.blue, 0.0f);
    EXPECT_EQ(glow.kind, 0);
}

TEST_F(ShipDrawing, CameraShowsZoomTimesTheScreen)
{
    SpaceShip local = Local();
    for (int frame = 0; frame < 100; ++frame) {
        local.UpdateMe();
    }
    local.SetCameraToMe();
    float width = 0.0f;
    float height = 0.0f;
    graphics.GetCameraSize(width, height);
    EXPECT_FLOAT_EQ(width, local.GetZoom() * 1024.0f);
    EXPECT_FLOAT_EQ(height, local.GetZoom() * 768.0f);
    EXPECT_GT(local.GetZoom(), 1.5f);
}

}  // namespace
