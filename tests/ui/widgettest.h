#pragma once

// What the widget tests share: the mouse and left button set by hand, and the
// game's renderer singleton drawing into a 1024 by 768 window under the menu
// camera, so that screen space maps one to one onto pixels and text space is
// the same window counted up from the bottom edge.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/rendertestsupport.h"
#include "engine/singleton.h"
#include "engine/stillcamera.h"
#include "engine/textureslots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

class WidgetRenderTest : public WidgetTest {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    static constexpr Rgba BLACK{0, 0, 0, 255};
    static constexpr Rgba WHITE{255, 255, 255, 255};
    static constexpr Rgba GREY{40, 40, 40, 255};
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
            GTEST_SKIP() << "no display";
        }
        rendertest::StillTheCamera();
        // The renderer singleton keeps its image slots for the whole run, so the
        // images and the font are made once.
        static bool ready = false;
        if (!ready) {
            graphics.ReadyRenderer();
            TempFolder images;
            for (int slot = 0; slot <= TEX_KNOB; ++slot) {
                ASSERT_EQ(graphics.LoadTexture(ImageFor(images, slot)), slot);
            }
            Singleton<GlobalGameData>::Instance().fontWidths.fill(GLYPH_FONT_WIDTH);
            graphics.SetUpText();
            ready = true;
        }
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
        graphics.TransparencyOff();
        graphics.ClearScreen();
    }

    Rgba Pixel(int x, int y) const { return surface.PixelAt(x, y); }

    // The screen row through the middle of a glyph box whose pen is at text height y.
    static int GlyphRow(float textY) { return static_cast<int>(HEIGHT - textY - GLYPH_ADVANCE / 2); }

    static rendertest::GlSurface& Surface()
    {
        static rendertest::GlSurface shared{WIDTH, HEIGHT};
        return shared;
    }

    rendertest::GlSurface& surface = Surface();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();

private:
    static std::string ImageFor(const TempFolder& images, int slot)
    {
        switch (slot) {
        case TEX_FONT:
        case TEX_WHITE:
            return Solid(images, "white.png", WHITE);
        case TEX_SLIDER:
            return Solid(images, "bar.png", BAR_BLUE);
        case TEX_KNOB:
            return Solid(images, "knob.png", KNOB_RED);
        case TEX_BTN_PLAY:
            return Solid(images, "button.png", BUTTON_GREEN);
        default:
            return Solid(images, "grey.png", GREY);
        }
    }

    static std::string Solid(const TempFolder& images, const std::string& name, Rgba colour)
    {
        const std::string path = images.Path(name);
        if (!std::filesystem::exists(path)) {
            rendertest::WriteSolidImage(path, 4, 4, colour);
        }
        return path;
    }
};

}  // namespace uitest
