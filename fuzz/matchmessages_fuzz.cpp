// Sequences of received game messages of every kind applied to a running
// networked match, on a host or on a client, with match frames between them.
// The input's first byte picks the machine (bit 0: host) and its bot count
// (bits 1 and 2). Then come entries of a sender byte and a length byte:
//   length > 0   a message of that many bytes (identifier first) from the
//                client numbered by the sender byte's low four bits;
//   length 0     with the sender byte's top bit set: that client's
//                connection ends; otherwise the frame ends, and the network
//                step and then 1 to 8 match frames (low three bits) run.
// After every frame the promises hold: every position, velocity and number
// of the registry finite and in range, the registry and the queues bounded,
// the feed within its 100 lines.
#include "fuzzsupport.h"

#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkhandler.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "world/eventlog.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr double LOCAL_GUID = 4321.0;
constexpr uint32_t AGE_MS = 45;
constexpr int MAX_FRAMES = 120;
// Far outside any arena, but a ship flying at its top speed for every frame
// of an input stays inside.
constexpr float MAX_COORDINATE = 1.0e7f;
constexpr float MAX_SPEED = 1.0e4f;
constexpr size_t MAX_QUEUED = 100000;

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

bool Coordinate(float value)
{
    return std::isfinite(value) && std::fabs(value) <= MAX_COORDINATE;
}

bool Velocity(float value)
{
    return std::isfinite(value) && std::fabs(value) <= MAX_SPEED;
}

void CheckPromises(size_t bots)
{
    const std::vector<PlayerPool::PlayerData>& records = *Singleton<PlayerPool>::Instance().GetPlayersPointer();
    FUZZ_CHECK(records.size() <= 1 + bots + NetworkProcessingLayer::MAX_ONLINE_PLAYERS);
    for (const PlayerPool::PlayerData& record : records) {
        FUZZ_CHECK(Coordinate(record.x) && Coordinate(record.y) && std::isfinite(record.heading));
        FUZZ_CHECK(Velocity(record.vx) && Velocity(record.vy) && std::isfinite(record.speed));
        FUZZ_CHECK(Coordinate(record.netX) && Coordinate(record.netY) && std::isfinite(record.netHeading));
        FUZZ_CHECK(std::isfinite(record.netVx) && std::isfinite(record.netVy));
        FUZZ_CHECK(record.shots.size() <= MAX_QUEUED && record.netKills.size() <= MAX_QUEUED);
        for (const PlayerPool::PlayerShot& shot : record.shots) {
            FUZZ_CHECK(Coordinate(shot.x) && Coordinate(shot.y) && std::isfinite(shot.angle));
            FUZZ_CHECK(Velocity(shot.vx) && Velocity(shot.vy) && std::isfinite(shot.heading));
        }
        for (const PlayerPool::NetKill& kill : record.netKills) {
            FUZZ_CHECK(kill.bounty >= 0.0f && kill.bounty <= NetworkProcessingLayer::MAX_REPORTED_BOUNTY);
        }
        FUZZ_CHECK(record.kills >= 0 && record.deaths >= 0);
    }
    FUZZ_CHECK(Singleton<EventLog>::Instance().GetLines().size() <= EventLog::MAX_LINES);
    const NetworkPool& pool = Singleton<NetworkPool>::Instance();
    FUZZ_CHECK(pool.ReceiveCreatePlayerUpdates().empty() && pool.ReceiveControlUpdates().empty() &&
               pool.ReceiveFireBulletsUpdates().empty() && pool.ReceiveEndedConnections().empty());
}

PlayerID Client(uint8_t sender)
{
    return PlayerID{0x7F000001, static_cast<uint16_t>(40000 + (sender & 0x0F))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The catalogue and settings are built once; each input changes only the match flags.
    static const bool prepared = (WorkInFuzzFolder(), Data().InitMe(), true);
    (void)prepared;

    const bool host = (data[0] & 1) != 0;
    const size_t bots = (data[0] >> 1) & 3;
    RandomSource::ClearScript();
    RandomSource::Seed(static_cast<uint32_t>(data[0]));
    Singleton<NetworkHandler>::Instance().QuitClient();
    NetworkPool& pool = Singleton<NetworkPool>::Instance();
    pool.DeleteIncomingPackets();
    GlobalGameData& settings = Data();
    settings.botCount = static_cast<int>(bots);
    settings.networkGame = false;
    settings.isHost = host;
    settings.localGuid = LOCAL_GUID;
    settings.quitRequested = false;
    settings.gameState = GS_MAIN_GAME_INIT;
    Singleton<EventLog>::Instance().ClearLog();

    const auto game = std::make_unique<MainGame>();
    game->InitMe();
    settings.gameState = GS_MAIN_GAME;
    settings.networkGame = true;
    const auto layer = std::make_unique<NetworkProcessingLayer>();
    layer->InitMe(game.get());

    int frames = 0;
    size_t offset = 1;
    while (offset + 1 < size && frames < MAX_FRAMES) {
        const uint8_t sender = data[offset];
        const size_t length = std::min<size_t>(data[offset + 1], size - offset - 2);
        const uint8_t* message = data + offset + 2;
        offset += 2 + length;
        if (length > 0) {
            BitStream in(message, length);
            const int id = in.ReadChar();
            pool.TakeIn(id, in, Client(sender), AGE_MS);
            continue;
        }
        if ((sender & 0x80) != 0) {
            pool.TakeConnectionEnd(Client(sender));
            continue;
        }
        layer->UpdateMe();
        for (int step = 0; step <= (sender & 7); ++step) {
            game->UpdateMe();
            ++frames;
        }
        CheckPromises(bots);
    }
    layer->UpdateMe();
    game->UpdateMe();
    CheckPromises(bots);

    game->DeleteData();
    pool.DeleteIncomingPackets();
    settings.quitRequested = false;
    settings.networkGame = false;
    return 0;
}
