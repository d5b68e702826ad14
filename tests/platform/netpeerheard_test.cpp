// What a peer has heard of another: every datagram from a connected peer's
// address counts, the library's own acknowledgements and pings and the time
// exchange included, so a peer whose game says nothing is still heard while
// it runs; a peer that is gone, or was never connected, is not.
#include "platform/netpeer.h"
#include "platform/peerintake.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using platform::NetPeer;
using platform::PeerAddress;
using platform::PeerIntake;

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;
constexpr PeerAddress FIRST_PEER{LOOPBACK, 40001};
constexpr PeerAddress SECOND_PEER{LOOPBACK, 40002};
constexpr PeerAddress STRANGER{LOOPBACK, 40003};

bool Join(NetPeer& client, const NetPeer& host)
{
    return client.Connect("127.0.0.1", host.LocalPort()) && WaitFor([&] { return client.Connected(); });
}

}  // namespace

TEST(PeerIntakeHeard, EveryDatagramOfAConnectedPeerCountsForItsAddressAlone)
{
    PeerIntake intake;
    intake.Connected(1, FIRST_PEER, 1000);
    intake.Connected(2, SECOND_PEER, 1000);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 0u);

    for (uint32_t now = 1001; now < 1004; ++now) {
        intake.Heard(FIRST_PEER, now);
    }
    intake.Heard(SECOND_PEER, 1004);
    intake.Heard(STRANGER, 1005);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 3u);
    EXPECT_EQ(intake.DatagramsHeard(SECOND_PEER), 1u);
    EXPECT_EQ(intake.DatagramsHeard(STRANGER), std::nullopt) << "a stranger was heard";

    intake.Ended(1, 1006);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), std::nullopt) << "an ended connection is still heard";
    intake.Connected(3, FIRST_PEER, 1007);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 0u) << "a new connection starts its own count";
}

// The host's game never sends a word; each of three looks finds the
// client has heard the host's machine again since the one before.
TEST(NetPeerHeard, HostWhoseGameSaysNothingIsHeardAgainAndAgainUntilItLeaves)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 4));
    ASSERT_TRUE(Join(client, host));
    const PeerAddress hostAddress{LOOPBACK, host.LocalPort()};
    const PeerAddress clientAddress{LOOPBACK, client.LocalPort()};

    std::optional<uint32_t> heard = client.DatagramsHeard(hostAddress);
    ASSERT_TRUE(heard.has_value());
    for (int look = 0; look < 3; ++look) {
        SCOPED_TRACE(look);
        const uint32_t before = *heard;
        EXPECT_TRUE(WaitFor([&] {
            heard = client.DatagramsHeard(hostAddress);
            return heard && *heard != before;
        }));
        EXPECT_EQ(client.Receive(), std::nullopt) << "the host's game said something";
    }
    EXPECT_TRUE(host.DatagramsHeard(clientAddress).value_or(0) > 0);
    EXPECT_EQ(client.DatagramsHeard(PeerAddress{LOOPBACK, 1}), std::nullopt);

    host.Disconnect();
    EXPECT_TRUE(WaitFor([&] { return !client.DatagramsHeard(hostAddress).has_value(); }))
        << "a host that left is still heard";
}
