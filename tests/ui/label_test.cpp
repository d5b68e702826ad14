// Labels: one line of text at its pen position in text space, in its colour.
#include "screentext.h"
#include "ui/label.h"
#include "widgettest.h"

namespace {

using uitest::WidgetRenderTest;

// Checks that a label draws its text at the pen and in the colour passed to InitMe, which has to
// run before RenderMe. One fixture samples single pixels of the drawn surface, the other reads
// whole strings back from it. Text space counts y upward, while window rows count down from the
// top of a 768-high window.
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
    // The pen line is row 768 - 400 = 368, so row 372 lies just below it and stays black.
    EXPECT_TRUE(rendertest::NearColour(Pixel(104, 768 - 400 + 4), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(104, 768 - 400 - GLYPH_ADVANCE - 4), BLACK));
}

TEST_F(LabelDrawing, PlainInitIsOpaqueWhite)
{
    Label label;
    label.InitMe(100, 400, "A", 1.0f, 0.0f, 0.0f, 1.0f);
    // The label was red at another pen, so white here shows that the short form replaces the
    // colour as well as the place.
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

class LabelText : public uitest::ScreenTextTest {};

// The reader the screen tests lean on: every character the font draws comes
// back, in its colour, at the pen it was drawn at and nowhere else.
TEST_F(LabelText, EveryDrawnCharacterReadsBackAtItsPen)
{
    std::string low;
    std::string high;
    for (int c = 32; c < 80; ++c) {
        low += static_cast<char>(c);
    }
    for (int c = 80; c < 127; ++c) {
        high += static_cast<char>(c);
    }
    Label first;
    first.InitMe(0, 700, low, 1.0f, 0.0f, 0.0f, 1.0f);
    first.RenderMe();
    Label second;
    second.InitMe(100, 37, high);
    second.RenderMe();

    EXPECT_TRUE(ShowsText(0, 700, low, RED));
    EXPECT_TRUE(ShowsText(100, 37, high, WHITE));
    // Eight glyphs take 96 units, 12 apiece, so x 96 is the pen of character 8; x 100 falls
    // between two pens and reads as empty.
    EXPECT_EQ(TextAt(96, 700).text, low.substr(8));
    EXPECT_EQ(TextAt(100, 700).text, "");
    EXPECT_EQ(TextAt(0, 37).text, "");
    EXPECT_EQ(TextAt(100, 40).text, "");
    EXPECT_EQ(TextAt(0, 100).text, "");
}

TEST_F(LabelText, UndrawnCharactersLeaveNoGlyph)
{
    Label label;
    // The carriage return and the tab take no width either: the letters must read as one unbroken
    // run.
    label.InitMe(10, 300, "a\rb\tc", 0.0f, 1.0f, 0.0f, 1.0f);
    label.RenderMe();

    EXPECT_TRUE(ShowsText(10, 300, "abc", GREEN));
}

}  // namespace
