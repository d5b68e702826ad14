// A client gives up on a host that stays silent: 200 frames after joining,
// 100 after the last frame that brought game traffic.
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "onlinematch.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace onlinematch {
namespace {

// The client joined by address to a host that never says a word.
class SilentHost : public ClientMatch {
protected:
    void SetUp() override
    {
        ClientMatch::SetUp();
        ASSERT_TRUE(loopback::StartHosting(host));
        Rejoin();
    }

    void TearDown() override
    {
        Data().joinAddress.clear();
        ClientMatch::TearDown();
    }

    void Rejoin()
    {
        Singleton<NetworkHandler>::Instance().SetGamePort(host.LocalPort());
        Data().joinAddress = loopback::ADDRESS;
        ASSERT_TRUE(Singleton<NetworkingInterfaceLayer>::Instance().JoinGame());
    }

    // Runs silent frames; true when the client is still in the match after them.
    bool StillInAfter(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            layer.UpdateMe();
        }
        return !TimedOut();
    }

    bool TimedOut() const
    {
        return Data().gameState == GS_ROOT_MENU && !Singleton<NetworkHandler>::Instance().SetUp() &&
               !game.IsRunning() && CountLines("Connection Timed Out.") == 1;
    }

    NetworkHandler host;
};

TEST_F(SilentHost, ClientThatHearsNothingLeavesOnTheTwoHundredthFrame)
{
    ASSERT_TRUE(StillInAfter(199));
    EXPECT_EQ(CountLines("Connection Timed Out."), 0);
    EXPECT_FALSE(StillInAfter(1));
    EXPECT_EQ(FeedLines().back(), "Connection Timed Out.");
    EXPECT_EQ(std::make_tuple(LastColour().red, LastColour().green, LastColour().blue),
              std::make_tuple(1.0f, 0.0f, 0.0f));
    layer.UpdateMe();
    EXPECT_EQ(CountLines("Connection Timed Out."), 1) << "times out once";
}

TEST_F(SilentHost, HeardFrameGivesTheHostAHundredFramesMore)
{
    ASSERT_TRUE(StillInAfter(150));
    Arrive(NetworkPool::SendStringPacket{{}, "Host> still here"}, HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(layer.SilenceCounter(), 100);

    ASSERT_TRUE(StillInAfter(99));
    EXPECT_FALSE(StillInAfter(1));
}

TEST_F(SilentHost, KicksAndResetsAloneDoNotKeepTheClientIn)
{
    for (int frame = 0; frame < 199; ++frame) {
        Arrive(NetworkPool::PlayerKickPacket{{}, 12345.0}, HOST_ID);
        Arrive(NetworkPool::UpdatePlayerPowerPlantPacket{{}, 12345.0, 1, 1}, HOST_ID);
        if (frame % 50 == 0) {
            Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
        }
        layer.UpdateMe();
    }
    EXPECT_FALSE(StillInAfter(1));
}

// Eleven kinds make a frame heard, known GUID or not; kicks, resets and the two
// purchase kinds that nobody sends do not.
TEST_F(SilentHost, EachKindThatCountsAsTrafficGivesTheHostAHundredFramesMore)
{
    constexpr double STRANGER = 12345.0;
    NetworkPool::FireBulletsPacket fire = SampleFire();
    fire.guid = STRANGER;
    const struct {
        int id;
        std::function<void()> arrive;
        bool heard;
    } cases[] = {
        {82, [&] { Arrive(Creation(STRANGER, "Stranger"), HOST_ID); }, true},
        {83,
         [] {
             Arrive(NetworkPool::DamagePlayerPacket{{}, STRANGER, 777.0, 1.0f, 1.0f}, HOST_ID);
         },
         true},
        {84,
         [] {
             Arrive(NetworkPool::UpdatePlayerPowerPlantPacket{{}, STRANGER, 1, 1}, HOST_ID);
         },
         false},
        {85,
         [] {
             Arrive(NetworkPool::UpdatePlayerWeaponPacket{{}, STRANGER, 1, 1, 1}, HOST_ID);
         },
         true},
        {86,
         [] {
             Arrive(NetworkPool::UpdatePlayerEnergyStoragePacket{{}, STRANGER, 1, 1}, HOST_ID);
         },
         false},
        {87,
         [] {
             Arrive(
                 NetworkPool::PlayerControlPacket{
                     {}, 777.0, true, false, false, false, false, false, false, false, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0},
                 HOST_ID);
         },
         true},
        {88,
         [] {
             Arrive(NetworkPool::PlayerRawDataPacket{{}, 777.0, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0, 10}, HOST_ID);
         },
         true},
        {89,
         [] {
             Arrive(NetworkPool::QuitPlayerPacket{{}, 778.0}, HOST_ID);
         },
         true},
        {90,
         [] {
             Arrive(NetworkPool::PlayerRespawnPacket{{}, 777.0, 1.0f, 2.0f, 3.0f}, HOST_ID);
         },
         true},
        {91,
         [] {
             Arrive(NetworkPool::PlayerDiedPacket{{}, 777.0, 776.0, 5}, HOST_ID);
         },
         true},
        {92, [&] { Arrive(fire, HOST_ID); }, true},
        {93,
         [] {
             Arrive(NetworkPool::SwitchTeamPacket{{}, 779.0, 3}, HOST_ID);
         },
         true},
        {94,
         [] {
             Arrive(NetworkPool::SendStringPacket{{}, "Host> hello"}, HOST_ID);
         },
         true},
        {95, [] { Arrive(NetworkPool::ServerResetPacket{}, HOST_ID); }, false},
        {96,
         [] {
             Arrive(NetworkPool::PlayerKickPacket{{}, 780.0}, HOST_ID);
         },
         false},
    };
    ASSERT_TRUE(StillInAfter(150));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(StillInAfter(3));
        const int before = layer.SilenceCounter();
        ASSERT_LT(before, 100);
        c.arrive();
        layer.UpdateMe();
        EXPECT_EQ(layer.SilenceCounter(), c.heard ? 100 : before - 1);
    }
}

TEST_F(SilentHost, EveryJoinStartsWithTheFullStartUpGrace)
{
    ASSERT_FALSE(StillInAfter(200));
    Data().gameState = GS_MAIN_GAME;
    Rejoin();

    layer.UpdateMe();
    EXPECT_EQ(layer.SilenceCounter(), 199);
}

// The host does not know this machine: each report of a pilot this machine
// does not know either is answered by announcing itself again.
TEST_F(SilentHost, ReportsOfUnknownPilotsAreAnsweredWithAnAnnouncementEach)
{
    ASSERT_TRUE(WaitFor([] { return Singleton<NetworkHandler>::Instance().ClientConnected(); }));
    Records()[0].team = 4;
    for (int i = 0; i < 2; ++i) {
        Arrive(NetworkPool::PlayerRawDataPacket{{}, 555.0, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0, 10}, HOST_ID);
    }
    layer.UpdateMe();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto announcement = loopback::ReceiveAs<NetworkPool::CreatePlayerPacket>(host, MSG_CREATE_PLAYER);
        ASSERT_TRUE(announcement);
        EXPECT_EQ(Fields(*announcement),
                  std::make_tuple(LOCAL_GUID, Records()[0].chassisType, 4, 0, 0, Records()[0].name));
    }
    EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);
}

TEST_F(SilentHost, SinglePlayerFramesLeaveTheCounterAlone)
{
    ASSERT_TRUE(StillInAfter(10));
    const int counter = layer.SilenceCounter();
    Data().networkGame = false;
    ASSERT_TRUE(StillInAfter(200));
    EXPECT_EQ(layer.SilenceCounter(), counter);
}

}  // namespace
}  // namespace onlinematch
