// A client gives up on a host from whose machine nothing at all comes: 200
// of its frames after joining, 100 after the last frame that heard a
// datagram of any kind. A host whose game says nothing, but whose transport
// still acknowledges, pings and keeps the time exchange going, keeps its
// client however long, through a lossy link too.
#include "delayingrelay.h"
#include "linkcue.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "onlinematch.h"
#include "platform/clock.h"
#include "support/mutedatagramport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace onlinematch {
namespace {

// The game's frame; the real loop never runs frames closer together.
constexpr uint32_t FRAME_MS = 30;

// A client of the test's own match joining a host at a port.
class JoiningClient : public ClientMatch {
protected:
    void TearDown() override
    {
        Data().joinAddress.clear();
        ClientMatch::TearDown();
    }

    void Join(uint16_t port)
    {
        Singleton<NetworkHandler>::Instance().SetGamePort(port);
        Data().joinAddress = loopback::ADDRESS;
        ASSERT_TRUE(Singleton<NetworkingInterfaceLayer>::Instance().JoinGame());
    }

    // Runs frames, each the game's length when paced; true when the client
    // is still in the match after them.
    bool StillInAfter(int frames, bool paced = false)
    {
        for (int i = 0; i < frames && !TimedOut(); ++i) {
            layer.UpdateMe();
            if (paced) {
                platform::SleepMilliseconds(FRAME_MS);
            }
        }
        return !TimedOut();
    }

    bool TimedOut() const
    {
        return Data().gameState == GS_ROOT_MENU && !Singleton<NetworkHandler>::Instance().SetUp() &&
               !game.IsRunning() && CountLines("Connection Timed Out.") == 1;
    }
};

// The client joined by address to a host whose machine never answers.
class MuteHost : public JoiningClient {
protected:
    void SetUp() override
    {
        JoiningClient::SetUp();
        ASSERT_NE(host.Port(), 0);
        Join(host.Port());
    }

    MuteDatagramPort host;
};

TEST_F(MuteHost, ClientThatHearsNothingLeavesOnTheTwoHundredthFrame)
{
    ASSERT_TRUE(StillInAfter(199));
    EXPECT_EQ(CountLines("Connection Timed Out."), 0);
    EXPECT_FALSE(StillInAfter(1));
    EXPECT_EQ(FeedLines().back(), "Connection Timed Out.");
    EXPECT_EQ(Data().titleNotice, "Connection Timed Out.");
    EXPECT_EQ(std::make_tuple(LastColour().red, LastColour().green, LastColour().blue),
              std::make_tuple(1.0f, 0.0f, 0.0f));
    layer.UpdateMe();
    EXPECT_EQ(CountLines("Connection Timed Out."), 1) << "times out once";
}

// Messages the host's machine never sent are no sign of it.
TEST_F(MuteHost, GameMessagesAloneDoNotKeepTheClientIn)
{
    for (int frame = 0; frame < 199; ++frame) {
        Arrive(NetworkPool::SendStringPacket{{}, "Host> still here"}, HOST_ID);
        Arrive(NetworkPool::PlayerRawDataPacket{{}, 777.0, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0, 10}, HOST_ID);
        layer.UpdateMe();
    }
    EXPECT_FALSE(StillInAfter(1));
}

TEST_F(MuteHost, EveryJoinStartsWithTheFullStartUpGrace)
{
    ASSERT_FALSE(StillInAfter(200));
    Data().gameState = GS_MAIN_GAME;
    Join(host.Port());

    layer.UpdateMe();
    EXPECT_EQ(layer.SilenceCounter(), 199);
}

TEST_F(MuteHost, SinglePlayerFramesLeaveTheCounterAlone)
{
    ASSERT_TRUE(StillInAfter(10));
    const int counter = layer.SilenceCounter();
    Data().networkGame = false;
    ASSERT_TRUE(StillInAfter(200));
    EXPECT_EQ(layer.SilenceCounter(), counter);
}

// The client joined to a host whose game never says a word, directly or
// through a relay of the test's own.
class QuietHost : public JoiningClient {
protected:
    void SetUp() override
    {
        JoiningClient::SetUp();
        ASSERT_TRUE(loopback::StartHosting(host));
    }

    void JoinThrough(const LinkImpairment& impairment)
    {
        relay = std::make_unique<DelayingRelay>(host.LocalPort(), impairment);
        Join(relay->Port());
    }

    NetworkHandler host;
    LinkCue cue;
    // Declared last, so its thread stops before what it reaches goes.
    std::unique_ptr<DelayingRelay> relay;
};

// Two countdowns' worth of the game's frames after the start-up's, at a fifth of the datagrams
// lost either way and each of the rest held 20 to 250 ms.
TEST_F(QuietHost, HostWhoseGameSaysNothingKeepsItsClientThroughALossyLink)
{
    LinkImpairment lossy;
    lossy.minDelayMs = 20;
    lossy.maxDelayMs = 250;
    lossy.lossPercent = 20.0;
    lossy.duplicatePercent = 3.0;
    lossy.seed = 47;
    JoinThrough(lossy);

    EXPECT_TRUE(StillInAfter(400, true)) << "timed out of a live host";
    EXPECT_GT(relay->Counts().lost, 5u);
}

// Once the link falls silent, the client leaves on the hundredth frame
// after the last one that heard anything from the host. What the relay had
// passed before the silence is taken in within far fewer frames than
// DRAIN_FRAMES.
TEST_F(QuietHost, ClientLeavesOnTheHundredthFrameAfterTheLinkWasLastHeard)
{
    ASSERT_TRUE(cue.IsUp());
    LinkImpairment link;
    link.silenceMinMs = 600000;
    link.silenceMaxMs = 600000;
    link.cue = &cue;
    JoinThrough(link);

    constexpr int SILENCE_FROM_FRAME = 250;
    constexpr int DRAIN_FRAMES = 30;
    int frame = 0;
    int lastHeard = 0;
    int left = layer.SilenceCounter();
    while (frame < 1000 && !TimedOut()) {
        if (frame == SILENCE_FROM_FRAME) {
            cue.AskForSilence();
        }
        layer.UpdateMe();
        ++frame;
        // A frame that heard nothing takes one off the countdown.
        if (layer.SilenceCounter() != left - 1) {
            lastHeard = frame;
        }
        left = layer.SilenceCounter();
        platform::SleepMilliseconds(FRAME_MS);
    }
    ASSERT_TRUE(TimedOut());
    EXPECT_GT(frame, SILENCE_FROM_FRAME) << "timed out while the link was alive";
    EXPECT_LE(frame, SILENCE_FROM_FRAME + 100 + DRAIN_FRAMES) << "kept on after the link fell silent";
    EXPECT_EQ(frame - lastHeard, 100);
    EXPECT_EQ(FeedLines().back(), "Connection Timed Out.");
}

// The host does not know this machine: each report of a pilot this machine
// does not know either is answered by announcing itself again.
TEST_F(QuietHost, ReportsOfUnknownPilotsAreAnsweredWithAnAnnouncementEach)
{
    Join(host.LocalPort());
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

}  // namespace
}  // namespace onlinematch
