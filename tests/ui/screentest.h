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
            LoadSolidImages(graphics, TEX_KNOB + 1, TEXTURE_SLOT_COUNT - 1, ImageColour);
            if (HasFatalFailure()) {
                return;
            }
            ready = true;
        }
    }

    // The solid colour every image slot was loaded with.
    static Rgba ImageColour(int slot)
    {
        return slot <= TEX_KNOB ? WidgetRenderTest::ImageColour(slot) : OwnColour(slot);
    }

    // A colour of the slot's own, far from white, black and the other
    // slots' own colours, so neighbours tell apart.
    static Rgba OwnColour(int slot)
    {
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
