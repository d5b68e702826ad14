// The loading screen reaches the game's window: it is what the player looks
// at while the images load, before the title menu's first frame.
#include "engine/orvaneengine.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/window.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so they come after.
#include "support/gameprocess.h"
#include "support/privatedisplay.h"
#include "support/tempfolder.h"

#include <chrono>
#include <thread>

namespace {

const char* const LOADING_SCREEN_PATH = "Textures/Loading Screen/loadingstretch.png";
// Generous: a busy machine is slow to show a swapped frame.
constexpr auto SHOWN_LIMIT = std::chrono::seconds(30);
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

// The screen's pixel at (x, y) as it is shown, red in the high byte.
unsigned long ScreenPixel(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

bool IsGreen(unsigned long pixel)
{
    return pixel == 0x00FF00u;
}

TEST(LoadingScreen, IsShownInTheGameWindowBeforeTheImagesLoad)
{
    PrivateDisplay screen{SCREEN_WIDTH, SCREEN_HEIGHT};
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    Display* display = gameprocess::OpenDisplay();
    ASSERT_NE(display, nullptr);
    const TempFolder files{"zv-loadingscreen"};
    const WorkingDirectory workingDirectory{files.Root()};
    rendertest::WriteSolidImage(files.Path(LOADING_SCREEN_PATH), 4, 4, {0, 255, 0});

    unsigned long shown = 0;
    {
        platform::VideoSystem video;
        platform::Window window;
        OrvaneEngine engine;
        ASSERT_TRUE(engine.InitWindow(&window));
        engine.FinishFullScreen();
        OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        graphics.ResetToThisWindow(window);
        graphics.ReadyRenderer();
        engine.LoadOpeningGraphic();
        // At start-up the loading screen is the first image and takes slot 0;
        // earlier tests in this process filled that slot from GL contexts of
        // their own, so the one just loaded stands in for it here.
        TextureLibrary& textures = graphics.Textures();
        const GLuint earlier = textures.TextureName(TEX_LOADING_SCREEN);
        textures.ReplaceTexture(textures.TextureName(textures.TextureCount() - 1), TEX_LOADING_SCREEN);
        engine.ShowLoadingScreen();
        textures.ReplaceTexture(earlier, TEX_LOADING_SCREEN);

        const auto deadline = std::chrono::steady_clock::now() + SHOWN_LIMIT;
        shown = ScreenPixel(display, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        while (!IsGreen(shown) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            shown = ScreenPixel(display, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        }
    }
    XCloseDisplay(display);
    EXPECT_TRUE(IsGreen(shown)) << "the middle of the screen shows " << std::hex << shown;
}

}  // namespace
