#pragma once

// What the screen tests share on top of the widget fixtures: clicks at points
// of the virtual screen, typed characters, and every image slot of the game
// loaded as a solid colour of its own, so a read-back pixel names the image
// drawn there.

#include "widgettest.h"

#include <string>

namespace uitest {

// A fresh press of the left button with the mouse at a screen-space point.
inline void ClickAt(int x, int y)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    input.mouseX = x;
    input.mouseY = y;
    input.leftButton = true;
}

// A character as the main thread hands it over.
inline void Type(char c)
{
    Singleton<OrvaneInput>::Instance().AddTyped(c);
}

class ScreenTest : public WidgetTest {
protected:
    void ClickAt(int x, int y) { uitest::ClickAt(x, y); }
    void Type(char c) { uitest::Type(c); }
};

class ScreenRenderTest : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The widget fixture loads the slots up to the knob; the rest follow once.
        static bool ready = false;
        if (!ready) {
            TempFolder images;
            for (int slot = TEX_KNOB + 1; slot < TEXTURE_SLOT_COUNT; ++slot) {
                const std::string path = images.Path("slot" + std::to_string(slot) + ".png");
                rendertest::WriteSolidImage(path, 4, 4, ImageColour(slot));
                ASSERT_EQ(graphics.LoadTexture(path), slot);
            }
            ready = true;
        }
    }

    // The solid colour every image slot was loaded with.
    static Rgba ImageColour(int slot)
    {
        switch (slot) {
        case TEX_FONT:
        case TEX_WHITE:
            return WHITE;
        case TEX_SLIDER:
            return BAR_BLUE;
        case TEX_KNOB:
            return KNOB_RED;
        case TEX_BTN_PLAY:
            return BUTTON_GREEN;
        default:
            break;
        }
        if (slot <= TEX_KNOB) {
            return GREY;
        }
        // Far from white, black and each other, so neighbours tell apart.
        return {60 + (slot * 37) % 160, 60 + (slot * 71) % 160, 60 + (slot * 113) % 160, 255};
    }

    void ClickAt(int x, int y) { uitest::ClickAt(x, y); }

    // True when the pixel holds the colour of the image in that slot.
    ::testing::AssertionResult ShowsImage(int x, int y, int slot) const
    {
        return rendertest::NearColour(Pixel(x, y), ImageColour(slot));
    }
};

}  // namespace uitest
