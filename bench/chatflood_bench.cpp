// A host whose clients say far more than players can. The match: a real
// host, an honest pilot who sits at his spawn point, reports every 35th
// frame, fires every frame and says a short line every 100th, and an honest
// client that only watches. Beside it, the same match with 10 connections
// more, each built by hand on the game's own transport, whose pilots say
// two chat lines of 4,000 bytes every 30 ms of their own clock for 15 s,
// and then stop. The host's frame is its network step and the match update,
// paced at the game's 30 ms; a frame that takes longer is followed at once
// by the next. The counters give the host's frames a second, its longest
// frame and the most CPU its game thread spent on one frame (a busy
// machine's pre-emptions left out), its CPU per frame, what its socket sent
// a second, the connections still bound at the end, and its memory, as heap
// in use and as resident pages: the most above what it was before the
// flood began, and what is left of that three seconds after it stopped.
#include "clientsmachine.h"
#include "net/networkhandler.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "netbench.h"
#include "pacedhost.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <poll.h>
#include <string>

namespace {

using netbench::FIGHTER_HIT_POINTS;
using netbench::GuidOf;
using netbench::GunVolley;
using netbench::Reliable;
using netbench::SendAsClient;
using netbench::Stamped;

constexpr int HONEST_CLIENTS = 2;
constexpr int FLOODERS = 10;
constexpr int WARM_UP_FRAMES = 60;
// Fifteen seconds of the flood, at the game's frame rate.
constexpr int PLAYED_FRAMES = 500;
// Frames the host plays on once the flood has stopped.
constexpr int AFTER_FLOOD_FRAMES = 100;
// Frame numbers that tell the clients' machine its flooders begin and stop.
constexpr int64_t FLOOD_BEGINS = -1;
constexpr int64_t FLOOD_STOPS = -2;

constexpr int LINES_A_ROUND = 2;
constexpr size_t FLOOD_LINE_BYTES = 4000;
constexpr uint32_t FLOOD_ROUND_MS = 30;
constexpr int HONEST_REPORT_FRAMES = 35;
constexpr int HONEST_LINE_FRAMES = 100;
constexpr float HONEST_SPAWN = 20000.0f;
// Every client announces its pilot under this name (netbench::JoinHost).
constexpr const char* PILOT_NAME = "Pilot";

void PlayHonestFrame(NetworkHandler& pilot, int64_t frame)
{
    const double guid = GuidOf(0);
    if (frame == 0) {
        SendAsClient(pilot, NetworkPool::PlayerRespawnPacket{{}, guid, HONEST_SPAWN, HONEST_SPAWN, 0.0f}, Stamped::NO);
    }
    if (frame % HONEST_REPORT_FRAMES == 0) {
        NetworkPool::PlayerRawDataPacket report{{}, guid, HONEST_SPAWN, HONEST_SPAWN};
        report.hitPoints = FIGHTER_HIT_POINTS;
        SendAsClient(pilot, report, Stamped::YES, Reliable::NO);
    }
    if (frame % HONEST_LINE_FRAMES == 0) {
        SendAsClient(pilot, NetworkPool::SendStringPacket{{}, std::string(PILOT_NAME) + "> \rgood luck"}, Stamped::NO);
    }
    SendAsClient(pilot, GunVolley(guid, HONEST_SPAWN, HONEST_SPAWN), Stamped::YES);
    pilot.Flush();
}

// The clients' machine: the honest pilot and watcher join first, then the
// flooders. A frame number told plays the honest pilot's frame; while the
// flood runs, every flooder says its lines every FLOOD_ROUND_MS of this
// machine's clock, whatever the host's frames do.
int RunClients(int portPipe, int framePipe, int flooders)
{
    netbench::Clients clients;
    if (!netbench::JoinHost(portPipe, HONEST_CLIENTS + flooders, GuidOf, clients)) {
        return 1;
    }
    std::string line = std::string(PILOT_NAME) + "> ";
    line.resize(FLOOD_LINE_BYTES, 'w');
    bool flooding = false;
    uint32_t nextRound = 0;
    for (;;) {
        pollfd waiting{framePipe, POLLIN, 0};
        if (poll(&waiting, 1, netbench::CLIENT_POLL_MS) > 0) {
            int64_t frame = 0;
            if (!netbench::ReadWhole(framePipe, &frame, sizeof frame)) {
                return 0;
            }
            if (frame == FLOOD_BEGINS || frame == FLOOD_STOPS) {
                flooding = frame == FLOOD_BEGINS;
                nextRound = platform::MillisecondClock();
            } else {
                PlayHonestFrame(*clients[0], frame);
            }
        }
        if (flooding && static_cast<int32_t>(platform::MillisecondClock() - nextRound) >= 0) {
            nextRound += FLOOD_ROUND_MS;
            for (size_t i = HONEST_CLIENTS; i < clients.size(); ++i) {
                for (int n = 0; n < LINES_A_ROUND; ++n) {
                    SendAsClient(*clients[i], NetworkPool::SendStringPacket{{}, line}, Stamped::NO);
                }
                clients[i]->Flush();
            }
        }
        netbench::TakeIn(clients, false);
    }
}

// range(0): the flooding connections, 0 or 10.
void HostBesideChatFlood(benchmark::State& state)
{
    const int flooders = static_cast<int>(state.range(0));
    netbench::PacedHost host(
        "zv-bench-chatflood", [&](int portPipe, int framePipe) { return RunClients(portPipe, framePipe, flooders); },
        GuidOf(HONEST_CLIENTS + flooders - 1));
    if (host.Failure() != nullptr) {
        state.SkipWithError(host.Failure());
        return;
    }

    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        host.PlayFrame();
    }
    host.BeginMeasuring();
    const uint32_t sentBefore = host.Match().host.Carried().sentBytes;
    host.Tell(FLOOD_BEGINS);
    for (auto _ : state) {
        host.PlayMeasuredFrame();
    }
    host.EndMeasuring();
    const uint32_t sent = host.Match().host.Carried().sentBytes - sentBefore;

    host.Tell(FLOOD_STOPS);
    for (int i = 0; i < AFTER_FLOOD_FRAMES; ++i) {
        host.PlayFrame();
    }
    host.LookAtWhatIsLeft();
    if (!host.Told()) {
        state.SkipWithError("the clients' machine stopped listening");
    }

    host.Report(state, "AfterFlood");
    state.counters["sentKBPerSecond"] = static_cast<double>(sent) / 1024.0 / host.MeasuredSeconds();
    state.counters["boundAtEnd"] = static_cast<double>(host.Match().layer.BoundConnections());
}

}  // namespace

BENCHMARK(HostBesideChatFlood)
    ->ArgNames({"flooders"})
    ->Args({0})
    ->Args({FLOODERS})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(PLAYED_FRAMES);
