#pragma once

// The game's own renderer singleton drawing into a 1024 by 768 window whose
// camera maps world units one to one onto pixels, y down from the top-left
// corner, with a plain colour in each image slot the world draws with.

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "support/gamewindow.h"
#include "support/givendisplay.h"
#include "world/glowmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace worldtest {

using rendertest::Rgba;

class WorldRenderTest : public ::testing::Test, public rendertest::GameWindow {
protected:
    static constexpr Rgba WALL_RED{200, 0, 0, 255};
    static constexpr Rgba BEACON_GREEN{0, 200, 0, 255};

    void SetUp() override
    {
        if (!surface.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        rendertest::StillTheCamera();
        RandomSource::ClearScript();
        ReadyTheWindow(TEX_SPACE_BEACON, ImageColour);
        if (HasFatalFailure()) {
            return;
        }
        // The map draws in the colour last set; earlier draws may have left any.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        graphics.ClearScreen();
        // Glows left by an earlier test are drawn away.
        Singleton<GlowManager>::Instance().RenderMe();
        graphics.ClearScreen();
        Singleton<GlobalGameData>::Instance().glowsEnabled = true;
    }

    void TearDown() override { Singleton<GlobalGameData>::Instance().glowsEnabled = false; }

    // A blue ground for see-through pictures to show over; later clears go back to black.
    static void ClearToBlue()
    {
        glClearColor(0.0f, 0.0f, 200.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // The smallest box holding every pixel with some red, in screen pixels.
    struct LitBounds {
        int left = 1 << 20;
        int top = 1 << 20;
        int right = -1;
        int bottom = -1;
    };

    LitBounds LitBox() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        LitBounds box;
        for (int row = 0; row < HEIGHT; ++row) {
            for (int x = 0; x < WIDTH; ++x) {
                if (pixels[(static_cast<size_t>(row) * WIDTH + x) * 4] > 8) {
                    const int y = HEIGHT - 1 - row;
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    // The glyph lists live as long as the renderer, so the first test that draws text makes them.
    void ReadyText()
    {
        static bool textReady = false;
        if (!textReady) {
            graphics.SetUpText();
            textReady = true;
        }
    }

    TempFolder folder;

private:
    static Rgba ImageColour(int slot)
    {
        switch (slot) {
        case TEX_WALL:
            return WALL_RED;
        case TEX_SPACE_BEACON:
            return BEACON_GREEN;
        case TEX_PARTICLE:
        case TEX_WHITE:
            return WHITE;
        default:
            return GREY;
        }
    }
};

}  // namespace worldtest
