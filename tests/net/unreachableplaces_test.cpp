// A modified client that fires from where its ship is not, or reports its
// ship where it could not be, against a real host on loopback: the host
// neither applies nor relays it, and believes the ship again as soon as it
// could have flown there. Alice flies a fighter: 131.2 units a frame at most,
// launched at 10,000, 10,000.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <vector>

namespace onlinematch {
namespace {

class UnreachablePlaces : public AliceAndBobOnline {
protected:
    void Report(float x, float y, int hitPoints)
    {
        SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, x, y, 0.0f, 0.0f, 0.0f, 0, hitPoints}, true);
    }

    static NetworkPool::FireBulletsPacket GunShotFrom(float x, float y)
    {
        return onlinematch::GunShotFrom(GUID_A, x, y);
    }

    void Launch(NetworkHandler& client, double guid, float x, float y)
    {
        SendFrom(client, NetworkPool::PlayerRespawnPacket{{}, guid, x, y, 0.0f});
    }

    PlayerPool::PlayerData& Alice()
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A))];
    }
};

TEST_F(UnreachablePlaces, FireFromAcrossTheMapIsNeitherReplayedNorRelayed)
{
    Launch(*alice, GUID_A, 10000.0f, 10000.0f);
    Report(10000.0f, 10000.0f, 41);
    SendMarker();
    ASSERT_EQ(Alice().netHitPoints, 41);
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN}));

    SendFrom(*alice, GunShotFrom(30000.0f, 30000.0f));
    SendFrom(*alice, GunShotFrom(10000.0f, 10250.0f));
    SendMarker();
    ASSERT_EQ(Alice().shots.size(), 1u) << "the shot from beside the ship alone";
    EXPECT_EQ(Alice().shots[0].y, 10250.0f);
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_FIRE_BULLETS}));
    // It waits ten seconds for a respawn that might place it, then is dropped.
    EXPECT_TRUE(Pump([this] { return layer.Places().fireDropped == 1u; }, 15000));
    SendMarker();
    EXPECT_EQ(Alice().shots.size(), 1u);
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
}

// 20,000 units take a fighter 4,573 ms at the least; the report is believed
// once that has passed, never before.
TEST_F(UnreachablePlaces, JumpIsNotBelievedUntilTheShipCouldHaveFlownThere)
{
    Launch(*alice, GUID_A, 10000.0f, 10000.0f);
    Report(10000.0f, 10000.0f, 41);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN}));

    const uint32_t jumped = platform::MillisecondClock();
    Report(30000.0f, 10000.0f, 42);
    NetworkPool::PlayerControlPacket control{{}, GUID_A, true};
    control.x = 30000.0f;
    control.y = 10000.0f;
    SendFrom(*alice, control);
    SendMarker();
    const uint32_t judged = platform::MillisecondClock();
    if (judged - jumped < 4000) {
        EXPECT_EQ(Alice().netHitPoints, 41) << "the ship stays at its last believable place";
        EXPECT_EQ(Alice().netX, 10000.0f);
        EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    }

    while (platform::MillisecondClock() - jumped < 4900) {
        PumpQuietly();
    }
    EXPECT_TRUE(Pump([this] { return layer.Places().reportsDropped == 2u; }, 15000))
        << "held ten seconds for a respawn, then dropped";
    EXPECT_EQ(Alice().netHitPoints, 41);
    Report(30000.0f, 10000.0f, 43);
    SendMarker();
    EXPECT_EQ(Alice().netHitPoints, 43);
    EXPECT_EQ(Alice().netX, 30000.0f);
}

// A fighter flies 131.2 units a frame at most, on the fastest engine.
TEST_F(UnreachablePlaces, ReportOfAShipFasterThanItsHullIsNotBelieved)
{
    Launch(*alice, GUID_A, 10000.0f, 10000.0f);
    SendMarker();
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 10000.0f, 10000.0f, 0.0f, 130.0f, 0.0f, 0, 41}, true);
    SendMarker();
    ASSERT_EQ(Alice().netHitPoints, 41);
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 10000.0f, 10000.0f, 0.0f, 0.0f, -400.0f, 0, 42},
             true);
    SendMarker();
    EXPECT_EQ(Alice().netHitPoints, 41);
    EXPECT_EQ(Alice().netVx, 130.0f);
    EXPECT_EQ(layer.Places().reportsDropped, 1u);
}

// Each pilot is held to his own hull: a scout flies 174.9 units a frame at
// most, faster than a fighter can.
TEST_F(UnreachablePlaces, EachPilotIsHeldToHisOwnHullsTopSpeed)
{
    NetworkHandler& carol = NewClient();
    NetworkPool::CreatePlayerPacket scout = Creation(GUID_C, "Carol");
    scout.chassisType = SHIP_SCOUT;
    SendFrom(carol, scout);
    ASSERT_TRUE(Pump([] { return Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C) > 0; }));
    Launch(carol, GUID_C, 20000.0f, 20000.0f);
    Launch(*alice, GUID_A, 10000.0f, 10000.0f);
    SendFrom(carol, NetworkPool::PlayerRawDataPacket{{}, GUID_C, 20000.0f, 20000.0f, 0.0f, 170.0f, 0.0f, 0, 51}, true);
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 10000.0f, 10000.0f, 0.0f, 170.0f, 0.0f, 0, 41}, true);
    SendMarker();
    ASSERT_TRUE(Pump([] {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C))].netHitPoints ==
               51;
    }));
    EXPECT_NE(Alice().netHitPoints, 41);
    EXPECT_EQ(layer.Places().reportsDropped, 1u);
}

// A respawn after a death puts the ship at a spawn point anywhere in the
// arena; it flies on from there.
TEST_F(UnreachablePlaces, RespawnMovesTheShipAnywhere)
{
    Launch(*alice, GUID_A, 10000.0f, 10000.0f);
    Report(10000.0f, 10000.0f, 41);
    SendMarker();
    HostHits(GUID_A, GUID_B);
    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 0});
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 36000.0f, 4000.0f, 90.0f});
    Report(36000.0f, 4000.0f, 44);
    SendFrom(*alice, GunShotFrom(36100.0f, 4000.0f));
    SendMarker();
    EXPECT_EQ(Alice().netHitPoints, 44);
    ASSERT_EQ(Alice().shots.size(), 1u);
    // The believed message keeps its slot: gun row 0 fired at 15 degrees.
    EXPECT_EQ(Alice().shots[0].weaponNumber, 0);
    EXPECT_EQ(Alice().shots[0].angle, 15.0f);
    EXPECT_EQ(layer.Places().reportsDropped + layer.Places().fireDropped, 0u);
}

}  // namespace
}  // namespace onlinematch
