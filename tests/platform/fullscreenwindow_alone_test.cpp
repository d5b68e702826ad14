// The game's window made full screen for a 1024 by 768 picture on an X screen
// of the test's own that offers 1600x1200 alone: the window takes the whole
// screen, what is drawn fills it, and the cursor is reported in the picture's
// pixels.
#include "platform/window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so they come after.
#include "support/gameprocess.h"
#include "support/privatedisplay.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace {

constexpr const char* TITLE = "Full-screen test";

class FullScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.IsUp() || !video.IsUp()) {
            GTEST_SKIP() << "no X server could be started";
        }
        ASSERT_TRUE(window.Create("ZVthree", TITLE, 1024, 768));
        ASSERT_EQ(window.FullScreen(1024, 768), platform::DisplayModeResult::CHANGED);
        ASSERT_EQ(window.FinishFullScreen(), platform::DisplayModeResult::CHANGED);
        other = gameprocess::OpenDisplay();
        ASSERT_NE(other, nullptr);
    }

    void TearDown() override
    {
        if (other != nullptr) {
            XCloseDisplay(other);
        }
    }

    // The screen's pixel as the X server shows it, once it is lit; 0 when it
    // never is within a long while on a busy machine.
    unsigned long LitScreenPixel(int x, int y)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            XImage* image = XGetImage(other, DefaultRootWindow(other), x, y, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xFFFFFFu : 0;
            if (image != nullptr) {
                XDestroyImage(image);
            }
            if (pixel != 0) {
                return pixel;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    PrivateDisplay screen{1600, 1200};
    platform::VideoSystem video;
    platform::Window window;
    ::Display* other = nullptr;
};

TEST_F(FullScreenWindow, CoversTheWholeScreen)
{
    const ::Window ours = gameprocess::FindWindowByTitle(other, TITLE);
    ASSERT_NE(ours, 0u);
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(other, ours, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 1600);
    EXPECT_EQ(attributes.height, 1200);
}

TEST_F(FullScreenWindow, PictureDrawnOverTheWholeViewFillsTheScreen)
{
    ASSERT_TRUE(window.CreateContext());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    window.SwapBuffers();

    EXPECT_EQ(LitScreenPixel(1599, 1199), 0xFF0000u) << "far corner";
    EXPECT_EQ(LitScreenPixel(0, 0), 0xFF0000u) << "near corner";
}

// The pointer is moved by the X server's test extension, as a person's mouse moves it.
TEST_F(FullScreenWindow, CursorIsReportedInThePicturesPixels)
{
    struct Case {
        int screenX;
        int screenY;
        int pictureX;
        int pictureY;
    };
    const Case cases[] = {{25, 50, 16, 32}, {800, 600, 512, 384}, {1599, 1199, 1023, 767}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        XTestFakeMotionEvent(other, -1, c.screenX, c.screenY, CurrentTime);
        XFlush(other);
        int x = -1;
        int y = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((x != c.pictureX || y != c.pictureY) && std::chrono::steady_clock::now() < deadline) {
            platform::Message message;
            window.PeekMessage(message);
            platform::CursorPosition(x, y);
        }
        EXPECT_EQ(x, c.pictureX) << "screen x " << c.screenX;
        EXPECT_EQ(y, c.pictureY) << "screen y " << c.screenY;
    }
}

}  // namespace
