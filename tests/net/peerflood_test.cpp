// A hosted match flooded through the peer layer by raw peers of the
// library: peers that never finish the time exchange park the largest
// messages, and a peer that has finished it sends one-byte messages as fast
// as it can. The host drops the first kind, keeps the second within its
// budget, and an honest joiner still gets its team and roster.
#include "hostonline.h"
#include "platform/rawpeer.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace onlinematch;

namespace {

class FloodedHost : public HostOnline {
protected:
    void TearDown() override
    {
        stopFlood = true;
        for (std::thread& flood : floods) {
            flood.join();
        }
        HostOnline::TearDown();
    }

    std::atomic<bool> stopFlood{false};
    std::vector<std::thread> floods;
};

}  // namespace

TEST_F(FloodedHost, PeersThatNeverFinishTheClockExchangeAreDroppedAndTheMatchGoesOn)
{
    std::vector<std::unique_ptr<RawPeer>> mutes;
    for (int i = 0; i < 6; ++i) {
        mutes.push_back(std::make_unique<RawPeer>(false, false));
        ASSERT_TRUE(mutes.back()->Connect(port));
    }
    const RawPeer::Bytes big(60000, MSG_SEND_STRING);
    for (int round = 0; round < 20; ++round) {
        for (auto& mute : mutes) {
            mute->Queue(RawPeer::GAME_CHANNEL, big);
            mute->ServiceOnce();
        }
        layer.UpdateMe();
    }

    NetworkHandler& alice = Announce(GUID_A, "Alice");
    // Over their budgets, they go well before the exchange's time limit.
    EXPECT_TRUE(Pump(
        [&] {
            for (auto& mute : mutes) {
                mute->ServiceOnce();
            }
            return std::none_of(mutes.begin(), mutes.end(), [](const auto& mute) { return mute->Linked(); });
        },
        3000));
    EXPECT_TRUE(alice.ClientConnected());
    EXPECT_TRUE(Known(GUID_A));
}

TEST_F(FloodedHost, FloodOfSmallMessagesLeavesAnHonestJoinUntouched)
{
    constexpr int FLOODERS = 2;
    std::atomic<int> flooding{0};
    for (int i = 0; i < FLOODERS; ++i) {
        floods.emplace_back([this, &flooding] {
            RawPeer flooder(false);
            if (!flooder.Connect(port)) {
                return;
            }
            flooder.Service(100);
            ++flooding;
            while (!stopFlood && flooder.Linked()) {
                // Far more than any frame can take, yet leaving the
                // loopback socket's buffers some room on a busy machine.
                for (int i = 0; i < 100; ++i) {
                    flooder.Queue(RawPeer::GAME_CHANNEL, RawPeer::Bytes{200}, ENET_PACKET_FLAG_UNSEQUENCED);
                }
                flooder.ServiceOnce(1);
            }
        });
    }
    ASSERT_TRUE(WaitFor([&] { return flooding == FLOODERS; }));
    PumpQuietly();

    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = Announce(GUID_B, "Bob");
    EXPECT_TRUE(Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER)) << "Alice hears of Bob";
    EXPECT_TRUE(bob.ClientConnected());
}
