// A client gives up on a host from whose machine nothing at all comes: 200
// of its frames after joining, 100 after the last frame that heard a
// datagram of any kind of the host's connection, whatever junk comes from
// the host's address. A host whose game says nothing, but whose transport
// still acknowledges, pings and keeps the time exchange going, keeps its
// client through a lossy link until its game has said nothing for 400 of
// the client's frames.
#include "delayingrelay.h"
#include "linkcue.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "net/networkmessages.h"
#include "onlinematch.h"
#include "platform/clock.h"
#include "support/mutedatagramport.h"
#include "support/scriptedlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace onlinematch {
namespace {

// The game's frame, at which the paced tests run.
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

    // Runs frames; true when the client is still in the match after them.
    bool StillInAfter(int frames)
    {
        for (int i = 0; i < frames && !TimedOut(); ++i) {
            layer.UpdateMe();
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
    // Frames a client may take to hear what was on its way when the host's
    // machine was cut off; far more than a relay holds a datagram.
    static constexpr int DRAIN_FRAMES = 30;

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

    // The host's game says one chat line, which the transport delivers
    // however often it is lost.
    void HostSays(const std::string& line)
    {
        host.ClearOutgoingPacket();
        NetworkMessages::Encode(host.outgoing, NetworkPool::SendStringPacket{{}, line});
        host.Send();
        host.ClearOutgoingPacket();
    }

    // Paced frames until the client has left, a thousand at most, with the
    // host's machine cut off after cutFrame. Each frame's number is the
    // count of frames played when it ends.
    struct Leaving {
        int frame = 0;
        int lastHeard = 0;
    };
    Leaving PlayAndCutOff(int cutFrame, const std::function<void()>& cutOff)
    {
        Leaving leaving;
        int left = layer.SilenceCounter();
        while (leaving.frame < 1000 && !TimedOut()) {
            if (leaving.frame == cutFrame) {
                cutOff();
            }
            layer.UpdateMe();
            ++leaving.frame;
            // A frame that heard nothing takes one off the countdown.
            if (layer.SilenceCounter() != left - 1) {
                leaving.lastHeard = leaving.frame;
            }
            left = layer.SilenceCounter();
            platform::SleepMilliseconds(FRAME_MS);
        }
        return leaving;
    }

    NetworkHandler host;
    LinkCue cue;
    // Declared last, so their threads stop before what they reach goes.
    std::unique_ptr<DelayingRelay> relay;
    std::unique_ptr<ScriptedLink> scripted;
};

// A fifth of the datagrams lost either way and each of the rest held 20 to
// 250 ms. The host's game says one line and then nothing, its transport
// going on as ever: the client leaves on the 400th frame after the one that
// heard the line, having heard the host's machine all along.
TEST_F(QuietHost, ClientLeavesAHostWhoseGameFellSilentOnTheFourHundredthFrame)
{
    constexpr int LINE_AT_FRAME = 100;
    JoinThrough(FifthLost(47));

    int frame = 0;
    int lineHeard = -1;
    int fewestLeft = NetworkProcessingLayer::SILENCE_FRAMES;
    while (frame < 1000 && !TimedOut()) {
        if (frame == LINE_AT_FRAME) {
            HostSays("Host> and then nothing");
        }
        layer.UpdateMe();
        ++frame;
        if (layer.GameSilenceCounter() == 400) {
            lineHeard = frame;
        }
        fewestLeft = std::min(fewestLeft, layer.SilenceCounter());
        platform::SleepMilliseconds(FRAME_MS);
    }
    ASSERT_TRUE(TimedOut()) << "a host whose game fell silent kept its client";
    ASSERT_GT(lineHeard, LINE_AT_FRAME) << "the host's line never came";
    EXPECT_EQ(frame - lineHeard, 400);
    EXPECT_EQ(FeedLines().back(), "Connection Timed Out.");
    EXPECT_GT(fewestLeft, 0) << "the host's machine fell silent";
    EXPECT_GT(relay->Counts().lost, 5u);
}

// Once the link falls silent, the client leaves on the hundredth frame
// after the last one that heard anything from the host, well before the
// host's silent game would end it.
TEST_F(QuietHost, ClientLeavesOnTheHundredthFrameAfterTheLinkWasLastHeard)
{
    constexpr int SILENCE_FROM_FRAME = 150;
    ASSERT_TRUE(cue.IsUp());
    LinkImpairment link;
    link.silenceMinMs = 600000;
    link.silenceMaxMs = 600000;
    link.cue = &cue;
    JoinThrough(link);

    const Leaving leaving = PlayAndCutOff(SILENCE_FROM_FRAME, [&] { cue.AskForSilence(); });
    ASSERT_TRUE(TimedOut());
    EXPECT_GT(leaving.frame, SILENCE_FROM_FRAME) << "timed out while the link was alive";
    EXPECT_LE(leaving.frame, SILENCE_FROM_FRAME + 100 + DRAIN_FRAMES) << "kept on after the link fell silent";
    EXPECT_EQ(leaving.frame - leaving.lastHeard, 100);
    EXPECT_EQ(FeedLines().back(), "Connection Timed Out.");
}

// The host gone, a stranger at its address and port sends the client a
// byte every 10 ms, which the transport refuses: the client leaves as it
// would without it.
TEST_F(QuietHost, JunkFromTheDeadHostsAddressKeepsNoClientIn)
{
    constexpr int HOST_GONE_AT_FRAME = 150;
    scripted = std::make_unique<ScriptedLink>(host.LocalPort(), 0);
    Join(scripted->Port());

    const Leaving leaving = PlayAndCutOff(HOST_GONE_AT_FRAME, [&] { scripted->CutOffHostAndSendJunk(); });
    ASSERT_TRUE(TimedOut()) << "junk kept the client in";
    EXPECT_LE(leaving.frame, HOST_GONE_AT_FRAME + 100 + DRAIN_FRAMES) << "junk held the client";
    EXPECT_EQ(leaving.frame - leaving.lastHeard, 100);
    EXPECT_GT(scripted->JunkSent(), 100u);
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
