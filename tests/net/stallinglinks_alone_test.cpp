// No transport gives up a link that still carries most of its datagrams.
// Real games, each a process of its own running the game's library without
// a window: hosts whose pilots never launch, and an idle client of each
// that never launches either and sits in the shop, the respawn menu, the
// leaderboard and the escape menu in turn. Each link loses a fifth of the
// datagrams either way, holds the rest 20 to 250 ms, and falls silent for
// 1.5 to 3 s every 4, 5, 6 or 8 s, delivering what it held once it speaks
// again: silences that raise the transport's estimate of the round trip to
// seconds. A client may still leave by the game's own rule, 100 of its
// frames without a datagram from its host, when a silence falls just after
// a few losses; but neither side's transport may end the link first.
#include "delayingrelay.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkhandler.h"
#include "networkedmachine.h"
#include "support/pipewait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Data;
using forked::Machine;

// Far longer than any machine plays, even on a busy machine under a sanitizer.
constexpr uint32_t MACHINE_DEADLINE_MS = 300000;
const Machine HOST{5555.0, "Host pilot"};
const Machine CLIENT{222.0, "Client pilot"};
// 250 frames in each menu, and round again: 1500 frames are 45 s at the
// game's pace.
constexpr int MENU_FRAMES = 250;
constexpr int CLIENT_FRAMES = 1500;
const int MENUS[] = {GS_CONFIGURE_SHIP_MENU, GS_RESPAWN_SCREEN, GS_LEADER_BOARD, GS_ESCAPE_MENU};
const uint32_t SILENCE_EVERY_MS[] = {4000, 5000, 6000, 7000, 8000, 8000};

LinkImpairment Stalling(uint32_t silenceEveryMs, uint32_t seed)
{
    LinkImpairment link = FifthLost(seed);
    link.silenceEveryMs = silenceEveryMs;
    link.silenceMinMs = 1500;
    link.silenceMaxMs = 3000;
    return link;
}

// The host notes, as it happens, each time its client's connection is
// bound to the client's pilot or ends, on the machines' shared clock: the
// test ends it without a word.
class WatchingHost : public forked::NetworkedMachine {
public:
    WatchingHost() : NetworkedMachine(HOST, true) {}

    int Play(int portOut)
    {
        SetUp(0);
        if (!TellPort(portOut)) {
            return 2;
        }
        close(portOut);
        PlayFrames(MACHINE_DEADLINE_MS);
        return 0;
    }

private:
    void Observe() override
    {
        const size_t bound = layer.BoundConnections();
        if (bound != wasBound) {
            std::ofstream(forked::REPORT_FILE, std::ios::app)
                << (bound > wasBound ? "bound " : "ended ") << platform::MillisecondClock() << "\n";
            wasBound = bound;
        }
    }

    void Act() override {}

    size_t wasBound = 0;
};

// The client: menus in turn, until it has played its frames or has left.
class IdleClient : public forked::NetworkedMachine {
public:
    IdleClient() : NetworkedMachine(CLIENT, false) {}

    int Play(uint16_t relayPort)
    {
        SetUp(relayPort);
        Data().gameState = MENUS[0];
        PlayFrames(MACHINE_DEADLINE_MS);
        std::ofstream(forked::REPORT_FILE)
            << "frames " << frame << "\nleftAtFrame " << leftAtFrame << "\nleftAt " << leftAt << "\ntransportLost "
            << transportLost << "\njoined " << wasConnected << "\nfewestGameLeft " << fewestGameLeft << "\n";
        return 0;
    }

private:
    void Observe() override
    {
        if (Data().gameState == GS_ROOT_MENU) {
            leftAtFrame = frame;
            leftAt = frameStart;
            inMatch = false;
            finished = true;
            return;
        }
        // Still in the match: the transport's own end of the link.
        const bool connected = Singleton<NetworkHandler>::Instance().ClientConnected();
        if (wasConnected && !connected && transportLost < 0) {
            transportLost = frame;
        }
        wasConnected = wasConnected || connected;
        fewestGameLeft = std::min(fewestGameLeft, layer.GameSilenceCounter());
    }

    void Act() override
    {
        // The next frame's network step, where the client may leave with a
        // goodbye, begins after this.
        frameStart = platform::MillisecondClock();
        if (!finished) {
            Data().gameState = MENUS[(frame / MENU_FRAMES) % std::size(MENUS)];
            finished = frame + 1 >= CLIENT_FRAMES;
        }
    }

    int leftAtFrame = -1;
    // When the frame it left in began, on the machines' shared clock.
    uint32_t leftAt = 0;
    uint32_t frameStart = 0;
    int transportLost = -1;
    bool wasConnected = false;
    int fewestGameLeft = 400;
};

std::map<std::string, long long> ReadClientReport(const TempFolder& folder)
{
    std::map<std::string, long long> report;
    std::istringstream lines(forked::ReadReport(folder));
    std::string key;
    long long value = 0;
    while (lines >> key >> value) {
        report[key] = value;
    }
    return report;
}

// When the host's connection to its client ended, each time it did.
std::vector<uint32_t> HostEnds(const TempFolder& folder)
{
    std::vector<uint32_t> ends;
    std::istringstream lines(forked::ReadReport(folder));
    std::string what;
    uint32_t at = 0;
    while (lines >> what >> at) {
        if (what == "ended") {
            ends.push_back(at);
        }
    }
    return ends;
}

struct Pair {
    TempFolder hostFolder;
    TempFolder clientFolder;
    pid_t host = -1;
    pid_t client = -1;
    uint16_t hostPort = 0;
    // The test tells the client its relay's port through it.
    int relayPortPipe[2] = {-1, -1};
    std::unique_ptr<DelayingRelay> link;
};

TEST(StallingLinks, IdleClientsInEveryMenuKeepTheirLinksWhileTheRelayCarries)
{
    constexpr size_t PAIRS = std::size(SILENCE_EVERY_MS);
    Pair pairs[PAIRS];
    // Every machine first, the clients waiting to learn their relays' ports:
    // no thread of the test's may run when they fork.
    for (Pair& pair : pairs) {
        int portPipe[2];
        ASSERT_EQ(pipe(portPipe), 0);
        pair.host =
            forked::StartMachine(pair.hostFolder, [&] { return WatchingHost().Play(portPipe[1]); }, {portPipe[0]});
        pair.hostPort = forked::ReadPort(portPipe, pair.host);
        ASSERT_NE(pair.hostPort, 0);
    }
    for (Pair& pair : pairs) {
        ASSERT_EQ(pipe(pair.relayPortPipe), 0);
        pair.client = forked::StartMachine(pair.clientFolder, [&] {
            for (const Pair& other : pairs) {
                close(other.relayPortPipe[1]);
            }
            uint16_t relayPort = 0;
            const bool told = read(pair.relayPortPipe[0], &relayPort, sizeof relayPort) == sizeof relayPort;
            return told ? IdleClient().Play(relayPort) : 2;
        });
        close(pair.relayPortPipe[0]);
    }
    for (size_t i = 0; i < PAIRS; ++i) {
        pairs[i].link = std::make_unique<DelayingRelay>(pairs[i].hostPort,
                                                        Stalling(SILENCE_EVERY_MS[i], static_cast<uint32_t>(31 + i)));
        const uint16_t relayPort = pairs[i].link->Port();
        EXPECT_EQ(write(pairs[i].relayPortPipe[1], &relayPort, sizeof relayPort),
                  static_cast<ssize_t>(sizeof relayPort));
        close(pairs[i].relayPortPipe[1]);
    }
    for (Pair& pair : pairs) {
        EXPECT_EQ(forked::WaitForMachine(pair.client, MACHINE_DEADLINE_MS), 0);
    }
    for (Pair& pair : pairs) {
        kill(pair.host, SIGKILL);
        waitpid(pair.host, nullptr, 0);
    }

    int leftByTheCountdown = 0;
    for (size_t i = 0; i < PAIRS; ++i) {
        SCOPED_TRACE("silences every " + std::to_string(SILENCE_EVERY_MS[i]) + " ms");
        std::map<std::string, long long> client = ReadClientReport(pairs[i].clientFolder);
        ASSERT_EQ(client["joined"], 1) << "the client never joined";
        EXPECT_EQ(client["transportLost"], -1)
            << "the client's transport ended the link at frame " << client["transportLost"];
        const bool left = client["leftAtFrame"] >= 0;
        for (const uint32_t end : HostEnds(pairs[i].hostFolder)) {
            EXPECT_TRUE(left && static_cast<int32_t>(end - static_cast<uint32_t>(client["leftAt"])) >= 0)
                << "the host's transport ended the link while its client was in the match, at "
                << static_cast<int32_t>(end - static_cast<uint32_t>(client["leftAt"])) << " ms from its leaving";
        }
        if (left) {
            ++leftByTheCountdown;
            std::cout << "silences every " << SILENCE_EVERY_MS[i] << " ms: the client's countdown ran out at frame "
                      << client["leftAtFrame"] << std::endl;
        } else {
            EXPECT_EQ(client["frames"], CLIENT_FRAMES);
        }
        std::cout << "silences every " << SILENCE_EVERY_MS[i]
                  << " ms: the fewest frames left on the countdown of the host's game " << client["fewestGameLeft"]
                  << std::endl;
        const DelayingRelay::Tally tally = pairs[i].link->Counts();
        std::cout << "silences every " << SILENCE_EVERY_MS[i] << " ms: " << tally.lost << " of " << tally.datagrams
                  << " datagrams lost, " << tally.silences << " silences, a reliable datagram sent again at most "
                  << tally.longestResendGapMs << " ms after its last copy" << std::endl;
        EXPECT_GT(tally.silences, 3u);
        EXPECT_LT(tally.longestResendGapMs, 1500u) << "a waiting datagram was sent again too late";
    }
    std::cout << leftByTheCountdown << " of " << PAIRS << " clients left by their own countdown" << std::endl;
}

}  // namespace
