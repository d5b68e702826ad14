#pragma once

#include "ui/label.h"
#include "ui/listbox.h"

#include <string>

// The options list: resolution and detail with the current choice marked,
// and the ways on to name entry, key rebinding and back to the title menu.
// Every way out saves the settings first.
class OptionsMenu {
public:
    static constexpr float LIST_X = 125.0f;
    static constexpr float LIST_Y = 668.0f;
    static constexpr int ROW_COUNT = 19;

    void InitMe();
    void GenerateList();
    void UpdateMe();
    void RenderMe();
    // The hint shown while the mouse is over an item, empty for items without one.
    static std::string HintOfRow(int row);

private:
    int background = 0;
    Label label;
    ListBox optionRows;
};
