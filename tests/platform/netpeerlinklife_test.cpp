// A connection is kept while its link carries, and only then: a reliable
// message lost again and again is sent again every half second however
// far silences have raised the library's estimate of the round trip, and
// for as long as nothing has come back; a link that carries nothing for
// seconds lives on, one that carries nothing for good ends on both sides
// after 10 s; a slow link gets no message again before its round trip.
// Through a relay on loopback.
#include "platform/clock.h"
#include "platform/netpeer.h"

#include "support/scriptedlink.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Listed(const std::vector<ScriptedLink::Copy>& copies)
{
    std::string listed;
    for (const ScriptedLink::Copy& copy : copies) {
        listed += " " + std::to_string(copy.atMs);
    }
    return listed;
}

// A host and a client joined to it through a link of its own.
class LinkLife : public ::testing::Test {
protected:
    void Join(uint32_t delayMs)
    {
        ASSERT_TRUE(host.StartHost(0, 4));
        link = std::make_unique<ScriptedLink>(host.LocalPort(), delayMs);
        ASSERT_TRUE(client.Connect("127.0.0.1", link->Port()));
        ASSERT_TRUE(WaitFor([&] { return client.Connected(); })) << "the client's connection through the relay";
    }

    void Send(NetPeer& peer, const Bytes& message)
    {
        ASSERT_TRUE(peer.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
    }

    // Everything the peer has received that is no notice of an end.
    static std::vector<Bytes> Arrived(NetPeer& peer)
    {
        std::vector<Bytes> arrived;
        while (const auto packet = peer.Receive()) {
            if (!packet->ConnectionEnded()) {
                arrived.emplace_back(packet->Data(), packet->Data() + packet->Size());
            }
        }
        return arrived;
    }

    // Whether the host still holds the client's connection, which comes from the relay.
    bool HostHoldsClient() const { return host.FirstRemote().has_value(); }

    void WaitOut(const std::function<bool()>& impaired)
    {
        ASSERT_TRUE(WaitFor([&] { return !impaired(); }, 30000));
    }

    NetPeer host;
    NetPeer client;
    std::unique_ptr<ScriptedLink> link;
};

// Three silences of 2.5 s, each holding a stream of reliable messages the
// link delivers once it speaks again, raise the library's round trip to
// seconds, as on a link that stalls now and then. Then one message, sent
// on a link that carries nothing else reliable, is lost for 8 s: its
// copies come every half second (a busy machine may hold one up to a
// second), not 2 s apart at the library's estimate, nor at waits that
// double once nothing has come back for 5 s (1 s, then 2 s).
TEST_F(LinkLife, LostMessageIsSentAgainEveryHalfSecondThoughSilencesRaisedTheRoundTrip)
{
    constexpr uint32_t SILENCE_MS = 2500;
    constexpr uint32_t LOSS_MS = 8000;
    const Bytes marked = {'w', 'a', 'i', 't', 'i', 'n', 'g', ' ', 'o', 'n', ' ', 'i', 't', 's', ' ', 'o', 'w', 'n'};
    ASSERT_NO_FATAL_FAILURE(Join(10));

    size_t sent = 0;
    size_t arrived = 0;
    for (int silence = 0; silence < 3; ++silence) {
        link->Silence(SILENCE_MS);
        while (link->Impaired()) {
            ASSERT_NO_FATAL_FAILURE(
                Send(client, Bytes{'s', static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8)}));
            ++sent;
            arrived += Arrived(host).size();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(WaitFor([&] {
            arrived += Arrived(host).size();
            return arrived == sent;
        })) << "the stream held by silence "
            << silence << ": " << arrived << " of " << sent;
    }

    link->Mark(marked, LOSS_MS);
    ASSERT_NO_FATAL_FAILURE(Send(client, marked));
    ASSERT_TRUE(WaitFor([&] { return !link->Copies().empty(); }));
    ASSERT_NO_FATAL_FAILURE(WaitOut([&] { return link->Impaired(); }));
    EXPECT_TRUE(WaitFor([&] { return Arrived(host) == std::vector<Bytes>{marked}; }))
        << "the message once its loss was over";
    EXPECT_TRUE(client.Connected());
    EXPECT_TRUE(HostHoldsClient());

    const std::vector<ScriptedLink::Copy> copies = link->Copies();
    ASSERT_GE(copies.size(), 2u);
    uint32_t longestGap = 0;
    for (size_t i = 1; i < copies.size(); ++i) {
        longestGap = std::max(longestGap, copies[i].atMs - copies[i - 1].atMs);
    }
    EXPECT_LT(longestGap, 1500u) << "copies, at ms after the first:" << Listed(copies);
}

// Longer than the library's own shortest give-up time, 5 s.
TEST_F(LinkLife, LinkThatCarriesNothingForSevenSecondsLivesOnBothSides)
{
    const Bytes toHost = {'u', 'p'};
    const Bytes toClient = {'d', 'o', 'w', 'n'};
    ASSERT_NO_FATAL_FAILURE(Join(10));

    link->LoseEverything(7000);
    ASSERT_NO_FATAL_FAILURE(Send(client, toHost));
    ASSERT_NO_FATAL_FAILURE(Send(host, toClient));
    ASSERT_NO_FATAL_FAILURE(WaitOut([&] { return link->Impaired(); }));

    std::vector<Bytes> atHost;
    std::vector<Bytes> atClient;
    EXPECT_TRUE(WaitFor([&] {
        for (Bytes& message : Arrived(host)) {
            atHost.push_back(std::move(message));
        }
        for (Bytes& message : Arrived(client)) {
            atClient.push_back(std::move(message));
        }
        return !atHost.empty() && !atClient.empty();
    }));
    EXPECT_EQ(atHost, std::vector<Bytes>{toHost});
    EXPECT_EQ(atClient, std::vector<Bytes>{toClient});
    EXPECT_TRUE(client.Connected());
    EXPECT_TRUE(HostHoldsClient());
}

// Each side ends the connection once nothing it sent has been acknowledged
// for 10 s; never sooner, however slow the machine.
TEST_F(LinkLife, LinkThatCarriesNothingAnyMoreEndsOnBothSidesAfterTenSeconds)
{
    ASSERT_NO_FATAL_FAILURE(Join(10));
    const auto start = std::chrono::steady_clock::now();
    link->LoseEverything(600000);

    bool hostHeardTheEnd = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            while (const auto packet = host.Receive()) {
                hostHeardTheEnd = hostHeardTheEnd || packet->ConnectionEnded();
            }
            return hostHeardTheEnd && !client.Connected();
        },
        30000))
        << "the host heard the end: " << hostHeardTheEnd << ", the client still connected: " << client.Connected();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(took.count(), 9500);
    std::cout << "both ends gave up after " << took.count() << " ms" << std::endl;
}

// 400 ms each way: a round trip longer than the half second, so a message
// sent again at that pace would go twice before its acknowledgement could
// come. The library may still send one again once its own wait, a little
// over the round trip, runs out on a busy machine.
TEST_F(LinkLife, SlowLinkSendsNoMessageAgainBeforeItsRoundTrip)
{
    constexpr int MESSAGES = 10;
    constexpr uint32_t SHORTER_THAN_THE_ROUND_TRIP_MS = 700;
    const Bytes mark = {'s', 'l', 'o', 'w', ' ', 'b', 'u', 't', ' ', 's', 'u', 'r', 'e'};
    ASSERT_NO_FATAL_FAILURE(Join(400));
    // A few of the peers' time exchanges, once a second.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    link->Mark(mark, 0);
    std::vector<Bytes> sent;
    for (int i = 0; i < MESSAGES; ++i) {
        Bytes message = mark;
        message.push_back(static_cast<uint8_t>(i));
        ASSERT_NO_FATAL_FAILURE(Send(client, message));
        sent.push_back(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::vector<Bytes> atHost;
    ASSERT_TRUE(WaitFor([&] {
        for (Bytes& message : Arrived(host)) {
            atHost.push_back(std::move(message));
        }
        return atHost.size() >= sent.size();
    }));
    EXPECT_EQ(atHost, sent);

    const std::vector<ScriptedLink::Copy> copies = link->Copies();
    for (const Bytes& message : sent) {
        std::vector<ScriptedLink::Copy> carrying;
        std::copy_if(copies.begin(), copies.end(), std::back_inserter(carrying), [&](const ScriptedLink::Copy& copy) {
            return std::search(copy.bytes.begin(), copy.bytes.end(), message.begin(), message.end()) !=
                   copy.bytes.end();
        });
        ASSERT_FALSE(carrying.empty());
        for (const ScriptedLink::Copy& copy : carrying) {
            EXPECT_FALSE(copy.atMs > carrying.front().atMs &&
                         copy.atMs - carrying.front().atMs < SHORTER_THAN_THE_ROUND_TRIP_MS)
                << "message " << static_cast<int>(message.back())
                << " sent again before its round trip, at:" << Listed(carrying);
        }
    }
}

}  // namespace
