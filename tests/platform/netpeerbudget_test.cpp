// What hostile peers can make a host hold: raw peers of the library on
// loopback flood a real host peer, which must keep within its budgets, drop
// them, and still hear honest peers promptly.
#include "platform/netpeer.h"

#include "platform/clock.h"

#include "rawpeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using platform::NetPeer;
using platform::PeerAddress;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t LOOPBACK = 0x7F000001;
// The budgets, as the peer promises them.
constexpr size_t ALL_HELD_BACK_BYTES = 1024 * 1024;
constexpr size_t WAITING_MESSAGES = 4096;
constexpr size_t WAITING_BYTES = 512 * 1024;

bool Join(NetPeer& client, const NetPeer& host)
{
    return client.Connect("127.0.0.1", host.LocalPort()) && WaitFor([&] { return client.Connected(); });
}

// A bundle of count one-byte messages, each the byte 200.
Bytes TinyMessages(size_t count)
{
    Bytes bundle;
    for (size_t i = 0; i < count; ++i) {
        bundle.push_back(1);
        bundle.push_back(200);
    }
    return bundle;
}

// The host's clock: the real one, or stopped where a test stopped it, so that
// no peer reaches the time exchange's limit however long the test takes.
std::atomic<bool> hostClockStopped{false};
std::atomic<uint32_t> hostClockStoppedAt{0};

uint32_t HostClock()
{
    return hostClockStopped ? hostClockStoppedAt.load() : platform::MillisecondClock();
}

class NetPeerBudget : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostClockStopped = false;
        ASSERT_TRUE(host.StartHost(0, 32));
    }

    void TearDown() override { hostClockStopped = false; }

    // Only the budgets can end a connection from now on.
    void StopHostClock()
    {
        hostClockStoppedAt = platform::MillisecondClock();
        hostClockStopped = true;
    }

    PeerAddress AddressOf(const RawPeer& peer) { return PeerAddress{LOOPBACK, peer.Port()}; }

    // Takes what waits at the host, counting the connections it has ended
    // (a raw peer may miss the drop itself, as it is a single datagram).
    void TakeAll()
    {
        while (const auto packet = host.Receive()) {
            if (packet->ConnectionEnded()) {
                ends.push_back(packet->Sender());
            } else {
                taken.emplace_back(packet->Data(), packet->Data() + packet->Size());
            }
        }
    }

    bool Ended(const PeerAddress& address) const { return std::count(ends.begin(), ends.end(), address) > 0; }

    // Keeps the largest holdings seen.
    void Sample()
    {
        const NetPeer::Holdings now = host.Held();
        most.heldBackBytes = std::max(most.heldBackBytes, now.heldBackBytes);
        most.waitingMessages = std::max(most.waitingMessages, now.waitingMessages);
        most.waitingBytes = std::max(most.waitingBytes, now.waitingBytes);
    }

    NetPeer host{HostClock};
    NetPeer::Holdings most;
    std::vector<PeerAddress> ends;
    std::vector<Bytes> taken;
};

}  // namespace

// Ten peers that never answer the time exchange each try to park 40
// messages of 60 KB, 24 MB in all.
TEST_F(NetPeerBudget, PeersThatNeverFinishTheClockExchangeCannotFillTheHost)
{
    constexpr int FLOODERS = 10;
    std::vector<std::unique_ptr<RawPeer>> flooders;
    for (int i = 0; i < FLOODERS; ++i) {
        flooders.push_back(std::make_unique<RawPeer>(false, false));
        ASSERT_TRUE(flooders.back()->Connect(host.LocalPort()));
    }
    NetPeer honest;
    ASSERT_TRUE(Join(honest, host));
    const Bytes big(60000, 88);
    for (int message = 0; message < 40; ++message) {
        for (auto& flooder : flooders) {
            flooder->Send(RawPeer::GAME_CHANNEL, big);
            flooder->ServiceOnce();
        }
        Sample();
    }
    const Bytes hello{82, 42};
    ASSERT_TRUE(honest.Send(hello.data(), hello.size(), NetPeer::Delivery::RELIABLE));

    // The host drops every flooder, well before the exchange's time limit
    // for most, and hears the honest client meanwhile.
    const auto heardHonest = [&] { return std::count(taken.begin(), taken.end(), hello) == 1; };
    EXPECT_TRUE(WaitFor(
        [&] {
            Sample();
            for (auto& flooder : flooders) {
                flooder->ServiceOnce();
            }
            TakeAll();
            return heardHonest() && ends.size() == FLOODERS;
        },
        20000));
    EXPECT_TRUE(heardHonest());
    for (auto& flooder : flooders) {
        EXPECT_TRUE(Ended(AddressOf(*flooder)));
    }
    EXPECT_EQ(ends.size(), size_t{FLOODERS});
    EXPECT_LE(most.heldBackBytes, ALL_HELD_BACK_BYTES);
    EXPECT_EQ(host.Held().heldBackBytes, 0u);
    EXPECT_TRUE(honest.Connected());
}

// One peer may hold back 256 KiB: four messages of 60 KB fit, a fifth does
// not, and its connection goes for that, not for the exchange's time limit.
TEST_F(NetPeerBudget, OnePeerHoldsBackNoMoreThanItsOwnBudget)
{
    StopHostClock();
    RawPeer within(false, false);
    RawPeer beyond(false, false);
    ASSERT_TRUE(within.Connect(host.LocalPort()));
    ASSERT_TRUE(beyond.Connect(host.LocalPort()));
    const Bytes big(60000, 88);
    for (int i = 0; i < 4; ++i) {
        within.Send(RawPeer::GAME_CHANNEL, big);
        beyond.Send(RawPeer::GAME_CHANNEL, big);
    }
    beyond.Send(RawPeer::GAME_CHANNEL, big);

    // Delivered is not yet taken in: the host may leave arrivals to a later pass.
    EXPECT_TRUE(WaitFor(
        [&] {
            within.ServiceOnce();
            beyond.ServiceOnce();
            TakeAll();
            return Ended(AddressOf(beyond)) && within.AllDelivered() && host.Held().heldBackMessages >= 4;
        },
        20000));
    TakeAll();
    EXPECT_FALSE(Ended(AddressOf(within)));
    EXPECT_EQ(host.Held().heldBackMessages, 4u);
}

// Twelve peers that never answer the time exchange each park two messages
// of 60 KB, within what one peer may hold back but 1.4 MB together: the
// peers holding the most are dropped until the rest fit.
TEST_F(NetPeerBudget, PeersHoldingBackTogetherShareOneBudget)
{
    constexpr int PEERS = 12;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < PEERS; ++i) {
        peers.push_back(std::make_unique<RawPeer>(false, false));
        ASSERT_TRUE(peers.back()->Connect(host.LocalPort()));
    }
    StopHostClock();
    const Bytes big(60000, 88);
    for (auto& peer : peers) {
        peer->Send(RawPeer::GAME_CHANNEL, big);
        peer->Send(RawPeer::GAME_CHANNEL, big);
    }

    // Until all of it has come in, or its peer has been dropped, and the host
    // has taken in what came: two messages held back for each peer it kept.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (auto& peer : peers) {
                peer->ServiceOnce();
            }
            Sample();
            TakeAll();
            const bool delivered = std::all_of(peers.begin(), peers.end(), [&](const std::unique_ptr<RawPeer>& peer) {
                return peer->AllDelivered() || Ended(AddressOf(*peer));
            });
            return delivered && host.Held().heldBackMessages >= 2 * (size_t{PEERS} - ends.size());
        },
        20000));
    const size_t dropped = ends.size();
    EXPECT_LE(most.heldBackBytes, ALL_HELD_BACK_BYTES);
    EXPECT_GE(host.Held().heldBackBytes, ALL_HELD_BACK_BYTES / 2) << "the others still wait for their clocks";
    EXPECT_GE(dropped, 4u);
    EXPECT_LT(dropped, size_t{PEERS});
}

// A peer that answers the time exchange, then sends one-byte messages as
// fast as it can.
TEST_F(NetPeerBudget, FloodOfSmallMessagesStaysWithinItsBudgetAndDelaysOnlyItself)
{
    NetPeer honest;
    ASSERT_TRUE(Join(honest, host));
    RawPeer flooder(false);
    ASSERT_TRUE(flooder.Connect(host.LocalPort()));
    flooder.Service(100);

    int sent = 0;
    while (sent < 60000) {
        for (int i = 0; i < 200; ++i, ++sent) {
            flooder.Queue(RawPeer::GAME_CHANNEL, Bytes{200}, ENET_PACKET_FLAG_UNSEQUENCED);
        }
        flooder.ServiceOnce();
        Sample();
    }
    ASSERT_TRUE(WaitFor([&] {
        flooder.ServiceOnce();
        return host.Held().waitingMessages >= WAITING_MESSAGES;
    }));

    const Bytes honestMessage{87, 1, 2};
    ASSERT_TRUE(honest.Send(honestMessage.data(), honestMessage.size(), NetPeer::Delivery::RELIABLE));
    ASSERT_TRUE(WaitFor([&] {
        flooder.ServiceOnce();
        return host.Held().waitingMessages > WAITING_MESSAGES;
    }));

    // Taken in turns, the honest message is among the first two.
    int taken = 0;
    bool found = false;
    while (!found && taken < 10000) {
        const auto packet = host.Receive();
        ASSERT_TRUE(packet.has_value());
        ++taken;
        found = Bytes(packet->Data(), packet->Data() + packet->Size()) == honestMessage;
    }
    EXPECT_TRUE(found);
    EXPECT_LE(taken, 2);

    Sample();
    EXPECT_LE(most.waitingMessages, WAITING_MESSAGES + 1);
    EXPECT_LE(most.waitingBytes, WAITING_BYTES);
    EXPECT_TRUE(flooder.Linked()) << "unreliable messages over the budget are only dropped";
}

// Reliable messages cannot be dropped without breaking their order: a peer
// that keeps sending them past twice its budget loses its connection, and
// the game hears where its messages end.
TEST_F(NetPeerBudget, ReliableFloodFarOverTheBudgetEndsTheConnection)
{
    RawPeer flooder(false);
    ASSERT_TRUE(flooder.Connect(host.LocalPort()));
    flooder.Service(100);
    const PeerAddress address = AddressOf(flooder);

    for (int i = 0; i < 12000 && flooder.Linked(); ++i) {
        flooder.Queue(RawPeer::GAME_CHANNEL, Bytes{201, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
        if (i % 100 == 0) {
            flooder.ServiceOnce();
            Sample();
        }
    }
    // Reliable traffic moves at the pace of its acknowledgements, which a
    // busy machine slows down.
    EXPECT_TRUE(WaitFor(
        [&] {
            flooder.ServiceOnce(1);
            return host.Held().waitingMessages > 2 * WAITING_MESSAGES;
        },
        30000));

    int next = 0;
    uint8_t notice = 0;
    while (const auto packet = host.Receive()) {
        ASSERT_EQ(packet->Sender(), address);
        if (packet->ConnectionEnded()) {
            notice = packet->Data()[0];
            break;
        }
        const Bytes expected{201, static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8)};
        ASSERT_EQ(Bytes(packet->Data(), packet->Data() + packet->Size()), expected) << "in order, none lost";
        ++next;
    }
    EXPECT_EQ(next, 2 * 4096);
    EXPECT_EQ(notice, 21);
    EXPECT_FALSE(host.Receive().has_value());
}

// An honest peer puts at most 600 messages in a bundle. One of more is
// dropped whole before any of it is kept, and its sender goes on; unless it
// was reliable, as losing it would break the order of what follows.
TEST_F(NetPeerBudget, BundleOfMoreMessagesThanAnHonestPeerSendsIsDroppedWhole)
{
    const struct {
        size_t messages;
        enet_uint32 flags;
        size_t arrived;
        bool ended;
    } cases[] = {
        {600, ENET_PACKET_FLAG_UNSEQUENCED, 600, false},
        {601, ENET_PACKET_FLAG_UNSEQUENCED, 0, false},
        {600, ENET_PACKET_FLAG_RELIABLE, 600, false},
        {601, ENET_PACKET_FLAG_RELIABLE, 0, true},
    };
    const Bytes marker{82, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.messages << (c.flags == ENET_PACKET_FLAG_RELIABLE ? " reliable" : ""));
        RawPeer sender(false);
        ASSERT_TRUE(sender.Connect(host.LocalPort()));
        sender.Service(100);
        taken.clear();
        sender.QueueRaw(RawPeer::GAME_CHANNEL, TinyMessages(c.messages), c.flags);
        sender.Service(20);
        // Sent after the bundle, the marker is taken in after it.
        sender.Send(RawPeer::GAME_CHANNEL, marker);
        ASSERT_TRUE(WaitFor([&] {
            sender.ServiceOnce();
            TakeAll();
            return c.ended ? Ended(AddressOf(sender)) : std::count(taken.begin(), taken.end(), marker) == 1;
        }));
        EXPECT_EQ(static_cast<size_t>(std::count(taken.begin(), taken.end(), Bytes{200})), c.arrived);
        sender.Service(20);
        TakeAll();
        EXPECT_EQ(Ended(AddressOf(sender)), c.ended);
        EXPECT_EQ(sender.Linked(), !c.ended);
    }
}

// A host paced by its game thread reads a frame's arrivals in one pass. A
// peer that fills pass after pass with full bundles of one-byte messages,
// unsequenced, is cut off; an honest client goes on being heard.
TEST_F(NetPeerBudget, SenderThatKeepsGoingOverItsBudgetIsCutOff)
{
    NetPeer honest;
    ASSERT_TRUE(Join(honest, host));
    RawPeer flooder(false);
    ASSERT_TRUE(flooder.Connect(host.LocalPort()));
    flooder.Service(100);
    const PeerAddress address = AddressOf(flooder);
    std::atomic<bool> stop{false};
    std::atomic<bool> cutOff{false};
    std::thread flood([&] {
        while (!stop && flooder.Linked()) {
            flooder.QueueRaw(RawPeer::GAME_CHANNEL, TinyMessages(600), ENET_PACKET_FLAG_UNSEQUENCED);
            flooder.ServiceOnce();
        }
        cutOff = !flooder.Linked();
    });

    const Bytes hello{82, 42};
    ASSERT_TRUE(honest.Send(hello.data(), hello.size(), NetPeer::Delivery::RELIABLE));
    const bool ended = WaitFor(
        [&] {
            TakeAll();
            host.Flush();
            platform::SleepMilliseconds(30);
            return Ended(address);
        },
        20000);
    stop = true;
    flood.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(cutOff) << "the flooder heard it";
    EXPECT_TRUE(WaitFor([&] {
        TakeAll();
        return std::count(taken.begin(), taken.end(), hello) == 1;
    }));
    EXPECT_TRUE(honest.Connected());
}

// The host has run for a day, its clock stopped there and moved on by hand.
// A sender whose bundle is over its budget in one pass and again ten
// seconds later stays; over it again within a second, it is cut off.
TEST_F(NetPeerBudget, SenderOverItsBudgetTwiceWithinASecondIsCutOff)
{
    RawPeer sender(false);
    ASSERT_TRUE(sender.Connect(host.LocalPort()));
    sender.Service(100);
    const PeerAddress address = AddressOf(sender);
    hostClockStoppedAt = platform::MillisecondClock() + 24 * 60 * 60 * 1000;
    hostClockStopped = true;

    // Each bundle is followed by a marker; once the marker is taken, the
    // pass that read the bundle has ended.
    const auto overBudgetPass = [&](uint8_t mark) {
        const Bytes marker{82, mark};
        sender.QueueRaw(RawPeer::GAME_CHANNEL, TinyMessages(601), ENET_PACKET_FLAG_UNSEQUENCED);
        sender.Service(20);
        sender.Send(RawPeer::GAME_CHANNEL, marker);
        return WaitFor([&] {
            sender.ServiceOnce();
            TakeAll();
            return std::count(taken.begin(), taken.end(), marker) == 1 || Ended(address);
        });
    };
    ASSERT_TRUE(overBudgetPass(1));
    hostClockStoppedAt += 10000;
    ASSERT_TRUE(overBudgetPass(2));
    sender.Service(20);
    TakeAll();
    EXPECT_FALSE(Ended(address)) << "ten seconds apart";
    EXPECT_TRUE(sender.Linked());

    hostClockStoppedAt += 500;
    ASSERT_TRUE(overBudgetPass(3));
    EXPECT_TRUE(WaitFor([&] {
        sender.ServiceOnce();
        TakeAll();
        return Ended(address) && !sender.Linked();
    }));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), Bytes{200}), 0) << "no bundle over the budget is read";
}

// The network thread takes in a flood of full bundles while another thread
// sends and receives through the peer: an honest client's messages all
// arrive, in order.
TEST(NetPeerFloodThreads, CallersHaveThePeerWhileTheNetworkThreadTakesInAFlood)
{
    constexpr int MESSAGES = 100;
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    NetPeer honest;
    ASSERT_TRUE(Join(honest, host));
    RawPeer flooder(false);
    ASSERT_TRUE(flooder.Connect(host.LocalPort()));
    flooder.Service(100);
    const PeerAddress flooding{LOOPBACK, flooder.Port()};
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        for (size_t n = 0; !stop && flooder.Linked(); ++n) {
            flooder.QueueRaw(RawPeer::GAME_CHANNEL, TinyMessages(n % 2 == 0 ? 600 : 601), ENET_PACKET_FLAG_UNSEQUENCED);
            flooder.ServiceOnce();
        }
    });

    const Bytes ping{82, 0};
    int next = 0;
    for (int i = 0; i < MESSAGES; ++i) {
        const Bytes message{82, static_cast<uint8_t>(i)};
        ASSERT_TRUE(honest.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
    }
    WaitFor(
        [&] {
            while (const auto packet = host.Receive()) {
                const Bytes bytes(packet->Data(), packet->Data() + packet->Size());
                if (packet->Sender() != flooding) {
                    EXPECT_EQ(bytes, (Bytes{82, static_cast<uint8_t>(next)}));
                    ++next;
                }
            }
            host.Send(ping.data(), ping.size(), NetPeer::Delivery::UNRELIABLE);
            return next == MESSAGES;
        },
        20000);
    stop = true;
    flood.join();
    EXPECT_EQ(next, MESSAGES);
}
