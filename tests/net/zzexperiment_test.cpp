/*
 * Measures how long reliable messages take from a client to a host through a relay that delays,
 * drops and duplicates traffic, and prints the spread. Both peers run on this one thread, so
 * nothing moves unless the loops call Receive and Flush on each. Loss, seed and number of messages
 * come from environment variables, with defaults. Only the setting up is asserted; the times are
 * printed and not judged.
 */
#include "delayingrelay.h"
#include "platform/clock.h"
#include "platform/netpeer.h"
#include "support/waitfor.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>
using platform::NetPeer;
TEST(ZzExperiment, Transit)
{
    const double loss = atof(getenv("ZV_LOSS") ? getenv("ZV_LOSS") : "45");
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 4));
    LinkImpairment impairment;
    impairment.minDelayMs = 20;
    impairment.maxDelayMs = 250;
    impairment.lossPercent = loss;
    impairment.duplicatePercent = 3.0;
    impairment.seed = getenv("ZV_SEED") ? atoi(getenv("ZV_SEED")) : 1;
    DelayingRelay link(host.LocalPort(), impairment);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", link.Port()));
    ASSERT_TRUE(WaitFor([&] { host.Receive(); host.Flush(); client.Receive(); client.Flush(); return client.Connected(); }));
    std::map<int, uint32_t> sentAt;
    std::vector<int> transit;
    int worst = 0, worstN = -1;
    const int frames = getenv("ZV_FRAMES") ? atoi(getenv("ZV_FRAMES")) : 1300;
    // The 400 extra rounds send no numbered messages and give late ones at least 400 * 30 ms = 12
    // seconds to arrive.
    for (int frame = 0; frame < frames + 400; ++frame) {
        if (frame < frames) {
            // The number travels in two bytes, low one first: frame 300 goes as 0x2C, 0x01 and is
            // put together again on arrival as 44 + 256.
            uint8_t msg[40] = {'F', uint8_t(frame), uint8_t(frame >> 8)};
            client.Send(msg, sizeof msg, NetPeer::Delivery::RELIABLE_ANY_ORDER);
            sentAt[frame] = platform::MillisecondClock();
        }
        while (client.Receive()) {}
        client.Flush();
        while (const auto p = host.Receive()) {
            if (p->Size() == 40 && p->Data()[0] == 'F') {
                int n = p->Data()[1] | p->Data()[2] << 8;
                // Both times come from one process's clock, so they can be subtracted directly.
                // The result includes the wait until the host's next turn in this loop.
                int t = int(platform::MillisecondClock() - sentAt[n]);
                transit.push_back(t);
                if (t > worst) { worst = t; worstN = n; }
            }
        }
        uint8_t back[20] = {'H'};
        host.Send(back, sizeof back, NetPeer::Delivery::UNRELIABLE);
        host.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::sort(transit.begin(), transit.end());
    int over[8] = {};
    // The counts are cumulative: 2500 ms adds one to both over[1] and over[2].
    for (int t : transit) for (int k = 1; k < 8; ++k) if (t > k * 1000) ++over[k];
    printf("over 1..7 s: %d %d %d %d %d %d %d\n", over[1], over[2], over[3], over[4], over[5], over[6], over[7]);
    printf("loss %.0f: arrived %zu of %d, median %d p99 %d p999 %d max %d (msg %d)\n", loss, transit.size(), frames,
           transit[transit.size() / 2], transit[transit.size() * 99 / 100], transit[transit.size() * 999 / 1000], worst, worstN);
}
