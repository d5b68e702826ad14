// A host whose clients make it hold back as many claims as it will. The
// match: a real host, an honest pilot who sits at his spawn point, reports
// every 35th frame and fires every frame, and an honest client that only
// watches. Beside it, the same match with 30 hostile connections more, each
// built by hand on the game's own transport: every 23rd frame (700 ms) its
// pilot dies and respawns at his spawn point, every 10th frame he reports
// from there, and every frame he sends fire and control changes by turns
// (2 or 33 of them) from the far corner of the arena, more than ten seconds
// of flight away. They fit none of his lives, so each waits for a respawn
// that might place it until the host drops it. The host's frame is its
// network step and the match update, paced at the game's 30 ms; a frame
// that takes longer is followed at once by the next. The counters give the
// host's frames a second, its longest frame and the most CPU its game
// thread spent on one frame (a busy machine's pre-emptions left out), its
// CPU per frame, the most claims it held at once, and its memory, as heap
// in use and as resident pages: the most above what it was before the
// hostile pilots began, and what is left of that once they have left.
#include "clientsmachine.h"
#include "data/globalGamedata.h"
#include "net/networkhandler.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "netbench.h"
#include "pacedhost.h"
#include "support/waituntil.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using netbench::FIGHTER_HIT_POINTS;
using netbench::GuidOf;
using netbench::GunVolley;
using netbench::JOIN_WAIT_MS;
using netbench::Reliable;
using netbench::SendAsClient;
using netbench::Stamped;

constexpr int HONEST_CLIENTS = 2;
constexpr int HOSTILE_CLIENTS = 30;
constexpr int WARM_UP_FRAMES = 60;
// Twenty seconds: every hostile claim held waits its five seconds, and
// more of the same come all the while.
constexpr int PLAYED_FRAMES = 667;
// Frames the host plays on once the hostile clients have gone.
constexpr int AFTER_LEAVING_FRAMES = 60;
// A frame number that tells the clients' machine its hostile clients leave.
constexpr int64_t HOSTILE_LEAVE = -1;

constexpr int LIFE_FRAMES = 23;
constexpr int HOSTILE_REPORT_FRAMES = 10;
constexpr int HONEST_REPORT_FRAMES = 35;
constexpr float HOSTILE_SPAWN = 1000.0f;
constexpr float SPAWN_SPACING = 200.0f;
constexpr float FAR_CORNER = 38000.0f;
constexpr float HONEST_SPAWN = 20000.0f;

bool Hostile(int client)
{
    return client >= HONEST_CLIENTS;
}

// The honest pilot spawns in the middle of the arena, the hostile ones in
// a row near its first corner.
float SpawnXOf(int client)
{
    return client == 0 ? HONEST_SPAWN : HOSTILE_SPAWN + SPAWN_SPACING * static_cast<float>(client);
}

float SpawnYOf(int client)
{
    return client == 0 ? HONEST_SPAWN : HOSTILE_SPAWN;
}

NetworkPool::PlayerRawDataPacket ReportFrom(double guid, float x, float y)
{
    NetworkPool::PlayerRawDataPacket report;
    report.guid = guid;
    report.x = x;
    report.y = y;
    report.hitPoints = FIGHTER_HIT_POINTS;
    return report;
}

// Every slot of the fighter fires.
NetworkPool::FireBulletsPacket ShotFrom(double guid, float x, float y)
{
    NetworkPool::FireBulletsPacket volley = GunVolley(guid, x, y);
    volley.bombCount = 1;
    volley.bombFired = {true};
    volley.bombAngles = {0.0f};
    volley.bombWeaponNumbers = {0};
    volley.missileCount = 1;
    volley.missileFired = {true};
    volley.missileAngles = {0.0f};
    volley.missileWeaponNumbers = {0};
    volley.mineCount = 1;
    volley.mineFired = {true};
    volley.mineAngles = {0.0f};
    volley.mineWeaponNumbers = {0};
    return volley;
}

NetworkPool::PlayerControlPacket KeysFrom(double guid, float x, float y, int64_t frame)
{
    NetworkPool::PlayerControlPacket keys;
    keys.guid = guid;
    keys.forwards = frame % 2 == 0;
    keys.x = x;
    keys.y = y;
    return keys;
}

void SendFrame(NetworkHandler& client, int number, int64_t frame, int claims)
{
    const double guid = GuidOf(number);
    const float x = SpawnXOf(number);
    const float y = SpawnYOf(number);
    if (!Hostile(number)) {
        if (frame == 0) {
            SendAsClient(client, NetworkPool::PlayerRespawnPacket{{}, guid, x, y, 0.0f}, Stamped::NO);
        }
        if (frame % HONEST_REPORT_FRAMES == 0) {
            SendAsClient(client, ReportFrom(guid, x, y), Stamped::YES, Reliable::NO);
        }
        SendAsClient(client, ShotFrom(guid, x, y), Stamped::YES);
        return;
    }
    // The hostile pilots begin once the match has warmed up.
    frame -= WARM_UP_FRAMES;
    if (frame < 0) {
        return;
    }
    if (frame % LIFE_FRAMES == 0) {
        if (frame > 0) {
            SendAsClient(client, NetworkPool::PlayerDiedPacket{{}, guid, guid, 0}, Stamped::NO);
        }
        SendAsClient(client, NetworkPool::PlayerRespawnPacket{{}, guid, x, y, 0.0f}, Stamped::NO);
    }
    if (frame % HOSTILE_REPORT_FRAMES == 0) {
        SendAsClient(client, ReportFrom(guid, x, y), Stamped::YES, Reliable::NO);
    }
    for (int claim = 0; claim < claims; ++claim) {
        if (claim % 2 == 0) {
            SendAsClient(client, ShotFrom(guid, FAR_CORNER, FAR_CORNER), Stamped::YES);
        } else {
            SendAsClient(client, KeysFrom(guid, FAR_CORNER, FAR_CORNER, frame + claim), Stamped::YES);
        }
    }
}

// The clients' machine: the honest pilot and watcher join first; a frame
// number told plays that frame, until the host closes the pipe.
int RunClients(int portPipe, int framePipe, int hostile, int claims)
{
    netbench::Clients clients;
    if (!netbench::JoinHost(portPipe, HONEST_CLIENTS + hostile, GuidOf, clients)) {
        return 1;
    }
    return netbench::PlayToldFrames(framePipe, clients, [&](int64_t frame) {
        if (frame == HOSTILE_LEAVE) {
            clients.resize(HONEST_CLIENTS);
            return;
        }
        netbench::TakeIn(clients, true);
        // The watcher sends nothing.
        for (size_t i = 0; i < clients.size(); ++i) {
            if (i != 1) {
                SendFrame(*clients[i], static_cast<int>(i), frame, claims);
            }
        }
    });
}

// range(0): the hostile clients, 0 or 30; range(1): the far claims each
// sends a frame, fire and control changes by turns.
void HostHoldingHostileClaims(benchmark::State& state)
{
    const int hostile = static_cast<int>(state.range(0));
    const int claims = static_cast<int>(state.range(1));
    netbench::PacedHost host(
        "zv-bench-heldclaims",
        [&](int portPipe, int framePipe) { return RunClients(portPipe, framePipe, hostile, claims); },
        GuidOf(HONEST_CLIENTS + hostile - 1));
    if (host.Failure() != nullptr) {
        state.SkipWithError(host.Failure());
        return;
    }

    // The honest pilot flies without them for a while.
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        host.PlayFrame();
    }
    host.BeginMeasuring();
    for (auto _ : state) {
        host.PlayMeasuredFrame();
    }
    host.EndMeasuring();
    const NetworkProcessingLayer::PlaceTally places = host.Match().layer.Places();

    host.Tell(HOSTILE_LEAVE);
    const bool left = WaitUntil(
        [&] {
            host.Frame();
            return host.Match().layer.BoundConnections() == HONEST_CLIENTS;
        },
        JOIN_WAIT_MS);
    for (int i = 0; i < AFTER_LEAVING_FRAMES; ++i) {
        host.PlayFrame();
    }
    host.LookAtWhatIsLeft();
    if (!host.Told()) {
        state.SkipWithError("the clients' machine stopped listening");
    } else if (!left) {
        state.SkipWithError("the hostile clients were not let go");
    }

    host.Report(state, "AfterLeaving");
    state.counters["peakHeld"] = static_cast<double>(places.peakHeld);
    state.counters["claimsDropped"] = static_cast<double>(places.reportsDropped + places.fireDropped);
}

}  // namespace

BENCHMARK(HostHoldingHostileClaims)
    ->ArgNames({"hostile", "claimsPerFrame"})
    ->Args({0, 0})
    ->Args({HOSTILE_CLIENTS, 2})
    ->Args({HOSTILE_CLIENTS, 33})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(PLAYED_FRAMES);
