#pragma once

// What the widget tests share: the mouse and left button set by hand, and the
// game's renderer singleton drawing into a 1024 by 768 window under the menu
// camera, so that screen space maps one to one onto pixels and text space is
// the same window counted up from the bottom edge.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "support/gamewindow.h"
#include "support/givendisplay.h"

#include <gtest/gtest.h>

namespace uitest {

using rendertest::Rgba;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        input.leftButton = false;
        input.mouseX = 0;
        input.mouseY = 0;
    }

    void PointAt(int x, int y)
    {
        input.mouseX = x;
        input.mouseY = y;
    }

    // The mouse at a point of text space, y counted up from the bottom edge.
    void PointAtText(float x, float y)
    {
        input.mouseX = static_cast<int>(x);
        input.mouseY = static_cast<int>(OrvaneGraphics::VIRTUAL_HEIGHT - y);
    }

    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
};

class WidgetRenderTest : public WidgetTest, public rendertest::GameWindow {
protected:
    static constexpr Rgba BLACK{0, 0, 0, 255};
    static constexpr Rgba BAR_BLUE{0, 0, 200, 255};
    static constexpr Rgba KNOB_RED{200, 0, 0, 255};
    static constexpr Rgba BUTTON_GREEN{0, 200, 0, 255};
    // Every glyph is a solid box advancing by its full 24 units.
    static constexpr int GLYPH_FONT_WIDTH = 32;
    static constexpr int GLYPH_ADVANCE = 24;

    void SetUp() override
    {
        WidgetTest::SetUp();
        if (!surface.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        rendertest::StillTheCamera();
        ReadyTheWindow(TEX_KNOB, ImageColour, [] {
            Singleton<GlobalGameData>::Instance().fontWidths.fill(GLYPH_FONT_WIDTH);
            Singleton<OrvaneGraphics>::Instance().SetUpText();
        });
        if (HasFatalFailure()) {
            return;
        }
        graphics.TransparencyOff();
        graphics.ClearScreen();
    }

    // The solid colour of the image in each slot up to the knob's.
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
            return GREY;
        }
    }

    // The screen row through the middle of a glyph box whose pen is at text height y.
    static int GlyphRow(float textY) { return static_cast<int>(HEIGHT - textY - GLYPH_ADVANCE / 2); }
};

}  // namespace uitest
