// A match's steady traffic over several seconds, on loopback only: the
// position reports that travel unreliably every frame all arrive, both ways,
// long after the library has first weighed each connection's bandwidth.
#include "platform/netpeer.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;

// Over three seconds of 30 ms frames: the library weighs bandwidth once a second.
constexpr int FRAMES = 100;
constexpr int FRAME_MS = 30;

Bytes PositionReport(int frame)
{
    return Bytes{88, static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8), 0, 0, 0, 0, 0, 0, 0, 0};
}

void TakeIn(NetPeer& peer, std::set<Bytes>& arrived)
{
    while (const auto packet = peer.Receive()) {
        arrived.emplace(packet->Data(), packet->Data() + packet->Size());
    }
}

TEST(NetPeerSteadyTraffic, EveryFramesUnreliablePositionReportArrivesBothWays)
{
    NetPeer host;
    NetPeer client;
    ASSERT_TRUE(host.StartHost(0, 32));
    ASSERT_TRUE(client.Connect("127.0.0.1", host.LocalPort()));
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); }));

    std::set<Bytes> atHost;
    std::set<Bytes> atClient;
    for (int frame = 0; frame < FRAMES; ++frame) {
        const Bytes report = PositionReport(frame);
        ASSERT_TRUE(client.Send(report.data(), report.size(), NetPeer::Delivery::UNRELIABLE));
        ASSERT_TRUE(host.Send(report.data(), report.size(), NetPeer::Delivery::UNRELIABLE));
        TakeIn(host, atHost);
        host.Flush();
        TakeIn(client, atClient);
        client.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_MS));
    }

    EXPECT_TRUE(WaitFor([&] {
        TakeIn(host, atHost);
        return atHost.size() == FRAMES;
    })) << atHost.size() << " of " << FRAMES << " reached the host";
    EXPECT_TRUE(WaitFor([&] {
        TakeIn(client, atClient);
        return atClient.size() == FRAMES;
    })) << atClient.size() << " of " << FRAMES << " reached the client";
}

}  // namespace
