// The menu list: circular scrolling, row hit boxes in text space, and only a
// click on a row is taken.
#include "ui/listbox.h"
#include "widgettest.h"

#include <string>
#include <vector>

namespace {

using rendertest::Rgba;
using uitest::WidgetRenderTest;
using uitest::WidgetTest;

// Checks the scrolling menu list through its mouse handling and its drawing. A list of n item rows
// has n + 2 hit boxes: row 0 scrolls up, rows 1 to n show items, and row n + 1 scrolls down. A
// test builds the list, points at a row and calls MouseOver or ClickMe, which give an item index
// or -1. A click on a row is taken by clearing the shared button flag, so a further click has to
// set it again.
constexpr float LIST_X = 100.0f;
constexpr float LIST_Y = 600.0f;

class ListBoxTest : public WidgetTest {
protected:
    void Build(int rows, int itemCount)
    {
        // CreateMe comes first because it also starts the list afresh; items added before it would
        // not count.
        list.CreateMe(LIST_X, LIST_Y, rows);
        for (int i = 0; i < itemCount; ++i) {
            list.AddItem("item " + std::to_string(i));
        }
    }

    // The mouse in the middle of a row's box.
    void PointAtRow(int row) { PointAtText(LIST_X + 10, LIST_Y - ListBox::ROW_HEIGHT * row + 12); }

    // Gives the clicked item's index, or -1 for a scroll row, a blank row or a miss; the button
    // flag afterwards tells whether the click was taken.
    int ClickRow(int row)
    {
        PointAtRow(row);
        input.leftButton = true;
        return list.ClickMe();
    }

    ListBox list;
};

struct HoverCase {
    float x;
    float y;
    int item;
};

TEST_F(ListBoxTest, MouseOverNamesTheItemOfTheRowUnderTheMouse)
{
    Build(5, 5);
    // Rows 0 and 6 scroll; a row's box is the 24 units above its pen line, 320 wide.
    const std::vector<HoverCase> cases = {
        {110, 612, -1}, {110, 588, 0}, {110, 500, 4}, {110, 468, -1}, {110, 600, -1}, {110, 599, 0},  {110, 576, 0},
        {110, 575, 1},  {100, 588, 0}, {420, 588, 0}, {99, 588, -1},  {421, 588, -1}, {110, 625, -1}, {110, 443, -1},
    };
    for (const HoverCase& c : cases) {
        PointAtText(c.x, c.y);
        EXPECT_EQ(list.MouseOver(), c.item) << c.x << ", " << c.y;
    }
}

TEST_F(ListBoxTest, ClickOnAnItemRowReturnsItAndTakesTheClick)
{
    Build(5, 5);

    // Row 0 is the scroll row, so row 3 holds item 2.
    EXPECT_EQ(ClickRow(3), 2);
    EXPECT_FALSE(input.leftButton);
}

TEST_F(ListBoxTest, WithoutAPressNothingIsClicked)
{
    Build(5, 5);
    PointAtRow(3);

    EXPECT_EQ(list.ClickMe(), -1);
}

TEST_F(ListBoxTest, ClickMissingEveryRowIsLeftForOtherControls)
{
    Build(5, 5);
    // Level with the rows but at x 500, past their right edge at 420.
    PointAtText(LIST_X + 400, LIST_Y - 30);
    input.leftButton = true;

    EXPECT_EQ(list.ClickMe(), -1);
    EXPECT_TRUE(input.leftButton);
}

TEST_F(ListBoxTest, BlankScrollRowsOfAFullListTakeTheClickAndSelectNothing)
{
    Build(5, 5);

    for (int row : {0, 6}) {
        EXPECT_EQ(ClickRow(row), -1) << row;
        EXPECT_FALSE(input.leftButton) << row;
    }
    // The first item is still in row 1, so neither click moved the list.
    PointAtRow(1);
    EXPECT_EQ(list.MouseOver(), 0);
}

TEST_F(ListBoxTest, ScrollUpShowsLaterItemsAndWrapsAfterTheLast)
{
    Build(24, 26);

    // Moves the offset from 0 to 1: row 1 then shows item 1 and row 24 shows item 24.
    EXPECT_EQ(ClickRow(0), -1);
    PointAtRow(1);
    EXPECT_EQ(list.MouseOver(), 1);
    PointAtRow(24);
    EXPECT_EQ(list.MouseOver(), 24);

    // 25 more clicks make 26 in all, one full turn of the 26 items, so the offset is back at 0.
    for (int click = 1; click < 26; ++click) {
        ClickRow(0);
    }
    PointAtRow(1);
    EXPECT_EQ(list.MouseOver(), 0);
    EXPECT_EQ(ClickRow(24), 23);
}

TEST_F(ListBoxTest, ScrollDownFromTheStartWrapsToTheLastItem)
{
    Build(24, 26);

    // One step back from 0 wraps to offset 25. Row 2 then shows (25 + 1) mod 26 = 0 and row 24
    // shows (25 + 23) mod 26 = 22.
    EXPECT_EQ(ClickRow(25), -1);
    EXPECT_EQ(ClickRow(1), 25);
    EXPECT_EQ(ClickRow(2), 0);
    EXPECT_EQ(ClickRow(24), 22);
}

TEST_F(ListBoxTest, ScrollRowsNameNoItemWhileTheyScroll)
{
    Build(24, 26);

    for (int row : {0, 25}) {
        PointAtRow(row);
        EXPECT_EQ(list.MouseOver(), -1) << row;
    }
}

TEST_F(ListBoxTest, CreateMeStartsAgainFromTheFirstItem)
{
    Build(3, 6);
    // Two clicks leave the offset at 2, so without a reset row 1 would give item 2 after the
    // rebuild.
    ClickRow(0);
    ClickRow(0);

    Build(3, 6);
    EXPECT_EQ(ClickRow(1), 0);
}

TEST_F(ListBoxTest, EmptyListSelectsNothingAnywhere)
{
    Build(3, 0);

    // Three item rows and two scroll rows: even when blank, each takes the click.
    for (int row = 0; row < 5; ++row) {
        PointAtRow(row);
        EXPECT_EQ(list.MouseOver(), -1) << row;
        EXPECT_EQ(ClickRow(row), -1) << row;
        EXPECT_FALSE(input.leftButton) << row;
    }
}

class ListBoxDrawing : public WidgetRenderTest {
protected:
    // One distinct colour per item, so a pixel tells which item a row shows. Build indexes this
    // table, so a test may ask for at most five items.
    static constexpr Rgba ITEM_COLOURS[] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};

    void Build(int rows, int itemCount)
    {
        list.CreateMe(LIST_X, LIST_Y, rows);
        for (int i = 0; i < itemCount; ++i) {
            const Rgba& c = ITEM_COLOURS[i];
            list.AddItem("item", c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        }
    }

    // Samples near the left edge by default, inside the row's first glyph; another x finds where
    // the text ends.
    Rgba RowColour(int row, int x = static_cast<int>(LIST_X) + 4) const
    {
        return Pixel(x, GlyphRow(LIST_Y - ListBox::ROW_HEIGHT * row));
    }

    ListBox list;
};

TEST_F(ListBoxDrawing, ScrollingListShowsScrollWordsAroundItsItems)
{
    Build(3, 5);
    list.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(RowColour(0), WHITE));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(rendertest::NearColour(RowColour(row), ITEM_COLOURS[row - 1])) << row;
    }
    EXPECT_TRUE(rendertest::NearColour(RowColour(4), WHITE));
    // "Scroll up" is nine glyphs long, "Scroll down" eleven.
    EXPECT_TRUE(rendertest::NearColour(RowColour(0, 100 + 9 * GLYPH_ADVANCE - 4), WHITE));
    EXPECT_TRUE(rendertest::NearColour(RowColour(0, 100 + 9 * GLYPH_ADVANCE + 4), BLACK));
    EXPECT_TRUE(rendertest::NearColour(RowColour(4, 100 + 11 * GLYPH_ADVANCE - 4), WHITE));
    EXPECT_TRUE(rendertest::NearColour(RowColour(4, 100 + 11 * GLYPH_ADVANCE + 4), BLACK));
}

TEST_F(ListBoxDrawing, ScrolledListShowsItemsFromTheOffsetRoundTheEnd)
{
    Build(3, 5);
    // The middle of row 0, the scroll-up row. Three clicks bring the offset to 3, so the rows show
    // items 3, 4 and 0.
    PointAtText(LIST_X + 10, LIST_Y + 12);
    for (int click = 0; click < 3; ++click) {
        input.leftButton = true;
        list.ClickMe();
    }
    list.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(RowColour(1), ITEM_COLOURS[3]));
    EXPECT_TRUE(rendertest::NearColour(RowColour(2), ITEM_COLOURS[4]));
    EXPECT_TRUE(rendertest::NearColour(RowColour(3), ITEM_COLOURS[0]));
}

TEST_F(ListBoxDrawing, FullListShowsNoScrollWords)
{
    // Three items fit three rows, so there is nothing to scroll and both scroll rows stay blank.
    Build(3, 3);
    list.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(RowColour(0), BLACK));
    EXPECT_TRUE(rendertest::NearColour(RowColour(2), ITEM_COLOURS[1]));
    EXPECT_TRUE(rendertest::NearColour(RowColour(4), BLACK));
}

TEST_F(ListBoxDrawing, EmptyListDrawsNothing)
{
    Build(3, 0);
    list.RenderMe();

    EXPECT_TRUE(surface.IsBlank());
}

}  // namespace
