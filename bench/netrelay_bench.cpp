// The host under a flood of costly fire, and an honest client joining a
// running host.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/forkedmachines.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "netbench.h"
#include "support/tempfolder.h"
#include "support/waituntil.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using netbench::Encoded;
using netbench::FRAME_MS;
using netbench::HostMatch;
using netbench::JOIN_WAIT_MS;
using netbench::Message;
using netbench::ReadWhole;
using netbench::ReadyHostData;
using netbench::WriteWhole;

constexpr int DRAIN_EVERY = 64;
constexpr uint32_t LOOPBACK = 0x7F000001;

void TakeIn(const Message& message, const PlayerID& sender)
{
    BitStream in(message.fields.data(), message.fields.size());
    Singleton<NetworkPool>::Instance().TakeIn(message.id, in, sender, 0);
}

// The host's whole frame (network step and match) while one client floods it
// with the costliest fire messages a bomber can legally send: every slot
// firing the longest-lived row of its kind from open space, where nothing
// ends a flight early, the missile launchers the largest ring, a hundred
// messages a frame, half of them fresh (the rings unfold) and half three
// seconds old (every shot is caught up in full).
// A second client only listens, so that every message is relayed once. The
// counters give the worst and the mean frame, and the worst frame's time on
// the game thread alone (a busy machine's pre-emptions left out); the goal is
// below 5 ms.
constexpr int FLOOD_MESSAGES_PER_FRAME = 100;
constexpr int FLOOD_FRAMES = 1500;
constexpr uint32_t STALE_MS = 3000;
constexpr double FLOODER_GUID = 7000.0;
constexpr double LISTENER_GUID = 8000.0;

double ThreadCpuMs()
{
    return netbench::CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

NetworkPool::FireBulletsPacket CostliestVolley(double guid, float angle)
{
    constexpr int LONGEST_GUN = 3;
    constexpr int LONGEST_BOMB = 0;
    constexpr int LARGEST_RING = 21;
    constexpr int LONGEST_MINE = 0;
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = 30000.0f;
    packet.y = 30000.0f;
    packet.heading = angle;
    packet.gunCount = 2;
    packet.gunFired = {true, true};
    packet.gunAngles = {angle, angle + 180.0f};
    packet.gunWeaponNumbers = {LONGEST_GUN, LONGEST_GUN};
    packet.bombCount = 2;
    packet.bombFired = {true, true};
    packet.bombAngles = {angle + 90.0f, angle + 270.0f};
    packet.bombWeaponNumbers = {LONGEST_BOMB, LONGEST_BOMB};
    packet.missileCount = 2;
    packet.missileFired = {true, true};
    packet.missileAngles = {angle + 45.0f, angle + 225.0f};
    packet.missileWeaponNumbers = {LARGEST_RING, LARGEST_RING};
    packet.mineCount = 2;
    packet.mineFired = {true, true};
    packet.mineAngles = {angle + 135.0f, angle + 315.0f};
    packet.mineWeaponNumbers = {LONGEST_MINE, LONGEST_MINE};
    return packet;
}

void HostFrameWhileOneClientFloods(benchmark::State& state)
{
    TempFolder folder("zv-bench-hostflood");
    std::filesystem::create_directories(folder.Root() / "Data" / "Maps");
    std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE,
                               folder.Root() / MainGame::MAP_FILE);
    WorkingDirectory workingDirectory(folder.Root());
    ReadyHostData();
    MainGame game;
    NetworkProcessingLayer layer;
    HostMatch(game, layer);
    NetworkHandler& host = Singleton<NetworkHandler>::Instance();
    std::vector<std::unique_ptr<NetworkHandler>> clients;
    std::vector<PlayerID> senders;
    for (const double guid : {FLOODER_GUID, LISTENER_GUID}) {
        clients.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& client = *clients.back();
        client.SetGamePort(host.LocalPort());
        client.InitMe(false);
        if (!client.ConnectMe("127.0.0.1", 0) || !WaitUntil([&] { return client.ClientConnected(); })) {
            state.SkipWithError("a client could not join");
            return;
        }
        senders.push_back(PlayerID{LOOPBACK, client.LocalPort()});
        client.ClearOutgoingPacket();
        NetworkMessages::Encode(client.outgoing,
                                NetworkPool::CreatePlayerPacket{{}, guid, SHIP_BOMBER, 0, 0, 0, "Pilot"});
        client.Send();
    }
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    if (!WaitUntil([&] {
            layer.UpdateMe();
            return pool.GetPlayerByGUID(FLOODER_GUID) != -1 && pool.GetPlayerByGUID(LISTENER_GUID) != -1;
        })) {
        state.SkipWithError("the clients were not all announced");
        return;
    }
    // The flooder's copy flies: a report of its own death parks it with a living hull.
    TakeIn(Encoded(NetworkPool::PlayerDiedPacket{{}, FLOODER_GUID, FLOODER_GUID, 0}), senders[0]);
    layer.UpdateMe();
    game.UpdateMe();

    std::vector<Message> volleys;
    for (int i = 0; i < FLOOD_MESSAGES_PER_FRAME; ++i) {
        volleys.push_back(Encoded(CostliestVolley(FLOODER_GUID, 3.6f * static_cast<float>(i))));
    }

    using Clock = std::chrono::steady_clock;
    double worstMs = 0.0;
    double worstCpuMs = 0.0;
    double totalMs = 0.0;
    int64_t frame = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        for (int i = 0; i < FLOOD_MESSAGES_PER_FRAME; ++i) {
            BitStream in(volleys[i].fields.data(), volleys[i].fields.size());
            Singleton<NetworkPool>::Instance().TakeIn(volleys[i].id, in, senders[0], i % 2 == 0 ? 0 : STALE_MS);
        }
        layer.UpdateMe();
        game.UpdateMe();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worstMs = std::max(worstMs, ms);
        worstCpuMs = std::max(worstCpuMs, ThreadCpuMs() - cpuStart);
        totalMs += ms;
        ++frame;
        if (frame % DRAIN_EVERY == 0) {
            state.PauseTiming();
            for (const std::unique_ptr<NetworkHandler>& client : clients) {
                while (client->ReceivePacket()) {
                }
                client->ClearIncomingPacket();
            }
            state.ResumeTiming();
        }
    }
    state.counters["worstFrameMs"] = worstMs;
    state.counters["worstFrameCpuMs"] = worstCpuMs;
    state.counters["meanFrameMs"] = totalMs / static_cast<double>(std::max<int64_t>(frame, 1));
    game.DeleteData();
    host.QuitClient();
}

}  // namespace

BENCHMARK(HostFrameWhileOneClientFloods)->Unit(benchmark::kMicrosecond)->Iterations(FLOOD_FRAMES);

namespace {

// An honest client joining a running host, timed from its join call (the
// match set-up that connects and announces its pilot) until both sides see
// each other: the client has the team and the roster the host answered with,
// and the host's registry has the client's pilot. Both machines step their
// frames every 30 ms as the game does, because the handshake runs partly on
// wall time (the peers' clock exchange holds a new connection's messages
// back until it is done). The client is a process of its own, joining afresh
// under a new GUID for every iteration and leaving again; the two processes
// read the same monotonic clock, so their sightings compare directly.
constexpr int JOINS = 8;
constexpr double HOST_GUID = 111.0;
constexpr double FIRST_JOINER_GUID = 5000.0;

struct JoinReport {
    int64_t startNs = 0;
    // The set-up frame over (connecting begun, announcement queued).
    int64_t setUpNs = 0;
    // The team and the roster applied; 0 when they never came.
    int64_t doneNs = 0;
    int32_t team = -1;
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double JoinerGuid(int32_t join)
{
    return FIRST_JOINER_GUID + join;
}

// The joining machine: for every join number it is told, starts a match as
// the title menu's Join does, plays frames until the host's answer is in,
// reports, and leaves as the escape menu does; until the host closes the pipe.
int RunJoiner(int portPipe, int goPipe, int reportPipe)
{
    uint16_t port = 0;
    if (!ReadWhole(portPipe, &port, sizeof port)) {
        return 1;
    }
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    MainGame game;
    NetworkProcessingLayer layer;
    int32_t join = 0;
    while (ReadWhole(goPipe, &join, sizeof join)) {
        data.InitMe();
        data.botCount = 0;
        data.networkGame = true;
        data.isHost = false;
        data.localGuid = JoinerGuid(join);
        data.SetPlayerName("Joiner");
        data.joinAddress = "127.0.0.1";
        Singleton<NetworkHandler>::Instance().SetGamePort(port);
        // A fresh game's start: its GUID drawn, then its network layer made ready.
        layer.InitMe(&game);
        data.gameState = GS_MAIN_GAME_INIT;

        JoinReport report;
        report.startNs = NowNs();
        game.InitMe();
        report.setUpNs = NowNs();
        data.gameState = GS_MAIN_GAME;
        std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
        while (report.doneNs == 0 && NowNs() - report.startNs < int64_t{JOIN_WAIT_MS} * 1000000) {
            next += std::chrono::milliseconds(FRAME_MS);
            std::this_thread::sleep_until(next);
            layer.UpdateMe();
            if (pool.GetPlayerByGUID(HOST_GUID) > 0) {
                report.doneNs = NowNs();
                report.team = (*pool.GetPlayersPointer())[0].team;
            }
            game.UpdateMe();
        }
        if (!WriteWhole(reportPipe, &report, sizeof report)) {
            return 2;
        }
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
        game.DeleteData();
    }
    return 0;
}

void HonestJoinOnLoopback(benchmark::State& state)
{
    TempFolder folder("zv-bench-honestjoin");
    std::filesystem::create_directories(folder.Root() / "Data" / "Maps");
    std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE,
                               folder.Root() / MainGame::MAP_FILE);
    int portPipe[2];
    int goPipe[2];
    int reportPipe[2];
    if (pipe(portPipe) != 0 || pipe(goPipe) != 0 || pipe(reportPipe) != 0) {
        state.SkipWithError("no pipes");
        return;
    }
    // Forked before the host's peer exists, so the joiner holds nothing of it.
    const pid_t joiner = forked::StartMachine(folder, [&] { return RunJoiner(portPipe[0], goPipe[0], reportPipe[1]); },
                                              {portPipe[1], goPipe[1], reportPipe[0]});
    close(portPipe[0]);
    close(goPipe[0]);
    close(reportPipe[1]);
    const auto endJoiner = [&] {
        close(goPipe[1]);
        close(portPipe[1]);
        forked::WaitForMachine(joiner, JOIN_WAIT_MS);
        close(reportPipe[0]);
    };

    WorkingDirectory workingDirectory(folder.Root());
    GlobalGameData& data = ReadyHostData();
    data.localGuid = HOST_GUID;
    data.SetPlayerName("Host");
    MainGame game;
    NetworkProcessingLayer layer;
    HostMatch(game, layer);
    NetworkHandler& host = Singleton<NetworkHandler>::Instance();
    const uint16_t port = host.LocalPort();
    if (!WriteWhole(portPipe[1], &port, sizeof port)) {
        endJoiner();
        state.SkipWithError("the joiner's machine did not start");
        return;
    }

    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    int32_t join = 0;
    double worstMs = 0.0;
    double clientSideMs = 0.0;
    double hostSideMs = 0.0;
    double setUpMs = 0.0;
    for (auto _ : state) {
        if (!WriteWhole(goPipe[1], &join, sizeof join)) {
            state.SkipWithError("the joiner's machine stopped listening");
            break;
        }
        // The host plays on meanwhile, as it would with nobody joining.
        JoinReport report;
        bool reported = false;
        bool pipeOpen = true;
        int64_t hostSawNs = 0;
        const int64_t deadline = NowNs() + int64_t{JOIN_WAIT_MS} * 1000000;
        while (pipeOpen && !(reported && hostSawNs != 0) && NowNs() < deadline) {
            next += std::chrono::milliseconds(FRAME_MS);
            std::this_thread::sleep_until(next);
            layer.UpdateMe();
            if (hostSawNs == 0 && pool.GetPlayerByGUID(JoinerGuid(join)) != -1) {
                hostSawNs = NowNs();
            }
            game.UpdateMe();
            pollfd waiting{reportPipe[0], POLLIN, 0};
            if (!reported && poll(&waiting, 1, 0) > 0) {
                reported = ReadWhole(reportPipe[0], &report, sizeof report);
                pipeOpen = reported;
            }
        }
        if (!reported || report.doneNs == 0 || hostSawNs == 0) {
            state.SkipWithError("the join did not complete on both sides");
            break;
        }
        const int index = pool.GetPlayerByGUID(JoinerGuid(join));
        if ((*pool.GetPlayersPointer())[static_cast<size_t>(index)].team != report.team) {
            state.SkipWithError("host and joiner disagree about the joiner's team");
            break;
        }
        const double ms = static_cast<double>(std::max(hostSawNs, report.doneNs) - report.startNs) / 1.0e6;
        state.SetIterationTime(ms / 1000.0);
        worstMs = std::max(worstMs, ms);
        clientSideMs += static_cast<double>(report.doneNs - report.startNs) / 1.0e6;
        hostSideMs += static_cast<double>(hostSawNs - report.startNs) / 1.0e6;
        setUpMs += static_cast<double>(report.setUpNs - report.startNs) / 1.0e6;
        ++join;
    }
    endJoiner();
    const double joins = std::max(join, 1);
    state.counters["worstJoinMs"] = worstMs;
    state.counters["clientHasTeamAndRosterMs"] = clientSideMs / joins;
    state.counters["hostHasPilotMs"] = hostSideMs / joins;
    state.counters["setUpFrameMs"] = setUpMs / joins;
    game.DeleteData();
    host.QuitClient();
}

}  // namespace

BENCHMARK(HonestJoinOnLoopback)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(JOINS);
