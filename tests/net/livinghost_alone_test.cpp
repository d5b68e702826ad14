// No honest client is timed out while its host lives, and a host that is
// gone still sends it to the title. Real games, each a process of its own
// running the game's library without a window: hosts whose pilots never
// launch (a dead pilot's keep-alive every 60 of the host's frames is all
// their games send), and a client of each that never launches either and
// sits in one menu after another (the state machine runs the same network
// step and match under each). One host's link loses a fifth of the
// datagrams either way and holds the rest 20 to 250 ms; one host runs at
// half the client's frame rate; one is killed mid-match, its link as lossy.
#include "delayingrelay.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "hostprocess.h"
#include "net/networkhandler.h"
#include "networkedmachine.h"
#include "support/pipewait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

using forked::Data;
using forked::Machine;

// Far longer than any client plays, even on a busy machine under a sanitizer.
constexpr uint32_t MACHINE_DEADLINE_MS = 180000;
const Machine CLIENT{222.0, "Client pilot"};
// The client's frames in each menu, and in all: 1000 frames are 30 s at
// the game's pace.
constexpr int MENU_FRAMES = 250;
constexpr int CLIENT_FRAMES = 1000;
// The client's frame after which the test kills the doomed host.
constexpr int KILL_AFTER_FRAMES = 300;
// The host killed, the lossy relay may still pass what it held, 250 ms at
// the most: far fewer frames than these.
constexpr int DRAIN_FRAMES = 30;
constexpr int SLOW_HOST_FRAME_MS = 60;
const int MENUS[] = {GS_CONFIGURE_SHIP_MENU, GS_RESPAWN_SCREEN, GS_LEADER_BOARD, GS_ESCAPE_MENU};

// The client: menus in turn, until it has played its frames or has left.
// With a kill pipe it tells the test when to kill its host (readyOut) and
// learns when it is done (killedIn).
class MenuClient : public forked::NetworkedMachine {
public:
    MenuClient(int readyOut, int killedIn) : NetworkedMachine(CLIENT, false), readyOut(readyOut), killedIn(killedIn) {}

    int Play(uint16_t relayPort)
    {
        SetUp(relayPort);
        Data().gameState = MENUS[0];
        PlayFrames(MACHINE_DEADLINE_MS);
        std::ofstream report(forked::REPORT_FILE);
        report << "frames " << frame << "\ntimedOut " << (timeOutFrame >= 0) << "\ntimeOutFrame " << timeOutFrame
               << "\nlastHeard " << lastHeard << "\nkilledAt " << killedAt << "\nfewestLeft " << fewestLeft
               << "\nfewestGameLeft " << fewestGameLeft << "\ntransportLost " << transportLost << "\ntitle "
               << (Data().gameState == GS_ROOT_MENU && Data().titleNotice == "Connection Timed Out." &&
                   forked::FeedHas("Connection Timed Out."))
               << "\n";
        return 0;
    }

private:
    void Observe() override
    {
        // Whether the transport itself gave up on the host before the
        // countdown did: it tells a lost connection from a silent one.
        const bool connected = Singleton<NetworkHandler>::Instance().ClientConnected();
        if (wasConnected && !connected && transportLost < 0) {
            transportLost = frame;
        }
        wasConnected = wasConnected || connected;
        if (Data().gameState == GS_ROOT_MENU) {
            timeOutFrame = frame;
            inMatch = false;
            finished = true;
            return;
        }
        // A frame that heard nothing takes one off the countdown.
        const int left = layer.SilenceCounter();
        if (previousLeft >= 0 && left != previousLeft - 1) {
            lastHeard = frame;
        }
        previousLeft = left;
        if (lastHeard >= 0) {
            fewestLeft = std::min(fewestLeft, left);
        }
        if (killedAt < 0) {
            fewestGameLeft = std::min(fewestGameLeft, layer.GameSilenceCounter());
        }
    }

    void Act() override
    {
        if (finished) {
            return;
        }
        Data().gameState = MENUS[(frame / MENU_FRAMES) % std::size(MENUS)];
        if (readyOut < 0) {
            finished = frame + 1 >= CLIENT_FRAMES;
            return;
        }
        if (frame + 1 == KILL_AFTER_FRAMES) {
            const char ready = 1;
            [[maybe_unused]] const ssize_t told = write(readyOut, &ready, 1);
        }
        char killed = 0;
        if (killedAt < 0 && read(killedIn, &killed, 1) == 1) {
            killedAt = frame + 1;
        }
        // Still in the match long after the countdown: it never ends.
        finished = killedAt >= 0 && frame + 1 - killedAt >= 3 * 100;
    }

    const int readyOut;
    const int killedIn;
    int timeOutFrame = -1;
    int lastHeard = -1;
    int killedAt = -1;
    int fewestLeft = 100;
    int fewestGameLeft = 400;
    int transportLost = -1;
    bool wasConnected = false;
    // Nothing before the first frame.
    int previousLeft = -1;
};

using Report = std::map<std::string, int>;

Report ReadReport(const TempFolder& folder)
{
    Report report;
    std::istringstream lines(forked::ReadReport(folder));
    std::string key;
    int value = 0;
    while (lines >> key >> value) {
        report[key] = value;
    }
    return report;
}

TEST(LivingHost, NoClientIsTimedOutWhileItsHostLivesAndAKilledHostStillEndsTheSession)
{
    // The hosts first: no thread of the test's may run when they fork.
    hostprocess::HostProcess lossyHost;
    hostprocess::HostProcess slowHost(0, SLOW_HOST_FRAME_MS);
    hostprocess::HostProcess doomedHost;
    ASSERT_NE(lossyHost.Port(), 0);
    ASSERT_NE(slowHost.Port(), 0);
    ASSERT_NE(doomedHost.Port(), 0);
    int ready[2];
    int killed[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe2(killed, O_NONBLOCK), 0);

    TempFolder folders[3];
    DelayingRelay lossyLink(lossyHost.Port(), FifthLost(11));
    DelayingRelay slowLink(slowHost.Port(), 0);
    DelayingRelay doomedLink(doomedHost.Port(), FifthLost(12));
    const pid_t lossyClient =
        forked::StartMachine(folders[0], [&] { return MenuClient(-1, -1).Play(lossyLink.Port()); },
                             {ready[0], ready[1], killed[0], killed[1]});
    const pid_t slowClient = forked::StartMachine(folders[1], [&] { return MenuClient(-1, -1).Play(slowLink.Port()); },
                                                  {ready[0], ready[1], killed[0], killed[1]});
    const pid_t doomedClient = forked::StartMachine(
        folders[2], [&] { return MenuClient(ready[1], killed[0]).Play(doomedLink.Port()); }, {ready[0], killed[1]});
    close(ready[1]);
    close(killed[0]);

    // A client that never gets there ends the read, having closed its end.
    char signal = 0;
    const bool readyToKill = ReadFromPipe(ready[0], &signal, 1, {doomedClient, doomedHost.Pid()},
                                          "the doomed host's client never played up to its host's end");
    if (!readyToKill) {
        kill(doomedClient, SIGKILL);
    }
    doomedHost.Kill();
    if (readyToKill) {
        signal = 1;
        EXPECT_EQ(write(killed[1], &signal, 1), 1);
    }
    close(ready[0]);

    EXPECT_EQ(forked::WaitForMachine(lossyClient, MACHINE_DEADLINE_MS), 0);
    EXPECT_EQ(forked::WaitForMachine(slowClient, MACHINE_DEADLINE_MS), 0);
    EXPECT_EQ(forked::WaitForMachine(doomedClient, MACHINE_DEADLINE_MS), 0);
    close(killed[1]);

    const char* const names[] = {"lossy link", "host at half the frame rate"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        Report report = ReadReport(folders[i]);
        EXPECT_EQ(report["timedOut"], 0) << "timed out at frame " << report["timeOutFrame"];
        EXPECT_EQ(report["frames"], 1000);
        std::cout << names[i] << ": the fewest frames left on the countdown " << report["fewestLeft"]
                  << ", on the host's game's " << report["fewestGameLeft"] << std::endl;
    }
    const DelayingRelay::Tally lossy = lossyLink.Counts();
    EXPECT_GT(lossy.lost, 10u);
    std::cout << "lossy link: " << lossy.lost << " of " << lossy.datagrams << " datagrams lost" << std::endl;

    SCOPED_TRACE("killed host");
    ASSERT_TRUE(readyToKill) << "the client timed out before its host was killed: last heard at frame "
                             << ReadReport(folders[2])["lastHeard"] << ", its transport lost the host at frame "
                             << ReadReport(folders[2])["transportLost"];
    Report report = ReadReport(folders[2]);
    ASSERT_EQ(report["timedOut"], 1) << "a killed host left its client in the match";
    EXPECT_EQ(report["title"], 1) << "not on the title with the notice";
    EXPECT_GE(report["killedAt"], KILL_AFTER_FRAMES);
    EXPECT_EQ(report["timeOutFrame"] - report["lastHeard"], 100) << "the countdown is 100 frames of silence";
    EXPECT_LE(report["timeOutFrame"] - report["killedAt"], 100 + DRAIN_FRAMES);
    std::cout << "killed host: the client left " << report["timeOutFrame"] - report["killedAt"]
              << " frames after the kill" << std::endl;
}

}  // namespace
