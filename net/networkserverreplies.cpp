// The host's side of the star: every client's messages passed on to the
// other clients, and each newly announced player answered with its team and
// the roster, and announced to everybody else.
#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkmessages.h"
#include "ships/spaceship.h"
#include "world/maingame.h"

#include <algorithm>

namespace {

enum class Stamp { NONE, NEW };
enum class Delivery { RELIABLE, UNRELIABLE };

NetworkHandler& Handler()
{
    return Singleton<NetworkHandler>::Instance();
}

// Each message is written anew from its record, so a client reads it as if
// the sender had sent it directly; a stamped kind takes the host's clock now.
template <typename Packet>
void RelayAll(const std::vector<Packet>& packets, Stamp stamp = Stamp::NONE, Delivery delivery = Delivery::RELIABLE)
{
    NetworkHandler& handler = Handler();
    for (const Packet& packet : packets) {
        handler.ClearOutgoingPacket();
        if (stamp == Stamp::NEW) {
            handler.TimeStampPacket();
        }
        NetworkMessages::Encode(handler.outgoing, packet);
        if (delivery == Delivery::RELIABLE) {
            handler.SendNotTo(packet.senderId);
        } else {
            handler.SendNotToUnreliable(packet.senderId);
        }
        handler.ClearOutgoingPacket();
    }
}

template <typename Packet> void SendToOne(const Packet& packet, const PlayerID& client)
{
    NetworkHandler& handler = Handler();
    handler.ClearOutgoingPacket();
    NetworkMessages::Encode(handler.outgoing, packet);
    handler.SendToPlayer(client);
    handler.ClearOutgoingPacket();
}

template <typename Packet> void SendToOthers(const Packet& packet, const PlayerID& client)
{
    NetworkHandler& handler = Handler();
    handler.ClearOutgoingPacket();
    NetworkMessages::Encode(handler.outgoing, packet);
    handler.SendNotTo(client);
    handler.ClearOutgoingPacket();
}

}  // namespace

// Every client's messages go on to the other clients kind by kind, a joiner
// answered fifth, after control, engine, power-plant and energy-store
// messages, and a pilot's death before his respawn of the same frame, as
// they are taken. Damage, kicks and resets come from the host alone, and
// creations are answered, not relayed.
void NetworkProcessingLayer::SendServerReplies()
{
    RelayAll(controlUpdates, Stamp::NEW);
    RelayAll(weaponUpdates);
    RelayAll(powerPlantUpdates);
    RelayAll(energyStorageUpdates);
    AnswerJoiners();
    RelayAll(playerRawDataUpdates, Stamp::NEW, Delivery::UNRELIABLE);
    RelayAll(playerDiedUpdates);
    RelayAll(playerRespawnUpdates);
    RelayAll(fireBulletsUpdates, Stamp::NEW);
    RelayAll(switchTeamUpdates);
    RelayAll(quitPlayerUpdates);
    RelayAll(messageUpdates);
}

// Joiners the host cannot take are told so first.
void NetworkProcessingLayer::AnswerJoiners()
{
    AnswerRefusals();
    std::vector<double> answered;
    for (const NetworkPool::CreatePlayerPacket& packet : createPlayerUpdates) {
        if (std::find(answered.begin(), answered.end(), packet.guid) != answered.end()) {
            continue;
        }
        answered.push_back(packet.guid);
        if (Returning(packet.guid)) {
            AnswerReturningPilot(packet);
        } else {
            AnswerJoiner(packet);
        }
    }
}

bool NetworkProcessingLayer::Returning(double guid) const
{
    return std::find(returningGuids.begin(), returningGuids.end(), guid) != returningGuids.end();
}

void NetworkProcessingLayer::AnswerRefusals()
{
    for (const NetworkPool::JoinRefusedPacket& refusal : refusals) {
        SendToOne(refusal, refusal.senderId);
    }
}

// A pilot who left and comes back under his own GUID keeps his record and
// team: he is answered as a joiner is, and the roster leaves him out.
void NetworkProcessingLayer::AnswerReturningPilot(const NetworkPool::CreatePlayerPacket& packet)
{
    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(packet.guid);
    if (index <= 0) {
        return;
    }
    if (std::find(announcedGuids.begin(), announcedGuids.end(), packet.guid) == announcedGuids.end() &&
        announcedGuids.size() < MAX_ONLINE_PLAYERS) {
        announcedGuids.push_back(packet.guid);
    }
    const int team = (*players)[static_cast<size_t>(index)].team;
    SendToOthers(NetworkPool::CreatePlayerPacket{{}, packet.guid, packet.chassisType, team, 0, 0, packet.name},
                 packet.senderId);
    SendToOne(NetworkPool::SwitchTeamPacket{{}, packet.guid, team}, packet.senderId);
    SendRoster(static_cast<size_t>(index), packet.senderId);
}

// The joiner is not in the registry yet, so the roster leaves it out and the
// three team numbers (the others', the joiner's and the host's own copy) agree.
// One who takes over a departed pilot's record takes over his team too.
void NetworkProcessingLayer::AnswerJoiner(const NetworkPool::CreatePlayerPacket& packet)
{
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    if (pool.GetPlayerByGUID(packet.guid) != -1) {
        return;
    }
    // The first player to join restarts the host's match.
    if (announcedGuids.empty() && mainGame != nullptr) {
        mainGame->ResetAll();
    }
    if (announcedGuids.size() < MAX_ONLINE_PLAYERS) {
        announcedGuids.push_back(packet.guid);
    }

    const int place = ReusedRecord(packet.guid);
    const int team = place == SpaceShip::NEW_RECORD ? pool.GetNextTeam() : (*players)[static_cast<size_t>(place)].team;
    SendToOthers(NetworkPool::CreatePlayerPacket{{}, packet.guid, packet.chassisType, team, 0, 0, packet.name},
                 packet.senderId);
    SendToOne(NetworkPool::SwitchTeamPacket{{}, packet.guid, team}, packet.senderId);

    SendRoster(players->size(), packet.senderId);
}

// Every record of a pilot who is there, in registry order, but the one at
// leftOut: a joiner makes no ship copy for a pilot who has left.
void NetworkProcessingLayer::SendRoster(size_t leftOut, const PlayerID& joiner)
{
    const double localGuid = Singleton<GlobalGameData>::Instance().localGuid;
    for (size_t i = 0; i < players->size(); ++i) {
        if (i == leftOut || !Present(i)) {
            continue;
        }
        const PlayerPool::PlayerData& record = (*players)[i];
        SendToOne(NetworkPool::CreatePlayerPacket{{},
                                                  i == 0 ? localGuid : record.guid,
                                                  record.chassisType,
                                                  record.team,
                                                  record.kills,
                                                  record.deaths,
                                                  record.name},
                  joiner);
    }
}
