#pragma once

#include "ui/button.h"
#include "ui/label.h"

#include <array>

// The title menu, the first screen shown: play, options and exit. It also
// shows, in red, why the player was sent back to it (the game data's title
// notice), until his next press of a key or mouse button.
class RootMenu {
public:
    static constexpr float NOTICE_X = 600.0f;
    static constexpr float NOTICE_Y = 598.0f;

    void InitMe();
    void UpdateMe();
    void RenderMe();

private:
    enum ButtonIndex { PLAY_BUTTON = 0, OPTIONS_BUTTON = 1, EXIT_BUTTON = 2, BUTTON_COUNT = 3 };

    void DismissNotice();

    std::array<Button, BUTTON_COUNT> buttons;
    int background = 0;
    // Reused for the hints, the name lines and the notice.
    Label label;
    // Every key and button has been up since the notice was first shown.
    bool releasedSinceNotice = false;
};
