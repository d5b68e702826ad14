#include "world/playerpool.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerPool, HumanCountTakesEveryPilotRecordButNoBot)
{
    PlayerPool pool;
    EXPECT_EQ(pool.CountHumanPilots(), 0);

    EXPECT_EQ(pool.AddPlayer(128, 128, 0, "local", false, false, 0), 0);
    pool.AddPlayer(196, 196, 1, "bot", true, false, 1);
    const int remote = pool.AddPlayer(96, 96, 2, "remote", false, true, 2);
    pool.AddPlayer(128, 128, 3, "another bot", true, false, 0);

    // A pilot who left keeps a record that only stops being alive.
    (*pool.GetPlayersPointer())[remote].alive = false;
    EXPECT_EQ(pool.CountHumanPilots(), 2);
}

TEST(PlayerPool, NewRecordWaitsAtNoPosition)
{
    PlayerPool pool;
    const int index = pool.AddPlayer(128, 96, 4, "pilot", false, true, 2);
    const PlayerPool::PlayerData& record = (*pool.GetPlayersPointer())[index];
    EXPECT_EQ(record.x, POSITION_NONE);
    EXPECT_EQ(record.y, POSITION_NONE);
    EXPECT_EQ(record.guid, POSITION_NONE);
    EXPECT_EQ(record.width, 128);
    EXPECT_EQ(record.height, 96);
    EXPECT_EQ(record.team, 4);
    EXPECT_EQ(record.chassisType, 2);
    EXPECT_TRUE(record.isRemote);
    EXPECT_FALSE(record.isBot);
}

}  // namespace
