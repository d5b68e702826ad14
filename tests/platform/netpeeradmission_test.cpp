// A host that takes in only the clients its game admits: one that idles
// without being admitted is let go, and a joiner always finds a place while
// fewer clients than the host takes are admitted.
#include "platform/netpeer.h"
#include "platform/peerintake.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using platform::NetPeer;
using platform::PeerAddress;
using platform::PeerIntake;

namespace {

constexpr uint32_t LIMIT_MS = 5000;
constexpr uint32_t CONNECTED_AT = 1000;
constexpr uint32_t TRIP_MS = 40;

std::vector<PeerIntake::Link> Dropped(PeerIntake& intake)
{
    std::vector<PeerIntake::Link> dropped;
    for (const PeerIntake::Action& action : intake.TakeActions()) {
        if (action.kind == PeerIntake::Action::Kind::DROP_CONNECTION) {
            dropped.push_back(action.link);
        }
    }
    return dropped;
}

// Links 1 and 2 connected at CONNECTED_AT, both clocks known TRIP_MS later.
class IntakeAdmission : public ::testing::Test {
protected:
    void SetUp() override
    {
        intake.RequireAdmission(LIMIT_MS);
        for (const PeerIntake::Link link : {FIRST, SECOND}) {
            intake.Connected(link, PeerAddress{0x7F000001, static_cast<uint16_t>(40000 + link)}, CONNECTED_AT);
        }
        intake.Tick(CONNECTED_AT);
        for (const PeerIntake::Link link : {FIRST, SECOND}) {
            AnswerClock(link, CONNECTED_AT + TRIP_MS);
        }
        intake.TakeActions();
        ASSERT_TRUE(intake.ClockKnown(FIRST) && intake.ClockKnown(SECOND));
    }

    // The reply to the time request sent at CONNECTED_AT.
    void AnswerClock(PeerIntake::Link link, uint32_t now)
    {
        const uint8_t reply[] = {PeerIntake::CLOCK_REPLY,
                                 static_cast<uint8_t>(CONNECTED_AT),
                                 static_cast<uint8_t>(CONNECTED_AT >> 8),
                                 0,
                                 0,
                                 1,
                                 2,
                                 3,
                                 4};
        intake.Received(link, PeerIntake::CLOCK_CHANNEL, reply, sizeof reply, false, now);
    }

    static constexpr PeerIntake::Link FIRST = 1;
    static constexpr PeerIntake::Link SECOND = 2;
    PeerIntake intake;
};

TEST_F(IntakeAdmission, ClientNotAdmittedIsLetGoFiveSecondsAfterItsTimeExchange)
{
    intake.SetAdmitted(SECOND, true, CONNECTED_AT + 100);
    const uint32_t known = CONNECTED_AT + TRIP_MS;

    intake.Tick(known + 4999);
    EXPECT_TRUE(Dropped(intake).empty());
    intake.Tick(known + 5000);
    EXPECT_EQ(Dropped(intake), std::vector<PeerIntake::Link>{FIRST});
    EXPECT_FALSE(intake.Has(FIRST));

    intake.Tick(known + 600000);
    EXPECT_TRUE(Dropped(intake).empty()) << "an admitted client stays";
    EXPECT_TRUE(intake.Has(SECOND));
    EXPECT_EQ(intake.AdmittedCount(), 1u);

    // Let go by the game, it has five seconds more.
    intake.SetAdmitted(SECOND, false, known + 600000);
    EXPECT_EQ(intake.AdmittedCount(), 0u);
    intake.Tick(known + 604999);
    EXPECT_TRUE(Dropped(intake).empty());
    intake.Tick(known + 605000);
    EXPECT_EQ(Dropped(intake), std::vector<PeerIntake::Link>{SECOND});
}

TEST_F(IntakeAdmission, NewcomerMakesRoomByLettingGoTheClientThatWaitedLongest)
{
    constexpr PeerIntake::Link NEWCOMER = 3;
    intake.Connected(NEWCOMER, PeerAddress{0x7F000001, 40003}, CONNECTED_AT + 100);

    intake.MakeRoom(NEWCOMER, CONNECTED_AT + 100);
    EXPECT_EQ(Dropped(intake), std::vector<PeerIntake::Link>{FIRST});

    intake.SetAdmitted(SECOND, true, CONNECTED_AT + 200);
    intake.MakeRoom(NEWCOMER, CONNECTED_AT + 200);
    EXPECT_TRUE(Dropped(intake).empty()) << "neither an admitted client nor the newcomer";
    EXPECT_TRUE(intake.Has(SECOND) && intake.Has(NEWCOMER));
}

// Without admission required, nobody is let go for not being admitted.
TEST(IntakeWithoutAdmission, IdleClientsStay)
{
    PeerIntake intake;
    intake.Connected(1, PeerAddress{0x7F000001, 40001}, 0);
    intake.Tick(0);
    const uint8_t reply[] = {PeerIntake::CLOCK_REPLY, 0, 0, 0, 0, 1, 2, 3, 4};
    intake.Received(1, PeerIntake::CLOCK_CHANNEL, reply, sizeof reply, false, 10);
    intake.TakeActions();
    intake.Tick(600000);
    EXPECT_TRUE(Dropped(intake).empty());
    EXPECT_TRUE(intake.Has(1));
}

bool Join(NetPeer& client, const NetPeer& host)
{
    return client.Connect("127.0.0.1", host.LocalPort()) && WaitFor([&] { return client.Connected(); });
}

bool ConnectionEndedAt(NetPeer& client)
{
    return WaitFor([&] {
        while (const auto packet = client.Receive()) {
            if (packet->ConnectionEnded()) {
                return true;
            }
        }
        return false;
    });
}

// A host for two clients whose places two idlers hold: a joiner still gets
// in, and the idler that came first gives way to it.
TEST(NetPeerAdmission, IdlersGiveWayToAJoinerUntilTheAdmittedFillTheHost)
{
    NetPeer host;
    host.RequireAdmission(600000);
    ASSERT_TRUE(host.StartHost(0, 2));
    NetPeer first;
    NetPeer second;
    ASSERT_TRUE(Join(first, host));
    ASSERT_TRUE(Join(second, host));

    NetPeer joiner;
    ASSERT_TRUE(Join(joiner, host));
    EXPECT_TRUE(ConnectionEndedAt(first));
    EXPECT_TRUE(second.Connected());
    EXPECT_TRUE(joiner.Connected());

    // Both places admitted: a newcomer still reaches the host, but makes
    // room for itself at nobody's cost, and the LAN search goes unanswered.
    host.SetAdmitted(*second.AddressSeenByHost(), true);
    host.SetAdmitted(*joiner.AddressSeenByHost(), true);
    NetPeer late;
    ASSERT_TRUE(Join(late, host));
    NetPeer searcher;
    ASSERT_TRUE(searcher.PingLan("127.0.0.1", host.LocalPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(searcher.Receive().has_value());
    EXPECT_TRUE(second.Connected());
    EXPECT_TRUE(joiner.Connected());
}

}  // namespace
