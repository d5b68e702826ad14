// Where a ship comes into the arena: the probes of the first spawn and of
// the player's respawn, and the ring a respawning bot arrives in.
#include "spaceship_fixture.h"

#include <cmath>
#include <string>

namespace {

using shiptest::ExpectRingTurnsFromTheRightOverTheTop;
using shiptest::ShipTest;

constexpr float FIRST_POINT = 12000.0f;
constexpr float SECOND_POINT = 24000.0f;

// The draw that puts RangedRandom(low, high) nearest to the value.
int DrawFor(float value, float low, float high)
{
    return static_cast<int>(std::lround((value - low) / (high - low) * RandomSource::RANDOM_MAX));
}

class SpawnSearch : public ShipTest {
protected:
    // An arena whose only wall is a 10 by 10 block centred on (x, y).
    void WallAt(float x, float y)
    {
        ++maps;
        World& world = Singleton<World>::Instance();
        world.InitMe();
        world.LoadWorld(worldtest::WriteMap(folder,
                                            worldtest::MapText({{x - 5.0f, y - 5.0f, x + 5.0f, y + 5.0f, MAP_WALL},
                                                                {39990.0f, 39990.0f, 40000.0f, 40000.0f, MAP_BEACON}}),
                                            "probe" + std::to_string(maps) + ".zvmap"));
    }

    int maps = 0;
};

struct ProbeCase {
    float wallDx;
    float wallDy;
    bool moved;
};

// The player's respawn looks only at the point, 250 ahead on both axes and
// 350 back on both; a fighter's hull reaches 64 from its centre.
TEST_F(SpawnSearch, RespawnProbesThePointTwoHundredFiftyAheadAndThreeHundredFiftyBack)
{
    SpaceShip local = Local();
    const ProbeCase cases[] = {
        {0.0f, 0.0f, true},      {250.0f, 250.0f, true},    {-350.0f, -350.0f, true}, {-250.0f, -250.0f, false},
        {350.0f, 350.0f, false}, {350.0f, 0.0f, false},     {0.0f, 350.0f, false},    {-350.0f, 0.0f, false},
        {0.0f, -350.0f, false},  {-150.0f, -150.0f, false},
    };
    for (const ProbeCase& c : cases) {
        WallAt(FIRST_POINT + c.wallDx, FIRST_POINT + c.wallDy);
        const int first = DrawFor(FIRST_POINT, 2000.0f, 38000.0f);
        const int second = DrawFor(SECOND_POINT, 2000.0f, 38000.0f);
        RandomSource::Script({first, first, second, second});
        local.RespawnMe();
        RandomSource::ClearScript();
        const float expected = c.moved ? SECOND_POINT : FIRST_POINT;
        EXPECT_NEAR(X(local), expected, 1.0f) << "wall at " << c.wallDx << ", " << c.wallDy;
        EXPECT_NEAR(Y(local), expected, 1.0f) << "wall at " << c.wallDx << ", " << c.wallDy;
    }
}

// A ship's first spawn point keeps 350 clear on both diagonals and along
// both axes either way.
TEST_F(SpawnSearch, FirstSpawnProbesSevenPointsThreeHundredFiftyAround)
{
    SpaceShip local = Local();
    const ProbeCase cases[] = {
        {0.0f, 0.0f, true},       {350.0f, 350.0f, true},   {-350.0f, -350.0f, true}, {350.0f, 0.0f, true},
        {0.0f, 350.0f, true},     {-350.0f, 0.0f, true},    {0.0f, -350.0f, true},    {250.0f, 250.0f, false},
        {350.0f, -350.0f, false}, {-350.0f, 350.0f, false},
    };
    for (const ProbeCase& c : cases) {
        WallAt(FIRST_POINT + c.wallDx, FIRST_POINT + c.wallDy);
        const int first = DrawFor(FIRST_POINT, 0.0f, 40000.0f);
        const int second = DrawFor(SECOND_POINT, 0.0f, 40000.0f);
        RandomSource::Script({0, first, first, second, second});
        const SpaceShip bot = Bot();
        RandomSource::ClearScript();
        const float expected = c.moved ? SECOND_POINT : FIRST_POINT;
        EXPECT_NEAR(X(bot), expected, 1.0f) << "wall at " << c.wallDx << ", " << c.wallDy;
        EXPECT_NEAR(Y(bot), expected, 1.0f) << "wall at " << c.wallDx << ", " << c.wallDy;
    }
}

// A bot's ring goes through the checked glow queue, and turns the same way.
TEST_F(SpawnSearch, BotArrivesInARingTurningFromTheRightOverTheTop)
{
    const SpaceShip bot = BotAfterItsFirstFrame();
    ASSERT_TRUE(bot.IsAlive());
    ExpectRingTurnsFromTheRightOverTheTop(X(bot), Y(bot));
}

// A ship comes back at rest, whatever it was doing when it died: the bot
// publishes its stop in the frame it respawns.
TEST_F(SpawnSearch, RespawnedShipsStandStill)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    for (SpaceShip* ship : {&local, &bot}) {
        PlayerPool::PlayerData& record = Record(ship->GetPlayerIndex());
        record.netX = 20000.0f;
        record.netY = 20000.0f;
        record.netVx = 12.0f;
        record.netVy = -7.0f;
        ship->UpdateMe();
        Destroy(ship->GetPlayerIndex(), 1 - ship->GetPlayerIndex());
        ship->UpdateMe();
        ASSERT_FALSE(ship->IsAlive());
    }
    local.RespawnMe();
    for (int frame = 0; frame < 200 && !bot.IsAlive(); ++frame) {
        bot.UpdateMe();
    }
    ASSERT_TRUE(bot.IsAlive());
    for (const SpaceShip* ship : {&local, &bot}) {
        EXPECT_EQ(PoseOf(*ship).vx, 0.0f) << ship->GetPlayerIndex();
        EXPECT_EQ(PoseOf(*ship).vy, 0.0f) << ship->GetPlayerIndex();
    }
    EXPECT_EQ(Record(bot.GetPlayerIndex()).vx, 0.0f);
    EXPECT_EQ(Record(bot.GetPlayerIndex()).vy, 0.0f);
}

}  // namespace
