#pragma once

// A renderer drawing into a 1024 by 768 window whose camera maps world
// units one to one onto pixels, y down from the top-left corner, with a
// white image in slot 0.

#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"

#include "support/givendisplay.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

namespace rendertest {

class RendererTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    static constexpr int WHITE_SLOT = 0;

    void SetUp() override
    {
        if (!surface.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        graphics.ReadyRenderer();
        RandomSource::ClearScript();
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
        WriteSolidImage(folder.Path("white.png"), 4, 4, {255, 255, 255});
        ASSERT_EQ(graphics.LoadTexture(folder.Path("white.png")), WHITE_SLOT);
        graphics.ClearScreen();
    }

    // Loads an image drawn by the rule and selects it.
    int LoadAndBind(const std::string& name, int width, int height, const PixelRule& pixelAt)
    {
        WriteImage(folder.Path(name), width, height, pixelAt);
        const int slot = graphics.LoadTexture(folder.Path(name));
        graphics.BindTexture(slot);
        return slot;
    }

    Rgba Pixel(int x, int y) const { return surface.PixelAt(x, y); }

    GlSurface surface{WIDTH, HEIGHT};
    TempFolder folder;
    OrvaneGraphics graphics;
};

}  // namespace rendertest
