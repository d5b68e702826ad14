/*
 * Shows a window of text rows onto a list of items, with the first and last row kept for
 * scrolling. Callers set the size with CreateMe, add items, then ask for the hovered or clicked
 * item or draw. Drawing and hit-testing share ItemOfRow, so the item clicked is the one seen.
 */
#include "ui/listbox.h"

#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <utility>

namespace {

constexpr int SCROLL_ROW_COUNT = 2;
const char* const SCROLL_UP_TEXT = "Scroll up";
const char* const SCROLL_DOWN_TEXT = "Scroll down";

}  // namespace

void ListBox::CreateMe(float x, float y, int rows)
{
    this->x = x;
    this->y = y;
    // Asking for 3 rows gives 5: items in rows 1 to 3, scrolling in rows 0 and 4.
    rowCount = rows + SCROLL_ROW_COUNT;
    scrollOffset = 0;
    items.clear();
}

void ListBox::AddItem(std::string text)
{
    AddItem(std::move(text), 1.0f, 1.0f, 1.0f, 1.0f);
}

void ListBox::AddItem(std::string text, float r, float g, float b, float a)
{
    items.push_back({std::move(text), r, g, b, a});
}

int ListBox::MouseOver() const
{
    const int row = RowUnderMouse();
    return IsItemRow(row) ? ItemOfRow(row) : NO_ITEM;
}

int ListBox::ClickMe()
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (!input.leftButton) {
        return NO_ITEM;
    }
    const int row = RowUnderMouse();
    if (row == NO_ROW) {
        return NO_ITEM;
    }
    // A click anywhere on the box is used up, so later code this frame won't see it; one outside
    // is left for others.
    input.leftButton = false;

    const int count = static_cast<int>(items.size());
    if (row == 0) {
        // CanScroll is false for an empty list, which also keeps the remainder below from dividing
        // by zero.
        if (CanScroll()) {
            scrollOffset = (scrollOffset + 1) % count;
        }
        return NO_ITEM;
    }
    if (row == rowCount - 1) {
        if (CanScroll()) {
            // Adding count first keeps the value from going negative: with 5 items, offset 0
            // becomes 4.
            scrollOffset = (scrollOffset + count - 1) % count;
        }
        return NO_ITEM;
    }
    return ItemOfRow(row);
}

void ListBox::RenderMe() const
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.DefiniteBind(TEX_FONT);
    for (int row = 0; row < rowCount; ++row) {
        const int item = IsItemRow(row) ? ItemOfRow(row) : NO_ITEM;
        if (item != NO_ITEM) {
            const ListBoxItem& shown = items[static_cast<size_t>(item)];
            graphics.DrawTextA(x, y - ROW_HEIGHT * row, shown.text, shown.r, shown.g, shown.b, shown.a);
        }
    }
    if (CanScroll()) {
        graphics.DrawTextA(x, y, SCROLL_UP_TEXT, 1.0f, 1.0f, 1.0f, 1.0f);
        graphics.DrawTextA(x, y - ROW_HEIGHT * (rowCount - 1), SCROLL_DOWN_TEXT, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Rows are tried from the top; a row's box is the band above its pen line.
int ListBox::RowUnderMouse() const
{
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    const float mouseX = static_cast<float>(input.mouseX);
    // The mouse counts down from the top while rows are placed with y up, so it is flipped first.
    const float mouseY = OrvaneGraphics::VIRTUAL_HEIGHT - static_cast<float>(input.mouseY);
    for (int row = 0; row < rowCount; ++row) {
        const float penY = y - ROW_HEIGHT * row;
        if (math.PointRect(penY, penY + ROW_HEIGHT, x, x + ROW_HIT_WIDTH, mouseX, mouseY)) {
            return row;
        }
    }
    return NO_ROW;
}

bool ListBox::IsItemRow(int row) const
{
    return row > 0 && row < rowCount - 1;
}

// An empty list has nothing to show in its item rows.
int ListBox::ItemOfRow(int row) const
{
    if (items.empty()) {
        return NO_ITEM;
    }
    // Row 1 is the first item row, hence the - 1. With 5 items and offset 4, row 2 wraps to item
    // 0.
    return (row + scrollOffset - 1) % static_cast<int>(items.size());
}

bool ListBox::CanScroll() const
{
    // Scrolling starts only when the items outnumber the rows between the two scroll rows.
    return !items.empty() && static_cast<int>(items.size()) > rowCount - SCROLL_ROW_COUNT;
}
