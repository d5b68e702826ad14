// Exhaust streaks read back from the screen: the missile's behind its
// sprite, the ship's behind its hull, each as long as its speed makes it.
#include "paintedslot.h"
#include "spaceship_fixture.h"
#include "weaponsfixture.h"
#include "world/worldrendertest.h"

#include <algorithm>
#include <cmath>

namespace {

using rendertest::Rgba;
using shiptest::PaintedSlot;

constexpr Rgba TRAIL_ORANGE{255, 160, 0, 255};

// The smallest box holding every pixel that is not black, in screen pixels.
struct Box {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
};

class ExhaustDrawing : public worldtest::WorldRenderTest, public shiptest::ShipWorld {
protected:
    void SetUp() override
    {
        WorldRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        PrepareMatch(folder);
    }

    void TearDown() override
    {
        EndMatch();
        WorldRenderTest::TearDown();
    }

    Box LitBox() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Box box;
        for (int row = 0; row < HEIGHT; ++row) {
            for (int x = 0; x < WIDTH; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(row) * WIDTH + x) * 4];
                if (p[0] > 8 || p[1] > 8 || p[2] > 8) {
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

    // A streak of width `across` and length `along` centred on (x, y), lying
    // along x when `alongX`, else along y; a few pixels are lost to the fade.
    void ExpectStreak(float x, float y, float across, float along, bool alongX, const char* what)
    {
        const float halfW = (alongX ? along : across) / 2.0f;
        const float halfH = (alongX ? across : along) / 2.0f;
        const Box box = LitBox();
        EXPECT_NEAR(box.left, x - halfW, 4.0f) << what;
        EXPECT_NEAR(box.right, x + halfW, 4.0f) << what;
        EXPECT_NEAR(box.top, y - halfH, 4.0f) << what;
        EXPECT_NEAR(box.bottom, y + halfH, 4.0f) << what;
    }

    // The streak is brightest at the end nearest its ship or missile, which
    // lies along `heading` from its centre, and fades away from it.
    void ExpectBrightTowards(float x, float y, float heading, const char* what) const
    {
        const double radians = heading * 3.141592653589793 / 180.0;
        const auto at = [&](double distance) {
            return Pixel(static_cast<int>(std::lround(x + std::cos(radians) * distance)),
                         static_cast<int>(std::lround(y - std::sin(radians) * distance)));
        };
        EXPECT_GT(at(30.0).r, 150) << what << " at " << heading;
        EXPECT_LT(at(-30.0).r, 60) << what << " at " << heading;
    }
};

// Missile of size 95 at speed 20: the streak is L = 20 across and 4L = 80
// long, centred size / 4 + 2L = 63.75 behind the missile.
TEST_F(ExhaustDrawing, MissileStreakTrailsItBySpeedAndSize)
{
    const PaintedSlot trail(TEX_ENGINE_TRAIL, TRAIL_ORANGE);
    const struct {
        float angle;
        float streakX;
        float streakY;
        bool alongX;
    } cases[] = {
        {0.0f, 500.0f - 63.75f, 400.0f, true},
        {90.0f, 500.0f, 400.0f + 63.75f, false},
        {180.0f, 500.0f + 63.75f, 400.0f, true},
        {270.0f, 500.0f, 400.0f - 63.75f, false},
    };
    for (const auto& c : cases) {
        weaponstest::Flight flight;
        flight.x = 500.0f;
        flight.y = 400.0f;
        flight.size = 95.0f;
        flight.speed = 20.0f;
        flight.angle = c.angle;
        Missle missle;
        weaponstest::Launch(missle, flight);
        graphics.ClearScreen();
        graphics.TransparencyOn();
        missle.RenderTrail();
        graphics.TransparencyOff();
        ExpectStreak(c.streakX, c.streakY, 20.0f, 80.0f, c.alongX, "missile");
        ExpectBrightTowards(c.streakX, c.streakY, c.angle, "missile");
    }
}

}  // namespace
