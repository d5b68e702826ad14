// Buttons: hit-tested over their rectangle, edges included; a click is taken once.
#include "ui/button.h"
#include "ui/label.h"
#include "widgettest.h"

#include <vector>

namespace {

using uitest::WidgetRenderTest;
using uitest::WidgetTest;

// Checks how a button answers the pointer and how it is drawn. ButtonTest places one button, moves
// the pointer with PointAt and sets input.leftButton by hand. Clicked reads that shared flag and
// clears it when it takes the press, so the order of Clicked calls matters. ButtonDrawing renders
// a button and reads pixels back on both sides of its edges.
struct PointCase {
    int x;
    int y;
    bool over;
};

class ButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The position is the centre: 300 ± 50 and 200 ± 25 give x 250 to 350 and y 175 to 225.
        button.InitMe(300, 200, 100, 50, TEX_BTN_PLAY);
    }

    Button button;
};

TEST_F(ButtonTest, MouseOverCoversTheRectangleEdgesIncluded)
{
    const std::vector<PointCase> cases = {
        {300, 200, true},  {250, 175, true},  {350, 225, true},  {250, 225, true},
        {249, 200, false}, {351, 200, false}, {300, 174, false}, {300, 226, false},
    };
    for (const PointCase& c : cases) {
        PointAt(c.x, c.y);
        EXPECT_EQ(button.MouseOver(), c.over) << c.x << ", " << c.y;
    }
}

TEST_F(ButtonTest, ClickOverTheButtonIsTaken)
{
    PointAt(320, 210);
    input.leftButton = true;

    EXPECT_TRUE(button.Clicked());
    EXPECT_FALSE(input.leftButton);
}

TEST_F(ButtonTest, ClickElsewhereIsLeftForOtherControls)
{
    PointAt(400, 210);
    input.leftButton = true;

    EXPECT_FALSE(button.Clicked());
    EXPECT_TRUE(input.leftButton);
}

TEST_F(ButtonTest, HoveringWithoutAPressIsNoClick)
{
    PointAt(300, 200);

    EXPECT_FALSE(button.Clicked());
}

TEST_F(ButtonTest, HeldPressFiresOnceUntilPressedAgain)
{
    Button second;
    // Spans x 270 to 370, so the pointer at x 310 lies over both buttons and only the cleared flag
    // keeps this one from firing.
    second.InitMe(320, 200, 100, 50, TEX_BTN_PLAY);
    PointAt(310, 200);
    input.leftButton = true;

    EXPECT_TRUE(button.Clicked());
    EXPECT_FALSE(button.Clicked());
    EXPECT_FALSE(second.Clicked());

    input.leftButton = true;
    EXPECT_TRUE(second.Clicked());
}

class ButtonDrawing : public WidgetRenderTest {};

TEST_F(ButtonDrawing, ImageFillsTheRectangleUntinted)
{
    // Drawn first in red, so that a colour left set by the label would show in the button's image.
    Label tint;
    tint.InitMe(600, 100, "x", 1.0f, 0.0f, 0.0f, 1.0f);
    tint.RenderMe();
    Button button;
    button.InitMe(300, 200, 100, 50, TEX_BTN_PLAY);
    button.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(300, 200), BUTTON_GREEN));
    EXPECT_TRUE(rendertest::NearColour(Pixel(252, 177), BUTTON_GREEN));
    EXPECT_TRUE(rendertest::NearColour(Pixel(347, 222), BUTTON_GREEN));
    EXPECT_TRUE(rendertest::NearColour(Pixel(246, 200), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(354, 200), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(300, 171), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(300, 229), BLACK));
}

}  // namespace
