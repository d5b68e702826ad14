// Peers paced by their game threads: each frame takes in what has arrived,
// queues the frame's messages and flushes them, on loopback only.
#include "platform/netpeer.h"

#include "rawpeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int FRAMES = 60;
constexpr int FRAME_GAP_MS = 5;

Bytes Message(uint8_t id, int frame, uint8_t part)
{
    return Bytes{id, static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8), part};
}

// Everything waiting, in the order the peer hands it out.
std::vector<Bytes> TakeAll(NetPeer& peer)
{
    std::vector<Bytes> taken;
    while (const auto packet = peer.Receive()) {
        taken.emplace_back(packet->Data(), packet->Data() + packet->Size());
    }
    return taken;
}

void Append(std::vector<Bytes>& to, const std::vector<Bytes>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

TEST(PacedPeer, JoinsAndCarriesEveryFramesMessagesInOrder)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));
    std::vector<Bytes> atHost;
    std::vector<Bytes> atClient;
    // Both game threads pace their peers from the start, the join included.
    const auto frame = [&] {
        Append(atHost, TakeAll(host));
        host.Flush();
        Append(atClient, TakeAll(client));
        client.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_GAP_MS));
    };
    ASSERT_TRUE(WaitFor([&] {
        frame();
        return client.Connected();
    }));

    std::vector<Bytes> sentByHost;
    std::vector<Bytes> sentByClient;
    for (int f = 0; f < FRAMES; ++f) {
        Append(atHost, TakeAll(host));
        // The host's step: what it relays is queued, then flushed at once.
        for (uint8_t part = 0; part < 3; ++part) {
            sentByHost.push_back(Message(92, f, part));
            ASSERT_TRUE(host.Send(sentByHost.back().data(), sentByHost.back().size(), NetPeer::Delivery::RELIABLE));
        }
        host.Flush();
        Append(atClient, TakeAll(client));
        client.Flush();
        // The client's ship sends after its step, outside any flush.
        for (uint8_t part = 0; part < 2; ++part) {
            sentByClient.push_back(Message(87, f, part));
            ASSERT_TRUE(
                client.Send(sentByClient.back().data(), sentByClient.back().size(), NetPeer::Delivery::RELIABLE));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_GAP_MS));
    }
    ASSERT_TRUE(WaitFor([&] {
        frame();
        return atHost.size() >= sentByClient.size() && atClient.size() >= sentByHost.size();
    })) << atHost.size()
        << " " << atClient.size();
    EXPECT_EQ(atHost, sentByClient);
    EXPECT_EQ(atClient, sentByHost);
}

// A game thread that stops flushing (a long frame, a menu without a match)
// leaves its peer to the network thread again, which takes in by itself.
TEST(PacedPeer, TakesInByItselfOnceItsGameThreadStopsFlushing)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); }));

    host.Flush();
    // The frame's take-in, before anything has been sent, is the last one.
    EXPECT_FALSE(host.Receive().has_value());
    const Bytes message = Message(94, 1, 2);
    ASSERT_TRUE(client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));

    EXPECT_TRUE(WaitFor([&] { return host.Held().waitingMessages == 1; }));
    const auto packet = host.Receive();
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(Bytes(packet->Data(), packet->Data() + packet->Size()), message);
}

// Between frames a paced peer leaves arrivals in the socket; the frame's
// first look takes them in, so a message is not a frame late. A peer is
// paced while its last flush is under 50 ms old; a frame that a busy
// machine stretched past that proves nothing, and the next one is tried.
TEST(PacedPeer, FramesFirstLookFindsWhatArrivedSinceTheFlush)
{
    constexpr uint32_t PACED_MS = 50;
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); }));
    const Bytes hello = Message(82, 0, 0);
    ASSERT_TRUE(client.Send(hello.data(), hello.size(), NetPeer::Delivery::RELIABLE));
    ASSERT_TRUE(WaitFor([&] { return host.Receive().has_value(); }));

    int frame = 0;
    Bytes keys;
    std::optional<Bytes> firstLook;
    ASSERT_TRUE(WaitFor(
        [&] {
            const uint32_t flushed = platform::MillisecondClock();
            host.Flush();
            // Long enough for the flush itself to be over, well within a frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_GAP_MS));
            const uint32_t sentBefore = client.Carried().sentDatagrams;
            keys = Message(87, ++frame, 0);
            EXPECT_TRUE(client.Send(keys.data(), keys.size(), NetPeer::Delivery::RELIABLE));
            EXPECT_TRUE(WaitFor([&] { return client.Carried().sentDatagrams != sentBefore; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_GAP_MS));

            const auto packet = host.Receive();
            if (platform::MillisecondClock() - flushed < PACED_MS) {
                if (packet) {
                    firstLook = Bytes(packet->Data(), packet->Data() + packet->Size());
                }
                return true;
            }
            // Unpaced, the network thread takes the message in by itself.
            if (!packet) {
                WaitFor([&] { return host.Receive().has_value(); });
            }
            return false;
        },
        20000));
    ASSERT_TRUE(firstLook.has_value()) << "frame " << frame;
    EXPECT_EQ(*firstLook, keys);
}

// Clients joined to a host, each until the host knows its clock; their
// reliable messages are never sent twice within a test.
std::vector<std::unique_ptr<RawPeer>> JoinedClients(NetPeer& host, int count)
{
    constexpr uint32_t NO_RESEND_MS = 60000;
    std::vector<std::unique_ptr<RawPeer>> clients;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<RawPeer>(false);
        if (!client->Connect(host.LocalPort())) {
            return {};
        }
        const platform::PeerAddress address{0x7F000001, client->Port()};
        if (!WaitFor([&] {
                client->ServiceOnce(1);
                return host.LastRoundTripMs(address).has_value();
            })) {
            return {};
        }
        client->ResendNoSoonerThan(NO_RESEND_MS);
        clients.push_back(std::move(client));
    }
    return clients;
}

// A game message as it travels alone: a bundle of one.
Bytes Bundled(const Bytes& message)
{
    Bytes bundle;
    platform::bundle::Append(bundle, message.data(), message.size());
    return bundle;
}

// A paced host acknowledges what its frame takes in along with what the
// frame relays: the take-in sends no more than the acknowledgement of the
// last datagram it took, and each client's acknowledgement comes in the
// flush's one datagram to it. A frame that a busy machine stretched past
// pacing, or that met the time exchange, proves nothing; the next one is
// tried.
TEST(PacedPeer, FramesTakeInLeavesItsAcknowledgementsToTheFlush)
{
    constexpr int CLIENTS = 4;
    constexpr uint32_t PACED_MS = 50;
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    const std::vector<std::unique_ptr<RawPeer>> clients = JoinedClients(host, CLIENTS);
    ASSERT_EQ(clients.size(), static_cast<size_t>(CLIENTS));

    int frame = 0;
    EXPECT_TRUE(WaitFor([&] {
        host.Flush();
        const uint32_t flushed = platform::MillisecondClock();
        ++frame;
        for (const std::unique_ptr<RawPeer>& client : clients) {
            client->Send(RawPeer::GAME_CHANNEL, Message(87, frame, 0));
        }
        const NetPeer::Traffic beforeTakeIn = host.Carried();
        TakeAll(host);
        const NetPeer::Traffic afterTakeIn = host.Carried();
        const Bytes relayed = Message(92, frame, 0);
        EXPECT_TRUE(host.Send(relayed.data(), relayed.size(), NetPeer::Delivery::RELIABLE));
        host.Flush();
        const NetPeer::Traffic afterFlush = host.Carried();
        const bool paced = platform::MillisecondClock() - flushed < PACED_MS;

        // By the time a client has the relayed message, its own is acknowledged.
        bool acknowledged = true;
        for (const std::unique_ptr<RawPeer>& client : clients) {
            EXPECT_TRUE(WaitFor([&] {
                client->ServiceOnce(1);
                return !client->GamePackets().empty() && client->GamePackets().back() == Bundled(relayed);
            }));
            acknowledged = acknowledged && client->AllDelivered();
        }
        return paced && acknowledged && afterTakeIn.receivedDatagrams - beforeTakeIn.receivedDatagrams == CLIENTS &&
               afterTakeIn.sentDatagrams - beforeTakeIn.sentDatagrams <= 1 &&
               afterFlush.sentDatagrams - afterTakeIn.sentDatagrams == CLIENTS;
    })) << "frame "
        << frame;
}

// A paced host's frame that takes in and then runs long, never reaching its
// flush, still acknowledges all it took in: the network thread sends it
// once the game thread is overdue.
TEST(PacedPeer, FrameThatNeverFlushesStillAcknowledgesWhatItTookIn)
{
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    const std::vector<std::unique_ptr<RawPeer>> clients = JoinedClients(host, 1);
    ASSERT_EQ(clients.size(), 1u);
    RawPeer& client = *clients.front();

    host.Flush();
    // Two datagrams, so that the take-in owes an acknowledgement besides the last.
    client.Send(RawPeer::GAME_CHANNEL, Message(87, 1, 0));
    client.Send(RawPeer::GAME_CHANNEL, Message(87, 1, 1));
    ASSERT_TRUE(WaitFor([&] { return host.Receive().has_value(); }));
    EXPECT_TRUE(WaitFor([&] {
        client.ServiceOnce(1);
        return client.AllDelivered();
    }));
}

// A client whose acknowledgements come later than they did when it joined,
// as a machine's do when it gets busy: the host's unreliable messages still
// all leave, for on a busy host they are the position reports that keep its
// clients from timing out.
TEST(PacedPeer, AcknowledgementsComingLaterThinOutNoUnreliableMessages)
{
    constexpr int ROUNDS = 6;
    constexpr int ACK_DELAY_MS = 150;
    constexpr int RELIABLE_PER_ROUND = 8;
    constexpr int UNRELIABLE_PER_ROUND = 4;
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 32));
    RawPeer client(false);
    ASSERT_TRUE(client.Connect(host.LocalPort()));
    const platform::PeerAddress clientAddress{0x7F000001, client.Port()};
    ASSERT_TRUE(WaitFor([&] {
        client.ServiceOnce(1);
        return host.LastRoundTripMs(clientAddress).has_value();
    }));

    // Each reliable message leaves alone, so that each acknowledgement is a
    // round trip of its own.
    int unreliableSent = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        for (int i = 0; i < RELIABLE_PER_ROUND; ++i) {
            const uint32_t before = host.Carried().sentDatagrams;
            const Bytes reliable = Message(92, round, static_cast<uint8_t>(i));
            ASSERT_TRUE(host.Send(reliable.data(), reliable.size(), NetPeer::Delivery::RELIABLE));
            ASSERT_TRUE(WaitFor([&] { return host.Carried().sentDatagrams != before; }));
        }
        for (int i = 0; i < UNRELIABLE_PER_ROUND; ++i, ++unreliableSent) {
            const Bytes unreliable = Message(87, unreliableSent, 0);
            ASSERT_TRUE(host.Send(unreliable.data(), unreliable.size(), NetPeer::Delivery::UNRELIABLE));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ACK_DELAY_MS));
        client.ServiceOnce();
    }

    std::set<Bytes> arrived;
    const auto allArrived = [&] {
        client.ServiceOnce(1);
        for (const Bytes& bundle : client.GamePackets()) {
            platform::bundle::ForEach(bundle.data(), bundle.size(), NetPeer::MAX_MESSAGE_BYTES,
                                      [&](const uint8_t* bytes, size_t size) {
                                          if (bytes[0] == 87) {
                                              arrived.emplace(bytes, bytes + size);
                                          }
                                      });
        }
        return arrived.size() == static_cast<size_t>(unreliableSent);
    };
    EXPECT_TRUE(WaitFor(allArrived)) << arrived.size() << " of " << unreliableSent;
}

}  // namespace
