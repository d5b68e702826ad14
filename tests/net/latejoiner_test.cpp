// A pilot who joins a running match sees the pilots already flying. Three
// machines, each a process of its own running the game's library without a
// window, on loopback: the host and client one launch and hold still; once
// client one is in play, a third machine joins, launches as soon as it knows
// the other two, and watches. Every machine notes where each pilot's ship
// stands on it (its record, which the minimap and the other ships read, and
// the ship copy itself); the test compares that with where each owner has
// his own ship.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkinginterfacelayer.h"
#include "networkedmachine.h"
#include "ships/spaceshipcontrol.h"
#include "support/pipewait.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Machine;
using forked::Pool;

constexpr uint32_t MACHINE_DEADLINE_MS = 40000;
// The joiner watches until it has seen this many reports of each pilot since its launch.
constexpr int REPORTS_WATCHED = 3;
constexpr int LINGER_FRAMES = 15;
constexpr float SAME_PLACE = 0.5f;
constexpr float ARENA_SIZE = 40000.0f;

const Machine HOST{111.0, "Host pilot"};
const Machine ONE{222.0, "Client one"};
const Machine LATE{333.0, "Late joiner"};
const Machine ALL[] = {HOST, ONE, LATE};

bool RealPlace(float coordinate)
{
    return coordinate != POSITION_NONE && coordinate != POSITION_PARKED && coordinate != POSITION_DEAD;
}

// What one machine saw of another pilot's ship.
struct Sight {
    int reportsSinceLaunch = 0;
    // The copy stood at the place of every report since this machine's launch, from the first on.
    bool followedEveryReport = true;
    bool inPlay = false;
    int firstInPlayFrame = -1;
    float x = 0.0f;
    float y = 0.0f;
};

class JoinMachine : public forked::NetworkedMachine {
public:
    JoinMachine(const Machine& me, int signalOut) : NetworkedMachine(me, me.guid == HOST.guid), signalOut(signalOut) {}

    int Play(uint16_t hostPort)
    {
        SetUp(hostPort);
        game.SetPlayerScheme(CS_KEYBOARD);
        if (IsHost() && !TellPort(signalOut)) {
            return 2;
        }

        PlayFrames(MACHINE_DEADLINE_MS);
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    bool IsLate() const { return me.guid == LATE.guid; }
    bool Knows(const Machine& pilot) const { return IndexOf(pilot) > 0; }

    static bool Signal(int out, uint16_t value)
    {
        return write(out, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value));
    }

    // Between the network step and the match update: the place a report of
    // this frame left in a pilot's record, before his copy takes it.
    void Observe() override
    {
        for (const Machine& pilot : ALL) {
            reported[pilot.guid] = false;
            if (pilot.guid == me.guid || !Knows(pilot)) {
                continue;
            }
            const PlayerPool::PlayerData& record = (*Pool().GetPlayersPointer())[IndexOf(pilot)];
            if (RealPlace(record.netX) && RealPlace(record.netY)) {
                reported[pilot.guid] = true;
                reportX[pilot.guid] = record.netX;
                reportY[pilot.guid] = record.netY;
            }
        }
    }

    // After the match update: where each pilot's ship stands here, shown
    // on the minimap (a living record inside the arena) and on the screen
    // (a living, unparked copy).
    void Act() override
    {
        for (const Machine& pilot : ALL) {
            const SpaceShip* copy = CopyOf(pilot);
            if (pilot.guid == me.guid || copy == nullptr) {
                continue;
            }
            const PlayerPool::PlayerData& record = (*Pool().GetPlayersPointer())[IndexOf(pilot)];
            float x, y, heading, vx, vy;
            copy->GetPosition(x, y, heading, vx, vy);
            const bool onMinimap =
                record.alive && record.x > 0.0f && record.x < ARENA_SIZE && record.y > 0.0f && record.y < ARENA_SIZE;
            const bool inPlay = onMinimap && copy->IsAlive() && !copy->IsParked() && x == record.x && y == record.y;
            Sight& sight = sights[pilot.guid];
            if (inPlay) {
                if (sight.firstInPlayFrame < 0) {
                    sight.firstInPlayFrame = frame;
                }
                sight.x = x;
                sight.y = y;
            }
            sight.inPlay = inPlay;
            if (launchFrame >= 0 && reported[pilot.guid]) {
                ++sight.reportsSinceLaunch;
                const bool there = std::hypot(x - reportX[pilot.guid], y - reportY[pilot.guid]) < SAME_PLACE;
                sight.followedEveryReport = sight.followedEveryReport && inPlay && there;
            }
        }

        // Everyone relaunches whenever his ship is dead: the host's first
        // joiner restarts its match, and the joiner starts in the shop.
        if (!game.LocalShip().IsAlive() && (!IsLate() || (Knows(HOST) && Knows(ONE)))) {
            game.RespawnPlayer();
            launchFrame = frame;
        }
        float x, y, heading, vx, vy;
        game.LocalShip().GetPosition(x, y, heading, vx, vy);
        ownX = x;
        ownY = y;

        if (IsHost()) {
            finished = forked::FeedHasQuitOf(ONE) && forked::FeedHasQuitOf(LATE) && ++lingerFrames > LINGER_FRAMES;
        } else if (IsLate()) {
            finished = sights[HOST.guid].reportsSinceLaunch >= REPORTS_WATCHED &&
                       sights[ONE.guid].reportsSinceLaunch >= REPORTS_WATCHED;
        } else {
            if (!signalled && sights[HOST.guid].inPlay && game.LocalShip().IsAlive() &&
                ++lingerFrames > LINGER_FRAMES) {
                signalled = Signal(signalOut, 1);
                lingerFrames = 0;
            }
            finished = forked::FeedHasQuitOf(LATE) && ++lingerFrames > LINGER_FRAMES;
        }
    }

    // "me x y", then per other pilot "saw guid x y reports followed framesToInPlay",
    // the last counted from this machine's last launch.
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        report << "me " << ownX << ' ' << ownY << '\n';
        for (const Machine& pilot : ALL) {
            if (pilot.guid == me.guid) {
                continue;
            }
            const auto found = sights.find(pilot.guid);
            const Sight sight = found == sights.end() ? Sight{} : found->second;
            const int framesToInPlay =
                sight.firstInPlayFrame < 0 ? -1 : std::max(sight.firstInPlayFrame - launchFrame, 0);
            report << "saw " << pilot.guid << ' ' << sight.x << ' ' << sight.y << ' ' << sight.reportsSinceLaunch << ' '
                   << sight.followedEveryReport << ' ' << framesToInPlay << '\n';
        }
    }

    const int signalOut;
    int launchFrame = -1;
    bool signalled = false;
    int lingerFrames = 0;
    float ownX = 0.0f;
    float ownY = 0.0f;
    std::map<double, bool> reported;
    std::map<double, float> reportX;
    std::map<double, float> reportY;
    std::map<double, Sight> sights;
};

struct Seen {
    float x = 0.0f;
    float y = 0.0f;
    int reports = 0;
    bool followed = false;
    int framesToInPlay = -1;
};

struct Report {
    float ownX = 0.0f;
    float ownY = 0.0f;
    std::map<double, Seen> saw;
};

Report ReadReport(const TempFolder& folder)
{
    Report report;
    std::istringstream lines(forked::ReadReport(folder));
    std::string word;
    while (lines >> word) {
        if (word == "me") {
            lines >> report.ownX >> report.ownY;
        } else if (word == "saw") {
            double guid = 0.0;
            Seen seen;
            lines >> guid >> seen.x >> seen.y >> seen.reports >> seen.followed >> seen.framesToInPlay;
            report.saw[guid] = seen;
        }
    }
    return report;
}

}  // namespace

TEST(LateJoiner, EveryMachineShowsEveryLivingShipWhereItsOwnerHasIt)
{
    const TempFolder folders[3];
    int portPipe[2];
    int readyPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    ASSERT_EQ(pipe(readyPipe), 0);
    const pid_t host = forked::StartMachine(folders[0], [&] { return JoinMachine(HOST, portPipe[1]).Play(0); },
                                            {portPipe[0], readyPipe[0], readyPipe[1]});
    const uint16_t port = forked::ReadPort(portPipe, host);

    int results[3] = {-1, -1, -1};
    bool oneFlying = false;
    if (port != 0) {
        const pid_t one =
            forked::StartMachine(folders[1], [&] { return JoinMachine(ONE, readyPipe[1]).Play(port); }, {readyPipe[0]});
        close(readyPipe[1]);
        uint16_t ready = 0;
        oneFlying = ReadFromPipe(readyPipe[0], &ready, sizeof(ready), {one, host},
                                 "client one never had the host's ship in play");
        if (oneFlying) {
            const pid_t late = forked::StartMachine(folders[2], [&] { return JoinMachine(LATE, -1).Play(port); });
            results[2] = forked::WaitForMachine(late, MACHINE_DEADLINE_MS + 10000);
        } else {
            // Without the late joiner there is nothing left to see.
            kill(one, SIGKILL);
            kill(host, SIGKILL);
        }
        results[1] = forked::WaitForMachine(one, MACHINE_DEADLINE_MS + 10000);
    }
    close(readyPipe[0]);
    results[0] = forked::WaitForMachine(host, MACHINE_DEADLINE_MS + 10000);

    ASSERT_NE(port, 0);
    ASSERT_TRUE(oneFlying);
    EXPECT_EQ(results[0], 0) << "host";
    EXPECT_EQ(results[1], 0) << "client one";
    EXPECT_EQ(results[2], 0) << "late joiner";

    const Report reports[3] = {ReadReport(folders[0]), ReadReport(folders[1]), ReadReport(folders[2])};
    for (int observer = 0; observer < 3; ++observer) {
        for (int owner = 0; owner < 3; ++owner) {
            if (observer == owner) {
                continue;
            }
            SCOPED_TRACE(std::string(ALL[observer].name) + " watching " + ALL[owner].name);
            const Seen& seen = reports[observer].saw.at(ALL[owner].guid);
            EXPECT_NEAR(seen.x, reports[owner].ownX, SAME_PLACE);
            EXPECT_NEAR(seen.y, reports[owner].ownY, SAME_PLACE);
        }
    }
    // The joiner had each pilot in play at his place from the first report
    // after its launch on; the pilots report every 35 frames, about a second.
    for (const Machine& pilot : {HOST, ONE}) {
        SCOPED_TRACE(pilot.name);
        const Seen& seen = reports[2].saw.at(pilot.guid);
        EXPECT_GE(seen.reports, REPORTS_WATCHED);
        EXPECT_TRUE(seen.followed);
        std::printf("late joiner: %s in play %d frames after its launch\n", pilot.name, seen.framesToInPlay);
    }
}
