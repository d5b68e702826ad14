#include "chassis_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hulltest {
namespace {

struct Hull {
    int type;
    float size;
};
// Engine row 4: acceleration 0.75, top speed 30, turn rate 3, scaled by width / 128.
const Hull HULLS[] = {{SHIP_FIGHTER, 1.0f}, {SHIP_BOMBER, 1.53125f}, {SHIP_SCOUT, 0.75f}};

class FlightTest : public HullTest {
protected:
    struct State {
        float x = OPEN_X;
        float y = OPEN_Y;
        float heading = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        bool engineOn = false;
    };

    static void Step(Chassis& hull, State& s, bool left, bool right, bool forwards, bool backwards)
    {
        hull.Fly(s.x, s.y, s.heading, s.vx, s.vy, s.engineOn, left, right, forwards, backwards);
    }

    // A fighter with the String Engine (row 12: draw 12, turn rate 7.5,
    // acceleration 1.95, top speed 90; starved 1, 0.125 and 10), its three
    // Fuel Cells (900 energy) and three plants of row `plantRow`.
    static Chassis StringEngineFighter(int plantRow)
    {
        Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
        hull.SetItem(ITEM_ENGINE, 12, 0);
        for (int slot = 0; slot < 3; ++slot) {
            hull.SetItem(ITEM_POWER_PLANT, plantRow, slot);
        }
        return hull;
    }

    // One frame of coasting from 70 short of the wall's left side.
    static State IntoTheWall(Chassis& hull, float heading, float vx, float vy)
    {
        State s;
        s.x = WALL_LEFT - 70.0f;
        s.heading = heading;
        s.vx = vx;
        s.vy = vy;
        Step(hull, s, false, false, false, false);
        return s;
    }
};

TEST_F(FlightTest, EngineRowScalesWithTheHullSize)
{
    for (const Hull& h : HULLS) {
        Chassis hull = MakeHull(h.type, BOT);
        ASSERT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{ENGINE_ROW});
        EXPECT_FLOAT_EQ(hull.GetSizeFactor(), h.size);

        State s;
        Step(hull, s, false, false, true, false);
        EXPECT_NEAR(s.vx, 0.75 / h.size, 1e-6) << "hull " << h.type;
        EXPECT_NEAR(s.vy, 0.0, 1e-6);
        EXPECT_NEAR(s.x, OPEN_X + 0.75 / h.size, 1e-3);
        EXPECT_TRUE(s.engineOn);

        State turning;
        Step(hull, turning, true, false, false, false);
        EXPECT_NEAR(turning.heading, 3.0 / h.size, 1e-5);
        EXPECT_FALSE(turning.engineOn);

        State reverse;
        Step(hull, reverse, false, false, false, true);
        EXPECT_NEAR(reverse.vx, -0.75 * 0.6665999889373779 / h.size, 1e-6);

        State both;
        Step(hull, both, false, false, true, true);
        EXPECT_NEAR(both.vx, 0.75 * (1.0 - 0.6665999889373779) / h.size, 1e-6);
    }
}

TEST_F(FlightTest, SoftLimitHoldsThrustAroundTopSpeedOverSize)
{
    for (const Hull& h : HULLS) {
        Chassis hull = MakeHull(h.type, BOT);
        const double limit = 30.0 / h.size;
        State s;
        for (int frame = 0; frame < 400; ++frame) {
            Step(hull, s, false, false, true, false);
        }
        EXPECT_LE(s.vx, limit + 0.75 / h.size) << "hull " << h.type;
        EXPECT_GE(s.vx, limit * 29.0 / 30.0 - 0.75 / h.size) << "hull " << h.type;
        EXPECT_FLOAT_EQ(hull.GetTopSpeedPercentage(30.0f, 0.0f), 1.0f);
    }
}

TEST_F(FlightTest, DiagonalFlightIsHeldToTheSumOfComponents)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    State s;
    s.heading = 45.0f;
    for (int frame = 0; frame < 400; ++frame) {
        Step(hull, s, false, false, true, false);
    }
    EXPECT_NEAR(s.vx, 15.0, 0.5);
    EXPECT_NEAR(s.vy, -15.0, 0.5);
}

TEST_F(FlightTest, HeadingWrapsOnceAtEitherEnd)
{
    struct Case {
        float heading;
        bool left;
        bool right;
        float expected;
    };
    const Case cases[] = {{359.0f, true, false, 2.0f}, {1.0f, false, true, 358.0f}, {357.0f, true, false, 360.0f},
                          {3.0f, false, true, 0.0f},   {90.0f, true, true, 90.0f},  {180.0f, false, false, 180.0f}};
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    for (const Case& c : cases) {
        State s;
        s.heading = c.heading;
        Step(hull, s, c.left, c.right, false, false);
        EXPECT_NEAR(s.heading, c.expected, 1e-4) << c.heading;
    }
}

TEST_F(FlightTest, WallPutsTheShipBackAndBouncesSixTenthsOfItsSpeed)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    const State s = IntoTheWall(hull, 30.0f, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.x, WALL_LEFT - 70.0f);
    EXPECT_FLOAT_EQ(s.y, OPEN_Y);
    EXPECT_NEAR(s.vx, -6.0, 1e-3);
    EXPECT_NEAR(s.vy, 0.0, 1e-3);
    EXPECT_FLOAT_EQ(s.heading, 30.0f);

    EXPECT_TRUE(hull.InAnObject(WALL_LEFT, OPEN_Y));
    EXPECT_FALSE(hull.InAnObject(WALL_LEFT - 70.0f, OPEN_Y));
}

// A glancing hit: the part across the wall turns back, the part along it
// stays, and both keep six tenths.
TEST_F(FlightTest, GlancingWallHitKeepsSixTenthsOfBothParts)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    const State s = IntoTheWall(hull, 0.0f, 8.0f, 6.0f);
    EXPECT_FLOAT_EQ(s.x, WALL_LEFT - 70.0f);
    EXPECT_NEAR(s.vx, -4.8, 1e-3);
    EXPECT_NEAR(s.vy, 3.6, 1e-3);
}

// The step run backwards turns the other way, but keeps the wrap tests of
// the forward step: a left turn wraps only above 360, a right turn only
// below 0, so the heading may leave 0 to 360. Fighter, turn rate 3.
TEST_F(FlightTest, InverseStepTurnsBackWithTheForwardWrapTests)
{
    struct Case {
        float heading;
        bool left;
        bool right;
        float expected;
    };
    const Case cases[] = {{359.0f, true, false, 356.0f}, {1.0f, true, false, -2.0f},    {365.0f, true, false, 2.0f},
                          {1.0f, false, true, 4.0f},     {359.0f, false, true, 362.0f}, {-5.0f, false, true, 358.0f},
                          {90.0f, true, true, 90.0f}};
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    for (const Case& c : cases) {
        State s;
        s.heading = c.heading;
        hull.InverseFly(s.x, s.y, s.heading, s.vx, s.vy, s.engineOn, c.left, c.right, false, false);
        EXPECT_NEAR(s.heading, c.expected, 1e-4) << c.heading << (c.left ? " left" : "") << (c.right ? " right" : "");
        EXPECT_FALSE(s.engineOn);
    }
}

// Thrust pushes backwards, the move subtracts the velocity and nothing
// limits the speed. Fighter at heading 0: acceleration 0.75, top speed 30.
TEST_F(FlightTest, InverseStepPushesAndMovesBackwardsWithoutALimit)
{
    struct Case {
        float vx;
        bool forwards;
        bool backwards;
        float vxAfter;
        float xAfter;
    };
    const Case cases[] = {
        {10.0f, true, false, 9.25f, OPEN_X - 9.25f},
        {0.0f, false, true, 0.75f * 0.6666f, OPEN_X - 0.75f * 0.6666f},
        {100.0f, false, false, 100.0f, OPEN_X - 100.0f},
    };
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    for (const Case& c : cases) {
        State s;
        s.vx = c.vx;
        hull.InverseFly(s.x, s.y, s.heading, s.vx, s.vy, s.engineOn, false, false, c.forwards, c.backwards);
        EXPECT_NEAR(s.vx, c.vxAfter, 1e-4) << c.vx;
        EXPECT_NEAR(s.vy, 0.0, 1e-4) << c.vx;
        EXPECT_NEAR(s.x, c.xAfter, 1e-3) << c.vx;
        EXPECT_FLOAT_EQ(s.y, OPEN_Y);
        EXPECT_EQ(s.engineOn, c.forwards || c.backwards);
    }
}

TEST_F(FlightTest, InverseStepIntoAWallStaysAndBouncesSixTenthsOfItsSpeed)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    State s;
    s.x = WALL_RIGHT + 70.0f;
    s.heading = 30.0f;
    s.vx = 10.0f;
    hull.InverseFly(s.x, s.y, s.heading, s.vx, s.vy, s.engineOn, false, false, false, false);
    EXPECT_FLOAT_EQ(s.x, WALL_RIGHT + 70.0f);
    EXPECT_FLOAT_EQ(s.y, OPEN_Y);
    EXPECT_NEAR(s.vx, -6.0, 1e-3);
    EXPECT_NEAR(s.vy, 0.0, 1e-3);
    EXPECT_FLOAT_EQ(s.heading, 30.0f);
}

// Thrusting ahead for 400 frames. Three Solar Collectors (row 4) make 6 a
// frame, so the pool drains by 6 until frame 150 offers the engine exactly
// its draw; from then on it is starved. Three Fusion Reactors (row 6) make
// 21 and keep it paid. The last frame also turns left.
TEST_F(FlightTest, ShipFallsToItsEngineStarvedTopSpeedOnlyWhenItsEnergyRunsDry)
{
    struct Case {
        int plantRow;
        int starvesAt;
        double topSpeed;
        double acceleration;
        double turn;
    };
    const Case cases[] = {{4, 150, 10.0, 0.125, 1.0}, {6, 0, 90.0, 1.95, 7.5}};
    for (const Case& c : cases) {
        Chassis hull = StringEngineFighter(c.plantRow);
        ASSERT_FLOAT_EQ(hull.GetEnergy(), 900.0f);
        const std::string at = "plant row " + std::to_string(c.plantRow);

        State s;
        double slowest = 1000.0;
        double fastest = 0.0;
        for (int frame = 1; frame <= 400; ++frame) {
            const float before = s.vx;
            hull.UpdateMe(true, BOT);
            Step(hull, s, frame == 400, false, true, false);
            const bool starved = c.starvesAt != 0 && frame >= c.starvesAt;
            ASSERT_EQ(hull.GetEngine().IsStarved(), starved) << at << " frame " << frame;
            if (frame == c.starvesAt - 1) {
                EXPECT_FLOAT_EQ(hull.GetEnergy(), 6.0f) << at;
            }
            if (frame == c.starvesAt) {
                EXPECT_FLOAT_EQ(hull.GetEnergy(), 0.0f) << at;
                EXPECT_NEAR(s.vx, (before + 0.125) * 29.0 / 30.0, 1e-3) << at;
            }
            if (frame == 140) {
                EXPECT_GE(s.vx, 90.0 * 29.0 / 30.0 - 1.95) << at;
                EXPECT_LE(s.vx, 90.0 + 1.95) << at;
            }
            if (frame >= 300) {
                slowest = std::min(slowest, static_cast<double>(s.vx));
                fastest = std::max(fastest, static_cast<double>(s.vx));
            }
        }
        EXPECT_LE(fastest, c.topSpeed + c.acceleration) << at;
        EXPECT_GE(slowest, c.topSpeed * 29.0 / 30.0 - c.acceleration) << at;
        EXPECT_NEAR(s.heading, c.turn, 1e-5) << at;
    }
}

// Only a working engine can be starved: the ship that ran dry at frame 150
// and then lets go of the keys coasts on at its speed, below the top speed of
// 90, while the plants refill the pool.
TEST_F(FlightTest, ShipThatRanDryCoastsOnWhenItLetsGoOfTheKeys)
{
    Chassis hull = StringEngineFighter(4);
    State s;
    for (int frame = 1; frame <= 150; ++frame) {
        hull.UpdateMe(true, BOT);
        Step(hull, s, false, false, true, false);
    }
    ASSERT_TRUE(hull.GetEngine().IsStarved());
    ASSERT_GT(s.vx, 80.0f);
    const float dryAt = s.vx;

    for (int frame = 1; frame <= 60; ++frame) {
        hull.UpdateMe(false, BOT);
        Step(hull, s, false, false, false, false);
    }
    EXPECT_FALSE(hull.GetEngine().IsStarved());
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 360.0f);
    EXPECT_FLOAT_EQ(s.vx, dryAt);
}

TEST_F(FlightTest, WithoutEngineMotionBleedsAway)
{
    Chassis hull;
    hull.InitMe(SHIP_FIGHTER, false);
    State s;
    s.vx = 30.0f;
    Step(hull, s, true, false, true, false);
    EXPECT_FLOAT_EQ(s.heading, 0.0f);
    EXPECT_FLOAT_EQ(s.vx, 29.0f);
    EXPECT_FLOAT_EQ(hull.GetTopSpeedPercentage(30.0f, 0.0f), 0.0f);
}

}  // namespace
// The inverse step's thrust and turn shrink with the hull just as the forward
// step's: each case is one control held at rest, at heading 0 or 90.
TEST_F(FlightTest, InverseStepScalesWithTheHullSize)
{
    struct Case {
        float heading;
        bool left;
        bool right;
        bool forwards;
        bool backwards;
        double vx;
        double vy;
        double headingAfter;
    };
    for (const Hull& h : HULLS) {
        const Case cases[] = {
            {0.0f, false, false, true, false, -0.75 / h.size, 0.0, 0.0},
            {0.0f, false, false, false, true, 0.75 * 0.6665999889373779 / h.size, 0.0, 0.0},
            {90.0f, false, false, true, false, 0.0, 0.75 / h.size, 90.0},
            {90.0f, false, false, false, true, 0.0, -0.75 * 0.6665999889373779 / h.size, 90.0},
            {0.0f, true, false, false, false, 0.0, 0.0, -3.0 / h.size},
            {0.0f, false, true, false, false, 0.0, 0.0, 3.0 / h.size},
        };
        Chassis hull = MakeHull(h.type, BOT);
        for (const Case& c : cases) {
            State s;
            s.heading = c.heading;
            hull.InverseFly(s.x, s.y, s.heading, s.vx, s.vy, s.engineOn, c.left, c.right, c.forwards, c.backwards);
            const std::string at = "hull " + std::to_string(h.type) + " heading " + std::to_string(c.heading);
            EXPECT_NEAR(s.vx, c.vx, 1e-6) << at;
            EXPECT_NEAR(s.vy, c.vy, 1e-6) << at;
            EXPECT_NEAR(s.x, OPEN_X - c.vx, 1e-3) << at;
            EXPECT_NEAR(s.y, OPEN_Y - c.vy, 1e-3) << at;
            EXPECT_NEAR(s.heading, c.headingAfter, 1e-5) << at;
        }
    }
}

}  // namespace hulltest
