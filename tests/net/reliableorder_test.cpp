// A client's reliable messages over a link that loses, repeats and reorders
// datagrams: those that must come in turn (a pilot's deaths and respawns)
// arrive in the order sent; those stamped with their send time travel apart,
// so one lost again and again holds none of the others back. On loopback.
#include "delayingrelay.h"

#include "platform/netpeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t IN_TURN = 'L';
constexpr uint8_t ANY_ORDER = 'F';
constexpr int FRAMES = 240;
constexpr int FRAME_GAP_MS = 10;

Bytes Message(uint8_t kind, int number)
{
    return Bytes{kind, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
}

int NumberOf(const Bytes& bytes)
{
    return bytes[1] | bytes[2] << 8;
}

struct Arrived {
    std::vector<int> inTurn;
    std::vector<int> anyOrder;
};

void TakeIn(NetPeer& host, Arrived& arrived)
{
    while (const auto packet = host.Receive()) {
        const Bytes bytes(packet->Data(), packet->Data() + packet->Size());
        if (bytes.size() == 3) {
            (bytes[0] == IN_TURN ? arrived.inTurn : arrived.anyOrder).push_back(NumberOf(bytes));
        }
    }
    host.Flush();
}

// How many arrived after one sent later than them.
int Overtaken(const std::vector<int>& numbers)
{
    int overtaken = 0;
    int latest = -1;
    for (const int number : numbers) {
        overtaken += number < latest ? 1 : 0;
        latest = std::max(latest, number);
    }
    return overtaken;
}

TEST(ReliableOrder, InTurnMessagesKeepTheirOrderAndStampedOnesTravelApart)
{
    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 4));
    LinkImpairment impairment;
    impairment.minDelayMs = 20;
    impairment.maxDelayMs = 250;
    impairment.lossPercent = 10.0;
    impairment.duplicatePercent = 3.0;
    impairment.seed = 42;
    DelayingRelay link(host.LocalPort(), impairment);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", link.Port()));
    Arrived arrived;
    ASSERT_TRUE(WaitFor([&] {
        TakeIn(host, arrived);
        client.Receive();
        client.Flush();
        return client.Connected();
    }));

    // A death or a respawn every third frame, fire every frame.
    std::vector<int> inTurnSent;
    for (int frame = 0; frame < FRAMES; ++frame) {
        if (frame % 3 == 0) {
            ASSERT_TRUE(client.Send(Message(IN_TURN, frame).data(), 3, NetPeer::Delivery::RELIABLE));
            inTurnSent.push_back(frame);
        }
        ASSERT_TRUE(client.Send(Message(ANY_ORDER, frame).data(), 3, NetPeer::Delivery::RELIABLE_ANY_ORDER));
        client.Receive();
        client.Flush();
        TakeIn(host, arrived);
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_GAP_MS));
    }
    EXPECT_TRUE(WaitFor([&] {
        client.Receive();
        client.Flush();
        TakeIn(host, arrived);
        return arrived.inTurn.size() >= inTurnSent.size() && arrived.anyOrder.size() >= static_cast<size_t>(FRAMES);
    })) << arrived.inTurn.size() << " in turn, " << arrived.anyOrder.size() << " stamped";

    EXPECT_EQ(arrived.inTurn, inTurnSent);
    std::vector<int> anyOrder = arrived.anyOrder;
    std::sort(anyOrder.begin(), anyOrder.end());
    std::vector<int> everyFrame(FRAMES);
    for (int frame = 0; frame < FRAMES; ++frame) {
        everyFrame[static_cast<size_t>(frame)] = frame;
    }
    EXPECT_EQ(anyOrder, everyFrame) << "each stamped message once";
    EXPECT_GT(Overtaken(arrived.anyOrder), 0) << "stamped messages kept in one stream";
    EXPECT_GT(link.Counts().lost, 0u);
}

}  // namespace
