// Exhaust streaks read back from the screen: the missile's behind its
// sprite, the ship's behind its hull, each as long as its speed makes it.
#include "paintedslot.h"
#include "shiprendertest.h"
#include "weaponsfixture.h"
#include "world/glowmanager.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using rendertest::Rgba;
using shiptest::PaintedSlot;

constexpr Rgba TRAIL_ORANGE{255, 160, 0, 255};

class ExhaustDrawing : public shiptest::ShipRenderTest {
protected:
    // A streak of width `across` and length `along` centred on (x, y), lying
    // along x when `alongX`, else along y; a few pixels are lost to the fade.
    void ExpectStreak(float x, float y, float across, float along, bool alongX, const char* what)
    {
        const float halfW = (alongX ? along : across) / 2.0f;
        const float halfH = (alongX ? across : along) / 2.0f;
        const LitBounds box = LitBox();
        EXPECT_NEAR(box.left, x - halfW, 4.0f) << what;
        EXPECT_NEAR(box.right, x + halfW, 4.0f) << what;
        EXPECT_NEAR(box.top, y - halfH, 4.0f) << what;
        EXPECT_NEAR(box.bottom, y + halfH, 4.0f) << what;
    }

    // The streak is brightest at the end nearest its ship or missile, which
    // lies along `heading` from its centre, and fades away from it: compared
    // `distance` either way from the centre.
    void ExpectBrightTowards(float x, float y, float heading, double distance, const char* what) const
    {
        const double radians = heading * 3.141592653589793 / 180.0;
        const auto at = [&](double distance) {
            return Pixel(static_cast<int>(std::lround(x + std::cos(radians) * distance)),
                         static_cast<int>(std::lround(y - std::sin(radians) * distance)));
        };
        EXPECT_GT(at(distance).r, at(-distance).r + 80) << what << " at " << heading;
    }
};

// A missile of size 95 at speed 20 from (500, 400).
void LaunchAt500By400(Missle& missle, float angle)
{
    weaponstest::Flight flight;
    flight.x = 500.0f;
    flight.y = 400.0f;
    flight.size = 95.0f;
    flight.speed = 20.0f;
    flight.angle = angle;
    weaponstest::Launch(missle, flight);
}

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
        Missle missle;
        LaunchAt500By400(missle, c.angle);
        graphics.ClearScreen();
        graphics.TransparencyOn();
        missle.RenderTrail();
        graphics.TransparencyOff();
        ExpectStreak(c.streakX, c.streakY, 20.0f, 80.0f, c.alongX, "missile");
        ExpectBrightTowards(c.streakX, c.streakY, c.angle, 30.0, "missile");
    }
}

// Beside its streak a missile of size 95 glows orange (1, 0.2, 0) at 0.8
// half its size, 47.5, behind its centre; the glow's size is drawn from 40
// to 64 and scaled by 95 / 64 for a missile over 64.
TEST_F(ExhaustDrawing, MissileFlameGlowsHalfItsSizeBehindIt)
{
    Data().glowsEnabled = true;
    const int M = RandomSource::RANDOM_MAX;
    const struct {
        float angle;
        float dx;
        float dy;
        int sizeDraw;
        float size;
    } cases[] = {
        {0.0f, -47.5f, 0.0f, 0, 59.375f},
        {90.0f, 0.0f, 47.5f, M, 95.0f},
        {180.0f, 47.5f, 0.0f, 0, 59.375f},
        {270.0f, 0.0f, -47.5f, M, 95.0f},
    };
    for (const auto& c : cases) {
        Missle missle;
        LaunchAt500By400(missle, c.angle);
        const std::vector<GlowManager::Glow>& glows = Singleton<GlowManager>::Instance().Glows();
        const size_t before = glows.size();
        RandomSource::Script({c.sizeDraw});
        missle.RenderTrail();
        RandomSource::ClearScript();
        ASSERT_EQ(glows.size(), before + 1) << c.angle;
        const GlowManager::Glow& flame = glows.back();
        EXPECT_NEAR(flame.x, 500.0f + c.dx, 1e-3) << c.angle;
        EXPECT_NEAR(flame.y, 400.0f + c.dy, 1e-3) << c.angle;
        EXPECT_FLOAT_EQ(flame.size, c.size) << c.angle;
        EXPECT_FLOAT_EQ(flame.alpha, 0.8f) << c.angle;
        EXPECT_FLOAT_EQ(flame.red, 1.0f) << c.angle;
        EXPECT_FLOAT_EQ(flame.green, 0.2f) << c.angle;
        EXPECT_FLOAT_EQ(flame.blue, 0.0f) << c.angle;
    }
}

// A fighter (128 by 128) thrusting: its flame is L = speed x 128 / 95 across
// and 4L long, centred 0.25 x 128 + 2L behind it, drawn under the hull, whose
// transparent border lets the flame show through.
TEST_F(ExhaustDrawing, ShipFlameTrailsItUnderTheHull)
{
    const PaintedSlot trail(TEX_ENGINE_TRAIL, TRAIL_ORANGE);
    // Opaque from 16 world units inside each edge: 96 of the hull's 128.
    const PaintedSlot hull(TEX_SHIP_FIGHTER, {0, 0, 255, 255}, 2);
    constexpr int FORWARD_KEY = 'W';
    shiptest::BoundKeys keys;
    keys.Bind(KEY_FORWARDS, FORWARD_KEY);

    SpaceShip local = Local();
    for (const float heading : {0.0f, 90.0f}) {
        const double radians = heading * 3.141592653589793 / 180.0;
        shippose::LeaveReport(Record(0), {20000.0f, 20000.0f, heading, static_cast<float>(15.0 * std::cos(radians)),
                                          static_cast<float>(-15.0 * std::sin(radians))});
        keys.Hold(FORWARD_KEY, true);
        local.UpdateMe();
        keys.Hold(FORWARD_KEY, false);
        ASSERT_TRUE(local.GetEngineOn());

        const Pose pose = PoseOf(local);
        ASSERT_FLOAT_EQ(pose.heading, heading);
        const float length = std::sqrt(pose.vx * pose.vx + pose.vy * pose.vy) * 128.0f / 95.0f;
        ASSERT_GT(length, 15.0f);
        graphics.SetCamera(pose.x, pose.y, WIDTH, HEIGHT);
        graphics.ClearScreen();
        local.RenderMe();

        // On the screen the ship sits at the centre.
        const float back = 32.0f + 2.0f * length;
        const float flameX = WIDTH / 2.0f - static_cast<float>(std::cos(radians)) * back;
        const float flameY = HEIGHT / 2.0f + static_cast<float>(std::sin(radians)) * back;
        // Sampled out of the hull's opaque middle.
        ExpectBrightTowards(flameX, flameY, heading, 0.9 * length, "ship");
        const auto behind = [&](float distance) {
            return Pixel(static_cast<int>(std::lround(WIDTH / 2.0f - std::cos(radians) * distance)),
                         static_cast<int>(std::lround(HEIGHT / 2.0f + std::sin(radians) * distance)));
        };
        EXPECT_TRUE(rendertest::NearColour(behind(40.0f), {0, 0, 255, 255}, 8)) << "hull over the flame at " << heading;
        const Rgba throughBorder = behind(58.0f);
        EXPECT_GT(throughBorder.r, 150) << "flame through the hull's border at " << heading;
        EXPECT_EQ(throughBorder.b, 0) << "flame through the hull's border at " << heading;

        // The far end of the flame, and its width, away from the hull.
        const LitBounds box = LitBox();
        const float halfAcross = length / 2.0f;
        if (heading == 0.0f) {
            EXPECT_NEAR(box.left, flameX - 2.0f * length, 4.0f);
            EXPECT_NEAR(box.top, flameY - halfAcross, 4.0f);
            EXPECT_NEAR(box.bottom, flameY + halfAcross, 4.0f);
        } else {
            EXPECT_NEAR(box.bottom, flameY + 2.0f * length, 4.0f);
            EXPECT_NEAR(box.left, flameX - halfAcross, 4.0f);
            EXPECT_NEAR(box.right, flameX + halfAcross, 4.0f);
        }
    }
}

// Backing up lights the flame just as thrusting does; turning alone does not.
// A fighter moving at 15 along its heading, one frame with one key held: the
// flame is L = speed x 128 / 95 across and 4L long, centred 0.25 x 128 + 2L
// behind it, with no red anywhere when there is no flame.
TEST_F(ExhaustDrawing, ShipFlameShowsWhileBackingUpButNotWhileOnlyTurning)
{
    const PaintedSlot trail(TEX_ENGINE_TRAIL, TRAIL_ORANGE);
    const PaintedSlot hull(TEX_SHIP_FIGHTER, {0, 0, 255, 255}, 2);
    constexpr int HELD_KEY = 'S';
    const struct {
        int action;
        float heading;
        bool flame;
    } cases[] = {
        {KEY_BACKWARDS, 0.0f, true},
        {KEY_BACKWARDS, 90.0f, true},
        {KEY_TURN_LEFT, 0.0f, false},
        {KEY_TURN_RIGHT, 90.0f, false},
    };
    SpaceShip local = Local();
    for (const auto& c : cases) {
        shiptest::BoundKeys keys;
        keys.Bind(c.action, HELD_KEY);
        const double start = c.heading * 3.141592653589793 / 180.0;
        shippose::LeaveReport(Record(0), {20000.0f, 20000.0f, c.heading, static_cast<float>(15.0 * std::cos(start)),
                                          static_cast<float>(-15.0 * std::sin(start))});
        keys.Hold(HELD_KEY, true);
        local.UpdateMe();
        keys.Hold(HELD_KEY, false);

        const Pose pose = PoseOf(local);
        graphics.SetCamera(pose.x, pose.y, WIDTH, HEIGHT);
        graphics.ClearScreen();
        local.RenderMe();
        const LitBounds box = LitBox();
        if (!c.flame) {
            EXPECT_EQ(box.right, -1) << "no flame while only turning, key action " << c.action;
            continue;
        }

        ASSERT_FLOAT_EQ(pose.heading, c.heading);
        const float length = std::sqrt(pose.vx * pose.vx + pose.vy * pose.vy) * 128.0f / 95.0f;
        ASSERT_GT(length, 15.0f);
        const double radians = start;
        const float back = 32.0f + 2.0f * length;
        const float flameX = WIDTH / 2.0f - static_cast<float>(std::cos(radians)) * back;
        const float flameY = HEIGHT / 2.0f + static_cast<float>(std::sin(radians)) * back;
        ExpectBrightTowards(flameX, flameY, c.heading, 0.9 * length, "backing up");
        const float halfAcross = length / 2.0f;
        if (c.heading == 0.0f) {
            EXPECT_NEAR(box.left, flameX - 2.0f * length, 4.0f) << "backing up";
            EXPECT_NEAR(box.top, flameY - halfAcross, 4.0f) << "backing up";
            EXPECT_NEAR(box.bottom, flameY + halfAcross, 4.0f) << "backing up";
        } else {
            EXPECT_NEAR(box.bottom, flameY + 2.0f * length, 4.0f) << "backing up";
            EXPECT_NEAR(box.left, flameX - halfAcross, 4.0f) << "backing up";
            EXPECT_NEAR(box.right, flameX + halfAcross, 4.0f) << "backing up";
        }
    }
}

}  // namespace
