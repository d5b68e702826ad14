#pragma once

// The game's own renderer singleton drawing into one window of the test
// program, 1024 by 768, under a camera that maps its units one to one onto
// the window's pixels, with a plain colour in each image slot the fixture
// draws with. The singleton keeps its image slots for the whole run, so the
// window, its context and the images are made at the program's first test.

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "support/rendertestsupport.h"
#include "support/stillcamera.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace rendertest {

class GameWindow {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    static constexpr Rgba WHITE{255, 255, 255, 255};
    static constexpr Rgba GREY{40, 40, 40, 255};

    using SlotColour = Rgba (*)(int slot);
    using FirstTimeStep = void (*)();

    // The camera over the window. At the program's first test the renderer
    // is made ready, slots 0 to lastSlot get their colours and afterLoading,
    // when given, runs once they have.
    void ReadyTheWindow(int lastSlot, SlotColour colourOf, FirstTimeStep afterLoading = nullptr)
    {
        static bool ready = false;
        if (!ready) {
            graphics.ReadyRenderer();
            LoadSolidImages(graphics, 0, lastSlot, colourOf);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            if (afterLoading != nullptr) {
                afterLoading();
            }
            ready = true;
        }
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    }

    // Loads a 4 by 4 image of each slot's colour into slots first to last, in order.
    static void LoadSolidImages(OrvaneGraphics& renderer, int first, int last, SlotColour colourOf)
    {
        TempFolder images;
        for (int slot = first; slot <= last; ++slot) {
            const Rgba colour = colourOf(slot);
            const std::string path = images.Path(std::to_string(colour.r) + "-" + std::to_string(colour.g) + "-" +
                                                 std::to_string(colour.b) + ".png");
            if (!std::filesystem::exists(path)) {
                WriteSolidImage(path, 4, 4, colour);
            }
            ASSERT_EQ(renderer.LoadTexture(path), slot);
        }
    }

    Rgba Pixel(int x, int y) const { return surface.PixelAt(x, y); }

    static GlSurface& Surface()
    {
        static GlSurface shared{WIDTH, HEIGHT};
        return shared;
    }

    GlSurface& surface = Surface();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
};

}  // namespace rendertest
