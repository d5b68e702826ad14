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
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "netbench.h"
#include "platform/clock.h"
#include "support/tempfolder.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using netbench::FRAME_MS;
using netbench::HeapInUse;
using netbench::Reliable;
using netbench::Resident;
using netbench::SendAsClient;
using netbench::Stamped;

constexpr int HONEST_CLIENTS = 2;
constexpr int FLOODERS = 10;
constexpr int WARM_UP_FRAMES = 60;
// Fifteen seconds of the flood, at the game's frame rate.
constexpr int PLAYED_FRAMES = 500;
// Frames the host plays on once the flood has stopped.
constexpr int AFTER_FLOOD_FRAMES = 100;
constexpr int HEAP_LOOK_FRAMES = 10;
// Frame numbers that tell the clients' machine its flooders begin and stop.
constexpr int64_t FLOOD_BEGINS = -1;
constexpr int64_t FLOOD_STOPS = -2;

constexpr int LINES_A_ROUND = 2;
constexpr size_t FLOOD_LINE_BYTES = 4000;
constexpr uint32_t FLOOD_ROUND_MS = 30;
constexpr int HONEST_REPORT_FRAMES = 35;
constexpr int HONEST_LINE_FRAMES = 100;
constexpr float HONEST_SPAWN = 20000.0f;
constexpr int FIGHTER_HIT_POINTS = 150;
constexpr int GUN_SLOTS = 4;
constexpr int PLASMA_RIFLE = 4;
constexpr int CLIENT_POLL_MS = 2;
// Every client announces its pilot under this name (netbench::JoinHost).
constexpr const char* PILOT_NAME = "Pilot";
constexpr double BYTES_PER_MB = 1024.0 * 1024.0;

double GuidOf(int client)
{
    return 1000.0 + client;
}

// Every slot of the fighter's guns fires.
NetworkPool::FireBulletsPacket ShotFrom(double guid)
{
    NetworkPool::FireBulletsPacket volley;
    volley.guid = guid;
    volley.x = HONEST_SPAWN;
    volley.y = HONEST_SPAWN;
    volley.gunCount = GUN_SLOTS;
    volley.gunFired.assign(GUN_SLOTS, true);
    volley.gunAngles.assign(GUN_SLOTS, 0.0f);
    volley.gunWeaponNumbers.assign(GUN_SLOTS, PLASMA_RIFLE);
    return volley;
}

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
    SendAsClient(pilot, ShotFrom(guid), Stamped::YES);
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
        if (poll(&waiting, 1, CLIENT_POLL_MS) > 0) {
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
    TempFolder folder("zv-bench-chatflood");
    std::filesystem::create_directories(folder.Root() / "Data" / "Maps");
    std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE,
                               folder.Root() / MainGame::MAP_FILE);
    netbench::ClientsMachine clientsMachine(
        folder, [&](int portPipe, int framePipe) { return RunClients(portPipe, framePipe, flooders); });
    if (!clientsMachine.Forked()) {
        state.SkipWithError("no clients' machine");
        return;
    }

    netbench::HostedMatch match(folder.Root());
    if (!clientsMachine.Joined(match.host.LocalPort(), GuidOf(HONEST_CLIENTS + flooders - 1),
                               [&] { match.layer.UpdateMe(); })) {
        clientsMachine.End();
        state.SkipWithError("the clients were not all announced");
        return;
    }

    using Clock = std::chrono::steady_clock;
    int64_t frame = 0;
    bool told = true;
    double worstMs = 0.0;
    double worstCpuMs = 0.0;
    const auto playFrame = [&] {
        told = clientsMachine.TellFrame(frame) && told;
        ++frame;
        const Clock::time_point start = Clock::now();
        const double cpuStart = netbench::CpuMs(CLOCK_THREAD_CPUTIME_ID);
        match.layer.UpdateMe();
        match.game.UpdateMe();
        for (PlayerPool::PlayerData& record : *Singleton<PlayerPool>::Instance().GetPlayersPointer()) {
            record.shots.clear();
        }
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        worstCpuMs = std::max(worstCpuMs, netbench::CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(FRAME_MS));
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        playFrame();
    }
    worstMs = 0.0;
    worstCpuMs = 0.0;
    const size_t heapBefore = HeapInUse();
    const size_t residentBefore = Resident();
    size_t heapPeak = heapBefore;
    size_t residentPeak = residentBefore;
    const uint32_t sentBefore = match.host.Carried().sentBytes;
    told = clientsMachine.TellFrame(FLOOD_BEGINS) && told;
    const Clock::time_point firstFrame = Clock::now();
    const double cpuStart = netbench::CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    int played = 0;
    for (auto _ : state) {
        playFrame();
        if (++played % HEAP_LOOK_FRAMES == 0) {
            heapPeak = std::max(heapPeak, HeapInUse());
            residentPeak = std::max(residentPeak, Resident());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - firstFrame).count();
    const double cpuMs = netbench::CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    const uint32_t sent = match.host.Carried().sentBytes - sentBefore;
    const double playedWorstMs = worstMs;
    const double playedWorstCpuMs = worstCpuMs;

    told = clientsMachine.TellFrame(FLOOD_STOPS) && told;
    for (int i = 0; i < AFTER_FLOOD_FRAMES; ++i) {
        playFrame();
    }
    const size_t heapAfter = HeapInUse();
    const size_t residentAfter = Resident();
    const size_t bound = match.layer.BoundConnections();
    clientsMachine.End();
    if (!told) {
        state.SkipWithError("the clients' machine stopped listening");
    }

    state.counters["framesPerSecond"] = static_cast<double>(played) / seconds;
    state.counters["worstFrameMs"] = playedWorstMs;
    state.counters["worstFrameCpuMs"] = playedWorstCpuMs;
    state.counters["hostCpuMsPerFrame"] = cpuMs / static_cast<double>(std::max(played, 1));
    state.counters["sentKBPerSecond"] = static_cast<double>(sent) / 1024.0 / seconds;
    state.counters["boundAtEnd"] = static_cast<double>(bound);
    state.counters["heapGrowthMB"] = (static_cast<double>(heapPeak) - static_cast<double>(heapBefore)) / BYTES_PER_MB;
    state.counters["heapLeftAfterFloodMB"] =
        (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / BYTES_PER_MB;
    state.counters["residentGrowthMB"] =
        (static_cast<double>(residentPeak) - static_cast<double>(residentBefore)) / BYTES_PER_MB;
    state.counters["residentLeftAfterFloodMB"] =
        (static_cast<double>(residentAfter) - static_cast<double>(residentBefore)) / BYTES_PER_MB;
    match.game.DeleteData();
    match.host.QuitClient();
}

}  // namespace

BENCHMARK(HostBesideChatFlood)
    ->ArgNames({"flooders"})
    ->Args({0})
    ->Args({FLOODERS})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(PLAYED_FRAMES);
