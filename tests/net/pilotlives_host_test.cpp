// What a client says of its own pilot's deaths and respawns, taken by a real
// host on loopback: in turn (a launch before a death, a death before the next
// launch), at a pilot's pace (six lives at once, then one a second), and
// across the host's restart. What waits for its turn is neither applied nor
// relayed; what never gets one is dropped after ten seconds.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace onlinematch {
namespace {

class HostLives : public AliceAndBobOnline {
protected:
    void RespawnAt(float x, float y) { SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, x, y, 0.0f}); }
    // Bob hits her, and gets the kill.
    void Die()
    {
        HostHits(GUID_A, GUID_B);
        SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 0});
    }

    void ReportAt(float x, float y, int hitPoints)
    {
        SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, x, y, 0.0f, 0.0f, 0.0f, 0, hitPoints}, true);
    }

    static PlayerPool::PlayerData& Record(double guid)
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid))];
    }

    // Host frames, the network step and the match's as the game runs them,
    // until Alice's marker line is in, and a few more.
    void PlayUntilMarked()
    {
        const int markers = CountLines(ALICE_MARKER);
        SendFrom(*alice, NetworkPool::SendStringPacket{{}, ALICE_MARKER});
        ASSERT_TRUE(Pump([&] {
            game.UpdateMe();
            return CountLines(ALICE_MARKER) > markers;
        }));
        for (int frame = 0; frame < 3; ++frame) {
            layer.UpdateMe();
            game.UpdateMe();
        }
    }

    // The deaths and respawns Bob got while the host ran a moment, in the order they came.
    std::vector<int> LifeEventsAtBob()
    {
        std::vector<int> kinds;
        PumpQuietly();
        for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value();) {
            if (*id == MSG_PLAYER_RESPAWN || *id == MSG_PLAYER_DIED) {
                kinds.push_back(*id);
            }
            bob->ClearIncomingPacket();
        }
        return kinds;
    }

    static int KillLinesOfBob()
    {
        int lines = 0;
        for (const std::string& line : FeedLines()) {
            lines += line.rfind("Bob", 0) == 0 && line.find("Alice") != std::string::npos ? 1 : 0;
        }
        return lines;
    }
};

// The respawn waits for her death, and comes with it.
TEST_F(HostLives, RespawnOfAShipInFlightMovesNothingUntilItsDeath)
{
    RespawnAt(10000.0f, 10000.0f);
    ReportAt(10000.0f, 10000.0f, 41);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RAW_DATA, MSG_PLAYER_RESPAWN}));

    RespawnAt(30000.0f, 30000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_EQ(Record(GUID_A).netX, 10000.0f);

    Die();
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));
    EXPECT_EQ(Record(GUID_A).netX, 30000.0f);
    EXPECT_EQ(Record(GUID_B).netKills.size(), 1u);
    EXPECT_EQ(layer.Places().respawnsDropped, 0u);
}

// A connection sends a respawn and a death naming Bob every frame for 3.5 s
// while the host runs its frames: six lives at once and one for each whole
// second since, nine kills at most, and one kill line for each.
TEST_F(HostLives, FloodOfLivesGivesTheKillerKillsOnlyAtAPilotsPace)
{
    int relayed = 0;
    const auto countRelayed = [&] {
        for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value();) {
            relayed += *id == MSG_PLAYER_DIED ? 1 : 0;
            bob->ClearIncomingPacket();
        }
    };
    const uint32_t start = platform::MillisecondClock();
    uint32_t lastFrame = start;
    while (lastFrame - start < 3500) {
        RespawnAt(10000.0f, 10000.0f);
        Die();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        layer.UpdateMe();
        game.UpdateMe();
        lastFrame = platform::MillisecondClock();
        countRelayed();
    }

    const int kills = Record(GUID_B).kills;
    EXPECT_LE(kills, 6 + static_cast<int>((lastFrame - start) / 1000));
    EXPECT_GE(kills, 8);
    EXPECT_EQ(KillLinesOfBob(), kills);
    WaitFor([&] {
        countRelayed();
        return relayed >= kills;
    });
    EXPECT_EQ(relayed, kills) << "Bob's own machine counts the relayed deaths";
}

// A pilot who has just joined cannot die before he launches; a second death
// without a respawn waits for one, ten seconds at most, and is dropped.
TEST_F(HostLives, DeathsWaitForALaunchAndAreDroppedAfterTenSeconds)
{
    Die();
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_TRUE(Record(GUID_B).netKills.empty());

    RespawnAt(10000.0f, 10000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));
    EXPECT_EQ(Record(GUID_B).netKills.size(), 1u);

    const uint32_t sent = platform::MillisecondClock();
    Die();
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_EQ(layer.Places().deathsDropped, 0u);
    ASSERT_TRUE(Pump([this] { return layer.Places().deathsDropped == 1u; }, 15000));
    EXPECT_GE(platform::MillisecondClock() - sent, 10000u);

    RespawnAt(20000.0f, 20000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN})) << "the dropped death does not follow";
    EXPECT_EQ(Record(GUID_B).netKills.size(), 1u);
}

// The host restarts (its escape menu's restart) while Alice flies. She had
// died and respawned before she saw the restart, and launches again after
// it: the death belongs to the match before and is dropped, both launches
// are taken, and a further respawn waits for a death.
TEST_F(HostLives, RestartTakesTheRelaunchAndDropsTheOldMatchsDeath)
{
    RespawnAt(10000.0f, 10000.0f);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN}));

    Singleton<NetworkingInterfaceLayer>::Instance().SendServerReset();
    game.ResetAll();
    Die();
    RespawnAt(20000.0f, 20000.0f);
    RespawnAt(30000.0f, 30000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_RESPAWN, MSG_SERVER_RESET}));
    EXPECT_EQ(Record(GUID_A).netX, 30000.0f);
    EXPECT_TRUE(Record(GUID_B).netKills.empty());
    EXPECT_EQ(layer.Places().deathsDropped, 1u);

    RespawnAt(5000.0f, 5000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{}));
    EXPECT_EQ(Record(GUID_A).netX, 30000.0f);
    EXPECT_EQ(layer.Places().respawnsDropped, 0u);
}

// The host restarts while Alice flies. A relaunch she sent before she saw
// the restart comes after it and is taken, and the host hits that ship.
// Then, in one frame of the host's, come her first relaunch after the
// restart and a death: one the host's damage dealt her new ship at once,
// sent after the relaunch, leaves her dead; one of the ship before, sent
// before it, leaves her flying from the relaunch. The host and Bob take
// them in the order she sent them, and the kill is Bob's.
TEST_F(HostLives, RelaunchAfterARestartAndADeathInOneFrameAreTakenInTheOrderSent)
{
    const struct {
        const char* what;
        bool deathFirst;
        std::vector<int> atBob;
        bool alive;
    } cases[] = {
        {"her new ship's death", false, {MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}, false},
        {"her old ship's death", true, {MSG_PLAYER_DIED, MSG_PLAYER_RESPAWN}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        RespawnAt(10000.0f, 10000.0f);
        PlayUntilMarked();
        Singleton<NetworkingInterfaceLayer>::Instance().SendServerReset();
        game.ResetAll();
        RespawnAt(20000.0f, 20000.0f);
        PlayUntilMarked();
        ASSERT_FALSE(Record(GUID_A).knownDead) << "her ship is in play on the host";
        LifeEventsAtBob();

        HostHits(GUID_A, GUID_B);
        const NetworkPool::PlayerDiedPacket death{{}, GUID_A, GUID_B, 0};
        if (row.deathFirst) {
            SendFrom(*alice, death);
        }
        RespawnAt(30000.0f, 30000.0f);
        if (!row.deathFirst) {
            SendFrom(*alice, death);
        }
        PlayUntilMarked();
        EXPECT_EQ(Record(GUID_A).knownDead, !row.alive);
        EXPECT_EQ(Record(GUID_B).kills, 1) << "the restart began the scores afresh";
        EXPECT_EQ(LifeEventsAtBob(), row.atBob);
    }
    EXPECT_EQ(layer.Places().deathsDropped, 0u);
    EXPECT_EQ(layer.Places().respawnsDropped, 0u);
}

// Alice's connection ends while she flies, and she joins again under her
// GUID: she has not launched, so her first death waits for her launch.
TEST_F(HostLives, ReturningPilotLaunchesBeforeHeCanDie)
{
    RespawnAt(10000.0f, 10000.0f);
    SendMarker();
    ASSERT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN}));
    alice->QuitClient();
    ASSERT_TRUE(Pump([] { return CountLines("Alice's connection has failed!") == 1; }));

    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    ASSERT_TRUE(Next<NetworkPool::SwitchTeamPacket>(returning, MSG_SWITCH_TEAM));
    for (size_t i = 0; i + 1 < Records().size(); ++i) {
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(returning, MSG_CREATE_PLAYER));
    }
    alice = &returning;
    Die();
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_CREATE_PLAYER})) << "her return alone";
    EXPECT_TRUE(Record(GUID_B).netKills.empty());

    RespawnAt(20000.0f, 20000.0f);
    SendMarker();
    EXPECT_EQ(ReachedBob(), (std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED}));
    EXPECT_EQ(Record(GUID_B).netKills.size(), 1u);
}

}  // namespace
}  // namespace onlinematch
