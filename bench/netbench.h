#pragma once

// What the network benchmarks share: a host's match on a free port, messages
// as the wire carries them, the pipes between the forked machines, and CPU
// clocks.

#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessages.h"
#include "net/networkprocessinglayer.h"
#include "support/tempfolder.h"
#include "world/maingame.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace netbench {

constexpr int FRAME_MS = 30;
constexpr int JOIN_WAIT_MS = 30000;
constexpr size_t TIME_STAMP_BYTES = 5;

// The fighter the benchmarks' clients fly: its hull, its gun slots, and the
// gun row each slot fires (the plasma rifle, a two-frame cooldown).
constexpr int FIGHTER_HIT_POINTS = 150;
constexpr int GUN_SLOTS = 4;
constexpr int PLASMA_RIFLE = 4;

// The pilot each client of a benchmark announces.
inline double GuidOf(int client)
{
    return 1000.0 + client;
}

// Every gun slot of the fighter fires, from (x, y).
inline NetworkPool::FireBulletsPacket GunVolley(double guid, float x, float y)
{
    NetworkPool::FireBulletsPacket volley;
    volley.guid = guid;
    volley.x = x;
    volley.y = y;
    volley.gunCount = GUN_SLOTS;
    volley.gunFired.assign(GUN_SLOTS, true);
    volley.gunAngles.assign(GUN_SLOTS, 0.0f);
    volley.gunWeaponNumbers.assign(GUN_SLOTS, PLASMA_RIFLE);
    return volley;
}

// The global record of a host without bots, seeded the same every run.
inline GlobalGameData& ReadyHostData()
{
    RandomSource::Seed(1);
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.InitMe();
    data.botCount = 0;
    data.networkGame = false;
    data.isHost = true;
    return data;
}

// Starts the match and hosts it on a free port.
inline void HostMatch(MainGame& game, NetworkProcessingLayer& layer)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.gameState = GS_MAIN_GAME_INIT;
    game.InitMe();
    data.gameState = GS_MAIN_GAME;
    data.networkGame = true;
    layer.InitMe(&game);
    Singleton<NetworkHandler>::Instance().SetGamePort(0);
    Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
}

// A host's match on a free port, played in folder: the host's side of a
// benchmark whose clients run elsewhere.
struct HostedMatch {
    explicit HostedMatch(const std::filesystem::path& folder)
        : workingDirectory(folder), data(ReadyHostData()), host(Singleton<NetworkHandler>::Instance())
    {
        HostMatch(game, layer);
    }

    WorkingDirectory workingDirectory;
    GlobalGameData& data;
    MainGame game;
    NetworkProcessingLayer layer;
    NetworkHandler& host;
};

struct Message {
    int id = 0;
    std::vector<unsigned char> fields;
    size_t wireBytes = 0;
};

template <typename Packet> Message Encoded(const Packet& packet)
{
    BitStream out;
    NetworkMessages::Encode(out, packet);
    Message message;
    message.id = static_cast<int8_t>(out.GetData()[0]);
    message.fields.assign(out.GetData() + 1, out.GetData() + out.GetNumberOfBytesUsed());
    message.wireBytes = out.GetNumberOfBytesUsed() + (NetworkMessages::IsStamped(message.id) ? TIME_STAMP_BYTES : 0);
    return message;
}

enum class Stamped { NO, YES };
enum class Reliable { NO, YES };

// A client's message as its own machine sends it: the stamped reliable
// kinds (controls and fire) in any order, the other reliable ones in turn.
template <typename Packet>
void SendAsClient(NetworkHandler& client, const Packet& packet, Stamped stamped, Reliable reliable = Reliable::YES)
{
    client.ClearOutgoingPacket();
    if (stamped == Stamped::YES) {
        client.TimeStampPacket();
    }
    NetworkMessages::Encode(client.outgoing, packet);
    if (reliable == Reliable::NO) {
        client.SendUnreliable();
    } else if (stamped == Stamped::YES) {
        client.SendAnyOrder();
    } else {
        client.Send();
    }
    client.ClearOutgoingPacket();
}

inline size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The process's resident memory, in bytes.
inline size_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

inline double CpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

inline bool ReadWhole(int fd, void* bytes, size_t size)
{
    auto* at = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

inline bool WriteWhole(int fd, const void* bytes, size_t size)
{
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put <= 0) {
            return false;
        }
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

}  // namespace netbench
