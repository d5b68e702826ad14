// The two player grids across frames: each turn leaves them exactly as
// exchanging every bucket and then emptying the filling grid would, and the
// question "is a player listed around here" agrees with the grid itself.
#include "matchfixture.h"

#include "engine/randomsource.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int GRID = 196;
constexpr float ARENA = 40000.0f;
// The grid reaches 500 units beyond the arena on every side.
constexpr float REACH = 500.0f;

using Grid = World::PlayerGrid;

Grid EmptyGrid()
{
    return Grid(GRID, std::vector<std::vector<int>>(GRID));
}

// The turn written out bucket by bucket: every bucket's lists are exchanged
// and the filling grid's bucket is emptied.
void TurnEveryBucket(Grid& current, Grid& next)
{
    for (int column = 0; column < GRID; ++column) {
        for (int row = 0; row < GRID; ++row) {
            current[column][row].swap(next[column][row]);
            next[column][row].clear();
        }
    }
}

// Whether a bucket of the 3 x 3 block around (column, row) lists anyone.
bool ListedAround(const Grid& grid, int column, int row)
{
    for (int c = std::max(column - 1, 0); c <= std::min(column + 1, GRID - 1); ++c) {
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, GRID - 1); ++r) {
            if (!grid[c][r].empty()) {
                return true;
            }
        }
    }
    return false;
}

// Counts the buckets where the world's answer differs from the grid's contents.
int WrongNeighbourhoods(const World& world)
{
    int wrong = 0;
    for (int column = 0; column < GRID; ++column) {
        for (int row = 0; row < GRID; ++row) {
            wrong += world.PlayersListedAround(column, row) != ListedAround(world.playerBuckets, column, row) ? 1 : 0;
        }
    }
    return wrong;
}

class PlayerGrids : public ::testing::Test {
protected:
    void SetUp() override { Lay(); }

    void Lay()
    {
        world.CalculateBuckets(0.0f, 0.0f, ARENA, ARENA, GRID);
        current = EmptyGrid();
        next = EmptyGrid();
    }

    // Registers with the world and with the written-out model alike.
    void Register(float x, float y, int index)
    {
        world.AddPlayerToBucket(x, y, index);
        const float width = (ARENA + 2 * REACH) / GRID;
        // Truncated toward zero: less than a bucket before the edge is still bucket 0.
        const int column = static_cast<int>((x + REACH) / width);
        const int row = static_cast<int>((y + REACH) / width);
        if (column >= 0 && row >= 0 && column < GRID && row < GRID) {
            next[column][row].push_back(index);
        }
    }

    void Turn()
    {
        world.ScrollPlayerBuckets();
        TurnEveryBucket(current, next);
    }

    void ExpectSameGrids(const std::string& when)
    {
        EXPECT_TRUE(world.playerBuckets == current) << when;
        EXPECT_TRUE(world.nextPlayerBuckets == next) << when;
        EXPECT_EQ(WrongNeighbourhoods(world), 0) << when;
    }

    World world;
    Grid current;
    Grid next;
};

TEST_F(PlayerGrids, EveryTurnLeavesBothGridsAsTheWholeExchangeWould)
{
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> anywhere(-REACH - 3000.0f, ARENA + REACH + 3000.0f);
    std::uniform_real_distribution<float> nearby(-300.0f, 300.0f);
    std::uniform_int_distribution<int> count(0, 50);
    for (int frame = 0; frame < 60; ++frame) {
        const std::string when = "frame " + std::to_string(frame);
        // Some frames register nobody, so a grid empties in two turns.
        const int ships = frame % 7 == 3 ? 0 : count(random);
        const float herdX = anywhere(random);
        const float herdY = anywhere(random);
        for (int index = 0; index < ships; ++index) {
            // Half the ships crowd a few buckets, and some lie off the grid.
            const bool herded = index % 2 == 0;
            Register(herded ? herdX + nearby(random) : anywhere(random), herded ? herdY + nearby(random) : anywhere(random),
                     index);
        }
        // The grid's corners and edges.
        if (frame % 5 == 0) {
            Register(-REACH, -REACH, 90);
            Register(ARENA + REACH - 1.0f, ARENA + REACH - 1.0f, 91);
            Register(-REACH, ARENA / 2, 92);
        }
        ASSERT_TRUE(world.nextPlayerBuckets == next) << when;
        Turn();
        ExpectSameGrids(when);
    }
}

TEST_F(PlayerGrids, AfterClearingOrRelayingTheTurnsStartAfresh)
{
    Register(10000.0f, 10000.0f, 1);
    Turn();
    Register(20000.0f, 20000.0f, 2);

    world.ClearPlayerBuckets();
    current = EmptyGrid();
    next = EmptyGrid();
    ExpectSameGrids("cleared");
    Register(30000.0f, 5000.0f, 3);
    Turn();
    ExpectSameGrids("turn after clearing");
    Turn();
    ExpectSameGrids("second turn after clearing");

    Register(10000.0f, 10000.0f, 4);
    Turn();
    Register(12000.0f, 10000.0f, 5);
    Lay();
    ExpectSameGrids("relaid");
    Register(500.0f, 500.0f, 6);
    Turn();
    ExpectSameGrids("turn after relaying");
}

TEST_F(PlayerGrids, NoPlayerIsListedAroundAnEmptyGridAndOffTheGridTheAnswerIsYes)
{
    EXPECT_EQ(WrongNeighbourhoods(world), 0);
    EXPECT_FALSE(world.PlayersListedAround(0, 0));
    // Off the grid nothing is known, so the projectile looks for itself.
    EXPECT_TRUE(world.PlayersListedAround(-1, 0));
    EXPECT_TRUE(world.PlayersListedAround(0, GRID));
}

TEST_F(PlayerGrids, AShipIsListedAroundTheNineBucketsOfItsBlockOnly)
{
    // Bucket (100, 100): (100 + 0.5) buckets of 41000/196 units from -500.
    const float width = (ARENA + 2 * REACH) / GRID;
    Register(-REACH + 100.5f * width, -REACH + 100.5f * width, 7);
    EXPECT_FALSE(world.PlayersListedAround(100, 100)) << "only after the turn";
    Turn();
    for (int column = 97; column <= 103; ++column) {
        for (int row = 97; row <= 103; ++row) {
            const bool inBlock = column >= 99 && column <= 101 && row >= 99 && row <= 101;
            EXPECT_EQ(world.PlayersListedAround(column, row), inBlock) << column << ", " << row;
        }
    }
    Turn();
    EXPECT_FALSE(world.PlayersListedAround(100, 100)) << "gone with the next turn";
}

}  // namespace

namespace matchtest {
namespace {

constexpr int GRID_CHECK_FRAMES = 300;

// The match's own frames: the grid the projectiles read is always the one
// the previous frame filled, and the filling grid holds this frame's ships.
TEST_F(MatchTest, EachFrameReadsTheGridThePreviousFrameFilled)
{
    StartMatch();
    Launch();
    const World& world = Singleton<World>::Instance();
    World::PlayerGrid filled = world.nextPlayerBuckets;
    for (int frame = 0; frame < GRID_CHECK_FRAMES; ++frame) {
        const bool inRespawnMenu = Data().gameState == GS_RESPAWN_SCREEN;
        game.UpdateMe();
        if (inRespawnMenu) {
            Launch();
        }
        ASSERT_TRUE(world.playerBuckets == filled) << "frame " << frame;
        filled = world.nextPlayerBuckets;

        // Every ship registers once a frame, alive or not, where its record
        // now stands (a launch registers the local ship once more).
        if (!inRespawnMenu) {
            size_t listed = 0;
            for (const auto& column : world.nextPlayerBuckets) {
                for (const auto& bucket : column) {
                    listed += bucket.size();
                }
            }
            size_t onGrid = 0;
            for (size_t index = 0; index < Records().size(); ++index) {
                int column = 0;
                int row = 0;
                world.FindBucket(Records()[index].x, Records()[index].y, column, row);
                if (column < 0 || row < 0 || column >= GRID || row >= GRID) {
                    continue;
                }
                ++onGrid;
                const std::vector<int>& bucket = world.nextPlayerBuckets[column][row];
                ASSERT_EQ(std::count(bucket.begin(), bucket.end(), static_cast<int>(index)), 1)
                    << "ship " << index << " in frame " << frame;
            }
            ASSERT_EQ(listed, onGrid) << "frame " << frame;
        }
        if (frame % 50 == 0) {
            EXPECT_EQ(WrongNeighbourhoods(world), 0) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace matchtest
