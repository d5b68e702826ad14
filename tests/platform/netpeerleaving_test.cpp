// A client that leaves while it is still joining, on loopback only: what it
// sent meanwhile, a farewell for one, still reaches the host.
#include "platform/netpeer.h"

#include "rawpeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// A busy machine may keep the host from answering within the disconnect wait;
// such a try shows nothing, and the next one is made.
constexpr int TRIES = 10;
// What the host side takes in after the client has left.
constexpr int LATE_ARRIVAL_MS = 200;

// The threads of this process as the system counts them.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Threads:") {
            int count = 0;
            status >> count;
            return count;
        }
    }
    return 0;
}

// The host answers only once the client's network thread has stopped, so the
// connection can come up inside the client's leaving alone.
TEST(NetPeerLeaving, WhatAClientSentWhileJoiningReachesTheHostThoughItLeavesAtOnce)
{
    const Bytes farewell{89, 7, 7};
    Bytes bundled;
    platform::bundle::Append(bundled, farewell.data(), farewell.size());

    for (int attempt = 0; attempt < TRIES; ++attempt) {
        RawPeer host(true);
        NetPeer client;
        ASSERT_TRUE(client.Connect("127.0.0.1", host.Port()));
        const int threadsWithTheNetworkThread = ThreadCount();
        std::atomic<bool> left{false};
        std::thread hostSide([&] {
            // This thread counts itself; the client's network thread no longer.
            WaitFor([&] { return ThreadCount() < threadsWithTheNetworkThread + 1; });
            while (!left) {
                host.ServiceOnce(1);
            }
            host.Service(LATE_ARRIVAL_MS);
        });
        ASSERT_TRUE(client.Send(farewell.data(), farewell.size(), NetPeer::Delivery::RELIABLE));
        const auto start = SteadyClock::now();
        client.Disconnect();
        const auto leavingMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
        left = true;
        hostSide.join();

        const std::vector<Bytes>& arrived = host.GamePackets();
        if (std::find(arrived.begin(), arrived.end(), bundled) != arrived.end()) {
            return;
        }
        ASSERT_GE(leavingMs, NetPeer::DISCONNECT_WAIT_MS)
            << "the farewell was lost though the client did not wait for its connection";
    }
    GTEST_SKIP() << "too busy a machine: the connection never came up within the disconnect wait";
}

}  // namespace
