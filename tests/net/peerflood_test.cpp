// A hosted match flooded through the peer layer by raw peers of the
// library: peers that never finish the time exchange park the largest
// messages, and a peer that has finished it sends one-byte messages as fast
// as it can. The host drops the first kind, keeps the second within its
// budget, and an honest joiner still gets its team and roster.
#include "hostonline.h"
#include "platform/clock.h"
#include "platform/rawpeer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using namespace onlinematch;

namespace {

struct HonestClients;

class FloodedHost : public HostOnline {
protected:
    std::vector<uint32_t> PlayOn(HonestClients& honest, uint32_t talkMs, uint32_t clientFrameMs);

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

namespace {

constexpr int FRAME_MS = 30;
constexpr uint32_t FLOOD_MS = 5000;

// Packets of 1,200 and 2,400 bytes by turns, unsequenced, each a bundle of
// one-byte messages: an identifier no game message has, a report too short
// for its kind, or a reset, which only a host sends.
RawPeer::Bytes FullBundle(uint8_t message, long number)
{
    const size_t bytes = number % 2 == 0 ? 1200 : 2400;
    RawPeer::Bytes bundle;
    while (bundle.size() < bytes) {
        bundle.push_back(1);
        bundle.push_back(message);
    }
    return bundle;
}

// The honest clients' side of a match, frame by frame in their own time, as
// the game counts a client's silence: Bob reports his position every frame
// and the host passes it on to Alice; every twentieth frame while talking
// Alice says a line (0.6 s apart or more, as fast as a player chats), which
// the host passes on to Bob.
struct HonestClients {
    static constexpr const char* LINE = "Alice> line ";

    HonestClients(NetworkHandler& alice, NetworkHandler& bob) : alice(&alice), bob(&bob) {}

    void Frame(int frame, bool talking)
    {
        SendFrom(*bob, NetworkPool::PlayerRawDataPacket{{}, GUID_B, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0, 21}, true);
        if (talking && frame % 20 == 0) {
            SendFrom(*alice, NetworkPool::SendStringPacket{{}, LINE + std::to_string(said.size())});
            said.push_back(frame);
        }
        alice->Flush();
        bob->Flush();

        bool heard = false;
        while (alice->ReceivePacket()) {
            heard = true;
        }
        silence = heard ? 0 : silence + 1;
        longestSilence = std::max(longestSilence, silence);
        while (const std::optional<int> id = bob->ReceivePacket()) {
            NetworkPool::SendStringPacket line;
            if (*id == MSG_SEND_STRING && DecodeAny(bob->incoming, line) && line.text.rfind(LINE, 0) == 0) {
                const size_t number = std::stoul(line.text.substr(std::strlen(LINE)));
                longestRelay = std::max(longestRelay, frame - said.at(number));
                ++relayed;
            }
        }
    }

    NetworkHandler* alice;
    NetworkHandler* bob;
    // The frame each line was said in.
    std::vector<int> said;
    size_t relayed = 0;
    int silence = 0;
    int longestSilence = 0;
    int longestRelay = 0;
};

void SleepOutTheFrame(uint32_t frameStart, uint32_t frameMs)
{
    const uint32_t spent = platform::MillisecondClock() - frameStart;
    if (spent < frameMs) {
        platform::SleepMilliseconds(frameMs - spent);
    }
}

uint32_t Median(std::vector<uint32_t> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

// The host runs its frames on this thread, every 30 ms or as long as each
// takes, and the honest clients theirs on a thread of their own, every
// clientFrameMs: talking for talkMs, then until the last line has come
// through. Gives how long each of the host's frames took.
std::vector<uint32_t> FloodedHost::PlayOn(HonestClients& honest, uint32_t talkMs, uint32_t clientFrameMs)
{
    std::atomic<bool> clientsDone{false};
    std::thread clients([&] {
        const uint32_t start = platform::MillisecondClock();
        for (int frame = 0; platform::MillisecondClock() - start < talkMs + 20000; ++frame) {
            const uint32_t frameStart = platform::MillisecondClock();
            const bool talking = frameStart - start < talkMs;
            honest.Frame(frame, talking);
            if (!talking && honest.relayed == honest.said.size()) {
                break;
            }
            SleepOutTheFrame(frameStart, clientFrameMs);
        }
        clientsDone = true;
    });
    std::vector<uint32_t> hostFrames;
    while (!clientsDone) {
        const uint32_t frameStart = platform::MillisecondClock();
        layer.UpdateMe();
        hostFrames.push_back(platform::MillisecondClock() - frameStart);
        SleepOutTheFrame(frameStart, FRAME_MS);
    }
    clients.join();
    return hostFrames;
}

// Counted in the clients' own 30-ms frames, 0.5 s is 16 frames and 0.2 s is
// 6. A busy machine can make the host's frames themselves longer: the
// clients' frames then last as long as the host's usually do in a match
// without a flood, so that what the test finds does not hang on the load.
TEST_F(FloodedHost, FullBundlesOfTinyMessagesNeitherSilenceTheHostNorHoldUpChat)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = Announce(GUID_B, "Bob");
    ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER));
    // Bob flies where he reports from.
    SendFrom(bob, NetworkPool::PlayerRespawnPacket{{}, GUID_B, 3.0f, 4.0f, 0.0f});
    PumpQuietly();
    while (alice.ReceivePacket() || bob.ReceivePacket()) {
    }
    HonestClients unflooded(alice, bob);
    const uint32_t clientFrameMs = std::max<uint32_t>(FRAME_MS, Median(PlayOn(unflooded, 1000, FRAME_MS)));

    const uint8_t messages[] = {200, MSG_PLAYER_RAW_DATA, MSG_SERVER_RESET, 200};
    constexpr int FLOODERS = static_cast<int>(std::size(messages));
    std::atomic<int> ready{0};
    std::atomic<int> cutOff{0};
    for (const uint8_t message : messages) {
        floods.emplace_back([&, message] {
            RawPeer flooder(false);
            if (!flooder.Connect(port)) {
                return;
            }
            flooder.Service(200);
            ++ready;
            while (ready < FLOODERS && !stopFlood) {
                flooder.ServiceOnce(1);
            }
            const uint32_t start = platform::MillisecondClock();
            for (long n = 0; !stopFlood && flooder.Linked() && platform::MillisecondClock() - start < FLOOD_MS; ++n) {
                flooder.QueueRaw(RawPeer::GAME_CHANNEL, FullBundle(message, n),
                                 ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
                flooder.ServiceOnce();
            }
            cutOff += flooder.Linked() ? 0 : 1;
        });
    }
    ASSERT_TRUE(Pump([&] { return ready == FLOODERS; }, 20000));

    HonestClients honest(alice, bob);
    PlayOn(honest, FLOOD_MS, clientFrameMs);
    EXPECT_LE(honest.longestSilence, 16) << "frames without a word from the host, of " << clientFrameMs << " ms";
    EXPECT_EQ(honest.relayed, honest.said.size());
    EXPECT_LE(honest.longestRelay, 6) << "frames until Alice's line reached Bob, of " << clientFrameMs << " ms";
    stopFlood = true;
    for (std::thread& flood : floods) {
        flood.join();
    }
    floods.clear();
    EXPECT_EQ(cutOff, FLOODERS) << "every flooder cut off";
}
