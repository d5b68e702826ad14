// The game's peer over UDP, exercised on the loopback interface only. Every
// host takes a free port of its own, so suites running at once never meet.
#include "platform/netpeer.h"

#include "rawpeer.h"
#include "support/processstats.h"
#include "support/sentbetween.h"
#include "support/waitfor.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using platform::DottedAddress;
using platform::NetPeer;
using platform::PeerAddress;

namespace {

// The first octet sits in the top byte: 0x7F is 127 and the last 01 is 1, giving 127.0.0.1. This
// is host byte order, so socket calls need htonl on it first.
constexpr uint32_t LOOPBACK = 0x7F000001;
// Long enough for a stray message on loopback to have shown up.
constexpr int QUIET_WAIT_MS = 150;

using Bytes = std::vector<uint8_t>;

// Polls Receive until a packet comes or the time runs out. The result is empty on a timeout, so
// callers check has_value before they read it. The packet is taken off the peer, and the next call
// gives the one after it.
std::optional<NetPeer::Packet> ReceiveWithin(NetPeer& peer, int timeoutMs = ARRIVAL_WAIT_MS)
{
    std::optional<NetPeer::Packet> packet;
    // The assignment inside the condition carries the packet out of the lambda; a failed attempt
    // leaves it empty again.
    WaitFor([&] { return (packet = peer.Receive()).has_value(); }, timeoutMs);
    return packet;
}

// Copies the payload, so the bytes stay usable after the packet is gone.
Bytes BytesOf(const NetPeer::Packet& packet)
{
    return Bytes(packet.Data(), packet.Data() + packet.Size());
}

// Joins client to host on loopback; true once the client is taken in.
bool Join(NetPeer& client, const NetPeer& host)
{
    return client.Connect("127.0.0.1", host.LocalPort()) && WaitFor([&] { return client.Connected(); });
}

// Reads the four bytes after the leading id, lowest byte first: 78 56 34 12 gives 0x12345678. The
// message must hold at least five bytes, as nothing here checks it. The casts come before the
// shifts because a byte would otherwise become a signed int, and a shift by 24 could reach its
// sign bit.
uint32_t ReadStamp(const Bytes& bytes)
{
    return static_cast<uint32_t>(bytes[1]) | static_cast<uint32_t>(bytes[2]) << 8 |
           static_cast<uint32_t>(bytes[3]) << 16 | static_cast<uint32_t>(bytes[4]) << 24;
}

// Builds seven bytes: the stamp id, the time lowest byte first as ReadStamp expects it, then the
// message's own id and a filler byte. Receivers may rewrite bytes 1 to 4, so tests compare the
// rest from offset 5.
Bytes StampedMessage(uint32_t time, uint8_t id)
{
    return Bytes{NetPeer::ID_TIMESTAMP,
                 static_cast<uint8_t>(time),
                 static_cast<uint8_t>(time >> 8),
                 static_cast<uint8_t>(time >> 16),
                 static_cast<uint8_t>(time >> 24),
                 id,
                 0x5A};
}

// A clock far from the real one, and past the 32-bit wrap from it.
uint32_t FarAheadClock()
{
    // The unsigned sum wraps, so this clock runs 0xF0000000 ahead or, just as well, 0x10000000
    // behind: a real time of 0x20000000 reads 0x10000000. A stamp that was not converted between
    // the clocks is therefore far outside the range a test accepts.
    return platform::MillisecondClock() + 0xF0000000u;
}

// A clock of the test's own, far from the real one, which stands still until
// the test moves it: no time limit of a peer's runs out while a busy machine
// is slow.
constexpr uint32_t STILL_TIME = 0xF0001234u;
// Atomic, as a peer may read it from another thread while the test moves it. The value outlives a
// test, so each test that uses this clock first sets it back to STILL_TIME.
std::atomic<uint32_t> testTime{STILL_TIME};

uint32_t TestClock()
{
    return testTime.load();
}

// A host and two clients joined to it on loopback.
class NetPeerMatch : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the clients then read from LocalPort. The
    // clients join strictly one after the other, so client 0 is the host's first remote; a later
    // test relies on that order.
    void SetUp() override
    {
        // Taken before the first connection, so the time since then is an upper limit for a round
        // trip in this match.
        startedAt = platform::MillisecondClock();
        ASSERT_TRUE(host.StartHost(0, 32));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Join(clients[i], host));

            // The host knows a client once its first message is through.
            const Bytes hello{82, static_cast<uint8_t>(i)};
            ASSERT_TRUE(clients[i].Send(hello.data(), hello.size(), NetPeer::Delivery::RELIABLE));
            // Taking the greeting off the host also leaves its queue empty, so a test's first
            // Receive gives that test's own message.
            const auto packet = ReceiveWithin(host);
            ASSERT_TRUE(packet.has_value());
            ASSERT_EQ(packet->Sender(), ClientAddress(i));
        }
    }

    // The port is read at the moment of the call, and a peer that has disconnected reports port 0.
    // A test that needs the address of a peer after it left must save it before Disconnect; the
    // same goes for ClientAddress.
    PeerAddress HostAddress() { return PeerAddress{LOOPBACK, host.LocalPort()}; }
    PeerAddress ClientAddress(int index) { return PeerAddress{LOOPBACK, clients[index].LocalPort()}; }

    // Every peer of the match, after a moment's quiet, holds nothing.
    void ExpectNothingWaits()
    {
        // The pause gives a wrongly sent message time to arrive; without it the check could pass
        // before the stray one is there.
        std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_WAIT_MS));
        NetPeer* peers[] = {&host, &clients[0], &clients[1]};
        for (int i = 0; i < 3; ++i) {
            const auto stray = peers[i]->Receive();
            EXPECT_FALSE(stray.has_value()) << "peer " << i << " got " << (stray ? stray->Size() : 0) << " bytes";
        }
    }

    uint32_t startedAt = 0;
    NetPeer host;
    NetPeer clients[2];
};

}  // namespace

// The octets of the second address differ from each other, so a reversed order would show:
// 0xC0A80AFF is C0=192, A8=168, 0A=10, FF=255. The port has no part in the text.
TEST(NetPeer, DottedAddressReadsMostSignificantByteFirst)
{
    EXPECT_EQ(DottedAddress(PeerAddress{LOOPBACK, 60000}), "127.0.0.1");
    EXPECT_EQ(DottedAddress(PeerAddress{0xC0A80AFF, 1}), "192.168.10.255");
    EXPECT_EQ(DottedAddress(PeerAddress{0, 0}), "0.0.0.0");
}

// Walks a table of sender, destination mode and expected recipients. Expected recipients are
// awaited one by one; ExpectNothingWaits then proves that nobody else got the message and that
// nobody got it twice. A client's plain Send reaches the host alone and is not passed on to the
// other client.
TEST_F(NetPeerMatch, EveryDestinationModeReachesExactlyItsRecipients)
{
    // The order must match the peers array and the gets array below, since these values index
    // them.
    enum Sender { HOST, CLIENT_0, CLIENT_1 };
    enum Mode { TO_ALL, TO_ONE, TO_ALL_BUT_ONE };
    const struct {
        Sender sender;
        Mode mode;
        // The one recipient for TO_ONE, the one left out for TO_ALL_BUT_ONE, and -1 where the mode
        // reads no name. With the host sending to all but client 0, client 1 alone gets it.
        int namedClient;
        NetPeer::Delivery delivery;
        bool hostGets, client0Gets, client1Gets;
    } cases[] = {
        {CLIENT_0, TO_ALL, -1, NetPeer::Delivery::RELIABLE, true, false, false},
        {CLIENT_1, TO_ALL, -1, NetPeer::Delivery::UNRELIABLE, true, false, false},
        {HOST, TO_ALL, -1, NetPeer::Delivery::RELIABLE, false, true, true},
        {HOST, TO_ALL, -1, NetPeer::Delivery::UNRELIABLE, false, true, true},
        {HOST, TO_ONE, 1, NetPeer::Delivery::RELIABLE, false, false, true},
        {HOST, TO_ONE, 0, NetPeer::Delivery::UNRELIABLE, false, true, false},
        {HOST, TO_ALL_BUT_ONE, 0, NetPeer::Delivery::RELIABLE, false, false, true},
        {HOST, TO_ALL_BUT_ONE, 1, NetPeer::Delivery::UNRELIABLE, false, true, false},
    };
    NetPeer* peers[] = {&host, &clients[0], &clients[1]};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        // The case number in the second byte tells this message from one left over by an earlier
        // case.
        const Bytes message{82, static_cast<uint8_t>(i), 0xC3};
        NetPeer& sender = *peers[c.sender];
        bool sent = false;
        switch (c.mode) {
        case TO_ALL:
            sent = sender.Send(message.data(), message.size(), c.delivery);
            break;
        case TO_ONE:
            sent = sender.SendTo(ClientAddress(c.namedClient), message.data(), message.size(), c.delivery);
            break;
        case TO_ALL_BUT_ONE:
            sent = sender.SendToAllBut(ClientAddress(c.namedClient), message.data(), message.size(), c.delivery);
            break;
        }
        ASSERT_TRUE(sent);

        // CLIENT_0 is 1, so the subtraction turns CLIENT_1 into client index 1.
        const PeerAddress senderAddress = c.sender == HOST ? HostAddress() : ClientAddress(c.sender - CLIENT_0);
        const bool gets[] = {c.hostGets, c.client0Gets, c.client1Gets};
        for (int receiver = 0; receiver < 3; ++receiver) {
            if (!gets[receiver]) {
                continue;
            }
            const auto packet = ReceiveWithin(*peers[receiver]);
            ASSERT_TRUE(packet.has_value()) << "receiver " << receiver;
            EXPECT_EQ(BytesOf(*packet), message);
            EXPECT_EQ(packet->Sender(), senderAddress);
        }
        ExpectNothingWaits();
    }
}

// Sends two sizes both ways of delivery: one of three full MTUs and 17 bytes more, which leaves a
// partly filled last piece, and one 64 bytes below the largest message.
TEST_F(NetPeerMatch, MessagesLargerThanTheMtuArriveWhole)
{
    for (const auto delivery : {NetPeer::Delivery::RELIABLE, NetPeer::Delivery::UNRELIABLE}) {
        for (const size_t size : {size_t{NetPeer::MTU_BYTES} * 3 + 17, NetPeer::MAX_MESSAGE_BYTES - 64}) {
            Bytes message(size);
            for (size_t i = 0; i < size; ++i) {
                // Seven is odd, so the pattern runs through all 256 byte values before it repeats;
                // most lost or misplaced pieces would change the content. Adding the size makes
                // the two messages differ.
                message[i] = static_cast<uint8_t>(i * 7 + size);
            }
            ASSERT_TRUE(clients[1].Send(message.data(), message.size(), delivery));

            const auto packet = ReceiveWithin(host);
            ASSERT_TRUE(packet.has_value()) << size;
            // Compared as a plain truth value, so a failure prints the size instead of thousands
            // of bytes.
            EXPECT_TRUE(BytesOf(*packet) == message) << size;
        }
    }
}

TEST_F(NetPeerMatch, EmptyOrOversizeMessageIsNeverSent)
{
    const Bytes none;
    EXPECT_FALSE(clients[0].Send(none.data(), 0, NetPeer::Delivery::RELIABLE));
    EXPECT_FALSE(host.Send(none.data(), 0, NetPeer::Delivery::UNRELIABLE));
    EXPECT_FALSE(host.SendTo(ClientAddress(0), none.data(), 0, NetPeer::Delivery::RELIABLE));
    // One byte over the limit, the smallest size that must be refused.
    const Bytes oversize(NetPeer::MAX_MESSAGE_BYTES + 1, 88);
    EXPECT_FALSE(clients[0].Send(oversize.data(), oversize.size(), NetPeer::Delivery::RELIABLE));

    ExpectNothingWaits();
}

// A client has only the host to talk to, so both calls that name a peer are refused, even for a
// client that is really in the match. The host in turn is refused an address at which no client of
// its own sits.
TEST_F(NetPeerMatch, ClientCannotNameARecipient)
{
    const Bytes message{90};
    EXPECT_FALSE(clients[0].SendTo(ClientAddress(1), message.data(), 1, NetPeer::Delivery::RELIABLE));
    EXPECT_FALSE(clients[0].SendToAllBut(ClientAddress(1), message.data(), 1, NetPeer::Delivery::RELIABLE));
    EXPECT_FALSE(host.SendTo(PeerAddress{LOOPBACK, 1}, message.data(), 1, NetPeer::Delivery::RELIABLE));

    ExpectNothingWaits();
}

TEST_F(NetPeerMatch, HostThatLeavesSaysGoodbyeAndFreesItsPort)
{
    // Read first, because LocalPort gives 0 once the host has left.
    const uint16_t port = host.LocalPort();
    host.Disconnect();

    EXPECT_EQ(host.LocalPort(), 0);
    const Bytes message{95};
    EXPECT_FALSE(host.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
    // The goodbye travels over the network, so the clients learn of it a little later and the test
    // has to wait for it.
    EXPECT_TRUE(WaitFor([this] { return !clients[0].Connected() && !clients[1].Connected(); }));
    NetPeer again;
    EXPECT_TRUE(again.StartHost(port, 32));
}

// Tries both directions between a client on the real clock and a host on the shifted one. A stamp
// of 1000 from the client must reach the host as about 0xF00003E8, the same moment on the host's
// clock.
TEST(NetPeer, TimeStampArrivesInTheReceiversClock)
{
    NetPeer host(FarAheadClock);
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(Join(client, host));

    const struct {
        NetPeer* sender;
        NetPeer* receiver;
        uint32_t (*senderClock)();
        uint32_t (*receiverClock)();
    } directions[] = {
        {&client, &host, platform::MillisecondClock, FarAheadClock},
        {&host, &client, FarAheadClock, platform::MillisecondClock},
    };
    for (const auto& d : directions) {
        // Both ends of the accepted range come from the receiver's clock; the sender's clock would
        // be the wrong scale to compare with.
        const uint32_t before = d.receiverClock();
        const Bytes message = StampedMessage(d.senderClock(), 92);
        ASSERT_TRUE(d.sender->Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));

        const auto packet = ReceiveWithin(*d.receiver);
        ASSERT_TRUE(packet.has_value());
        const Bytes received = BytesOf(*packet);
        EXPECT_TRUE(SentBetween(ReadStamp(received), before, d.receiverClock()))
            << "a stamp from the wrong clock would be about 0xF0000000 off";
        EXPECT_EQ(Bytes(received.begin() + 5, received.end()), Bytes(message.begin() + 5, message.end()));
    }
}

// Both peers share one clock here, so the stamp lies a full minute ahead. It must come out no
// later than the arrival: if before is 1000, a stamp of 61000 that arrives at 1003 may read at
// most 1003.
TEST(NetPeer, StampFromTheFutureCountsAsSentOnArrival)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(Join(client, host));

    const uint32_t before = platform::MillisecondClock();
    const Bytes message = StampedMessage(before + 60000, 87);
    ASSERT_TRUE(client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));

    const auto packet = ReceiveWithin(host);
    ASSERT_TRUE(packet.has_value());
    EXPECT_TRUE(SentBetween(ReadStamp(BytesOf(*packet)), before, platform::MillisecondClock(), 0));
}

// The first two messages carry the stamp id but fewer than the four time bytes it needs; the third
// is long enough but starts with another id. The host's shifted clock makes a wrong rewrite
// visible, as the bytes would no longer match.
TEST(NetPeer, OnlyWholeTimeStampsAreRewritten)
{
    NetPeer host(FarAheadClock);
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));

    const Bytes messages[] = {
        {NetPeer::ID_TIMESTAMP},
        {NetPeer::ID_TIMESTAMP, 1, 2, 3},
        {88, 1, 2, 3, 4, 5},
    };
    for (const Bytes& message : messages) {
        // The connection was not waited for, so the send is repeated until the client accepts it.
        ASSERT_TRUE(WaitFor([&] { return client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE); }));
        const auto packet = ReceiveWithin(host);
        ASSERT_TRUE(packet.has_value());
        EXPECT_EQ(BytesOf(*packet), message);
    }
}

// A search needs no connection. The pong arrives as a packet of one byte whose sender is the
// host's address, and that address alone is enough for the same peer to connect afterwards.
TEST(NetPeer, LanSearchThroughLoopbackFindsTheHost)
{
    NetPeer host;
    NetPeer searcher;
    ASSERT_TRUE(host.StartHost(0, 32));

    ASSERT_TRUE(searcher.PingLan("127.0.0.1", host.LocalPort()));
    const auto pong = ReceiveWithin(searcher);

    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(BytesOf(*pong), Bytes{NetPeer::ID_PONG});
    EXPECT_EQ(pong->Sender(), (PeerAddress{LOOPBACK, host.LocalPort()}));
    ASSERT_TRUE(searcher.Connect(DottedAddress(pong->Sender()), pong->Sender().port));
    EXPECT_TRUE(WaitFor([&] { return searcher.Connected(); }));
}

// Covers two silent cases: a host whose single slot is taken, and a client, which has a port but
// is no host.
TEST(NetPeer, OnlyAHostWithAFreeSlotAnswersTheLanSearch)
{
    NetPeer fullHost;
    NetPeer client;
    ASSERT_TRUE(fullHost.StartHost(0, 1));
    ASSERT_TRUE(Join(client, fullHost));

    for (const uint16_t port : {fullHost.LocalPort(), client.LocalPort()}) {
        // A new searcher for each port, so a late answer to the first search cannot be counted for
        // the second.
        NetPeer searcher;
        ASSERT_TRUE(searcher.PingLan("127.0.0.1", port));
        std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_WAIT_MS));
        EXPECT_FALSE(searcher.Receive().has_value()) << port;
    }
}

TEST(NetPeer, TakenPortIsReported)
{
    NetPeer first;
    ASSERT_TRUE(first.StartHost(0, 32));

    NetPeer second;
    EXPECT_FALSE(second.StartHost(first.LocalPort(), 32));
    EXPECT_EQ(second.LocalPort(), 0);
    // Port 0 would find a free port, so this refusal comes from the peer already running and not
    // from a taken port.
    EXPECT_FALSE(first.StartHost(0, 32)) << "a peer starts once";
}

TEST(NetPeer, UnresolvableAddressIsReported)
{
    NetPeer client;
    // Names under .invalid are reserved and never resolve, so the result does not depend on the
    // name server of the machine.
    EXPECT_FALSE(client.Connect("no such host.invalid", 60000));
    EXPECT_FALSE(client.PingLan("", 60000));
    EXPECT_FALSE(client.Connected());
}

TEST(NetPeer, EmptyAndStrayMessagesFromAPeerAreDropped)
{
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    RawPeer stranger(false);
    ASSERT_TRUE(stranger.Connect(host.LocalPort()));

    stranger.Send(0, Bytes{});
    stranger.Send(1, Bytes{1, 2, 3});
    stranger.Send(1, Bytes{});
    // The one good message goes last. As it is the first thing the host hands out, the three
    // before it were dropped, and dropping them did not end the connection.
    stranger.Send(0, Bytes{85, 4});
    // The raw peer moves its traffic only while the test services it, so the queued messages need
    // this call to get out.
    stranger.Service(QUIET_WAIT_MS);

    const auto packet = ReceiveWithin(host);
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(BytesOf(*packet), (Bytes{85, 4}));
    EXPECT_FALSE(host.Receive().has_value());
}

// A peer's messages travel back to back in one packet, each after its
// length; what waited for the connection all leaves in the same pass.
TEST(NetPeer, QueuedMessagesTravelAsBundlesInTheOrderSent)
{
    // The raw host is not serviced until all the messages are queued. The connection therefore
    // stays down meanwhile, and the client has to keep the whole lot.
    RawPeer rawHost(true);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", rawHost.Port()));
    Bytes expected;
    for (uint8_t i = 0; i < 100; ++i) {
        Bytes message(19, i);
        message[0] = 85;
        ASSERT_TRUE(client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
        // On the wire a message of 19 bytes takes 20, its length first. A hundred of them make the
        // 2,000 bytes that are checked below.
        expected.push_back(19);
        expected.insert(expected.end(), message.begin(), message.end());
    }
    ASSERT_TRUE(WaitFor([&] {
        rawHost.Service(1);
        // Put together afresh from all packets on each pass and compared as one stream, so it does
        // not matter here at which message the packets divide.
        Bytes arrived;
        for (const Bytes& packet : rawHost.GamePackets()) {
            arrived.insert(arrived.end(), packet.begin(), packet.end());
        }
        return arrived == expected;
    })) << rawHost.GamePackets().size()
        << " packets";
    EXPECT_EQ(rawHost.GamePackets().size(), 2u) << "2,000 bytes of messages fill two datagrams";
    for (const Bytes& packet : rawHost.GamePackets()) {
        EXPECT_LE(packet.size(), NetPeer::MTU_BYTES);
    }
}

// Each bundle is a row of lengths and messages, and an error at its end must also discard the good
// message at its start. Only the third bundle is well formed, so only its two messages may come
// out.
TEST(NetPeer, MalformedBundleIsDroppedWholeAndTheNextOneArrives)
{
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    RawPeer sender(false);
    ASSERT_TRUE(sender.Connect(host.LocalPort()));

    // Length 2 takes 85 and 4, then length 5 claims more than the single byte that is left.
    sender.QueueRaw(RawPeer::GAME_CHANNEL, Bytes{0x02, 85, 4, 0x05, 86});
    // The second length is zero, and an empty message is not allowed in a bundle.
    sender.QueueRaw(RawPeer::GAME_CHANNEL, Bytes{0x02, 85, 5, 0x00});
    // Length 2 takes 85 and 6, length 1 takes 86, and the bundle ends exactly there.
    sender.QueueRaw(RawPeer::GAME_CHANNEL, Bytes{0x02, 85, 6, 0x01, 86});
    sender.Service(QUIET_WAIT_MS);

    std::vector<Bytes> received;
    WaitFor([&] {
        sender.ServiceOnce();
        if (const auto packet = host.Receive()) {
            received.push_back(BytesOf(*packet));
        }
        return received.size() >= 2;
    });
    // The wait above stops at two messages; this pause and the loop after it collect late extras,
    // which would make the comparison fail.
    sender.Service(QUIET_WAIT_MS);
    while (const auto packet = host.Receive()) {
        received.push_back(BytesOf(*packet));
    }
    EXPECT_EQ(received, (std::vector<Bytes>{{85, 6}, {86}}));
}

TEST(NetPeer, LeavingASilentHostWaitsNoLongerThanTheDisconnectWait)
{
    RawPeer silentHost(true);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", silentHost.Port()));
    // The host is serviced just until the link is up and never again, so the client's goodbye gets
    // no answer and Disconnect has to give up by its own time limit.
    ASSERT_TRUE(WaitFor([&] {
        silentHost.Service(1);
        return client.Connected();
    }));

    const auto start = std::chrono::steady_clock::now();
    client.Disconnect();

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(client.Connected());
}

// Each peer is used by two threads at once, one sending and one receiving. The running number in
// the messages shows a loss, a repeat or a change of order.
TEST(NetPeerThreads, MessagesSentBothWaysAtOnceArriveWholeAndInOrder)
{
    constexpr int MESSAGES = 300;
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(Join(client, host));

    // Each side sends from a thread of its own while the other side takes in.
    const auto sendAll = [](NetPeer& sender) {
        for (int i = 0; i < MESSAGES; ++i) {
            // 300 messages do not fit one byte, so the number takes two, low byte first: 299 is
            // 0x012B and travels as 2B 01.
            const Bytes message{82, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
            // A send may be refused while there is no room, so it is tried again until the other
            // side has caught up. On giving up the thread just ends, and it can still be joined.
            if (!WaitFor([&] { return sender.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE); })) {
                ADD_FAILURE() << "room to send message " << i;
                return;
            }
        }
    };
    const auto receiveAll = [](NetPeer& receiver) {
        int next = 0;
        WaitFor([&] {
            while (const auto packet = receiver.Receive()) {
                // The expected number counts arrivals, so one lost message makes the ones after it
                // mismatch too.
                const Bytes expected{82, static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8)};
                EXPECT_EQ(BytesOf(*packet), expected);
                ++next;
            }
            return next == MESSAGES;
        });
        return next;
    };
    std::thread hostSender(sendAll, std::ref(host));
    std::thread clientSender(sendAll, std::ref(client));
    int hostGot = 0;
    std::thread hostReceiver([&] { hostGot = receiveAll(host); });
    const int clientGot = receiveAll(client);
    // The joins come before the checks because hostGot is written by the receiving thread and may
    // be read only once that thread has ended.
    hostSender.join();
    clientSender.join();
    hostReceiver.join();

    EXPECT_EQ(hostGot, MESSAGES);
    EXPECT_EQ(clientGot, MESSAGES);
}

namespace {

// Takes every message that arrives at peer until the notice that sender's
// connection has ended, which must come; the messages before it in order.
std::vector<Bytes> MessagesUntilTheEnd(NetPeer& peer, const PeerAddress& sender, uint8_t& notice,
                                       int timeoutMs = ARRIVAL_WAIT_MS)
{
    std::vector<Bytes> messages;
    // Zero stands for no notice yet, so a caller that still finds 0 knows the end never came.
    notice = 0;
    WaitFor(
        [&] {
            while (const auto packet = peer.Receive()) {
                EXPECT_EQ(packet->Sender(), sender);
                // The flag marks the end, not the byte in the packet: an ordinary message can hold
                // the same byte. In these tests 20 follows a goodbye and 21 a drop by the host.
                if (packet->ConnectionEnded()) {
                    EXPECT_EQ(packet->Size(), 1u);
                    notice = packet->Data()[0];
                    return true;
                }
                messages.push_back(BytesOf(*packet));
            }
            return false;
        },
        timeoutMs);
    return messages;
}

}  // namespace

// Disconnect directly after the sends must not cut them off: the host gets all four messages in
// order and the notice last. After that the host refuses the leaver's address but still reaches
// the other client.
TEST_F(NetPeerMatch, ClientThatSaysGoodbyeEndsAfterEverythingItSent)
{
    // A message of the connection notices' own bytes is still only a message.
    const Bytes messages[] = {{82, 1}, {20}, {21}, {89, 7, 7}};
    for (const Bytes& message : messages) {
        ASSERT_TRUE(clients[0].Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
    }
    // Saved before the goodbye, after which the client's port would read 0.
    const PeerAddress leaver = ClientAddress(0);
    clients[0].Disconnect();

    uint8_t notice = 0;
    const std::vector<Bytes> received = MessagesUntilTheEnd(host, leaver, notice);
    EXPECT_EQ(received, std::vector<Bytes>(std::begin(messages), std::end(messages)));
    EXPECT_EQ(notice, 20);
    EXPECT_FALSE(host.SendTo(leaver, messages[0].data(), 2, NetPeer::Delivery::RELIABLE));
    EXPECT_TRUE(host.SendTo(ClientAddress(1), messages[0].data(), 2, NetPeer::Delivery::RELIABLE));
}

// The same promise in the other direction: the host's last message reaches both clients ahead of
// the notice, though the host disconnects right after sending it.
TEST_F(NetPeerMatch, ClientSeesTheHostsGoodbye)
{
    const Bytes farewell{89, 1};
    ASSERT_TRUE(host.Send(farewell.data(), farewell.size(), NetPeer::Delivery::RELIABLE));
    const PeerAddress hostAddress = HostAddress();
    host.Disconnect();

    for (NetPeer& client : clients) {
        uint8_t notice = 0;
        EXPECT_EQ(MessagesUntilTheEnd(client, hostAddress, notice), std::vector<Bytes>{farewell});
        EXPECT_EQ(notice, 20);
        EXPECT_FALSE(client.Connected());
    }
}

TEST(NetPeer, MessagesSentWhileConnectingGoOutOnceTheConnectionIsUp)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));
    const Bytes first{82, 1, 2, 3};
    const uint32_t before = platform::MillisecondClock();
    const Bytes second = StampedMessage(before, 87);
    // The link must still be down here, or the two sends below would not show that messages wait
    // for it.
    ASSERT_FALSE(client.Connected());
    ASSERT_TRUE(client.Send(first.data(), first.size(), NetPeer::Delivery::RELIABLE));
    // Unreliable delivery does not mean the message is thrown away while connecting; it waits
    // behind the first one and keeps its place.
    ASSERT_TRUE(client.Send(second.data(), second.size(), NetPeer::Delivery::UNRELIABLE));

    const auto packet = ReceiveWithin(host);
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(BytesOf(*packet), first);
    const auto stamped = ReceiveWithin(host);
    ASSERT_TRUE(stamped.has_value());
    EXPECT_EQ(Bytes(stamped->Data() + 5, stamped->Data() + stamped->Size()), Bytes(second.begin() + 5, second.end()));
    EXPECT_TRUE(SentBetween(ReadStamp(BytesOf(*stamped)), before, platform::MillisecondClock()));
}

// At 1,000 bytes each, 256 messages make 256,000 bytes, below the 262,144 of 256 KiB. The limit on
// the count is thus reached first, and kept may not pass 256.
TEST(NetPeer, WhatWaitsForAConnectionIsBounded)
{
    NetPeer client;
    RawPeer deafHost(true);  // never serviced, so the connection never comes up
    ASSERT_TRUE(client.Connect("127.0.0.1", deafHost.Port()));

    const Bytes message(1000, 82);
    int kept = 0;
    // The cap of 10,000 ends the loop even if no send is ever refused.
    while (kept < 10000 && client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE)) {
        ++kept;
    }
    EXPECT_GT(kept, 100);
    EXPECT_LE(kept, 256) << "at most 256 messages or 256 KiB wait for the connection";
}

// A peer that joins and leaves before its clock is known: what it sent is
// delivered all the same, counted as sent on arrival, then the end.
TEST(NetPeer, WhatALeaverHeldBackArrivesBeforeItsEnd)
{
    testTime = STILL_TIME;
    NetPeer host(TestClock);
    ASSERT_TRUE(host.StartHost(0, 32));
    // This raw peer joins as a client but leaves the clock exchange unfinished, so the host cannot
    // convert its stamps and holds its messages back.
    RawPeer leaver(false, false);
    ASSERT_TRUE(leaver.Connect(host.LocalPort()));

    const Bytes quit{89, 4, 2};
    const Bytes stamped = StampedMessage(12345, 88);
    leaver.Send(RawPeer::GAME_CHANNEL, stamped);
    leaver.Send(RawPeer::GAME_CHANNEL, quit);
    leaver.Service(QUIET_WAIT_MS);
    EXPECT_FALSE(host.Receive().has_value()) << "held back while the clock is unknown";
    leaver.Leave();

    uint8_t notice = 0;
    const std::vector<Bytes> received = MessagesUntilTheEnd(host, PeerAddress{LOOPBACK, leaver.Port()}, notice);
    ASSERT_EQ(received.size(), 2u);
    // The stamp of 12345 belongs to a clock the host never learned, so the time of arrival
    // replaces it. The test clock stands still, which allows an exact comparison instead of a
    // range.
    EXPECT_EQ(ReadStamp(received[0]), STILL_TIME);
    EXPECT_EQ(Bytes(received[0].begin() + 5, received[0].end()), Bytes(stamped.begin() + 5, stamped.end()));
    EXPECT_EQ(received[1], quit);
    EXPECT_EQ(notice, 20);
}

// Five seconds of the host's clock after it connected, and not before, a
// peer that never finishes the time exchange is dropped; what it sent is
// delivered all the same.
TEST(NetPeer, PeerThatNeverFinishesTheClockExchangeIsDroppedAfterFiveSeconds)
{
    testTime = STILL_TIME;
    NetPeer host(TestClock);
    ASSERT_TRUE(host.StartHost(0, 32));
    RawPeer mute(false, false);
    ASSERT_TRUE(mute.Connect(host.LocalPort()));
    const Bytes message{85, 9};
    mute.Send(RawPeer::GAME_CHANNEL, message);
    // Waits until the host holds the message, which proves the connection was made while the clock
    // still read STILL_TIME. Moving the clock earlier would shift the start of the five seconds.
    ASSERT_TRUE(WaitFor([&] {
        mute.ServiceOnce();
        return host.Held().heldBackMessages == 1;
    }));

    uint8_t notice = 0;
    std::vector<Bytes> received;
    // Both waits below use this, so the message is recorded whichever of them it comes out in. It
    // also services the raw peer, which could not notice the drop otherwise.
    const auto takeAll = [&] {
        mute.ServiceOnce();
        while (const auto packet = host.Receive()) {
            if (packet->ConnectionEnded()) {
                notice = packet->Data()[0];
            } else {
                received.push_back(BytesOf(*packet));
            }
        }
    };
    // One millisecond short of the limit. Success means that nothing happens, so this wait runs
    // its full quiet time.
    testTime = STILL_TIME + 4999;
    WaitFor(
        [&] {
            takeAll();
            return notice != 0;
        },
        QUIET_WAIT_MS);
    EXPECT_EQ(notice, 0) << "dropped before its time";
    EXPECT_TRUE(mute.Linked());

    testTime = STILL_TIME + 5000;
    WaitFor(
        [&] {
            takeAll();
            // The host's notice and the raw peer's loss of the link come about separately, so the
            // wait needs both.
            return notice != 0 && !mute.Linked();
        },
        20000);
    EXPECT_EQ(received, std::vector<Bytes>{message});
    EXPECT_EQ(notice, 21);
    EXPECT_FALSE(mute.Linked()) << "the host drops the connection";
}

TEST_F(NetPeerMatch, PeersKnowTheirLatestRoundTripsAndWhoIsWho)
{
    EXPECT_TRUE(WaitFor([&] { return host.LastRoundTripMs(ClientAddress(1)).has_value(); }));
    const std::optional<uint32_t> toHost = clients[0].LastRoundTripMs(HostAddress());
    ASSERT_TRUE(toHost.has_value());
    // An upper limit only, since a round trip on loopback may well read 0.
    EXPECT_LE(*toHost, platform::MillisecondClock() - startedAt) << "no longer than the match has been up";
    EXPECT_FALSE(host.LastRoundTripMs(PeerAddress{LOOPBACK, 1}).has_value());

    EXPECT_EQ(host.FirstRemote(), ClientAddress(0));
    EXPECT_EQ(clients[1].FirstRemote(), HostAddress());
    // On loopback no router rewrites addresses, so what the host sees is the client's own port. A
    // host has no host above it and gets no answer to this question.
    EXPECT_EQ(clients[1].AddressSeenByHost(), ClientAddress(1));
    EXPECT_FALSE(host.AddressSeenByHost().has_value());

    const PeerAddress second = ClientAddress(1);
    clients[0].Disconnect();
    // Once the first client is gone, the next one moves up to be the first remote.
    EXPECT_TRUE(WaitFor([&] { return host.FirstRemote() == second; }));
    EXPECT_FALSE(clients[0].FirstRemote().has_value());
    EXPECT_FALSE(clients[0].AddressSeenByHost().has_value());
}

// Copies of the game built apart find each other on the LAN only while the
// search's words on the wire stay the same.
TEST(NetPeer, LanSearchSpeaksTheGamesOwnWordsOnTheWire)
{
    const std::string ping = "Zarvoid Three! LAN ping";
    const std::string pong = "Zarvoid Three! LAN pong";
    // A bare socket plays the other side, so the words are checked as they travel and not merely
    // between two peers that share the same code.
    const int wire = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(wire, 0);
    // Turns a missing answer into a failed recv instead of an endless block. The division keeps
    // whole seconds, so ARRIVAL_WAIT_MS must be at least 1000: a timeout of zero means waiting
    // forever.
    const timeval patience{ARRIVAL_WAIT_MS / 1000, 0};
    setsockopt(wire, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(LOOPBACK);
    ASSERT_EQ(bind(wire, reinterpret_cast<const sockaddr*>(&own), sizeof(own)), 0);
    socklen_t ownSize = sizeof(own);
    // The bind left the port at 0 for the system to choose; this reads back the one it got.
    ASSERT_EQ(getsockname(wire, reinterpret_cast<sockaddr*>(&own), &ownSize), 0);
    char heard[64];

    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    // The copy keeps the address family and the loopback address, so just the port has to change.
    sockaddr_in hostAddress = own;
    hostAddress.sin_port = htons(host.LocalPort());
    sendto(wire, ping.data(), ping.size(), 0, reinterpret_cast<const sockaddr*>(&hostAddress), sizeof(hostAddress));
    const ssize_t answer = recv(wire, heard, sizeof(heard), 0);
    // A failed recv gives -1, which would turn into a huge length; raised to 0 it yields an empty
    // text and an ordinary test failure.
    EXPECT_EQ(std::string(heard, std::max<ssize_t>(answer, 0)), pong) << "the host's answer";

    NetPeer searcher;
    ASSERT_TRUE(searcher.PingLan("127.0.0.1", ntohs(own.sin_port)));
    sockaddr_in searcherAddress{};
    socklen_t searcherSize = sizeof(searcherAddress);
    // Keeps the searcher's address, as the pong has to go back to the port the search came from.
    const ssize_t search =
        recvfrom(wire, heard, sizeof(heard), 0, reinterpret_cast<sockaddr*>(&searcherAddress), &searcherSize);
    EXPECT_EQ(std::string(heard, std::max<ssize_t>(search, 0)), ping) << "the searcher's call";
    sendto(wire, pong.data(), pong.size(), 0, reinterpret_cast<const sockaddr*>(&searcherAddress), searcherSize);
    const auto found = ReceiveWithin(searcher);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(BytesOf(*found), Bytes{NetPeer::ID_PONG});
    close(wire);
}

// A match left idle, between rounds or in a quiet lobby, must not keep a
// processor busy: the network thread waits for traffic rather than spinning.
TEST(NetPeer, IdleLinkLeavesTheProcessorsAlone)
{
    constexpr int IDLE_MS = 1000;
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(Join(client, host));

    // Counts processor time of the whole process, so the threads of both peers are included, while
    // the test's own thread sleeps and adds almost nothing.
    const uint64_t before = processstats::ProcessTicks(getpid());
    std::this_thread::sleep_for(std::chrono::milliseconds(IDLE_MS));
    const uint64_t used = processstats::ProcessTicks(getpid()) - before;

    // The limit is a quarter of one processor: at 100 ticks a second that is 25, while a single
    // spinning thread would use about 100.
    EXPECT_LT(used, static_cast<uint64_t>(processstats::TicksPerSecond() / 4)) << "ticks over one idle second";
}
