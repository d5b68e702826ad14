// The pool's per-frame intake and its encoders over a real host on loopback,
// with a plain peer playing the client. Every host takes a free port.
#include "net/networkpool.h"

#include "engine/singleton.h"
#include "net/networkmessageid.h"
#include "packetsamples.h"
#include "platform/clock.h"
#include "platform/netpeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;
// Lets a burst pile up before the first frame so the bound is put to work;
// the bound holds however much has arrived.
constexpr uint32_t SETTLE_MS = 300;
constexpr size_t STAMP_BYTES = 5;

using Bytes = std::vector<uint8_t>;

template <typename Packet> Bytes MessageBytes(const Packet& packet, bool stamped = false)
{
    BitStream stream;
    if (stamped) {
        stream.WriteChar(platform::NetPeer::ID_TIMESTAMP);
        stream.WriteLong(static_cast<int32_t>(platform::MillisecondClock()));
    }
    NetworkMessages::Encode(stream, packet);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class LoopbackIntake : public ::testing::Test {
protected:
    void SetUp() override
    {
        Singleton<GlobalGameData>::Instance().CreateShipChassisInfo();
        handler.InitMe(true);
        ASSERT_TRUE(handler.ConnectServer(0, 32));
        ASSERT_TRUE(client.Connect("127.0.0.1", handler.LocalPort()));
        ASSERT_TRUE(WaitFor([this] { return client.Connected(); }));
    }

    void TearDown() override
    {
        handler.QuitClient();
        pool.DeleteIncomingPackets();
    }

    void Send(const Bytes& bytes)
    {
        ASSERT_TRUE(client.Send(bytes.data(), bytes.size(), platform::NetPeer::Delivery::RELIABLE));
    }

    // Runs intake frames until done says so; false when it never does.
    bool FramesUntil(
        const std::function<bool()>& done, const std::function<void()>& afterFrame = [] {})
    {
        return WaitFor([&] {
            pool.UpdateMe();
            afterFrame();
            return done();
        });
    }

    // Runs frames until done; the most records one frame added to the queue
    // that queued counts.
    size_t MostTakenInOneFrame(const std::function<size_t()>& queued, const std::function<bool()>& done)
    {
        size_t before = queued();
        size_t most = 0;
        EXPECT_TRUE(FramesUntil(done, [&] {
            const size_t now = queued();
            most = std::max(most, now - before);
            before = now;
        }));
        return most;
    }

    Bytes ReceivedByClient()
    {
        std::optional<platform::NetPeer::Packet> packet;
        WaitFor([&] { return (packet = client.Receive()).has_value(); });
        return packet ? Bytes(packet->Data(), packet->Data() + packet->Size()) : Bytes();
    }

    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    NetworkPool pool;
    platform::NetPeer client;
};

}  // namespace

TEST_F(LoopbackIntake, NonGameMessagesAreSkippedWithoutEndingTheFrame)
{
    // The client's first message waits for the two clocks to be matched.
    Send(MessageBytes(SampleQuit()));
    ASSERT_TRUE(FramesUntil([this] { return !pool.ReceiveQuitPlayerUpdates().empty(); }));
    pool.DeleteIncomingPackets();

    // Every control stands behind a skipped message: a frame that ended at a
    // skipped message could never take in two controls.
    constexpr int CONTROLS = 100;
    Send({20, 1, 2});
    Send({MSG_DAMAGE_PLAYER, 0, 0});
    for (int i = 0; i < CONTROLS; ++i) {
        Send({MSG_NO_PACKET});
        NetworkPool::PlayerControlPacket control = SampleControl();
        control.x = static_cast<float>(i);
        Send(MessageBytes(control, true));
    }
    Send({MSG_NO_PACKET});
    Send(MessageBytes(SampleFire(), true));

    const size_t mostControlsInAFrame =
        MostTakenInOneFrame([this] { return pool.ReceiveControlUpdates().size(); },
                            [this] { return !pool.ReceiveFireBulletsUpdates().empty(); });

    EXPECT_GT(mostControlsInAFrame, 1u);
    const auto controls = pool.ReceiveControlUpdates();
    ASSERT_EQ(controls.size(), static_cast<size_t>(CONTROLS));
    for (int i = 0; i < CONTROLS; ++i) {
        ASSERT_EQ(controls[static_cast<size_t>(i)].x, static_cast<float>(i));
    }
    EXPECT_EQ(controls[0].senderId, (PlayerID{LOOPBACK, client.LocalPort()}));
    EXPECT_LT(controls[0].ageMs, static_cast<uint32_t>(ARRIVAL_WAIT_MS));
    EXPECT_TRUE(pool.ReceiveDamagePlayerUpdates().empty());
    EXPECT_EQ(pool.ReceiveFireBulletsUpdates().size(), 1u);
}

TEST_F(LoopbackIntake, AFrameTakesAtMostItsBoundAndLeavesTheRestWaiting)
{
    // The burst follows the time exchange: until the client's clock is known
    // the host holds back at most 1,024 of its messages, fewer than the
    // burst, and a busy machine may take a while to know it.
    Send(MessageBytes(SampleQuit()));
    ASSERT_TRUE(FramesUntil([this] { return !pool.ReceiveQuitPlayerUpdates().empty(); }));
    pool.DeleteIncomingPackets();

    // Respawns, which the host paces by a pilot's lives after the intake.
    constexpr int SENT = NetworkPool::MAX_MESSAGES_PER_FRAME + 100;
    for (int i = 0; i < SENT; ++i) {
        Send(MessageBytes(NetworkPool::PlayerRespawnPacket{{}, static_cast<double>(i)}));
    }
    platform::SleepMilliseconds(SETTLE_MS);

    const size_t largestFrame =
        MostTakenInOneFrame([this] { return pool.ReceievePlayerRespawnUpdates().size(); },
                            [this] { return pool.ReceievePlayerRespawnUpdates().size() == SENT; });

    EXPECT_LE(largestFrame, static_cast<size_t>(NetworkPool::MAX_MESSAGES_PER_FRAME));
    const auto respawns = pool.ReceievePlayerRespawnUpdates();
    ASSERT_EQ(respawns.size(), static_cast<size_t>(SENT));
    for (int i = 0; i < SENT; ++i) {
        ASSERT_EQ(respawns[static_cast<size_t>(i)].guid, i);
    }
}

TEST_F(LoopbackIntake, EncodersWriteTheLocalGuidOnlyIntoOwnMessages)
{
    Singleton<GlobalGameData>::Instance().localGuid = 777.0;
    NetworkPool::CreatePlayerPacket create = SampleCreate();
    create.guid = 5.0;
    NetworkPool::PlayerControlPacket control = SampleControl();
    control.guid = 5.0;

    pool.SendCreatePlayerPacket(create);
    pool.SendDamagePlayerPacket(SampleDamage());
    pool.SendControlUpdate(control);

    create.guid = 777.0;
    control.guid = 777.0;
    EXPECT_EQ(ReceivedByClient(), MessageBytes(create));
    EXPECT_EQ(ReceivedByClient(), MessageBytes(SampleDamage()));
    const Bytes stamped = ReceivedByClient();
    ASSERT_GT(stamped.size(), STAMP_BYTES);
    EXPECT_EQ(stamped[0], platform::NetPeer::ID_TIMESTAMP);
    EXPECT_EQ(Bytes(stamped.begin() + STAMP_BYTES, stamped.end()), MessageBytes(control));
    EXPECT_EQ(handler.outgoing.GetNumberOfBitsUsed(), 0u);
}
