#include "chassis_fixture.h"

#include "ships/spaceshipcontrol.h"

#include <cmath>
#include <utility>

namespace hulltest {
namespace {

constexpr double TO_RADIANS = 3.141592653589793 / 180.0;

struct Flags {
    bool left = false;
    bool right = false;
    bool forwards = false;
    bool backwards = false;
    bool guns = false;
    bool bombs = false;
    bool missiles = false;
    bool mines = false;
};

// The bot (team 1) flies from the open middle; record 0 (team 0) and the
// remote record (team 2) are its possible targets.
class BotTest : public HullTest {
protected:
    void SetUp() override
    {
        HullTest::SetUp();
        Place(OWN, OPEN_X, OPEN_Y, false);
        Place(REMOTE, OPEN_X, OPEN_Y, false);
        bot.InitMe(CS_BOT, BOT, SHIP_FIGHTER);
    }

    static void Place(int index, float x, float y, bool alive, float heading = 0.0f, float vx = 0.0f, float vy = 0.0f)
    {
        Pool().UpdatePlayer(index, x, y, alive, 0, heading, vx, vy);
    }

    // A point `distance` away from (x, y) along heading `heading`.
    static void Along(float x, float y, float heading, float distance, float& outX, float& outY)
    {
        outX = static_cast<float>(x + std::cos(heading * TO_RADIANS) * distance);
        outY = static_cast<float>(y - std::sin(heading * TO_RADIANS) * distance);
    }

    static Flags Run(SpaceShipControl& control, int index, float x, float y, float heading)
    {
        control.UpdateMe(index, Record(index).team, x, y, heading);
        Flags f;
        control.GetKeys(f.left, f.right, f.forwards, f.backwards, f.guns, f.bombs, f.missiles, f.mines, x, y, heading,
                        0.0f, 0.0f);
        return f;
    }

    SpaceShipControl bot;
};

TEST_F(BotTest, WithoutAnEnemyEveryKeyStaysClear)
{
    Place(REMOTE, OPEN_X + 500.0f, OPEN_Y, true);
    Record(REMOTE).team = 1;
    const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, 0.0f);
    EXPECT_FALSE(f.left || f.right || f.forwards || f.backwards || f.guns || f.bombs || f.missiles || f.mines);
}

TEST_F(BotTest, DistanceDecidesThrustAndWeapons)
{
    struct Case {
        float distance;
        bool forwards;
        bool guns;
        bool missiles;
        bool mines;
    };
    // A fighter's engagement range is 300.
    const Case cases[] = {{300.0f, true, true, true, false},    {299.0f, false, true, true, true},
                          {1250.0f, true, false, true, false},  {1249.0f, true, true, true, false},
                          {3499.0f, true, false, true, false},  {3500.0f, true, false, false, false},
                          {10000.0f, true, false, false, false}};
    for (const Case& c : cases) {
        Place(OWN, OPEN_X + c.distance, OPEN_Y, true);
        const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, 0.0f);
        EXPECT_EQ(f.forwards, c.forwards) << c.distance;
        EXPECT_EQ(f.backwards, !c.forwards) << c.distance;
        EXPECT_EQ(f.guns, c.guns) << c.distance;
        EXPECT_EQ(f.missiles, c.missiles) << c.distance;
        EXPECT_EQ(f.mines, c.mines) << c.distance;
        EXPECT_TRUE(f.bombs) << c.distance;
    }
}

TEST_F(BotTest, SteersTheShorterWayOutsideFourDegrees)
{
    struct Case {
        float wanted;
        float heading;
        bool left;
        bool right;
    };
    // Inside four degrees the left flag copies the right one: both clear or both held.
    const Case cases[] = {{0.0f, 357.0f, false, false}, {0.0f, 355.0f, true, false},  {0.0f, 5.0f, false, true},
                          {10.0f, 350.0f, true, false}, {90.0f, 87.0f, false, false}, {90.0f, 93.0f, true, true},
                          {90.0f, 95.0f, false, true},  {200.0f, 20.0f, true, false}};
    for (const Case& c : cases) {
        float x = 0.0f;
        float y = 0.0f;
        Along(OPEN_X, OPEN_Y, c.wanted, 2000.0f, x, y);
        Place(OWN, x, y, true);
        const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, c.heading);
        EXPECT_EQ(f.left, c.left) << "wanted " << c.wanted << " heading " << c.heading;
        EXPECT_EQ(f.right, c.right) << "wanted " << c.wanted << " heading " << c.heading;
    }
}

// From heading 90 an enemy due east means a right turn, one due west a left turn.
TEST_F(BotTest, NearestLivingEnemyWinsAndTiesGoToTheLowerIndex)
{
    struct Case {
        float ownX;
        float remoteX;
        bool remoteAlive;
        bool left;
    };
    const Case cases[] = {{OPEN_X + 1000.0f, OPEN_X - 1000.0f, true, false},
                          {OPEN_X - 1000.0f, OPEN_X + 1000.0f, true, true},
                          {OPEN_X + 1000.0f, OPEN_X - 999.0f, true, true},
                          {OPEN_X + 1000.0f, OPEN_X - 10.0f, false, false}};
    for (const Case& c : cases) {
        Place(OWN, c.ownX, OPEN_Y, true);
        Place(REMOTE, c.remoteX, OPEN_Y, c.remoteAlive);
        const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, 90.0f);
        EXPECT_EQ(f.left, c.left) << c.ownX << " " << c.remoteX;
        EXPECT_EQ(f.right, !c.left) << c.ownX << " " << c.remoteX;
    }
}

TEST_F(BotTest, CapitalShipMustBeStrictlyNearerThanEveryShip)
{
    CapitalShipPool& capitals = Singleton<CapitalShipPool>::Instance();
    Place(OWN, OPEN_X + 1000.0f, OPEN_Y, true);
    for (const float distance : {1000.0f, 999.0f}) {
        capitals.ResetPool();
        const int capital = capitals.AddPlayer(400.0f, 400.0f, OPEN_X - distance, OPEN_Y, 3, "Capital", true);
        capitals.UpdatePlayer(capital, true, 0.0f);
        const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, 90.0f);
        EXPECT_EQ(f.left, distance < 1000.0f) << distance;
    }
    capitals.ResetPool();
}

TEST_F(BotTest, WallAheadTurnsTheWantedHeadingAway)
{
    // The target lies west beyond the wall: 180 + 225 wraps to 45.
    const float botX = WALL_RIGHT + 150.0f;
    Place(BOT, botX, OPEN_Y, true);
    Place(OWN, 500.0f, OPEN_Y, true);
    Flags f = Run(bot, BOT, botX, OPEN_Y, 45.0f);
    EXPECT_FALSE(f.left || f.right);
    f = Run(bot, BOT, botX, OPEN_Y, 180.0f);
    EXPECT_TRUE(f.right);

    Place(BOT, OPEN_X, OPEN_Y, true);
    Place(OWN, OPEN_X - 3000.0f, OPEN_Y, true);
    f = Run(bot, BOT, OPEN_X, OPEN_Y, 180.0f);
    EXPECT_FALSE(f.left || f.right);
}

// Just above the wall's upper end the way north is free and the way south
// runs into the wall: only a target to the south turns the bot away, 270 +
// 225 wrapping to 135.
TEST_F(BotTest, WallProbeLiesOnTheWayToTheTarget)
{
    const float botX = (WALL_LEFT + WALL_RIGHT) / 2.0f;
    const float botY = WALL_TOP - 150.0f;
    Place(BOT, botX, botY, true);
    const struct {
        float targetDy;
        float heading;
        bool turns;
    } cases[] = {{-3000.0f, 90.0f, false}, {3000.0f, 135.0f, false}, {3000.0f, 270.0f, true}};
    for (const auto& c : cases) {
        Place(OWN, botX, botY + c.targetDy, true);
        const Flags f = Run(bot, BOT, botX, botY, c.heading);
        EXPECT_EQ(f.left != f.right, c.turns) << c.targetDy << " " << c.heading;
    }
}

// The own ship leads the formation; the bot's record flies as its wingman.
class WingmanTest : public BotTest {
protected:
    void SetUp() override
    {
        BotTest::SetUp();
        Record(OWN).team = 1;
        Place(OWN, OPEN_X, OPEN_Y, true, 90.0f, 2.0f, 0.0f);
        leader.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
        wingman.InitMe(CS_FORMATION_WINGMAN, BOT, SHIP_FIGHTER);
    }

    FormationData::FormationTarget FormationPlace() const
    {
        return Singleton<FormationData>::Instance().GetFormationData(wingman.GetFormationSlot());
    }

    SpaceShipControl leader;
    SpaceShipControl wingman;
};

TEST_F(WingmanTest, FightsOnlyEnemiesNearerThanItsReach)
{
    const float wingX = OPEN_X - 2000.0f;
    Place(BOT, wingX, OPEN_Y, true);
    for (const float distance : {4767.0f, 4768.0f}) {
        Place(REMOTE, wingX, OPEN_Y + distance, true);
        const Flags f = Run(wingman, BOT, wingX, OPEN_Y, 0.0f);
        EXPECT_EQ(f.bombs, distance < 4768.0f) << distance;
    }
}

TEST_F(WingmanTest, ThrustsOnlyWhileFacingWithinFourDegrees)
{
    EXPECT_EQ(leader.GetFormationSlot(), 0);
    EXPECT_EQ(wingman.GetFormationSlot(), 1);
    Place(BOT, OPEN_X - 5000.0f, OPEN_Y, true);
    const FormationData::FormationTarget target = FormationPlace();
    ASSERT_FALSE(std::isnan(target.x));
    // The place lies due east, 2000 away: the wanted heading is 360.
    const float x = target.x - 2000.0f;
    const float y = target.y;
    struct Case {
        float heading;
        bool turns;
        bool forwards;
    };
    const Case cases[] = {{356.0f, true, true}, {355.0f, true, false}, {357.0f, false, true}};
    for (const Case& c : cases) {
        Place(BOT, x, y, true, c.heading);
        const Flags f = Run(wingman, BOT, x, y, c.heading);
        EXPECT_EQ(f.left != f.right, c.turns) << c.heading;
        EXPECT_EQ(f.forwards, c.forwards) << c.heading;
        EXPECT_FALSE(f.backwards || f.guns || f.bombs || f.missiles || f.mines) << c.heading;
    }
}

TEST_F(WingmanTest, MatchedNearItsPlaceItOnlyTurnsToTheLeader)
{
    Place(BOT, OPEN_X - 5000.0f, OPEN_Y, true, 0.0f, 2.0f, 0.0f);
    const FormationData::FormationTarget target = FormationPlace();
    const float x = target.x + 100.0f;
    const float y = target.y;
    for (const float heading : {90.0f, 0.0f}) {
        Place(BOT, x, y, true, heading, 2.0f, 0.0f);
        const Flags f = Run(wingman, BOT, x, y, heading);
        EXPECT_FALSE(f.forwards || f.backwards) << heading;
        EXPECT_EQ(f.left && !f.right, heading == 0.0f) << heading;
    }

    // Near but unmatched: it steers along the difference of velocities, here due east.
    Place(BOT, x, y, true, 0.0f, -3.0f, 0.0f);
    const Flags f = Run(wingman, BOT, x, y, 0.0f);
    EXPECT_TRUE(f.forwards);
    EXPECT_EQ(f.left, f.right);

    // Climbing at 2 while the leader keeps level: the difference points
    // straight down the screen, heading 270, and a wingman facing it thrusts.
    Place(BOT, x, y, true, 270.0f, 2.0f, -2.0f);
    const Flags down = Run(wingman, BOT, x, y, 270.0f);
    EXPECT_TRUE(down.forwards);
    EXPECT_EQ(down.left, down.right);
}

// A destroyed capital ship is no target, however near: the bot keeps to the
// living ship due east and turns right from heading 90.
TEST_F(BotTest, DestroyedCapitalShipIsNoTarget)
{
    CapitalShipPool& capitals = Singleton<CapitalShipPool>::Instance();
    Place(OWN, OPEN_X + 1000.0f, OPEN_Y, true);
    capitals.ResetPool();
    const int capital = capitals.AddPlayer(400.0f, 400.0f, OPEN_X - 10.0f, OPEN_Y, 3, "Capital", true);
    capitals.UpdatePlayer(capital, false, 0.0f);
    const Flags f = Run(bot, BOT, OPEN_X, OPEN_Y, 90.0f);
    capitals.ResetPool();
    EXPECT_FALSE(f.left);
    EXPECT_TRUE(f.right);
}

// A wingman fights enemy ships only: an enemy capital ship close by leaves it
// in formation, every fire key clear.
TEST_F(WingmanTest, IgnoresEnemyCapitalShips)
{
    CapitalShipPool& capitals = Singleton<CapitalShipPool>::Instance();
    const float wingX = OPEN_X - 2000.0f;
    Place(BOT, wingX, OPEN_Y, true);
    capitals.ResetPool();
    const int capital = capitals.AddPlayer(400.0f, 400.0f, wingX + 500.0f, OPEN_Y, 3, "Capital", true);
    capitals.UpdatePlayer(capital, true, 0.0f);
    const Flags f = Run(wingman, BOT, wingX, OPEN_Y, 0.0f);
    capitals.ResetPool();
    EXPECT_FALSE(f.guns || f.bombs || f.missiles || f.mines);
}

// Matched with the leader, a wingman counts as near its place only inside
// 750: there it just turns to the leader; at 750 it still flies to its place.
TEST_F(WingmanTest, NearItsPlaceMeansStrictlyInside750)
{
    Place(BOT, OPEN_X - 5000.0f, OPEN_Y, true, 180.0f, 2.0f, 0.0f);
    const FormationData::FormationTarget target = FormationPlace();
    for (const auto& [away, forwards] : {std::pair{750.0f, true}, std::pair{749.0f, false}}) {
        const float x = target.x + away;
        Place(BOT, x, target.y, true, 180.0f, 2.0f, 0.0f);
        const Flags f = Run(wingman, BOT, x, target.y, 180.0f);
        EXPECT_EQ(f.forwards, forwards) << away;
    }
}

}  // namespace
}  // namespace hulltest
