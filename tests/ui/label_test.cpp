// Labels: one line of text at its pen position in text space, in its colour.
#include "ui/label.h"
#include "widgettest.h"

namespace {

using uitest::WidgetRenderTest;

class LabelDrawing : public WidgetRenderTest {};

TEST_F(LabelDrawing, TextSitsAboveThePenInItsColour)
{
    Label label;
    label.InitMe(100, 400, "AB", 0.0f, 1.0f, 0.0f, 1.0f);
    label.RenderMe();

    const int row = GlyphRow(400);
    EXPECT_TRUE(rendertest::NearColour(Pixel(104, row), {0, 255, 0}));
    EXPECT_TRUE(rendertest::NearColour(Pixel(100 + 2 * GLYPH_ADVANCE - 4, row), {0, 255, 0}));
    EXPECT_TRUE(rendertest::NearColour(Pixel(100 + 2 * GLYPH_ADVANCE + 4, row), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(104, 768 - 400 + 4), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(104, 768 - 400 - GLYPH_ADVANCE - 4), BLACK));
}

TEST_F(LabelDrawing, PlainInitIsOpaqueWhite)
{
    Label label;
    label.InitMe(100, 400, "A", 1.0f, 0.0f, 0.0f, 1.0f);
    label.InitMe(200, 300, "A");
    label.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(210, GlyphRow(300)), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(110, GlyphRow(400)), BLACK));
}

TEST_F(LabelDrawing, NewLabelDrawsNothing)
{
    Label().RenderMe();

    EXPECT_TRUE(surface.IsBlank());
}

}  // namespace
