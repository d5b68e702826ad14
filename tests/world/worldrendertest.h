#pragma once

// The game's own renderer singleton drawing into a 1024 by 768 window whose
// camera maps world units one to one onto pixels, y down from the top-left
// corner, with a plain colour in each image slot the world draws with.

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/rendertestsupport.h"
#include "engine/singleton.h"
#include "engine/stillcamera.h"
#include "engine/textureslots.h"
#include "world/glowmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace worldtest {

using rendertest::Rgba;

class WorldRenderTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    static constexpr Rgba GREY{40, 40, 40, 255};
    static constexpr Rgba WALL_RED{200, 0, 0, 255};
    static constexpr Rgba BEACON_GREEN{0, 200, 0, 255};
    static constexpr Rgba WHITE{255, 255, 255, 255};

    void SetUp() override
    {
        if (!surface.IsUp()) {
            GTEST_SKIP() << "no display";
        }
        rendertest::StillTheCamera();
        RandomSource::ClearScript();
        // The renderer singleton keeps its image slots for the whole run, so the
        // window, its context and the images are made once.
        static bool ready = false;
        if (!ready) {
            graphics.ReadyRenderer();
            TempFolder images;
            for (int slot = 0; slot <= TEX_SPACE_BEACON; ++slot) {
                ASSERT_EQ(graphics.LoadTexture(ImageFor(images, slot)), slot);
            }
            ready = true;
        }
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
        // The map draws in the colour last set; earlier draws may have left any.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        graphics.ClearScreen();
        // Glows left by an earlier test are drawn away.
        Singleton<GlowManager>::Instance().RenderMe();
        graphics.ClearScreen();
        Singleton<GlobalGameData>::Instance().glowsEnabled = true;
    }

    void TearDown() override { Singleton<GlobalGameData>::Instance().glowsEnabled = false; }

    Rgba Pixel(int x, int y) const { return surface.PixelAt(x, y); }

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

    static rendertest::GlSurface& Surface()
    {
        static rendertest::GlSurface shared{WIDTH, HEIGHT};
        return shared;
    }

    rendertest::GlSurface& surface = Surface();
    TempFolder folder;
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();

private:
    static std::string ImageFor(const TempFolder& images, int slot)
    {
        switch (slot) {
        case TEX_WALL:
            return Solid(images, "wall.png", WALL_RED);
        case TEX_SPACE_BEACON:
            return Solid(images, "beacon.png", BEACON_GREEN);
        case TEX_PARTICLE:
        case TEX_WHITE:
            return Solid(images, "white.png", WHITE);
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

}  // namespace worldtest
