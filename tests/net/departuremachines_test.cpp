// Three machines of a networked match, each a process of its own on
// loopback: a host and two clients. Client two is killed outright (SIGKILL,
// no quit sent); the host and client one must each show exactly one
// departure line for it, the red "Client two's connection has failed!".
// Then client one quits for real, and the host shows exactly its quit text.
// Each machine writes its feed to its report; the test reads them.
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkinginterfacelayer.h"
#include "networkedmachine.h"
#include "support/pipewait.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Machine;

// Waits are on events; this only ends a machine that never sees its event.
constexpr uint32_t MACHINE_DEADLINE_MS = 180000;
// Frames a machine plays on after its last event: past the 400 silent
// frames after which a remote pilot's connection fails.
constexpr int LINGER_FRAMES = 450;
// Frames a client plays on after its events, for anything else to show.
constexpr int SETTLE_FRAMES = 30;
const std::string GONE_MARKER = "Host pilot> client two has gone";

const Machine HOST{111.0, "Host pilot"};
const Machine ONE{222.0, "Client one"};
const Machine TWO{333.0, "Client two"};

const char* const QUIT_TEXTS[] = {" has disconnected.", " has left for the real world.", " has left the server.",
                                  " has left the game.", " has been chased off by real life."};

const std::vector<std::string>& FeedLines()
{
    return Singleton<EventLog>::Instance().GetLines();
}

bool FeedHas(const std::string& line)
{
    return std::find(FeedLines().begin(), FeedLines().end(), line) != FeedLines().end();
}

bool IsDepartureOf(const std::string& line, const Machine& pilot)
{
    const std::string name = pilot.name;
    bool departure = line == name + "'s connection has failed!";
    for (const char* text : QUIT_TEXTS) {
        departure = departure || line == name + text;
    }
    return departure;
}

int DepartureCount(const Machine& pilot)
{
    return static_cast<int>(std::count_if(FeedLines().begin(), FeedLines().end(),
                                          [&](const std::string& line) { return IsDepartureOf(line, pilot); }));
}

class DepartureMachine : public forked::NetworkedMachine {
public:
    DepartureMachine(const Machine& me, int readyOut) : NetworkedMachine(me, me.guid == HOST.guid), readyOut(readyOut)
    {
    }

    int Play(uint16_t hostPort, int portOut)
    {
        SetUp(hostPort);
        game.RespawnPlayer();
        if (IsHost() && !TellPort(portOut)) {
            return 2;
        }

        PlayFrames(MACHINE_DEADLINE_MS);
        if (!IsHost()) {
            // The engine's shutdown leaves a networked match this way: a real quit.
            Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
        }
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    bool Knows(const Machine& pilot) const
    {
        return me.guid == pilot.guid || Singleton<PlayerPool>::Instance().GetPlayerByGUID(pilot.guid) > 0;
    }

    void Act() override
    {
        if (!ready && Knows(HOST) && Knows(ONE) && Knows(TWO)) {
            ready = true;
            const char byte = 1;
            if (readyOut >= 0 && write(readyOut, &byte, 1) != 1) {
                finished = true;
            }
        }
        if (IsHost()) {
            HostScript();
        } else if (me.guid == ONE.guid) {
            ClientOneScript();
        }
    }

    // Once client two's line is shown and its connection's end noticed, the
    // host says so; once client one has quit, it plays on alone.
    void HostScript()
    {
        if (!markerSent && DepartureCount(TWO) > 0 && layer.BoundConnections() == 1) {
            Singleton<EventLog>::Instance().AddString(GONE_MARKER);
            Singleton<NetworkingInterfaceLayer>::Instance().SendString(GONE_MARKER);
            markerSent = true;
        }
        if (markerSent && DepartureCount(ONE) > 0) {
            paced = false;
            finished = ++lingerFrames > LINGER_FRAMES;
        }
    }

    // Messages from the host arrive in order, so after its marker whatever
    // it sent about client two has been applied here.
    void ClientOneScript()
    {
        if (DepartureCount(TWO) > 0 && FeedHas(GONE_MARKER)) {
            finished = ++lingerFrames > SETTLE_FRAMES;
        }
    }

    // The whole feed, one line each: red, green, blue, then the text.
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        const std::vector<EventLog::StringColor>& colours = Singleton<EventLog>::Instance().GetColours();
        for (size_t i = 0; i < FeedLines().size(); ++i) {
            report << colours[i].red << ' ' << colours[i].green << ' ' << colours[i].blue << ' ' << FeedLines()[i]
                   << '\n';
        }
    }

    const int readyOut;
    bool ready = false;
    bool markerSent = false;
    int lingerFrames = 0;
};

int PlayMachine(const Machine& me, uint16_t hostPort, int portOut, int readyOut)
{
    DepartureMachine machine(me, readyOut);
    return machine.Play(hostPort, portOut);
}

// The departure lines of a pilot in a machine's report, each with its colour.
std::vector<std::string> Departures(const std::string& report, const Machine& pilot)
{
    std::vector<std::string> found;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string red, green, blue, text;
        fields >> red >> green >> blue;
        std::getline(fields >> std::ws, text);
        if (IsDepartureOf(text, pilot)) {
            found.push_back(red + ' ' + green + ' ' + blue + ' ' + text);
        }
    }
    return found;
}

}  // namespace

TEST(DepartureMachines, KilledClientLeavesOneConnectionLineOnEachMachineAndAQuitItsText)
{
    const TempFolder folders[3];
    int portPipe[2];
    int readyPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    ASSERT_EQ(pipe(readyPipe), 0);
    const pid_t host = forked::StartMachine(folders[0], [&] { return PlayMachine(HOST, 0, portPipe[1], readyPipe[1]); },
                                            {portPipe[0], readyPipe[0]});
    const uint16_t port = forked::ReadPort(portPipe, host);

    int results[2] = {-1, -1};
    bool everyoneKnown = false;
    if (port != 0) {
        const pid_t one =
            forked::StartMachine(folders[1], [&] { return PlayMachine(ONE, port, -1, readyPipe[1]); }, {readyPipe[0]});
        const pid_t two = forked::StartMachine(folders[2], [&] { return PlayMachine(TWO, port, -1, -1); },
                                               {readyPipe[0], readyPipe[1]});
        close(readyPipe[1]);
        // The host and client one each know all three pilots.
        char ready[2] = {};
        everyoneKnown = ReadFromPipe(readyPipe[0], ready, sizeof(ready), {host, one},
                                     "the host and client one never each knew all three pilots");
        kill(two, SIGKILL);
        // Without the whole match there is nothing left to see.
        if (!everyoneKnown) {
            kill(one, SIGKILL);
            kill(host, SIGKILL);
        }
        forked::WaitForMachine(two, MACHINE_DEADLINE_MS);
        results[1] = forked::WaitForMachine(one, MACHINE_DEADLINE_MS + 10000);
    } else {
        close(readyPipe[1]);
    }
    close(readyPipe[0]);
    results[0] = forked::WaitForMachine(host, MACHINE_DEADLINE_MS + 10000);

    ASSERT_NE(port, 0);
    ASSERT_TRUE(everyoneKnown);
    EXPECT_EQ(results[0], 0) << "host";
    EXPECT_EQ(results[1], 0) << "client one";

    const std::string hostReport = forked::ReadReport(folders[0]);
    const std::string oneReport = forked::ReadReport(folders[1]);
    const std::vector<std::string> lost{"1 0 0 Client two's connection has failed!"};
    EXPECT_EQ(Departures(hostReport, TWO), lost) << hostReport;
    EXPECT_EQ(Departures(oneReport, TWO), lost) << oneReport;

    const std::vector<std::string> quit = Departures(hostReport, ONE);
    ASSERT_EQ(quit.size(), 1u) << hostReport;
    EXPECT_TRUE(std::any_of(std::begin(QUIT_TEXTS), std::end(QUIT_TEXTS), [&](const char* text) {
        return quit[0] == std::string("1 0 0 Client one") + text;
    })) << quit[0];
}
