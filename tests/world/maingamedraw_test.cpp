// The match drawn by the real renderer into a window, pixels read back.
#include "matchfixture.h"
#include "standinimage.h"
#include "support/shippose.h"
#include "worldrendertest.h"

#include "engine/orvanegraphics.h"
#include "world/glowfx.h"

#include <vector>

namespace matchtest {
namespace {

class MatchDraw : public MatchTestOn<worldtest::WorldRenderTest> {
protected:
    // The chat line's first glyph box sits in the bottom-left corner, below the feed's lines.
    static constexpr int CHAT_PIXEL_X = 4;
    static constexpr int CHAT_PIXEL_Y_FROM_TOP = HEIGHT - 1 - 4;

    void SetUp() override
    {
        MatchTestOn::SetUp();
        if (IsSkipped()) {
            return;
        }
        ReadyText();
        Data().botCount = 0;
        StartMatch();
        Launch();
        game.UpdateMe();
        Singleton<EventLog>::Instance().ClearLog();
    }

    rendertest::Rgba DrawAndReadChatCorner()
    {
        graphics.ClearScreen();
        game.RenderMe();
        return Pixel(CHAT_PIXEL_X, CHAT_PIXEL_Y_FROM_TOP);
    }
};

// The corner block of the outer walls spans (0, 39000) to (1000, 40000).
TEST_F(MatchDraw, FeedIsDrawnOverTheMap)
{
    constexpr float WALL_X = 500.0f;
    constexpr float WALL_Y = 39500.0f;
    constexpr int FEED_PIXEL_X = 4;
    constexpr int FEED_PIXEL_UP = 20;
    // The ship at rest eases its view out to its full zoom.
    for (int frame = 0; frame < 300; ++frame) {
        game.UpdateMe();
    }
    // The ship moves so that the wall block lies under the feed's first glyph.
    const float unitsPerPixel = game.LocalShip().GetZoom();
    shippose::LeaveReport(Records()[0], {WALL_X + (WIDTH / 2.0f - FEED_PIXEL_X) * unitsPerPixel,
                                         WALL_Y - (HEIGHT / 2.0f - FEED_PIXEL_UP) * unitsPerPixel, 0.0f, 0.0f, 0.0f});
    game.UpdateMe();
    ASSERT_FLOAT_EQ(game.LocalShip().GetZoom(), unitsPerPixel);
    Singleton<EventLog>::Instance().ClearLog();

    graphics.ClearScreen();
    game.RenderMe();
    EXPECT_EQ(Pixel(FEED_PIXEL_X, HEIGHT - 1 - FEED_PIXEL_UP), WALL_RED);

    // A full feed puts its newest line lowest.
    for (int line = 0; line < 4; ++line) {
        Singleton<EventLog>::Instance().AddString("Hello arena");
    }
    graphics.ClearScreen();
    game.RenderMe();
    EXPECT_EQ(Pixel(FEED_PIXEL_X, HEIGHT - 1 - FEED_PIXEL_UP), GREY);
}

// The glows are added onto the ships already drawn; drawn before them, the
// ship's picture would cover the glow.
TEST_F(MatchDraw, GlowsLightUpTheShipsUnderThem)
{
    const int centreX = WIDTH / 2;
    const int centreY = HEIGHT / 2;
    graphics.ClearScreen();
    game.RenderMe();
    const rendertest::Rgba ship = Pixel(centreX, centreY);
    ASSERT_EQ(ship, GREY) << "the ship's picture covers the middle of the view";

    const PlayerPool::PlayerData& me = Records()[0];
    const float size = 20.0f * game.LocalShip().GetZoom();
    Singleton<GlowFX>::Instance().AddGlowNoCheck(me.x, me.y, size, 1, 0, 0, 1, me.x, me.y, size, 1, 0, 0, 1, 5);
    graphics.ClearScreen();
    game.RenderMe();
    EXPECT_EQ(Pixel(centreX, centreY), (rendertest::Rgba{40, 40, 255, 255}));
    EXPECT_TRUE(Singleton<GlowManager>::Instance().Glows().empty());
}

TEST_F(MatchDraw, ChatLineIsDrawnOverTheMatchWhileTheShipLives)
{
    const rendertest::Rgba without = DrawAndReadChatCorner();
    Data().chatLine = "gg";
    const rendertest::Rgba with = DrawAndReadChatCorner();
    EXPECT_FALSE(with == without) << with << " against " << without;
    EXPECT_EQ(Data().chatLine, "gg");
}

TEST_F(MatchDraw, DeadPilotsChatLineIsClearedAndNotDrawn)
{
    game.ResetAll();
    Singleton<EventLog>::Instance().ClearLog();
    const rendertest::Rgba without = DrawAndReadChatCorner();
    Data().chatLine = "gg";
    Data().chatTyping = true;
    const rendertest::Rgba after = DrawAndReadChatCorner();
    EXPECT_EQ(after, without);
    EXPECT_EQ(Data().chatLine, "");
    EXPECT_FALSE(Data().chatTyping);
}

// The chat line is "> " and the typed text, in white, from the bottom-left
// corner. The fixture's font is a solid grey box per glyph, so the boxes'
// places show which characters were drawn and how far each moved the pen.
TEST_F(MatchDraw, ChatLineIsAPromptThenTheTextInWhiteFromTheBottomLeftCorner)
{
    auto& widths = Data().fontWidths;
    const auto savedWidths = widths;
    widths.fill(0);
    // The pen moves three quarters of a character's width.
    widths['>'] = 40;
    widths[' '] = 60;
    widths['g'] = 40;
    graphics.SetUpText();

    constexpr int ROW = HEIGHT - 1 - 4;
    graphics.ClearScreen();
    game.RenderMe();
    std::vector<rendertest::Rgba> without;
    for (int x = 0; x < 160; ++x) {
        without.push_back(Pixel(x, ROW));
    }
    Data().chatLine = "gg";
    graphics.ClearScreen();
    game.RenderMe();

    // Glyph boxes 24 wide at pens 0 (">"), 30 (" "), 75 ("g") and 105 ("g").
    for (const int x : {2, 21, 32, 51, 77, 96, 107, 126}) {
        EXPECT_EQ(Pixel(x, ROW), GREY) << "x " << x;
    }
    for (const int x : {27, 64, 102, 140, 150}) {
        EXPECT_EQ(Pixel(x, ROW), without[static_cast<size_t>(x)]) << "x " << x;
    }
    widths = savedWidths;
    graphics.SetUpText();
}

// The chat line is blended like the feed: the match shows through its glyphs' clear parts.
TEST_F(MatchDraw, ChatLineIsBlendedOverTheMatch)
{
    // Glyphs apart, so that only the prompt's box covers the corner.
    auto& widths = Data().fontWidths;
    const auto savedWidths = widths;
    widths.fill(40);
    graphics.SetUpText();
    const rendertest::Rgba below = DrawAndReadChatCorner();
    Data().chatLine = "gg";
    rendertest::Rgba seen;
    {
        const worldtest::SeeThroughImage halfSeen(TEX_FONT, 200, 128);
        seen = DrawAndReadChatCorner();
    }
    widths = savedWidths;
    graphics.SetUpText();
    const rendertest::Rgba halfOver{100 + below.r / 2, 100 + below.g / 2, 100 + below.b / 2, 255};
    EXPECT_TRUE(rendertest::NearColour(seen, halfOver, 4)) << seen << " over " << below;
}

}  // namespace
}  // namespace matchtest
