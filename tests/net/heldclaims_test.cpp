// Where a client says its pilot's ship is, judged by a real host on loopback
// at the claim's send time and in the life the claim belongs to. A claim of
// a life whose respawn is still on its way waits for it (333 of a pilot's
// at most), then flies; the last fire of a life that has just ended still
// flies from where that life was; a claim stamped seconds old is held to
// where the pilot was then, not to where seconds of flight from his last
// place could take him; and a mark off the map stands for both coordinates.
// Alice flies a fighter: 131.2 units a frame at most, 4,373 a second.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace onlinematch {
namespace {

// The places that mark a ship off the map: not yet placed, parked, dead.
constexpr float NONE = -100000.0f;
constexpr float PARKED = -10000.0f;
constexpr float DEAD = -8000.0f;

class HeldClaims : public AliceAndBobOnline {
protected:
    void ReportAt(float x, float y, int hitPoints, uint32_t ageMs = 0)
    {
        SendStampedAgo(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, x, y, 0.0f, 0.0f, 0.0f, 0, hitPoints},
                       ageMs, true);
    }

    void FireFrom(float x, float y, uint32_t ageMs = 0) { SendStampedAgo(*alice, GunShotFrom(GUID_A, x, y), ageMs); }

    void ControlAt(float x, float y)
    {
        NetworkPool::PlayerControlPacket control{{}, GUID_A};
        control.forwards = true;
        control.x = x;
        control.y = y;
        SendStampedAgo(*alice, control, 0);
    }

    void RespawnAt(float x, float y) { SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, x, y, 0.0f}); }
    // Bob's hit ends her life.
    void Die()
    {
        HostHits(GUID_A, GUID_B);
        SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 0});
    }

    // A life at (10,000, 10,000) that has ended, every message of it dealt with.
    void LiveAndDieAt10000()
    {
        RespawnAt(10000.0f, 10000.0f);
        ReportAt(10000.0f, 10000.0f, 41);
        Die();
        SendMarker();
    }

    // Alice reports from one place every 300 ms for a while, as her ship does.
    void ReportFor(uint32_t ms, float x, float y)
    {
        const uint32_t start = platform::MillisecondClock();
        for (uint32_t due = 0; due < ms; due += 300) {
            Pump([&] { return platform::MillisecondClock() - start >= due; }, 1000);
            ReportAt(x, y, 41);
        }
    }

    PlayerPool::PlayerData& Alice()
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A))];
    }

    // The shots the host replays for Alice from (x, y); a slot the budget
    // cut stays in its message unfired.
    std::vector<PlayerPool::PlayerShot> ShotsFrom(float x, float y)
    {
        std::vector<PlayerPool::PlayerShot> shots;
        for (const PlayerPool::PlayerShot& shot : Alice().shots) {
            if (shot.x == x && shot.y == y && shot.weaponNumber != -1) {
                shots.push_back(shot);
            }
        }
        return shots;
    }

    uint64_t Dropped() const
    {
        const NetworkProcessingLayer::PlaceTally tally = layer.Places();
        return tally.reportsDropped + tally.fireDropped;
    }
};

// Her new life's first report and fire come before its respawn, as when the
// respawn was lost once on its way. They wait, neither applied nor relayed,
// and fly once the respawn has come, 600 ms older: 20 frames to catch up.
TEST_F(HeldClaims, NewLifesClaimsThatComeBeforeItsRespawnWaitForIt)
{
    LiveAndDieAt10000();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));

    const uint32_t sent = platform::MillisecondClock();
    ReportAt(30000.0f, 30000.0f, 44);
    FireFrom(30000.0f, 30000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_NE(Alice().netHitPoints, 44);
    EXPECT_TRUE(ShotsFrom(30000.0f, 30000.0f).empty());
    EXPECT_EQ(Dropped(), 0u);

    ASSERT_TRUE(Pump([sent] { return platform::MillisecondClock() - sent >= 600; }));
    RespawnAt(30000.0f, 30000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN, MSG_FIRE_BULLETS}));
    EXPECT_EQ(Alice().netHitPoints, 44);
    EXPECT_GE(Alice().catchUpFrames, 20);
    const std::vector<PlayerPool::PlayerShot> shots = ShotsFrom(30000.0f, 30000.0f);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_GE(shots[0].catchUpFrames, 20);
    EXPECT_EQ(Dropped(), 0u);
}

// Her new life's fire and key changes come ahead of its respawn, more of
// them than the host takes from a pilot (100 of each kind at once, then one
// every 25 ms) and than it holds for one: twice over two seconds, 500 fire
// messages and 200 key changes each time. 333 wait, the rest that the pace
// let through are dropped, and every held shot flies once the respawn has
// come, a second after the last.
TEST_F(HeldClaims, APilotHoldsUpTo333ClaimsAndTheyFlyAfterALateRespawn)
{
    LiveAndDieAt10000();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));

    const auto send = [this] {
        for (int message = 0; message < 500; ++message) {
            FireFrom(30000.0f, 30000.0f);
        }
        for (int message = 0; message < 200; ++message) {
            ControlAt(30000.0f, 30000.0f);
        }
    };
    send();
    const uint32_t firstSent = platform::MillisecondClock();
    ASSERT_TRUE(Pump([firstSent] { return platform::MillisecondClock() - firstSent >= 2000; }, 5000));
    send();
    SendMarker();
    const uint32_t lastSent = platform::MillisecondClock();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    const MessagePace& paces = Singleton<NetworkPool>::Instance().Paces();
    const uint64_t passedFire = 1000 - paces.Dropped(MSG_FIRE_BULLETS);
    const uint64_t passedControls = 400 - paces.Dropped(MSG_PLAYER_CONTROL);
    ASSERT_GT(passedFire + passedControls, 333u) << "the pace let too few through to fill the hold";
    EXPECT_EQ(layer.Places().peakHeld, 333u);
    EXPECT_EQ(Dropped(), passedFire + passedControls - 333u);

    ASSERT_TRUE(Pump([lastSent] { return platform::MillisecondClock() - lastSent >= 1000; }, 5000));
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{})) << "still waiting for the respawn";
    const uint64_t fireDropped = layer.Places().fireDropped;
    RespawnAt(30000.0f, 30000.0f);
    SendMarker();
    const std::vector<int> reached = ReachedBob();
    EXPECT_EQ(std::count(reached.begin(), reached.end(), MSG_PLAYER_RESPAWN), 1);
    EXPECT_EQ(static_cast<uint64_t>(std::count(reached.begin(), reached.end(), MSG_FIRE_BULLETS)),
              passedFire - fireDropped);
    EXPECT_EQ(layer.Places().fireDropped, fireDropped);
}

// She leaves while her new life's report and fire wait for its respawn:
// they go with her, counted.
TEST_F(HeldClaims, ClaimsStillWaitingWhenThePilotLeavesAreCounted)
{
    LiveAndDieAt10000();
    ReportAt(30000.0f, 30000.0f, 44);
    FireFrom(30000.0f, 30000.0f);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));
    ASSERT_EQ(layer.Places().heldAtLeaving, 0u);

    SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    EXPECT_TRUE(Pump([this] { return layer.Places().heldAtLeaving == 2; }));
    EXPECT_EQ(Dropped(), 0u);
}

// A report that waited for its respawn, released after a newer one came
// with the respawn, would put her ship and hit points back: it is passed
// over, on the host and for Bob.
TEST_F(HeldClaims, HeldReportOlderThanOneTakenSinceIsPassedOver)
{
    LiveAndDieAt10000();
    ReachedBob();

    const uint32_t sent = platform::MillisecondClock();
    ReportAt(30000.0f, 30000.0f, 44);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{}));
    ASSERT_TRUE(Pump([sent] { return platform::MillisecondClock() - sent >= 600; }));
    RespawnAt(30000.0f, 30000.0f);
    ReportAt(30100.0f, 30000.0f, 45);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN}));
    EXPECT_EQ(Alice().netHitPoints, 45);
    EXPECT_EQ(layer.Places().passedOver, 1u);
    EXPECT_EQ(Dropped(), 0u);
}

// Alice fires, dies and respawns across the arena, 53,740 units off: 12.3 s
// of flight, more than a life's start allows. The shot of the life that
// ended comes with its death and the respawn, or after them, stamped before
// the death: it flies from where she was.
TEST_F(HeldClaims, OldLifesLastFireFliesAfterItsDeathAndRespawn)
{
    const struct {
        const char* what;
        bool afterThem;
    } cases[] = {
        {"in the frame of the death and respawn", false},
        {"after them", true},
    };
    float from = 1000.0f;
    float to = 39000.0f;
    RespawnAt(from, from);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ReportAt(from, from, 41);
        SendMarker();
        ReachedBob();

        const uint32_t beforeTheDeath = platform::MillisecondClock();
        std::vector<int> expected = {MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED, MSG_FIRE_BULLETS};
        if (row.afterThem) {
            Die();
            RespawnAt(to, to);
            SendMarker();
            ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));
            FireFrom(from, from, platform::MillisecondClock() - beforeTheDeath + 20);
            expected = {MSG_FIRE_BULLETS};
        } else {
            FireFrom(from, from);
            Die();
            RespawnAt(to, to);
            // The host runs no frame until all three are there.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        SendMarker();
        EXPECT_EQ(ReachedBob(), expected);
        EXPECT_EQ(ShotsFrom(from, from).size(), 1u);
        EXPECT_EQ(Dropped(), 0u);
        std::swap(from, to);
    }
}

// Alice stays at 10,000 and reports every 300 ms; Bob's ship is 12,000 units
// east, which three seconds of her flight (13,120 units) would cover. A
// claim stamped three seconds old is held to where she was then.
TEST_F(HeldClaims, ClaimStampedSecondsOldIsHeldToWhereThePilotWasThen)
{
    SendFrom(*bob, NetworkPool::PlayerRawDataPacket{{}, GUID_B, 22000.0f, 10000.0f, 0.0f, 0.0f, 0.0f, 0, 51}, true);
    RespawnAt(10000.0f, 10000.0f);
    ReportFor(3600, 10000.0f, 10000.0f);
    SendMarker();
    ReachedBob();

    const struct {
        const char* what;
        bool fire;
        float x;
        int hitPoints;
        bool believed;
    } cases[] = {
        {"fire from beside Bob", true, 21900.0f, 0, false},
        {"a report from beside Bob", false, 21900.0f, 42, false},
        {"fire from where she was", true, 10000.0f, 0, true},
        {"a report from where she was", false, 10000.0f, 43, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const uint64_t passedOver = layer.Places().passedOver;
        if (row.fire) {
            FireFrom(row.x, 10000.0f, 3000);
        } else {
            ReportAt(row.x, 10000.0f, row.hitPoints, 3000);
        }
        SendMarker();
        const int kind = row.fire ? MSG_FIRE_BULLETS : MSG_PLAYER_RAW_DATA;
        if (row.fire) {
            EXPECT_EQ(ReachedBob(), row.believed ? std::vector<int>{kind} : std::vector<int>{});
            const std::vector<PlayerPool::PlayerShot> shots = ShotsFrom(row.x, 10000.0f);
            ASSERT_EQ(shots.size(), row.believed ? 1u : 0u);
            if (row.believed) {
                EXPECT_GE(shots[0].catchUpFrames, 100) << "three seconds to catch up";
            }
        } else {
            // A believed report older than her last is passed over: it
            // would put her ship back three seconds.
            EXPECT_EQ(ReachedBob(), std::vector<int>{});
            EXPECT_NE(Alice().netHitPoints, row.hitPoints);
            EXPECT_EQ(layer.Places().passedOver, passedOver + (row.believed ? 1u : 0u));
        }
    }
}

// The first report of a life holds the claims sent before it, however far
// the long allowance of the life's start would let them lie: these are
// stamped three seconds old, sent before her respawn even arrived. She was
// taken into the match long enough before for her life to reach that far.
TEST_F(HeldClaims, ClaimSentBeforeALifesFirstReportIsHeldToIt)
{
    const uint32_t takenIn = platform::MillisecondClock();
    while (platform::MillisecondClock() - takenIn < 4000) {
        PumpQuietly();
    }
    RespawnAt(10000.0f, 10000.0f);
    ReportFor(2100, 10000.0f, 10000.0f);
    SendMarker();
    ReachedBob();

    FireFrom(21900.0f, 10000.0f, 3000);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_TRUE(ShotsFrom(21900.0f, 10000.0f).empty());

    FireFrom(10000.0f, 10000.0f, 3000);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_FIRE_BULLETS}));
    EXPECT_EQ(ShotsFrom(10000.0f, 10000.0f).size(), 1u);
}

// A report may put the ship on a mark off the map, in both coordinates,
// except the dead one (only a death message ends a life); a message with a mark
// in one alone is dropped, and fire never comes from a mark.
TEST_F(HeldClaims, MarkOffTheMapStandsForBothCoordinates)
{
    RespawnAt(10000.0f, 10000.0f);
    ReportAt(10000.0f, 10000.0f, 40);
    SendMarker();
    ReachedBob();

    const struct {
        const char* what;
        bool fire;
        float x;
        float y;
        bool taken;
    } cases[] = {
        {"a report not yet placed", false, NONE, NONE, true},
        {"a report parked", false, PARKED, PARKED, true},
        {"a report dead, which only a death message may say", false, DEAD, DEAD, false},
        {"a report not placed in x alone", false, NONE, 10000.0f, false},
        {"a report not placed in y alone", false, 10000.0f, NONE, false},
        {"a report parked and dead", false, PARKED, DEAD, false},
        {"fire not yet placed", true, NONE, NONE, false},
        {"fire parked", true, PARKED, PARKED, false},
        {"fire dead", true, DEAD, DEAD, false},
        {"fire from her ship", true, 10000.0f, 10000.0f, true},
    };
    int hitPoints = 40;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ++hitPoints;
        if (row.fire) {
            FireFrom(row.x, row.y);
        } else {
            ReportAt(row.x, row.y, hitPoints);
        }
        SendMarker();
        const int kind = row.fire ? MSG_FIRE_BULLETS : MSG_PLAYER_RAW_DATA;
        EXPECT_EQ(ReachedBob(), row.taken ? std::vector<int>{kind} : std::vector<int>{});
        if (row.fire) {
            EXPECT_EQ(ShotsFrom(row.x, row.y).size(), row.taken ? 1u : 0u);
        } else {
            EXPECT_EQ(Alice().netHitPoints == hitPoints, row.taken);
        }
    }
    EXPECT_EQ(Dropped(), 0u) << "dropped before any place is judged";
}

}  // namespace
}  // namespace onlinematch
