// Whom a real host on loopback takes in, and what a joiner it cannot take
// is told: pilots who left give their places back and are no longer in any
// roster, connections that never announce a pilot give way, and a joiner
// whose GUID another pilot holds, or who finds the match full, hears so at once.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/schedulerwait.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace onlinematch {
namespace {

constexpr uint32_t JOIN_WITHIN_MS = 2000;

// The milliseconds from one moment to another, less what the scheduler kept
// this process waiting for a processor meanwhile, which is no join's doing.
double OwnMs(uint32_t fromMs, uint32_t toMs, SchedulerWait& waited)
{
    return static_cast<double>(toMs - fromMs) - 1000.0 * waited.Take();
}

class Admission : public AliceAndBobOnline {
protected:
    struct Answered {
        std::optional<NetworkPool::SwitchTeamPacket> team;
        std::vector<double> roster;
        uint32_t atMs = 0;
    };

    // The team a joiner was told, the GUIDs of the roster entries that
    // followed, and when the last of them had arrived.
    Answered Answer(NetworkHandler& joiner, size_t entries)
    {
        Answered answered;
        answered.team = Next<NetworkPool::SwitchTeamPacket>(joiner, MSG_SWITCH_TEAM);
        for (size_t i = 0; i < entries; ++i) {
            const auto entry = Next<NetworkPool::CreatePlayerPacket>(joiner, MSG_CREATE_PLAYER);
            answered.roster.push_back(entry ? entry->guid : 0.0);
        }
        answered.atMs = platform::MillisecondClock();
        return answered;
    }

    PlayerPool::PlayerData& Record(double guid)
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid))];
    }

    // Alice's connection ends without a quit, and the host has let her go.
    void AliceLeaves()
    {
        alice->QuitClient();
        ASSERT_TRUE(Pump([this] { return layer.BoundConnections() == 1; }));
    }

    void DrainAliceAndBob()
    {
        for (NetworkHandler* client : {alice, bob}) {
            while (client->ReceivePacket()) {
            }
        }
    }
};

// Every run of a client makes a new GUID, so an evening of restarts is a
// long row of pilots who came and went.
TEST_F(Admission, ElevenHundredPilotsWhoLeftLockNobodyOut)
{
    constexpr int SESSIONS = 1100;
    constexpr int AT_ONCE = 25;
    for (int first = 0; first < SESSIONS; first += AT_ONCE) {
        ASSERT_NO_FATAL_FAILURE(ComeAndGo(first, AT_ONCE, "Passing"));
        DrainAliceAndBob();
    }

    SchedulerWait waited({getpid()});
    const uint32_t start = platform::MillisecondClock();
    NetworkHandler& honest = NewClient();
    SendFrom(honest, Creation(GUID_C, "Honest joiner"));
    const Answered answered = Answer(honest, 3);
    ASSERT_TRUE(answered.team);
    EXPECT_EQ(answered.team->guid, GUID_C);
    EXPECT_EQ(answered.roster, (std::vector<double>{LOCAL_GUID, GUID_A, GUID_B}));
    EXPECT_LT(OwnMs(start, answered.atMs, waited), JOIN_WITHIN_MS);
    EXPECT_EQ(Stray(honest), std::nullopt);
    EXPECT_LE(Records().size(), 1025u) << "the host and at most 1024 remote pilots' records";
}

// A joiner lists the pilots who are there; the host keeps Alice's record
// and scoreboard line.
TEST_F(Admission, RosterListsOnlyThePilotsWhoAreThere)
{
    Record(GUID_A).kills = 3;
    AliceLeaves();

    NetworkHandler& carol = NewClient();
    SendFrom(carol, Creation(GUID_C, "Carol"));
    const Answered answered = Answer(carol, 2);
    ASSERT_TRUE(answered.team);
    EXPECT_EQ(answered.roster, (std::vector<double>{LOCAL_GUID, GUID_B}));
    EXPECT_EQ(Stray(carol), std::nullopt);
    EXPECT_TRUE(Known(GUID_A));
    EXPECT_EQ(Record(GUID_A).kills, 3);
}

// Twenty-nine connections that finish the time exchange and never announce
// a pilot hold, with Alice, Bob and Carol, all 32 places.
TEST_F(Admission, IdleConnectionsGiveWayToAnHonestJoiner)
{
    constexpr int IDLERS = 29;
    constexpr double GUID_D = 4004.0;
    NetworkHandler& carol = Announce(GUID_C, "Carol");
    std::vector<NetworkHandler*> idlers;
    for (int i = 0; i < IDLERS; ++i) {
        idlers.push_back(&NewClient());
        ASSERT_TRUE(idlers.back()->ClientConnected());
    }

    SchedulerWait waited({getpid()});
    const uint32_t start = platform::MillisecondClock();
    NetworkHandler& honest = NewClient();
    SendFrom(honest, Creation(GUID_D, "Honest joiner"));
    const Answered answered = Answer(honest, 4);
    ASSERT_TRUE(answered.team);
    EXPECT_EQ(answered.team->guid, GUID_D);
    EXPECT_EQ(answered.roster, (std::vector<double>{LOCAL_GUID, GUID_A, GUID_B, GUID_C}));
    EXPECT_LT(OwnMs(start, answered.atMs, waited), JOIN_WITHIN_MS);
    EXPECT_EQ(Stray(honest), std::nullopt);

    // The idlers are let go a few seconds later; the pilots stay.
    EXPECT_TRUE(Pump(
        [&] {
            return std::none_of(idlers.begin(), idlers.end(), [](NetworkHandler* idler) {
                while (idler->ReceivePacket()) {
                }
                return idler->ClientConnected();
            });
        },
        60000));
    for (NetworkHandler* pilot : {alice, bob, &carol, &honest}) {
        EXPECT_TRUE(pilot->ClientConnected());
    }
}

// A pilot who has quit holds a place for nobody once he lingers.
TEST_F(Admission, PilotWhoQuitsAndLingersIsLetGo)
{
    SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    EXPECT_TRUE(Pump(
        [this] {
            while (alice->ReceivePacket()) {
            }
            return !alice->ClientConnected();
        },
        60000));
    EXPECT_TRUE(bob->ClientConnected());
}

// Alice's connection has ended, and a stranger who read her GUID in a
// roster announced it first. Alice, back, is told at once and gets in as a
// new pilot under a fresh GUID.
TEST_F(Admission, JoinerWhoseGuidAnotherHoldsIsToldAtOnceAndGetsInUnderAFreshOne)
{
    AliceLeaves();
    NetworkHandler& stranger = NewClient();
    SendFrom(stranger, Creation(GUID_A, "Stranger"));
    const auto taken = Next<NetworkPool::SwitchTeamPacket>(stranger, MSG_SWITCH_TEAM);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->guid, GUID_A);

    SchedulerWait waited({getpid()});
    const uint32_t start = platform::MillisecondClock();
    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    const auto refusal = Next<NetworkPool::JoinRefusedPacket>(returning, MSG_JOIN_REFUSED);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::make_pair(refusal->guid, refusal->reason), std::make_pair(GUID_A, 1));

    SendFrom(returning, Creation(GUID_C, "Alice"));
    const Answered answered = Answer(returning, 3);
    ASSERT_TRUE(answered.team);
    EXPECT_EQ(answered.team->guid, GUID_C);
    EXPECT_EQ(answered.roster, (std::vector<double>{LOCAL_GUID, GUID_A, GUID_B}));
    EXPECT_LT(OwnMs(start, answered.atMs, waited), JOIN_WITHIN_MS);
    EXPECT_EQ(Record(GUID_A).name, "Stranger");
    EXPECT_EQ(Record(GUID_C).name, "Alice");
}

// Rejoining under one's own GUID still works while nobody holds it.
TEST_F(Admission, PilotWhoLeftRejoinsUnderHisOwnGuid)
{
    AliceLeaves();
    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    const Answered answered = Answer(returning, 2);
    ASSERT_TRUE(answered.team);
    EXPECT_EQ(answered.team->guid, GUID_A);
    EXPECT_EQ(answered.roster, (std::vector<double>{LOCAL_GUID, GUID_B}));
    EXPECT_EQ(Stray(returning), std::nullopt);
}

// 32 pilots fill the match; a 33rd still reaches the host and is told.
TEST_F(Admission, FullMatchTellsTheNextJoinerAtOnce)
{
    for (int i = 0; i < 30; ++i) {
        Announce(10000.0 + 2.0 * i, "Pilot");
    }
    ASSERT_EQ(layer.BoundConnections(), 32u);
    const size_t records = Records().size();

    NetworkHandler& late = NewClient();
    SendFrom(late, Creation(GUID_C, "Late"));
    const auto refusal = Next<NetworkPool::JoinRefusedPacket>(late, MSG_JOIN_REFUSED);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::make_pair(refusal->guid, refusal->reason), std::make_pair(GUID_C, 2));
    EXPECT_FALSE(Known(GUID_C));
    EXPECT_EQ(Records().size(), records);
}

// A client that stays all evening sees every other pilot's restarts as new
// pilots; past its cap of 1024 remote records, a newcomer takes the record
// of one whose connection has failed.
TEST_F(ClientMatch, ClientPastItsCapSeesNewcomersInTheRecordsOfPilotsWhoLeft)
{
    for (int frame = 0; frame < 11; ++frame) {
        for (int i = 0; i < 100; ++i) {
            Arrive(Creation(10000.0 + frame * 100 + i, "Pilot"), HOST_ID);
        }
        layer.UpdateMe();
    }
    const int gone = Singleton<PlayerPool>::Instance().GetPlayerByGUID(10007.0);
    ASSERT_GT(gone, 0);
    // What the hull update of a silent pilot's copy leaves.
    Records()[static_cast<size_t>(gone)].connectionCountdown = -1;

    Arrive(Creation(GUID_C, "Newcomer", 9, 4, 2), HOST_ID);
    Arrive(Creation(GUID_C + 10.0, "No room"), HOST_ID);
    layer.UpdateMe();

    EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C), gone);
    const PlayerPool::PlayerData& record = Records()[static_cast<size_t>(gone)];
    EXPECT_EQ(std::make_tuple(record.name, record.team, record.kills, record.deaths, record.connectionCountdown),
              std::make_tuple(std::string("Newcomer"), 9, 4, 2, 400));
    EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(10007.0), -1);
    EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C + 10.0), -1);
    EXPECT_EQ(Records().size(), 1025u);
    const auto copy = std::find_if(game.OnlinePlayers().begin(), game.OnlinePlayers().end(),
                                   [gone](const SpaceShip& ship) { return ship.GetPlayerIndex() == gone; });
    ASSERT_NE(copy, game.OnlinePlayers().end());
    EXPECT_EQ(copy->GetName(), "Newcomer");
    EXPECT_EQ(game.OnlinePlayers().size(), 1024u);
}

// A known pilot announced again takes no place: the newcomer announced in
// the same frame still gets the last one.
TEST_F(ClientMatch, KnownPilotAnnouncedAgainLeavesTheLastPlaceToANewcomer)
{
    for (int i = 0; i < 1023; ++i) {
        Arrive(Creation(10000.0 + i, "Pilot"), HOST_ID);
        if (i % 100 == 99) {
            layer.UpdateMe();
        }
    }
    layer.UpdateMe();
    ASSERT_EQ(Records().size(), 1024u);

    Arrive(Creation(10000.0, "Pilot"), HOST_ID);
    Arrive(Creation(GUID_C, "Newcomer"), HOST_ID);
    layer.UpdateMe();

    EXPECT_GT(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C), 0);
    EXPECT_EQ(game.OnlinePlayers().size(), 1024u);
}

}  // namespace
}  // namespace onlinematch
