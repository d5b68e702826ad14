// Opening the game's window hides the system cursor: every screen draws the
// game's own crosshair in its place.
#include "platform/window.h"
#include "readiedengine.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class GameWindowTest : public ReadiedEngineTest {
protected:
    void SetUp() override
    {
        // An earlier test in this process may have hidden it already.
        if (video.IsUp()) {
            platform::ShowSystemCursor(true);
        }
        ReadiedEngineTest::SetUp();
    }
};

TEST_F(GameWindowTest, OpeningTheWindowHidesTheSystemCursor)
{
    // Cursor calls take effect as the main thread pumps the window's events.
    platform::Message message;
    while (window.PeekMessage(message)) {
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}  // namespace
