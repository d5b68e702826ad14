// The capital-ship registry: records, damage, and the kill and loss lines.
#include "world/capitalshippool.h"

#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "world/eventlog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class CapitalShipPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kill and loss lines are picked from these tables, so they must be filled before a
        // kill is registered.
        Singleton<GlobalGameData>::Instance().CreateKillMessages();
        // The feed is a singleton that keeps lines from earlier tests, while the pool is new for
        // each test. The check for exactly one line relies on this.
        Singleton<EventLog>::Instance().ClearLog();
        RandomSource::ClearScript();
    }

    void TearDown() override { RandomSource::ClearScript(); }

    static const EventLog& Feed() { return Singleton<EventLog>::Instance(); }

    CapitalShipPool pool;
};

TEST_F(CapitalShipPoolTest, EmptyRegistryOffersNoTarget)
{
    EXPECT_TRUE(pool.GetPlayersPointer()->empty());
}

TEST_F(CapitalShipPoolTest, ShipIsInvisibleUntilItsFirstUpdate)
{
    EXPECT_EQ(pool.AddPlayer(4086, 8192, 100, 200, 7, "Hulk", true), 0);
    EXPECT_EQ(pool.AddPlayer(4086, 8192, 300, 400, 8, "Bastion", true), 1);

    // A reference into the live list, so later updates show through it. It stays valid because no
    // ship is added after this point, which could move the records.
    const CapitalShipPool::PlayerData& record = (*pool.GetPlayersPointer())[1];
    EXPECT_EQ(record.x, 300);
    EXPECT_EQ(record.y, 400);
    EXPECT_EQ(record.width, 4086);
    EXPECT_EQ(record.height, 8192);
    EXPECT_EQ(record.heading, 0);
    EXPECT_EQ(record.name, "Bastion");
    EXPECT_FALSE(record.alive);
    EXPECT_EQ(pool.GetTeam(1), 8);
    // -1 means that nobody has hit the ship yet; 0 would be a real index.
    EXPECT_EQ(pool.GetKiller(1), -1);

    pool.UpdatePlayer(1, true, 30);
    EXPECT_TRUE(record.alive);
    EXPECT_EQ(record.heading, 30);
    // Erasing only marks the record as not alive. It stays in the list, so the other ships keep
    // their indices.
    pool.ErasePlayer(1);
    EXPECT_FALSE(record.alive);
}

TEST_F(CapitalShipPoolTest, HitsOfOneFrameAddUpAndAreHandedOutOnce)
{
    pool.AddPlayer(4086, 8192, 0, 0, 7, "Hulk", true);
    pool.DamagePlayer(0, 10, 4, 3, false);
    pool.DamagePlayer(0, 5, 1, 0, true);

    float energy = 0;
    float hull = 0;
    pool.GetDamage(0, energy, hull);
    EXPECT_EQ(energy, 15);
    EXPECT_EQ(hull, 5);
    // The last hit decides the killer: index 0 from the second call replaces index 3 from the
    // first.
    EXPECT_EQ(pool.GetKiller(0), 0);
    // Reading the damage also resets the totals, so a second read in the same frame cannot apply
    // the hits twice.
    pool.GetDamage(0, energy, hull);
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(hull, 0);
}

struct LineCase {
    const char* name;
    int draw;
    bool byCapitalShip;
    std::string line;
};

// Makes the test framework print the case name instead of raw bytes. It is found by argument
// lookup, so it must stay in the namespace of LineCase.
void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class CapitalLine : public CapitalShipPoolTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CapitalLine, DestructionPostsOneWhiteLine)
{
    pool.AddPlayer(4086, 8192, 0, 0, 7, "Hulk", true);
    pool.AddPlayer(4086, 8192, 0, 0, 8, "Bastion", true);
    // The hit must come before the kill is registered, since it records who gets the credit and
    // whether that index means a capital ship. Index 4 does not exist in this pool, so that case
    // must give the loss line and credit no ship here.
    pool.DamagePlayer(1, 1, 1, GetParam().byCapitalShip ? 0 : 4, GetParam().byCapitalShip);
    RandomSource::Script({GetParam().draw});

    pool.RegisterKill(1);

    ASSERT_EQ(Feed().GetLines().size(), 1u);
    EXPECT_EQ(Feed().GetLines()[0], GetParam().line);
    EXPECT_EQ(Feed().GetColours()[0].red, 1.0f);
    EXPECT_EQ(Feed().GetColours()[0].green, 1.0f);
    EXPECT_EQ(Feed().GetColours()[0].blue, 1.0f);
    // Collecting kills empties the list, so this call must come first and the result can be read
    // only once.
    EXPECT_EQ(pool.GetKills(0).size(), GetParam().byCapitalShip ? 1u : 0u);
    EXPECT_TRUE(pool.GetKills(0).empty()) << "a second collection finds nothing";
    EXPECT_TRUE(pool.GetKills(1).empty());
}

// Each kind of line is tried at both ends of the draw range. RANDOM_MAX scaled by the number of
// pairs would point one past the last pair, so it must fold back onto it.
INSTANTIATE_TEST_SUITE_P(CapitalShipPool, CapitalLine,
                         ::testing::Values(LineCase{"KillFirstPair", 0, true, "Hulk destroyed Bastion!"},
                                           LineCase{"KillTopDrawFoldsIntoLastPair", RandomSource::RANDOM_MAX, true,
                                                    "Hulk took out Bastion!"},
                                           LineCase{"LossFirstPair", 0, false, "The Bastion has fallen!"},
                                           LineCase{"LossTopDrawFoldsIntoLastPair", RandomSource::RANDOM_MAX, false,
                                                    "The Bastion is down for the count!"}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(CapitalShipPoolTest, ResetPoolEmptiesTheLiveList)
{
    // The pointer is taken before any ship exists and must stay usable through adding and
    // resetting, so holders need not fetch it again. Indices restart at 0 after a reset.
    const std::vector<CapitalShipPool::PlayerData>* list = pool.GetPlayersPointer();
    pool.AddPlayer(4086, 8192, 0, 0, 7, "Hulk", true);
    EXPECT_EQ(list->size(), 1u);
    pool.ResetPool();
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(pool.AddPlayer(4086, 8192, 0, 0, 7, "Hulk", true), 0);
}

}  // namespace
