// The host's network step in a full match: 31 honest clients joined on
// loopback, each flying one fighter. A fighter spawns at its own place and
// flies on at a cruise below its engine's top speed, turning left for four
// frames and straight for four, so that its keys change every fourth frame
// and it circles near where it spawned. It reports its place every 35th
// frame, as a living ship does, and fires every frame: its four plasma
// rifles in two pairs on alternate frames, each once per its two-frame
// cooldown. Every message carries where the fighter is on the clients'
// clock when it is sent, and is stamped then, so the host believes every
// place and every shot and relays all of it.
// The clients run in a process of their own, send for real and take in
// whatever reaches them, so what the host's process spends is the host's
// alone: its game thread, which takes in, screens, relays to the 30 others
// and applies, and its network thread, which carries all of it. Frames are
// paced at the game's 30 ms, so the network thread's own timing costs what
// it costs in play. The CPU column is the host's whole process per frame;
// the counters split it by thread, give each client's traffic per second of
// play, as game messages and as UDP payload (the library's headers,
// acknowledgements and pings included), count what the host did not
// believe (all of it should be zero) and give the most of the time reserve
// for late stamps that a believed place needed.
#include "clientsmachine.h"
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkmessages.h"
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
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using netbench::Encoded;
using netbench::FIGHTER_HIT_POINTS;
using netbench::FRAME_MS;
using netbench::GUN_SLOTS;
using netbench::GuidOf;
using netbench::PLASMA_RIFLE;
using netbench::Reliable;
using netbench::SendAsClient;
using netbench::Stamped;

constexpr int CLIENTS = 31;
constexpr int KEYS_EVERY = 4;
constexpr int POSITION_EVERY = 35;
constexpr double FRAMES_PER_SECOND = 1000.0 / FRAME_MS;
constexpr int RELAY_FRAMES = 300;
constexpr int WARM_UP_FRAMES = 60;
// Frames the host plays on after the clients' last, so that all they sent is in.
constexpr int SETTLE_FRAMES = 10;

// Every slot of the fighter's hull a fire message lists (netbench's fighter).
constexpr int OTHER_SLOTS = 1;
constexpr int GUN_PAIRS = 2;
constexpr int SHOTS_PER_FRAME = GUN_SLOTS / GUN_PAIRS;
// The fighter's starting engine turns it 2.5 degrees a frame and tops out
// at 30 units a frame.
constexpr float TURN_DEGREES_PER_FRAME = 2.5f;
constexpr float CRUISE_PER_FRAME = 20.0f;
constexpr float FULL_TURN = 360.0f;
constexpr float RADIANS_PER_DEGREE = 3.14159265f / 180.0f;
// The fighters spawn on a grid over the arena, each then flying a circle
// some 1,800 units across through its spawn.
constexpr float GRID_SPACING = 5000.0f;
constexpr int GRID_COLUMNS = 7;

// One client's fighter, flown on the clients' clock so that the place each
// message carries is where the fighter is when the message leaves.
class HonestFighter {
public:
    HonestFighter(int client, uint32_t nowMs)
        : guid(GuidOf(client)), x(GRID_SPACING * static_cast<float>(1 + client % GRID_COLUMNS)),
          y(GRID_SPACING * static_cast<float>(1 + client / GRID_COLUMNS)),
          heading(FULL_TURN * static_cast<float>(client) / CLIENTS), lastMs(nowMs)
    {
        Steer(0);
    }

    // Flies on to `nowMs` with the keys held since the last look, then takes
    // up frame `frame`'s keys.
    void FlyTo(uint32_t nowMs, int64_t frame)
    {
        const float frames = static_cast<float>(nowMs - lastMs) / FRAME_MS;
        lastMs = nowMs;
        if (turningLeft) {
            heading = std::fmod(heading + TURN_DEGREES_PER_FRAME * frames, FULL_TURN);
        }
        Steer(frame);
        x += vx * frames;
        y += vy * frames;
    }

    NetworkPool::PlayerRespawnPacket Respawn() const { return {{}, guid, x, y, heading}; }

    NetworkPool::PlayerControlPacket Keys() const
    {
        NetworkPool::PlayerControlPacket keys;
        keys.guid = guid;
        keys.forwards = true;
        keys.turnLeft = turningLeft;
        keys.fireGuns = true;
        keys.x = x;
        keys.y = y;
        keys.heading = heading;
        keys.vx = vx;
        keys.vy = vy;
        return keys;
    }

    NetworkPool::PlayerRawDataPacket Report() const
    {
        NetworkPool::PlayerRawDataPacket report;
        report.guid = guid;
        report.x = x;
        report.y = y;
        report.heading = heading;
        report.vx = vx;
        report.vy = vy;
        report.hitPoints = FIGHTER_HIT_POINTS;
        return report;
    }

    // The pair of guns whose turn frame `frame` is.
    NetworkPool::FireBulletsPacket Volley(int64_t frame) const
    {
        NetworkPool::FireBulletsPacket volley;
        volley.guid = guid;
        volley.x = x;
        volley.y = y;
        volley.heading = heading;
        volley.vx = vx;
        volley.vy = vy;
        volley.gunCount = GUN_SLOTS;
        for (int slot = 0; slot < GUN_SLOTS; ++slot) {
            const bool fires = slot % GUN_PAIRS == frame % GUN_PAIRS;
            volley.gunFired.push_back(fires);
            volley.gunAngles.push_back(fires ? heading : 0.0f);
            volley.gunWeaponNumbers.push_back(fires ? PLASMA_RIFLE : -1);
        }
        volley.bombCount = OTHER_SLOTS;
        volley.bombFired = {false};
        volley.bombAngles = {0.0f};
        volley.bombWeaponNumbers = {-1};
        volley.missileCount = OTHER_SLOTS;
        volley.missileFired = {false};
        volley.missileAngles = {0.0f};
        volley.missileWeaponNumbers = {-1};
        volley.mineCount = OTHER_SLOTS;
        volley.mineFired = {false};
        volley.mineAngles = {0.0f};
        volley.mineWeaponNumbers = {-1};
        return volley;
    }

private:
    void Steer(int64_t frame)
    {
        turningLeft = frame / KEYS_EVERY % 2 == 0;
        const float radians = heading * RADIANS_PER_DEGREE;
        vx = CRUISE_PER_FRAME * std::cos(radians);
        vy = -CRUISE_PER_FRAME * std::sin(radians);
    }

    double guid;
    float x;
    float y;
    float heading;
    float vx = 0.0f;
    float vy = 0.0f;
    bool turningLeft = false;
    uint32_t lastMs;
};

// A frame of one fighter: it spawns on the first, and its keys go out when
// they change.
void SendFrame(NetworkHandler& client, const HonestFighter& fighter, int64_t frame)
{
    if (frame == 0) {
        SendAsClient(client, fighter.Respawn(), Stamped::NO);
    }
    if (frame % KEYS_EVERY == 0) {
        SendAsClient(client, fighter.Keys(), Stamped::YES);
    }
    SendAsClient(client, fighter.Volley(frame), Stamped::YES);
    if (frame % POSITION_EVERY == 0) {
        SendAsClient(client, fighter.Report(), Stamped::YES, Reliable::NO);
    }
}

// The clients' machine: joins the host, then a frame number told flies and
// sends that frame, until the host closes the pipe.
int RunClients(int portPipe, int framePipe, bool firing)
{
    netbench::Clients clients;
    if (!netbench::JoinHost(portPipe, CLIENTS, GuidOf, clients)) {
        return 1;
    }
    std::vector<HonestFighter> fighters;
    return netbench::PlayToldFrames(framePipe, clients, [&](int64_t frame) {
        // A client's frame: its network step takes in and flushes, then
        // its ship flies and sends.
        netbench::TakeIn(clients, true);
        const uint32_t now = platform::MillisecondClock();
        for (int i = 0; firing && fighters.size() < CLIENTS; ++i) {
            fighters.emplace_back(i, now);
        }
        for (size_t i = 0; i < fighters.size(); ++i) {
            fighters[i].FlyTo(now, frame);
            SendFrame(*clients[i], fighters[i], frame);
        }
    });
}

// Forgets the shots that the ship copies would replay in the match update,
// and tells how many of them fired.
int64_t ForgetShots()
{
    int64_t fired = 0;
    for (PlayerPool::PlayerData& record : *Singleton<PlayerPool>::Instance().GetPlayersPointer()) {
        fired += std::count_if(record.shots.begin(), record.shots.end(),
                               [](const PlayerPool::PlayerShot& shot) { return shot.weaponNumber != -1; });
        record.shots.clear();
    }
    return fired;
}

// With range(0) zero the clients only listen: what 31 connections cost alone.
void HostRelaysThirtyOneClients(benchmark::State& state)
{
    const bool firing = state.range(0) != 0;
    TempFolder folder("zv-bench-netrelay");
    // Forked before the host's peer exists, so the clients' process holds
    // nothing of it.
    netbench::ClientsMachine clientsMachine(
        folder, [&](int portPipe, int framePipe) { return RunClients(portPipe, framePipe, firing); });
    if (!clientsMachine.Forked()) {
        state.SkipWithError("no clients' machine");
        return;
    }

    netbench::HostedMatch match(folder.Root());
    if (!clientsMachine.Joined(match.host.LocalPort(), GuidOf(CLIENTS - 1), [&] {
            match.layer.UpdateMe();
            ForgetShots();
        })) {
        clientsMachine.End();
        state.SkipWithError("the clients were not all announced");
        return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    int64_t frame = 0;
    int64_t shotsApplied = 0;
    bool told = true;
    const auto hostFrame = [&] {
        match.layer.UpdateMe();
        shotsApplied += ForgetShots();
        next += std::chrono::milliseconds(FRAME_MS);
        std::this_thread::sleep_until(next);
    };
    const auto playFrame = [&] {
        told = clientsMachine.TellFrame(frame) && told;
        ++frame;
        hostFrame();
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        playFrame();
    }

    const int64_t firstFrame = frame;
    const double processStart = netbench::CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double gameThreadStart = netbench::CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const platform::NetPeer::Traffic trafficStart = match.host.Carried();
    for (auto _ : state) {
        playFrame();
    }
    const double frames = static_cast<double>(std::max<int64_t>(frame - firstFrame, 1));
    const double processMs = netbench::CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const double gameThreadMs = netbench::CpuMs(CLOCK_THREAD_CPUTIME_ID) - gameThreadStart;
    const platform::NetPeer::Traffic trafficEnd = match.host.Carried();
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        hostFrame();
    }
    const NetworkProcessingLayer::PlaceTally places = match.layer.Places();
    clientsMachine.End();
    if (!told) {
        state.SkipWithError("the clients' machine stopped listening");
    }

    // Every client sends alike, and each gets what the 30 others sent.
    const HonestFighter sample(0, 0);
    size_t sentByOneClient = 0;
    for (int64_t f = firstFrame; firing && f < frame; ++f) {
        sentByOneClient += Encoded(sample.Volley(f)).wireBytes;
        sentByOneClient += f % KEYS_EVERY == 0 ? Encoded(sample.Keys()).wireBytes : 0;
        sentByOneClient += f % POSITION_EVERY == 0 ? Encoded(sample.Report()).wireBytes : 0;
    }
    const double perClientPerSecond = FRAMES_PER_SECOND / frames / CLIENTS;
    const double uploadPerSecond = static_cast<double>(sentByOneClient) / frames * FRAMES_PER_SECOND;
    state.counters["hostCpuMsPerFrame"] = processMs / frames;
    state.counters["gameThreadCpuMsPerFrame"] = gameThreadMs / frames;
    state.counters["networkThreadCpuMsPerFrame"] = (processMs - gameThreadMs) / frames;
    state.counters["clientSendsBytesPerSecond"] = uploadPerSecond;
    state.counters["hostSendsEachClientBytesPerSecond"] = uploadPerSecond * (CLIENTS - 1);
    state.counters["clientUdpUpBytesPerSecond"] =
        static_cast<double>(trafficEnd.receivedBytes - trafficStart.receivedBytes) * perClientPerSecond;
    state.counters["clientUdpDownBytesPerSecond"] =
        static_cast<double>(trafficEnd.sentBytes - trafficStart.sentBytes) * perClientPerSecond;
    state.counters["clientDatagramsDownPerFrame"] =
        static_cast<double>(trafficEnd.sentDatagrams - trafficStart.sentDatagrams) / frames / CLIENTS;
    state.counters["clientDatagramsUpPerFrame"] =
        static_cast<double>(trafficEnd.receivedDatagrams - trafficStart.receivedDatagrams) / frames / CLIENTS;
    const int64_t shotsSent = firing ? frame * CLIENTS * SHOTS_PER_FRAME : 0;
    state.counters["shotsNotApplied"] = static_cast<double>(shotsSent - shotsApplied);
    state.counters["fireMessagesRefused"] = static_cast<double>(places.fireDropped);
    state.counters["placeClaimsRefused"] = static_cast<double>(places.reportsDropped);
    state.counters["peakReserveSpentMs"] = places.peakReserveMs;
    match.game.DeleteData();
    match.host.QuitClient();
}

}  // namespace

BENCHMARK(HostRelaysThirtyOneClients)
    ->ArgName("firing")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(RELAY_FRAMES);
