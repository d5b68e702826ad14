/*
 * Exercises the registry of ships, whose indices serve as names in hit records, kill lists and the
 * world's two player grids. Ships are appended, damaged, erased or cut, and the tests then check
 * that every stored index still names the right ship or has been dropped. Positions go into the
 * filling grid and can be queried only after a scroll, so the grid tests register first, scroll
 * next and query last. The grids belong to the shared World singleton, not to the pool, so
 * emptying or cutting the pool has to clear them too. A final test counts pilots on one thread
 * while another changes the registry.
 */
#include "registryfixture.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using registrytest::LOCAL_GUID;
using registrytest::RegistryTest;

class PlayerPoolTest : public RegistryTest {
protected:
    const World::PlayerGrid& Current() const { return Singleton<World>::Instance().playerBuckets; }
    const World::PlayerGrid& Next() const { return Singleton<World>::Instance().nextPlayerBuckets; }

    // Counts entries rather than distinct ships, so a ship registered twice counts twice. Zero
    // therefore proves that no bucket holds anything at all.
    static size_t Listed(const World::PlayerGrid& grid)
    {
        size_t count = 0;
        for (const auto& column : grid) {
            for (const auto& bucket : column) {
                count += bucket.size();
            }
        }
        return count;
    }

    std::vector<int> Near(float x, float y) const
    {
        std::vector<int> found;
        pool.GatherNearbyPlayers(x, y, found);
        return found;
    }
};

TEST_F(PlayerPoolTest, HumanCountTakesEveryPilotRecordButNoBot)
{
    EXPECT_EQ(pool.CountHumanPilots(), 0);

    EXPECT_EQ(AddShip("local", false), 0);
    AddShip("bot", true);
    const int remote = AddShip("remote", false, true);
    AddShip("another bot", true);

    // Erasing a pilot does not take him out of the count: the local pilot and the erased remote
    // still make 2.
    pool.ErasePlayer(remote);
    EXPECT_EQ(pool.CountHumanPilots(), 2);
}

TEST_F(PlayerPoolTest, NewRecordWaitsWithEverySentinelSet)
{
    // Set beforehand to show that adding a player withdraws a pending reset request.
    pool.resetRequested = true;
    const int index = pool.AddPlayer(128, 96, 4, "pilot", false, true, SHIP_SCOUT);
    const PlayerPool::PlayerData& record = Record(index);
    EXPECT_FALSE(pool.resetRequested);
    EXPECT_EQ(record.x, -100000.0f);
    EXPECT_EQ(record.y, -100000.0f);
    EXPECT_EQ(record.guid, -100000.0);
    EXPECT_EQ(record.width, 128);
    EXPECT_EQ(record.height, 96);
    EXPECT_EQ(record.team, 4);
    EXPECT_EQ(record.chassisType, SHIP_SCOUT);
    EXPECT_TRUE(record.isRemote);
    EXPECT_FALSE(record.isBot);
    // The pending network fields start at a value far outside the arena, so "nothing received" can
    // be told from a real report of zero. Hit points and engine number have their own markers
    // below, -100 and -1, for the same reason.
    for (float pending : {record.netX, record.netY, record.netHeading, record.netVx, record.netVy}) {
        EXPECT_EQ(pending, -100000.0f);
    }
    EXPECT_EQ(record.pendingEngineNumber, -1);
    EXPECT_EQ(record.netHitPoints, -100);
    EXPECT_EQ(record.connectionCountdown, 400);
    EXPECT_EQ(record.catchUpFrames, 0);
    EXPECT_EQ(record.kills, 0);
    EXPECT_EQ(record.deaths, 0);
    EXPECT_TRUE(record.shots.empty());
    EXPECT_TRUE(record.netKills.empty());
    EXPECT_EQ(pool.GetLastHit(index), -1);
}

TEST_F(PlayerPoolTest, FreeForAllTeamIsTheIndexAboutToBeGiven)
{
    // In this mode the next team equals the registry's size, so each pilot gets a team of his own:
    // with two entries present the answer is 2, which is also the index the third one receives.
    for (int expected = 0; expected < 4; ++expected) {
        EXPECT_EQ(pool.GetNextTeam(), expected);
        EXPECT_EQ(AddShip("pilot", expected > 0), expected);
        EXPECT_EQ(pool.GetTeam(expected), expected);
    }
}

struct TeamCase {
    int mode;
    std::vector<int> teams;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// case, so it has to stay in the same namespace as TeamCase.
void PrintTo(const TeamCase& c, std::ostream* out)
{
    *out << "mode " << c.mode << " with " << c.teams.size() << " entries";
}

class NextTeam : public RegistryTest, public ::testing::WithParamInterface<TeamCase> {};

TEST_P(NextTeam, BalancesTheModesTeams)
{
    // Teams are assigned directly here instead of through GetNextTeam, which allows uneven
    // line-ups that the balancing itself might not produce.
    for (const int team : GetParam().teams) {
        pool.AddPlayer(128, 128, team, "pilot", true, false, SHIP_FIGHTER);
    }
    Data().gameMode = GetParam().mode;
    EXPECT_EQ(pool.GetNextTeam(), GetParam().expected);
}

// Ties go to the lowest team: {0, 1} in two teams gives 0. With four teams, {0, 0, 1} leaves sizes
// 2, 1, 0, 0 and expects 1, the first team smaller than team 0, although 2 and 3 are empty. Free
// for all ignores the teams held and gives the entry count, 3. Mode 7 is neither of these and
// expects 7 back.
INSTANTIATE_TEST_SUITE_P(PlayerPool, NextTeam,
                         ::testing::Values(TeamCase{GM_FREE_FOR_ALL, {5, 5, 5}, 3}, TeamCase{GM_TWO_TEAMS, {}, 0},
                                           TeamCase{GM_TWO_TEAMS, {0, 1}, 0}, TeamCase{GM_TWO_TEAMS, {0, 0, 1}, 1},
                                           TeamCase{GM_TWO_TEAMS, {1, 1, 0}, 0}, TeamCase{GM_FOUR_TEAMS, {}, 0},
                                           TeamCase{GM_FOUR_TEAMS, {0, 1}, 2},
                                           TeamCase{GM_FOUR_TEAMS, {0, 0, 1, 1, 2, 2, 3}, 3},
                                           TeamCase{GM_FOUR_TEAMS, {0, 0, 1}, 1},
                                           TeamCase{GM_FOUR_TEAMS, {0, 1, 2, 3}, 0}, TeamCase{7, {0, 1}, 7}));

struct GuidCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    double asked;
    int expected;
};

void PrintTo(const GuidCase& c, std::ostream* out)
{
    *out << c.name;
}

class GuidLookup : public RegistryTest, public ::testing::WithParamInterface<GuidCase> {};

// Registry: 0 local, 1 a local bot (same GUID), 2 and 3 remote pilots, 4 a
// second entry carrying pilot 3's GUID.
TEST_P(GuidLookup, FindsTheFirstEntryStrictlyCloserThanHalf)
{
    AddShip("local", false);
    AddShip("bot", true);
    AddShip("remote", false, true, 0, 0, 500.0);
    AddShip("other", false, true, 0, 0, -2000.0);
    AddShip("other again", false, true, 0, 0, -2000.0);
    EXPECT_EQ(pool.GetPlayerByGUID(GetParam().asked), GetParam().expected);
}

// The match needs a distance strictly below 0.5: 500.4999 finds entry 2, while 500.5 is exactly
// half away and finds nothing. Duplicates resolve to the lowest index, so -2000 gives 3 and not 4.
// NaN fails every comparison and ends as -1.
INSTANTIATE_TEST_SUITE_P(PlayerPool, GuidLookup,
                         ::testing::Values(GuidCase{"OwnGuidIsTheLocalPlayer", LOCAL_GUID, 0},
                                           GuidCase{"NearOwnGuid", LOCAL_GUID + 0.49, 0},
                                           GuidCase{"RemotePilot", 500.0, 2}, GuidCase{"JustInsideHalf", 500.4999, 2},
                                           GuidCase{"ExactlyHalfApartIsNotFound", 500.5, -1},
                                           GuidCase{"FirstOfTwoEntries", -2000.0, 3}, GuidCase{"Unknown", 77.0, -1},
                                           GuidCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), -1}),
                         [](const ::testing::TestParamInfo<GuidCase>& info) { return std::string(info.param.name); });

// The pool's own GUID gives index 0 only when an entry 0 exists; otherwise callers would index
// into an empty list.
TEST_F(PlayerPoolTest, EmptyRegistryHasNoLocalPlayerToName)
{
    EXPECT_EQ(pool.GetPlayerByGUID(LOCAL_GUID), -1);
}

TEST_F(PlayerPoolTest, AddGuidAlwaysGivesEntryZeroTheLocalGuid)
{
    pool.AddPlayer(128, 128, 0, "local", false, false, SHIP_FIGHTER);
    const int remote = pool.AddPlayer(128, 128, 1, "remote", false, true, SHIP_FIGHTER);
    // Naming the remote's index also stamps entry 0, whose GUID would otherwise still be the
    // -100000 that a new record starts with.
    pool.AddGUID(remote, 99.0);
    EXPECT_EQ(Record(0).guid, LOCAL_GUID);
    EXPECT_EQ(Record(remote).guid, 99.0);
}

// A pilot registered again in his old place may stay silent as long as a new one.
TEST_F(PlayerPoolTest, RegisteringAgainAtAnIndexGivesAFullConnectionCountdown)
{
    AddShip("local", false);
    const int remote = AddShip("remote", false, true, 1000.0f, 1000.0f, 777.0);
    // One step from running out, so a countdown carried over from the old record would show up as
    // 1 instead of 400.
    Record(remote).connectionCountdown = 1;

    EXPECT_EQ(pool.AddPlayerAt(remote, 128.0f, 128.0f, remote, "again", false, true, SHIP_FIGHTER), remote);
    EXPECT_EQ(Record(remote).name, "again");
    EXPECT_EQ(Record(remote).connectionCountdown, 400);
}

TEST_F(PlayerPoolTest, ErasePlayerKeepsIndices)
{
    AddShip("local", false);
    const int leaving = AddShip("remote", false, true, 0, 0, 500.0);
    AddShip("bot", true);

    // Erasing only marks the record dead. It stays in place with its name and GUID, so higher
    // indices do not shift, the next free-for-all team is still 3, and the newcomer is appended at
    // 3 instead of filling the gap.
    pool.ErasePlayer(leaving);

    EXPECT_FALSE(Record(leaving).alive);
    EXPECT_EQ(Record(leaving).name, "remote");
    EXPECT_EQ(pool.GetPlayerByGUID(500.0), leaving);
    EXPECT_EQ(pool.GetNextTeam(), 3);
    EXPECT_EQ(AddShip("newcomer", false, true, 0, 0, 600.0), 3);
}

TEST_F(PlayerPoolTest, RemoveAllBotsKeepsOnlyTheLocalEntry)
{
    // On an empty registry there is no local entry to keep, and the call must leave it empty.
    pool.RemoveAllBots();
    EXPECT_TRUE(pool.GetPlayersPointer()->empty());

    AddShip("local", false);
    pool.RemoveAllBots();
    ASSERT_EQ(pool.GetPlayersPointer()->size(), 1u);

    AddShip("bot", true);
    AddShip("bot", true);
    pool.RemoveAllBots();
    ASSERT_EQ(pool.GetPlayersPointer()->size(), 1u);
    EXPECT_EQ(Record(0).name, "local");
    EXPECT_EQ(AddShip("bot after restart", true), 1);
}

TEST_F(PlayerPoolTest, ResetPoolEmptiesBothRegistries)
{
    AddShip("local", false);
    CapitalShipPool& capitals = Singleton<CapitalShipPool>::Instance();
    capitals.AddPlayer(4086, 8192, 0, 0, 9, "Hulk", true);

    pool.ResetPool();

    EXPECT_TRUE(pool.GetPlayersPointer()->empty());
    EXPECT_TRUE(capitals.GetPlayersPointer()->empty());
    // The new-pool mark set by the reset lasts until the next UpdateMe, which clears it.
    EXPECT_TRUE(pool.NewPool());
    pool.UpdateMe();
    EXPECT_FALSE(pool.NewPool());
    EXPECT_EQ(AddShip("local", false), 0);
}

TEST_F(PlayerPoolTest, ResetAllZeroesOnlyTheScoreboard)
{
    AddShip("local", false);
    Record(0).kills = 3;
    Record(0).deaths = 2;
    Record(0).bounty = 150;
    pool.ResetAll();
    EXPECT_EQ(Record(0).kills, 0);
    EXPECT_EQ(Record(0).deaths, 0);
    EXPECT_EQ(Record(0).bounty, 150);
}

TEST_F(PlayerPoolTest, StoreOldKeysCopiesTheFourMovementKeys)
{
    AddShip("remote", false, true);
    // Two keys are down and two up, so a copy that mixed up the fields would be noticed.
    Record(0).forwards = true;
    Record(0).turnRight = true;
    pool.StoreOldKeys(0);
    EXPECT_TRUE(Record(0).oldForwards);
    EXPECT_FALSE(Record(0).oldBackwards);
    EXPECT_FALSE(Record(0).oldTurnLeft);
    EXPECT_TRUE(Record(0).oldTurnRight);
}

TEST_F(PlayerPoolTest, UpdatePlayerPublishesAndRegistersForNextFrame)
{
    AddShip("local", false);
    pool.UpdatePlayer(0, 5000, 7000, true, 140, 45, 1.5f, -2.0f);
    EXPECT_EQ(Record(0).x, 5000);
    EXPECT_EQ(Record(0).y, 7000);
    EXPECT_EQ(Record(0).bounty, 140);
    EXPECT_EQ(Record(0).heading, 45);
    EXPECT_EQ(Record(0).vx, 1.5f);
    EXPECT_EQ(Record(0).vy, -2.0f);
    // UpdatePlayer writes the record at once but lists the ship only in the filling grid. Queries
    // read the other grid, so the ship is found only after ScrollBuckets.
    EXPECT_TRUE(Near(5000, 7000).empty()) << "projectiles see last frame's grid only";

    pool.ScrollBuckets();
    EXPECT_EQ(Near(5000, 7000), std::vector<int>{0});
    EXPECT_EQ(Listed(Next()), 0u);
}

TEST_F(PlayerPoolTest, PointOutsideTheGridIsNotRegistered)
{
    // The grid begins at -500, so x = -5000 has no bucket. The ship is left out instead of being
    // clamped into an edge bucket.
    AddShip("lost", false, false, -5000, 1000);
    pool.ScrollBuckets();
    EXPECT_EQ(Listed(Current()), 0u);
}

TEST_F(PlayerPoolTest, DoubleScrollEmptiesBothGrids)
{
    AddShip("local", false);
    AddShip("bot", true, false, 9000, 9000);
    pool.ScrollBuckets();
    ASSERT_EQ(Listed(Current()), 2u);

    // Nothing registers between the two scrolls, so the second one brings in an empty grid and
    // discards the old listings.
    pool.ScrollBuckets();
    EXPECT_EQ(Listed(Current()), 0u);
    EXPECT_EQ(Listed(Next()), 0u);
}

TEST_F(PlayerPoolTest, GridWalkCoversTheThreeByThreeBucketsAroundThePoint)
{
    float bucketWidth = 0;
    float bucketHeight = 0;
    Singleton<World>::Instance().GetBucketSize(bucketWidth, bucketHeight);
    const float x = 10000;
    const float y = 10000;
    const int index = AddShip("target", true, false, x, y);
    pool.ScrollBuckets();

    // One bucket across and one up is the diagonal neighbour, still inside the block. A shift of
    // 2.5 buckets lands at least two buckets away, wherever in its bucket the ship stands, and so
    // misses it.
    EXPECT_EQ(Near(x + bucketWidth, y - bucketHeight), std::vector<int>{index});
    EXPECT_TRUE(Near(x + 2.5f * bucketWidth, y).empty());
    EXPECT_TRUE(Near(x, y + 2.5f * bucketHeight).empty());
}

// The grid reaches 500 units beyond the arena on every side; a point in
// the second bucket from an edge still reads the buckets along that edge.
TEST_F(PlayerPoolTest, GridWalkReachesTheBucketsAlongTheGridsEdges)
{
    struct Case {
        float shipX;
        float shipY;
        float queryX;
        float queryY;
    };
    // Buckets are 41000 / 196 units: about -500 to -291 for the first, 40291 to 40500 for the last.
    const Case cases[] = {
        {-400.0f, -400.0f, -200.0f, -200.0f},
        {40400.0f, 40400.0f, 40200.0f, 40200.0f},
        {-400.0f, 40400.0f, -200.0f, 40200.0f},
        {40400.0f, -400.0f, 40200.0f, -200.0f},
    };
    // Here -400 falls in bucket 0 and -200 in bucket 1, while 40400 falls in bucket 195 and 40200
    // in 194. The reset empties the shared grids between cases, so no ship from an earlier corner
    // is found.
    for (const Case& c : cases) {
        pool.ResetPool();
        const int index = AddShip("edge", true, false, c.shipX, c.shipY);
        pool.ScrollBuckets();
        EXPECT_EQ(Near(c.queryX, c.queryY), std::vector<int>{index}) << c.shipX << ", " << c.shipY;
    }
}

TEST_F(PlayerPoolTest, RemovingBotsKeepsRemotePilotsAndTheIndicesThatNameThem)
{
    AddShip("local", false);
    AddShip("bot", true);
    AddShip("first remote", false, true, 1000, 1000, 500.0);
    AddShip("another bot", true);
    AddShip("second remote", false, true, 1000, 1000, 600.0);
    // The first argument is the victim and the fourth the attacker. Local was last hit by 4, the
    // first remote by bot 3, and the second remote by 2, who is then credited with the kill.
    pool.DamagePlayer(0, 1, 1, 4, false);
    pool.DamagePlayer(2, 1, 1, 3, false);
    pool.DamagePlayer(4, 1, 1, 2, false);
    pool.RegisterKill(4);

    // The result maps each old index to its new one, with -1 for a removed bot. Stored references
    // are rewritten the same way: local's attacker 4 becomes 2, the first remote's attacker was
    // bot 3 and becomes -1, and victim 4 in the first remote's kill list becomes 2.
    EXPECT_EQ(pool.RemoveAllBots(), (std::vector<int>{0, -1, 1, -1, 2}));

    ASSERT_EQ(pool.GetPlayersPointer()->size(), 3u);
    EXPECT_EQ(Record(1).name, "first remote");
    EXPECT_EQ(Record(2).name, "second remote");
    EXPECT_EQ(pool.GetPlayerByGUID(600.0), 2);
    EXPECT_EQ(pool.GetLastHit(0), 2);
    EXPECT_EQ(pool.GetLastHit(1), -1);
    EXPECT_EQ(pool.GetLastHit(2), 1);
    EXPECT_EQ(pool.GetKills(1), std::vector<int>{2});
    EXPECT_EQ(AddShip("joiner", false, true, 1000, 1000, 700.0), 3);
}

TEST_F(PlayerPoolTest, CutClearsBothGridsOfRemovedIndices)
{
    AddShip("local", false, false, 2000, 2000);
    for (int i = 0; i < 5; ++i) {
        AddShip("bot", true, false, 2000, 2000);
    }
    pool.ScrollBuckets();
    // Registering all six again after the scroll puts them in both grids, so the cut has to clear
    // each of them. Even the surviving local ship is dropped from the grids until it registers
    // again.
    for (int i = 0; i < 6; ++i) {
        pool.UpdatePlayer(i, 2000, 2000, true, 0, 0, 0, 0);
    }

    pool.RemoveAllBots();

    EXPECT_EQ(Listed(Current()), 0u);
    EXPECT_EQ(Listed(Next()), 0u);
    EXPECT_TRUE(Near(2000, 2000).empty());
}

TEST_F(PlayerPoolTest, EmptyingClearsBothGrids)
{
    AddShip("local", false);
    pool.ScrollBuckets();
    pool.UpdatePlayer(0, 1000, 1000, true, 0, 0, 0, 0);

    pool.ResetPool();

    EXPECT_EQ(Listed(Current()), 0u);
    EXPECT_EQ(Listed(Next()), 0u);
}

TEST_F(PlayerPoolTest, GridWalkSkipsIndicesTheRegistryNoLongerHolds)
{
    AddShip("local", false, false, 3000, 3000);
    pool.ScrollBuckets();
    int column = 0;
    int row = 0;
    World& world = Singleton<World>::Instance();
    world.FindClampedBucket(3000, 3000, column, row);
    // The registry holds one entry, so 7 lies far past the end, -1 before the start, and 1 is the
    // first invalid index, which a bound check off by one would let through.
    world.playerBuckets[column][row].push_back(7);
    world.playerBuckets[column][row].push_back(-1);
    world.playerBuckets[column][row].push_back(1);

    EXPECT_EQ(Near(3000, 3000), std::vector<int>{0});
}

TEST_F(PlayerPoolTest, LocalPlayersLastAttackerGoesWithTheCut)
{
    AddShip("local", false);
    const int bot = AddShip("bot", true);
    pool.DamagePlayer(0, 1, 1, bot, false);

    pool.RemoveAllBots();
    // The new bot takes index 1, the same one the removed attacker had. Had the last hit survived
    // the cut, the kill registered next would be credited to a bot that never fired; instead the
    // death counts and nobody scores.
    const int newBot = AddShip("new bot", true);
    pool.RegisterKill(0);

    EXPECT_EQ(pool.GetLastHit(0), -1);
    EXPECT_EQ(Record(newBot).kills, 0);
    EXPECT_EQ(Record(0).deaths, 1);
}

// The heartbeat counts human pilots while the game thread appends, cuts and
// empties the registry. Only human counts of a whole registry may come out.
TEST(PlayerPoolThreads, HumanCountRunsBesideAppendsCutsAndEmpties)
{
    // Adding and moving players writes to the shared world's grids, so these must be laid out
    // before the rounds begin.
    World& world = Singleton<World>::Instance();
    world.InitMe();
    world.CalculateBuckets(0.0f, 0.0f, registrytest::ARENA_SIZE, registrytest::ARENA_SIZE, World::GRID_COUNT);
    PlayerPool pool;
    std::atomic<bool> done{false};
    std::atomic<int> badCounts{0};
    std::atomic<int> counts{0};

    std::thread heartbeat([&] {
        while (!done) {
            const int humans = pool.CountHumanPilots();
            // A round holds at most the local pilot and the joiner, so 0 to 2 are the only valid
            // answers. A larger number would mean that some of the 20 bots were counted or that
            // the list was read halfway through a change.
            if (humans < 0 || humans > 2) {
                ++badCounts;
            }
            ++counts;
        }
    });

    for (int round = 0; round < 100; ++round) {
        pool.AddPlayer(128, 128, 0, "local", false, false, SHIP_FIGHTER);
        for (int bot = 0; bot < 20; ++bot) {
            const int index = pool.AddPlayer(128, 128, bot + 1, "bot", true, false, SHIP_BOMBER);
            pool.UpdatePlayer(index, 1000, 1000, true, 0, 0, 0, 0);
        }
        // Each round goes through the three kinds of change that can move or release the records
        // under the counting thread: appending, cutting out the bots, and emptying the whole pool.
        pool.RemoveAllBots();
        pool.AddPlayer(96, 96, 1, "joiner", false, true, SHIP_SCOUT);
        pool.ResetPool();
    }
    done = true;
    // The thread uses the pool and the counters by reference, so it must be joined before they are
    // checked and go out of scope.
    heartbeat.join();

    EXPECT_EQ(badCounts, 0);
    EXPECT_GT(counts, 0);
}

}  // namespace
