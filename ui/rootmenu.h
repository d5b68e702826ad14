#pragma once

#include "ui/button.h"
#include "ui/label.h"

#include <array>

// The title menu, the first screen shown: play, options and exit.
class RootMenu {
public:
    void InitMe();
    void UpdateMe();
    void RenderMe();

private:
    enum ButtonIndex { PLAY_BUTTON = 0, OPTIONS_BUTTON = 1, EXIT_BUTTON = 2, BUTTON_COUNT = 3 };

    std::array<Button, BUTTON_COUNT> buttons;
    int background = 0;
    // Reused for the hints and the name lines.
    Label label;
};
