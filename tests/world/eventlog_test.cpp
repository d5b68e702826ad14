// The message feed: the newest 100 lines kept, the newest four drawn.
#include "world/eventlog.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

#include "standinimage.h"
#include "worldrendertest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using rendertest::Rgba;

TEST(EventLog, LineWithoutColourIsWhite)
{
    EventLog log;
    log.AddString("hello");
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0], "hello");
    EXPECT_EQ(log.GetColours()[0].red, 1.0f);
    EXPECT_EQ(log.GetColours()[0].green, 1.0f);
    EXPECT_EQ(log.GetColours()[0].blue, 1.0f);
}

TEST(EventLog, HundredAndFirstLinePushesOutTheOldest)
{
    EventLog log;
    for (int i = 0; i < 101; ++i) {
        log.AddString("line " + std::to_string(i), i / 100.0f, 0.5f, 1.0f - i / 100.0f);
    }

    ASSERT_EQ(log.GetLines().size(), 100u);
    ASSERT_EQ(log.GetColours().size(), 100u);
    EXPECT_EQ(log.GetLines().front(), "line 1");
    EXPECT_EQ(log.GetLines().back(), "line 100");
    for (size_t i = 0; i < 100u; ++i) {
        EXPECT_FLOAT_EQ(log.GetColours()[i].red, (i + 1) / 100.0f) << "line " << i + 1 << " keeps its colour";
    }
}

TEST(EventLog, LineIsStoredExactlyAsPosted)
{
    EventLog log;
    const std::string longLine(5000, 'x');
    log.AddString(longLine + "\xe9\n", 0, 1, 1);
    EXPECT_EQ(log.GetLines()[0], longLine + "\xe9\n");
}

TEST(EventLog, ClearLogEmptiesBothLists)
{
    EventLog log;
    log.AddString("a");
    log.AddString("b", 1, 0, 0);
    log.ClearLog();
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_TRUE(log.GetColours().empty());
}

// Drawing through the game's renderer. The shared world fixture's font image
// is plain grey, so every glyph is a solid box of grey times the line's colour.
class EventLogDrawing : public worldtest::WorldRenderTest {
protected:
    static constexpr int FONT_GREY = 40;

    void SetUp() override
    {
        WorldRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& widths = Singleton<GlobalGameData>::Instance().fontWidths;
        savedWidths = widths;
        widths.fill(0);
        widths['A'] = 40;
        // Codes without a glyph must not move the pen, whatever their width.
        widths[0xe9] = 50;
        widths[0xff] = 50;
        graphics.SetUpText();
    }

    void TearDown() override
    {
        Singleton<GlobalGameData>::Instance().fontWidths = savedWidths;
        WorldRenderTest::TearDown();
    }

    // The pixel 20 units above a line's pen, which only that line's glyph
    // box covers once later lines have been drawn.
    Rgba AboveLine(int x, int penY) const { return Pixel(x, HEIGHT - 1 - (penY + 20)); }

    static Rgba Tinted(int red, int green, int blue)
    {
        return {FONT_GREY * red, FONT_GREY * green, FONT_GREY * blue, 255};
    }

    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> savedWidths{};
    EventLog log;
};

TEST_F(EventLogDrawing, NewestFourLinesStandAtTheirFixedHeights)
{
    log.AddString("A", 1, 1, 1);
    log.AddString("A", 1, 0, 0);
    log.AddString("A", 0, 1, 0);
    log.AddString("A", 0, 0, 1);
    log.AddString("A", 1, 1, 0);
    log.RenderEvents();

    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 64), Tinted(1, 0, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 48), Tinted(0, 1, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 32), Tinted(0, 0, 1)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 16), Tinted(1, 1, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 80), Tinted(0, 0, 0))) << "the oldest line is not drawn";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(EventLogDrawing, TwoLinesStartAtTheTop)
{
    log.AddString("A", 1, 0, 0);
    log.AddString("A", 0, 1, 0);
    log.RenderEvents();

    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 64), Tinted(1, 0, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 48), Tinted(0, 1, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 16), Tinted(0, 0, 0)));
}

TEST_F(EventLogDrawing, EmptyFeedDrawsNothingAndLeavesBlendingOff)
{
    Singleton<OrvaneGraphics>::Instance().TransparencyOn();
    log.RenderEvents();
    EXPECT_TRUE(surface.IsBlank());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// With the game's font the glyph boxes are see-through around the letters:
// blending keeps what lies below. A half-transparent font shows it here.
TEST_F(EventLogDrawing, LinesAreBlendedOverWhatLiesBelow)
{
    Rgba seen;
    {
        const worldtest::SeeThroughImage halfSeen(TEX_FONT, 200, 128);
        log.AddString("A", 1, 1, 1);
        Singleton<OrvaneGraphics>::Instance().TransparencyOff();
        log.RenderEvents();
        seen = AboveLine(12, 64);
    }
    EXPECT_TRUE(rendertest::NearColour(seen, {100, 100, 100, 255}, 4)) << "half of 200 over black";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Feed text from another machine may hold any byte.
TEST_F(EventLogDrawing, CodesFromHundredTwentyEightUpDrawNothing)
{
    log.AddString("\xe9\xff"
                  "A",
                  1, 1, 1);
    log.AddString("\xe9\xff\x80", 1, 1, 1);
    log.RenderEvents();

    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 64), Tinted(1, 1, 1))) << "'A' drawn where the pen started";
    EXPECT_TRUE(rendertest::NearColour(AboveLine(40, 64), Tinted(0, 0, 0)));
    EXPECT_TRUE(rendertest::NearColour(AboveLine(12, 32), Tinted(0, 0, 0))) << "a line of such codes draws nothing";
}

}  // namespace
