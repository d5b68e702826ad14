// What a peer has heard of another: every datagram the library takes in as
// a connected peer's counts, its own acknowledgements and pings and the
// time exchange included, so a peer whose game says nothing is still heard
// while it runs; junk from the peer's address, a peer that is gone, or one
// never connected, is not. The game's messages are counted apart.
#include "platform/netpeer.h"
#include "platform/peerintake.h"

#include "support/scriptedlink.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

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

TEST(PeerIntakeHeard, EveryDatagramOfAConnectedPeerCountsForItsConnectionAlone)
{
    PeerIntake intake;
    intake.Connected(1, FIRST_PEER, 1000);
    intake.Connected(2, SECOND_PEER, 1000);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 0u);

    for (uint32_t now = 1001; now < 1004; ++now) {
        intake.Heard(1, now);
    }
    intake.Heard(2, 1004);
    intake.Heard(3, 1005);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 3u);
    EXPECT_EQ(intake.DatagramsHeard(SECOND_PEER), 1u);
    EXPECT_EQ(intake.DatagramsHeard(STRANGER), std::nullopt) << "a stranger was heard";

    intake.Ended(1, 1006);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), std::nullopt) << "an ended connection is still heard";
    intake.Connected(3, FIRST_PEER, 1007);
    EXPECT_EQ(intake.DatagramsHeard(FIRST_PEER), 0u) << "a new connection starts its own count";
}

// The host's game never sends a word; each of three looks finds the
// client has heard the host's machine again since the one before, and no
// game message. Then it says one thing.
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
        EXPECT_EQ(client.MessagesHeard(hostAddress), 0u);
    }
    const uint8_t word[] = {90, 1};
    ASSERT_TRUE(host.Send(word, sizeof word, NetPeer::Delivery::RELIABLE));
    EXPECT_TRUE(WaitFor([&] { return client.MessagesHeard(hostAddress) == 1u; }));
    EXPECT_TRUE(host.DatagramsHeard(clientAddress).value_or(0) > 0);
    EXPECT_EQ(client.DatagramsHeard(PeerAddress{LOOPBACK, 1}), std::nullopt);

    host.Disconnect();
    EXPECT_TRUE(WaitFor([&] { return !client.DatagramsHeard(hostAddress).has_value(); }))
        << "a host that left is still heard";
}

// One-byte datagrams from the host's address and port, as a stranger who
// took a dead host's port sends them, are no datagrams of the host's
// connection: the library drops them, and they count for nothing.
TEST(NetPeerHeard, JunkFromTheHostsAddressIsNotTheHostHeard)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 4));
    ScriptedLink link(host.LocalPort(), 0);
    ASSERT_TRUE(client.Connect("127.0.0.1", link.Port()));
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); }));
    const PeerAddress hostAddress{LOOPBACK, link.Port()};

    link.CutOffHostAndSendJunk();
    // What was on its way has come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::optional<uint32_t> heard = client.DatagramsHeard(hostAddress);
    ASSERT_TRUE(heard.has_value());
    ASSERT_TRUE(WaitFor([&] { return link.JunkSent() >= 100; }));
    EXPECT_EQ(client.DatagramsHeard(hostAddress), heard) << "junk was heard as the host";
    EXPECT_EQ(client.MessagesHeard(hostAddress), 0u);
}
