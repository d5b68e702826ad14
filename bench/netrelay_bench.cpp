// The host's network step in a full match: 31 clients joined on loopback,
// each firing every frame, changing its keys every fourth frame and
// reporting its position every 35th. One iteration is one host frame: the
// clients' messages taken in, screened, relayed to the 30 others through
// the real peer and applied. The counters give what each client sends and
// what the host sends each client, per second of play.
#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "support/tempfolder.h"
#include "support/waitfor.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int CLIENTS = 31;
constexpr int CONTROL_EVERY = 4;
constexpr int POSITION_EVERY = 35;
constexpr int DRAIN_EVERY = 64;
constexpr double FRAMES_PER_SECOND = 1000.0 / 30.0;
constexpr uint32_t LOOPBACK = 0x7F000001;
constexpr size_t TIME_STAMP_BYTES = 5;

double GuidOf(int client)
{
    return 1000.0 + client;
}

NetworkPool::FireBulletsPacket Volley(double guid)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = 3500.0f;
    packet.y = 1200.0f;
    packet.gunCount = 2;
    packet.gunFired = {true, false};
    packet.gunAngles = {33.75f, 0.0f};
    packet.gunWeaponNumbers = {0, -1};
    packet.bombCount = 1;
    packet.bombFired = {false};
    packet.bombAngles = {0.0f};
    packet.bombWeaponNumbers = {-1};
    return packet;
}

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

void TakeIn(const Message& message, const PlayerID& sender)
{
    BitStream in(message.fields.data(), message.fields.size());
    Singleton<NetworkPool>::Instance().TakeIn(message.id, in, sender, 0);
}

// What piles up outside the host's step: the clients' received messages, and
// the shots that the ship copies would replay in the match update.
void Drain(std::vector<std::unique_ptr<NetworkHandler>>& clients)
{
    for (const std::unique_ptr<NetworkHandler>& client : clients) {
        while (client->ReceivePacket()) {
        }
        client->ClearIncomingPacket();
    }
    for (PlayerPool::PlayerData& record : *Singleton<PlayerPool>::Instance().GetPlayersPointer()) {
        record.shots.clear();
    }
}

void HostRelaysThirtyOneClients(benchmark::State& state)
{
    TempFolder folder("zv-bench-netrelay");
    WorkingDirectory workingDirectory(folder.Root());
    RandomSource::Seed(1);
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.InitMe();
    data.botCount = 0;
    data.networkGame = false;
    data.isHost = true;
    data.gameState = GS_MAIN_GAME_INIT;
    MainGame game;
    game.InitMe();
    data.gameState = GS_MAIN_GAME;
    data.networkGame = true;
    NetworkProcessingLayer layer;
    layer.InitMe(&game);

    NetworkHandler& host = Singleton<NetworkHandler>::Instance();
    host.SetGamePort(0);
    Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
    std::vector<std::unique_ptr<NetworkHandler>> clients;
    std::vector<PlayerID> senders;
    for (int i = 0; i < CLIENTS; ++i) {
        clients.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& client = *clients.back();
        client.SetGamePort(host.LocalPort());
        client.InitMe(false);
        if (!client.ConnectMe("127.0.0.1", 0) || !WaitFor([&] { return client.ClientConnected(); })) {
            state.SkipWithError("a client could not join");
            return;
        }
        senders.push_back(PlayerID{LOOPBACK, client.LocalPort()});
        client.ClearOutgoingPacket();
        NetworkMessages::Encode(client.outgoing, NetworkPool::CreatePlayerPacket{{}, GuidOf(i), 0, 0, 0, 0, "Pilot"});
        client.Send();
    }
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    if (!WaitFor([&] {
            layer.UpdateMe();
            return pool.GetPlayerByGUID(GuidOf(CLIENTS - 1)) != -1 && pool.GetPlayerByGUID(GuidOf(0)) != -1;
        })) {
        state.SkipWithError("the clients were not all announced");
        return;
    }

    std::vector<Message> volleys;
    std::vector<Message> controls;
    std::vector<Message> positions;
    for (int i = 0; i < CLIENTS; ++i) {
        volleys.push_back(Encoded(Volley(GuidOf(i))));
        NetworkPool::PlayerControlPacket control;
        control.guid = GuidOf(i);
        control.forwards = true;
        controls.push_back(Encoded(control));
        NetworkPool::PlayerRawDataPacket position;
        position.guid = GuidOf(i);
        position.hitPoints = 100;
        positions.push_back(Encoded(position));
    }

    int64_t frame = 0;
    size_t sentByOneClient = 0;
    for (auto _ : state) {
        for (int i = 0; i < CLIENTS; ++i) {
            TakeIn(volleys[i], senders[i]);
            sentByOneClient += i == 0 ? volleys[i].wireBytes : 0;
            if (frame % CONTROL_EVERY == 0) {
                TakeIn(controls[i], senders[i]);
                sentByOneClient += i == 0 ? controls[i].wireBytes : 0;
            }
            if (frame % POSITION_EVERY == 0) {
                TakeIn(positions[i], senders[i]);
                sentByOneClient += i == 0 ? positions[i].wireBytes : 0;
            }
        }
        layer.UpdateMe();
        ++frame;
        if (frame % DRAIN_EVERY == 0) {
            state.PauseTiming();
            Drain(clients);
            state.ResumeTiming();
        }
    }
    Drain(clients);

    // Every client sends alike, and each gets what the 30 others sent.
    const double uploadPerSecond =
        static_cast<double>(sentByOneClient) / static_cast<double>(frame) * FRAMES_PER_SECOND;
    state.counters["clientSendsBytesPerSecond"] = uploadPerSecond;
    state.counters["hostSendsEachClientBytesPerSecond"] = uploadPerSecond * (CLIENTS - 1);
    game.DeleteData();
    host.QuitClient();
}

}  // namespace

BENCHMARK(HostRelaysThirtyOneClients)->Unit(benchmark::kMicrosecond);
