// Sliders: the knob follows the pointer's x while dragged, and the slider
// never takes the click from other controls.
#include "ui/sliderbar.h"
#include "widgettest.h"

#include <vector>

namespace {

using uitest::WidgetRenderTest;
using uitest::WidgetTest;

// The ship-class menu's bot slider: 200 long from x 680, centred on y 120.
class SliderBarTest : public WidgetTest {
protected:
    // The base set-up has to run as well: the input singleton outlives each test, so a button left
    // down by one would still be down in the next.
    void SetUp() override
    {
        WidgetTest::SetUp();
        slider.InitMe(680, 120, 85, 5, 0.5f, 200);
    }

    // Runs one slider update with the button down, which is enough to grab the knob and move it.
    void Press(int x, int y)
    {
        PointAt(x, y);
        input.leftButton = true;
        slider.UpdateMe();
    }

    // Leaves the button as it was, so this drags after a press and merely hovers after a release.
    void MoveTo(int x, int y)
    {
        PointAt(x, y);
        slider.UpdateMe();
    }

    SliderBar slider;
};

TEST_F(SliderBarTest, ValueLiesBetweenMinimumAndMaximumByFraction)
{
    // 5 + 0.5 * (85 - 5) = 45; the maximum is passed before the minimum.
    EXPECT_FLOAT_EQ(slider.GetValue(), 45.0f);

    SliderBar credits;
    credits.InitMe(680, 45, 10250, 250, 0.05f, 200);
    EXPECT_FLOAT_EQ(credits.GetValue(), 750.0f);
}

struct DragCase {
    int x;
    int y;
    float value;
};

TEST_F(SliderBarTest, DraggedKnobFollowsThePointerAlongTheBar)
{
    const std::vector<DragCase> cases = {
        {730, 120, 25.0f},  {600, 120, 5.0f},  {680, 120, 5.0f},  {880, 120, 85.0f},
        {1000, 120, 85.0f}, {830, 120, 65.0f}, {730, 500, 25.0f}, {830, 0, 65.0f},
    };
    // x 780 is the middle, (780 - 680) / 200 = 0.5, so the grab itself keeps 45. Later x 730 gives
    // 5 + 0.25 * 80 = 25, and points past either end stop at 5 or 85.
    Press(780, 120);
    for (const DragCase& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.value) << c.x << ", " << c.y;
    }
}

TEST_F(SliderBarTest, PressOnTheBarMovesTheKnobAtOnce)
{
    Press(730, 120);

    EXPECT_FLOAT_EQ(slider.GetValue(), 25.0f);
}

TEST_F(SliderBarTest, OnlyAPressInsideTheGrabRectangleStartsADrag)
{
    // A press that grabs moves the knob from 45 to the pointer at once.
    const std::vector<DragCase> cases = {
        {680, 104, 5.0f},  {880, 136, 85.0f}, {700, 120, 13.0f}, {679, 120, 45.0f},
        {881, 120, 45.0f}, {700, 103, 45.0f}, {700, 137, 45.0f},
    };
    for (const DragCase& c : cases) {
        // The button is never released between cases, so this must end the last drag as well as
        // restore 45; otherwise x 679 would give 5 after the grab at 700.
        slider.InitMe(680, 120, 85, 5, 0.5f, 200);
        Press(c.x, c.y);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.value) << c.x << ", " << c.y;
    }
}

TEST_F(SliderBarTest, ReleaseAnywhereEndsTheDrag)
{
    Press(780, 120);
    MoveTo(730, 400);
    input.leftButton = false;
    // The slider learns of the release only in an update. Were the drag still on, the move to 830
    // would give 65.
    slider.UpdateMe();
    MoveTo(830, 120);

    EXPECT_FLOAT_EQ(slider.GetValue(), 25.0f);
}

TEST_F(SliderBarTest, ClickIsLeftForOtherControls)
{
    Press(780, 120);
    MoveTo(800, 120);

    EXPECT_TRUE(input.leftButton);
}

class SliderBarDrawing : public WidgetRenderTest {};

TEST_F(SliderBarDrawing, KnobStandsOnTheBarAtItsFraction)
{
    SliderBar slider;
    slider.InitMe(680, 120, 85, 5, 0.25f, 200);
    slider.RenderMe();

    // The bar spans x 680 to 880 and y 104 to 136; the knob is 20 by 40 around x 730.
    EXPECT_TRUE(rendertest::NearColour(Pixel(684, 107), BAR_BLUE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(876, 133), BAR_BLUE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(730, 120), KNOB_RED));
    // Above the bar's top edge at 104 but inside the knob, which reaches from 100 to 140.
    EXPECT_TRUE(rendertest::NearColour(Pixel(722, 102), KNOB_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(738, 138), KNOB_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(700, 102), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(676, 120), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(884, 120), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(730, 142), BLACK));
}

}  // namespace
