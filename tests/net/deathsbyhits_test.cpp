// A pilot's deaths follow the host's own hits, on a real host on loopback:
// only its projectiles deal damage, so a death it never hit is dropped (not
// applied, relayed or booked), and the kill is the named attacker's only
// when the host dealt him a hit of his. A pilot flies only after a launch.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace onlinematch {
namespace {

constexpr const char* MARKER = "Alice> marker line";

class DeathsByHits : public AliceAndBobOnline {
protected:
    void SetUp() override
    {
        AliceAndBobOnline::SetUp();
        carol = &Announce(GUID_C, "Carol");
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*alice, MSG_CREATE_PLAYER));
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER));
    }

    static void RespawnAt(NetworkHandler& client, double guid, float x, float y)
    {
        SendFrom(client, NetworkPool::PlayerRespawnPacket{{}, guid, x, y, 0.0f});
    }

    static PlayerPool::PlayerData& Record(double guid)
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid))];
    }

    // The deaths Bob got while the host ran a moment.
    std::vector<NetworkPool::PlayerDiedPacket> DeathsAtBob()
    {
        std::vector<NetworkPool::PlayerDiedPacket> deaths;
        PumpQuietly();
        for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value();) {
            NetworkPool::PlayerDiedPacket death;
            if (*id == MSG_PLAYER_DIED && DecodeAny(bob->incoming, death)) {
                deaths.push_back(death);
            }
            bob->ClearIncomingPacket();
        }
        return deaths;
    }

    NetworkHandler* carol = nullptr;
};

// Connections nobody ever hit, each sending a death naming Bob and a
// respawn, over and over, and one that comes back under a new GUID for each
// death: Bob gets no kill, on the host or on his own machine.
TEST_F(DeathsByHits, DeathsOfPilotsNeverHitGiveTheirKillerNothing)
{
    std::vector<NetworkHandler*> feeders;
    for (int i = 0; i < 4; ++i) {
        feeders.push_back(&Announce(5001.0 + 2.0 * i, "Feeder"));
    }
    for (size_t i = 0; i < feeders.size(); ++i) {
        RespawnAt(*feeders[i], 5001.0 + 2.0 * static_cast<double>(i), 1000.0f + 1000.0f * static_cast<float>(i),
                  1000.0f);
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < feeders.size(); ++i) {
            const double guid = 5001.0 + 2.0 * static_cast<double>(i);
            SendFrom(*feeders[i], NetworkPool::PlayerDiedPacket{{}, guid, GUID_B, 500});
            RespawnAt(*feeders[i], guid, 1000.0f, 2000.0f);
        }
        PumpQuietly();
    }
    for (int i = 0; i < 3; ++i) {
        const double guid = 6001.0 + 2.0 * i;
        NetworkHandler& newcomer = Announce(guid, "Newcomer");
        RespawnAt(newcomer, guid, 3000.0f, 3000.0f);
        SendFrom(newcomer, NetworkPool::PlayerDiedPacket{{}, guid, GUID_B, 500});
        PumpQuietly();
        newcomer.QuitClient();
    }

    const std::vector<NetworkPool::PlayerDiedPacket> relayed = DeathsAtBob();
    EXPECT_TRUE(relayed.empty()) << relayed.size() << " deaths reached Bob";
    EXPECT_TRUE(Record(GUID_B).netKills.empty());
    EXPECT_EQ(layer.Places().deathsDropped, 15u);
}

// A death naming herself, a respawn beside Bob and a volley from there: the
// death is dropped, so the respawn finds her ship in flight and waits, and
// the volley fits none of her lives.
TEST_F(DeathsByHits, DeathWithoutAHitMovesNoShipBesideAnother)
{
    RespawnAt(*bob, GUID_B, 20000.0f, 20000.0f);
    RespawnAt(*alice, GUID_A, 5000.0f, 5000.0f);
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 5000.0f, 5000.0f, 0.0f, 0.0f, 0.0f, 0, 100}, true);
    ASSERT_TRUE(Pump([] { return Record(GUID_A).respawnNotice && Record(GUID_B).respawnNotice; }));
    PumpQuietly();
    while (ReceiveGameMessage(*bob).has_value()) {
        bob->ClearIncomingPacket();
    }

    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_A, 0});
    RespawnAt(*alice, GUID_A, 20350.0f, 20000.0f);
    SendFrom(*alice, GunShotFrom(GUID_A, 20350.0f, 20000.0f));
    SendFrom(*alice, NetworkPool::SendStringPacket{{}, MARKER});
    ASSERT_TRUE(Pump([] { return CountLines(MARKER) == 1; }));
    PumpQuietly();

    EXPECT_FALSE(Record(GUID_A).knownDead);
    EXPECT_NE(Record(GUID_A).netX, 20350.0f);
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    EXPECT_EQ(layer.Places().deathsDropped, 1u);
    const auto line = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, MARKER) << "nothing of hers reached Bob before her line";
    EXPECT_EQ(Stray(*bob), std::nullopt);
}

// Reports that mark her ship down (off the map as the dead are, or with
// hit points of -1) say what only a death message may, and are dropped.
TEST_F(DeathsByHits, ReportThatItsShipIsDownIsNoDeath)
{
    RespawnAt(*alice, GUID_A, 5000.0f, 5000.0f);
    ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(*bob, MSG_PLAYER_RESPAWN));
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 5000.0f, 5000.0f, 0.0f, 0.0f, 0.0f, 0, -1}, true);
    SendFrom(*alice,
             NetworkPool::PlayerRawDataPacket{{}, GUID_A, POSITION_DEAD, POSITION_DEAD, 0.0f, 0.0f, 0.0f, 0, 10}, true);
    SendFrom(*alice, NetworkPool::SendStringPacket{{}, MARKER});
    ASSERT_TRUE(Pump([] { return CountLines(MARKER) == 1; }));
    PumpQuietly();

    EXPECT_FALSE(Record(GUID_A).knownDead);
    EXPECT_NE(Record(GUID_A).netHitPoints, -1);
    const auto line = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
    ASSERT_TRUE(line);
    EXPECT_EQ(Stray(*bob), std::nullopt);
}

// Alice's own game books the attacker of the last damage it took before her
// hull broke, and her death names him. Each life here is hers: a launch,
// the host's hits on her, and her death naming a pilot. The host books the
// one named, on every machine, when it dealt her a hit of his that the
// death may answer (since her death before, or left unanswered by it),
// however many others hit her after; one it never saw hit her in this
// life, or whose hit an earlier death answered, gains nothing: the kill is
// the host's last hitter's.
TEST_F(DeathsByHits, KillIsTheNamedHittersElseTheHostsLastHitters)
{
    const struct {
        const char* what;
        std::vector<double> hitters;
        double named;
        double booked;
    } lives[] = {
        {"Carol, then Bob, hit her", {GUID_C, GUID_B}, GUID_C, GUID_C},
        {"Bob's hit the death before left unanswered", {}, GUID_B, GUID_B},
        {"only Carol hit her", {GUID_C}, GUID_B, GUID_C},
        {"Bob hit her", {GUID_B}, GUID_B, GUID_B},
        {"Bob's only hit answered the death before", {GUID_C}, GUID_B, GUID_C},
    };
    float x = 5000.0f;
    size_t bobsKills = 0;
    size_t carolsKills = 0;
    for (const auto& life : lives) {
        SCOPED_TRACE(life.what);
        RespawnAt(*alice, GUID_A, x, 5000.0f);
        x += 1000.0f;
        for (const double hitter : life.hitters) {
            HostHits(GUID_A, hitter);
        }
        SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, life.named, 300});

        const std::vector<NetworkPool::PlayerDiedPacket> relayed = DeathsAtBob();
        ASSERT_EQ(relayed.size(), 1u);
        EXPECT_EQ(relayed[0].killerGuid, life.booked);
        EXPECT_EQ(relayed[0].bounty, 300);
        (life.booked == GUID_B ? bobsKills : carolsKills) += 1;
        EXPECT_EQ(Record(GUID_B).netKills.size(), bobsKills);
        EXPECT_EQ(Record(GUID_C).netKills.size(), carolsKills);
    }
    EXPECT_EQ(layer.Places().deathsDropped, 0u);
}

// Feeders whom only Carol ever hit die naming Bob, again and again: each
// death the host took is Carol's kill, and none is Bob's.
TEST_F(DeathsByHits, DeathsNamingAPilotWhoNeverHitThemGiveHimNothing)
{
    std::vector<NetworkHandler*> feeders;
    for (int i = 0; i < 3; ++i) {
        feeders.push_back(&Announce(5001.0 + 2.0 * i, "Feeder"));
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < feeders.size(); ++i) {
            const double guid = 5001.0 + 2.0 * static_cast<double>(i);
            RespawnAt(*feeders[i], guid, 1000.0f + 1000.0f * static_cast<float>(i), 1000.0f + 1000.0f * round);
            HostHits(guid, GUID_C);
            SendFrom(*feeders[i], NetworkPool::PlayerDiedPacket{{}, guid, GUID_B, 500});
        }
        PumpQuietly();
    }

    const std::vector<NetworkPool::PlayerDiedPacket> relayed = DeathsAtBob();
    EXPECT_EQ(relayed.size(), 9u);
    for (const NetworkPool::PlayerDiedPacket& death : relayed) {
        EXPECT_EQ(death.killerGuid, GUID_C);
    }
    EXPECT_TRUE(Record(GUID_B).netKills.empty());
    EXPECT_EQ(Record(GUID_C).netKills.size(), 9u);
}

// Carol hits Alice and leaves before Alice's death arrives: Alice still
// dies, on the host and for Bob, and nobody is booked the kill.
TEST_F(DeathsByHits, KillerWhoHasLeftIsBookedNoKill)
{
    RespawnAt(*alice, GUID_A, 5000.0f, 5000.0f);
    ASSERT_TRUE(Pump([] { return Record(GUID_A).respawnNotice; }));
    HostHits(GUID_A, GUID_C);
    SendFrom(*carol, NetworkPool::QuitPlayerPacket{{}, GUID_C});
    ASSERT_TRUE(Pump([this] { return layer.BoundConnections() == 2; }));
    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_C, 300});

    const std::vector<NetworkPool::PlayerDiedPacket> relayed = DeathsAtBob();
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].killerGuid, GUID_C);
    EXPECT_TRUE(Record(GUID_A).knownDead);
    EXPECT_EQ(Record(GUID_A).netX, POSITION_DEAD);
    EXPECT_TRUE(Record(GUID_C).netKills.empty());
}

// Before his first launch a pilot flies nowhere: his report and fire wait
// for a launch, and come with it when it comes from where they were; what
// waits for one that never comes is dropped after five seconds.
TEST_F(DeathsByHits, PilotWhoHasNotLaunchedFliesOnlyOnceHeDoes)
{
    const auto fireFrom = [](NetworkHandler& client, double guid, float x, float y) {
        SendFrom(client, GunShotFrom(guid, x, y));
    };
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 20000.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 0, 100}, true);
    fireFrom(*alice, GUID_A, 20000.0f, 20000.0f);
    SendFrom(*carol, NetworkPool::PlayerRawDataPacket{{}, GUID_C, 30000.0f, 30000.0f, 0.0f, 0.0f, 0.0f, 0, 100}, true);
    fireFrom(*carol, GUID_C, 30000.0f, 30000.0f);
    SendFrom(*alice, NetworkPool::SendStringPacket{{}, MARKER});
    ASSERT_TRUE(Pump([] { return CountLines(MARKER) == 1; }));
    PumpQuietly();
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    EXPECT_FALSE(Record(GUID_A).respawnNotice);
    EXPECT_EQ(Record(GUID_A).netX, POSITION_NONE);
    EXPECT_TRUE(Record(GUID_C).shots.empty());

    RespawnAt(*alice, GUID_A, 20000.0f, 20000.0f);
    EXPECT_TRUE(Pump([] { return !Record(GUID_A).shots.empty(); })) << "her fire came with her launch";

    ASSERT_TRUE(Pump([this] { return layer.Places().fireDropped == 1u; }, 10000)) << "Carol never launched";
    EXPECT_EQ(layer.Places().reportsDropped, 1u);
    EXPECT_TRUE(Record(GUID_C).shots.empty());
}

}  // namespace
}  // namespace onlinematch
