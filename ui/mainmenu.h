#pragma once

#include "ui/button.h"
#include "ui/label.h"
#include "ui/sliderbar.h"

#include <vector>

// The ship-class menu, the last screen before a match: a class button starts
// the match; in single player two sliders set the bots and starting credits.
class MainMenu {
public:
    static constexpr int MIN_BOTS = 5;
    static constexpr int MAX_BOTS = 85;
    static constexpr int MIN_CREDITS = 250;
    static constexpr int MAX_CREDITS = 10250;
    // A hosted networked match is filled with bots until players join; a client adds none.
    static constexpr int HOSTED_BOT_COUNT = 45;
    static constexpr int JOINED_BOT_COUNT = 0;

    void InitMe();
    void UpdateMe();
    void RenderMe();

private:
    std::vector<Button> buttons;
    SliderBar botSlider;
    SliderBar creditSlider;
    Label hintLabel;
    Label valueLabel;
    int background = 0;
};
