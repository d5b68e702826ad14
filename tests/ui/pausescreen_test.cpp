// The pause screen: the frozen match under the veil, and its one notice.
#include "overlaytest.h"
#include "screentext.h"
#include "ui/pausescreen.h"

#include <utility>

namespace overlaytest {
namespace {

// Already a window pixel, so the test uses it directly; the height below is in text space and goes
// through GlyphRow first.
constexpr int NOTICE_X = 450;
constexpr float NOTICE_Y = 374.0f;

class PauseScreenDrawing : public WidgetRenderTest {};

TEST_F(PauseScreenDrawing, VeilsTheMatchAndPrintsTheNoticeInWhite)
{
    overlaytest::LightTheScreen(graphics);

    PauseScreen().RenderMe();

    // The notice runs off the right edge of the test font's wide glyphs.
    const int row = GlyphRow(NOTICE_Y);
    EXPECT_TRUE(rendertest::NearColour(Pixel(NOTICE_X + 4, row), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(1020, row), WHITE));
    // White under a veil of opacity 0.6 comes out at 255 × 0.4 = 102. Four pixels left of the pen,
    // and one glyph advance above and below the line, there must be veil alone, which pins the
    // notice to a single line starting at NOTICE_X.
    EXPECT_TRUE(rendertest::NearColour(Pixel(NOTICE_X - 4, row), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(NOTICE_X + 4, row - GLYPH_ADVANCE), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(NOTICE_X + 4, row + GLYPH_ADVANCE), VEILED_WHITE));
    // Points near two opposite corners show that the veil spans the window.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{1021, 765}, std::pair{512, 100}}) {
        EXPECT_TRUE(rendertest::NearColour(Pixel(x, y), VEILED_WHITE)) << x << ", " << y;
    }
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

TEST_F(PauseScreenDrawing, LeavesTheMatchCameraInPlace)
{
    // The quad drawn later has the same centre as this camera, so it covers the middle pixel only
    // if RenderMe leaves this camera set.
    graphics.SetCamera(5000.0f, 5000.0f, 1024.0f, 768.0f);

    PauseScreen().RenderMe();
    graphics.BindTexture(TEX_WHITE);
    graphics.DrawQuadColoredNoCheck(5000.0f, 5000.0f, 100.0f, 100.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);

    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), WHITE));
}

class PauseScreenText : public uitest::ScreenTextTest {};

TEST_F(PauseScreenText, NoticeStandsInTheMiddle)
{
    PauseScreen().RenderMe();

    EXPECT_TRUE(ShowsText(450, 374, "PAUSED. Press p to return.", WHITE));
}

}  // namespace
}  // namespace overlaytest
