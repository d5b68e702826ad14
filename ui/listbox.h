#pragma once

#include "engine/commonmath.h"

#include <string>
#include <vector>

// The game's menu list: a column of text rows in text space (y up) between a
// scroll-up row on top and a scroll-down row at the bottom. The list is
// circular: scrolling past either end wraps round to the other.
class ListBox {
public:
    static constexpr float ROW_HEIGHT = 24.0f;
    // Rows are hit-tested this wide, however long their texts.
    static constexpr float ROW_HIT_WIDTH = 320.0f;
    static constexpr int NO_ITEM = -1;

    struct ListBoxItem {
        std::string text;
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };

    // Empties the list and gives it `rows` item rows with (x, y) the pen of the scroll-up row.
    void CreateMe(float x, float y, int rows);
    void AddItem(std::string text);
    void AddItem(std::string text, float r, float g, float b, float a);

    // The item under the mouse, or NO_ITEM.
    int MouseOver() const;
    // The item clicked, or NO_ITEM. A click on any row is taken, a click elsewhere is left.
    int ClickMe();
    void RenderMe() const;

private:
    static constexpr int NO_ROW = -1;

    int RowUnderMouse() const;
    bool IsItemRow(int row) const;
    int ItemOfRow(int row) const;
    bool CanScroll() const;

    float x = 0.0f;
    float y = 0.0f;
    int scrollOffset = 0;
    int rowCount = 2;
    std::vector<ListBoxItem> items;
    CommonMath math;
};
