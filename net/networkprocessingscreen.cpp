// What the layer refuses before anything is relayed or applied: messages no
// honest machine sends, players a connection may not speak for, catalogue
// rows outside their tables, and texts beyond their lengths.
#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

#include <algorithm>
#include <cmath>

namespace {

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

template <typename Packet, typename Refused> void Drop(std::vector<Packet>& list, Refused refused)
{
    list.erase(std::remove_if(list.begin(), list.end(), refused), list.end());
}

template <typename Table> bool InTable(int row, const Table& table)
{
    return row >= 0 && static_cast<size_t>(row) < table.size();
}

bool IsLocalGuid(double guid)
{
    return std::fabs(guid - Data().localGuid) < PlayerPool::GUID_MATCH_DISTANCE;
}

// A slot that did not fire carries -1; one that did must name a weapon of its kind.
template <typename Table> bool ShotRowsInTable(const std::vector<int>& weaponNumbers, const Table& table)
{
    return std::all_of(weaponNumbers.begin(), weaponNumbers.end(),
                       [&table](int row) { return row == -1 || InTable(row, table); });
}

bool ShotRowsInTables(const NetworkPool::FireBulletsPacket& packet)
{
    const GlobalGameData& data = Data();
    return ShotRowsInTable(packet.gunWeaponNumbers, data.forwardWeaponsInfo) &&
           ShotRowsInTable(packet.bombWeaponNumbers, data.energyBombsInfo) &&
           ShotRowsInTable(packet.missileWeaponNumbers, data.missleLaunchersInfo) &&
           ShotRowsInTable(packet.mineWeaponNumbers, data.mineLayersInfo);
}

void Cut(std::string& text, size_t maxBytes)
{
    if (text.size() > maxBytes) {
        text.resize(maxBytes);
    }
}

}  // namespace

void NetworkProcessingLayer::ScreenMessages()
{
    ScreenRowsAndTexts();
    if (Data().isHost) {
        ScreenAsHost();
    } else {
        ScreenAsClient();
    }
}

void NetworkProcessingLayer::ScreenRowsAndTexts()
{
    Drop(createPlayerUpdates, [](const NetworkPool::CreatePlayerPacket& packet) {
        return !InTable(packet.chassisType, Data().shipChassisInfo);
    });
    Drop(weaponUpdates, [](const NetworkPool::UpdatePlayerWeaponPacket& packet) {
        return !InTable(packet.engineNumber, Data().engineInfo);
    });
    Drop(fireBulletsUpdates, [](const NetworkPool::FireBulletsPacket& packet) { return !ShotRowsInTables(packet); });
    for (NetworkPool::CreatePlayerPacket& packet : createPlayerUpdates) {
        Cut(packet.name, MAX_NAME_BYTES);
    }
    for (NetworkPool::SendStringPacket& packet : messageUpdates) {
        Cut(packet.text, MAX_CHAT_LINE_BYTES);
    }
}

// Every message a host receives comes from a client. Damage, team switches,
// resets and kicks are the host's word alone, and a client speaks only for
// the one player it announced first.
void NetworkProcessingLayer::ScreenAsHost()
{
    damagePlayerUpdates.clear();
    switchTeamUpdates.clear();
    serverResetPackets.clear();
    playerKickPackets.clear();

    size_t admitted = 0;
    Drop(createPlayerUpdates, [&](const NetworkPool::CreatePlayerPacket& packet) {
        if (IsLocalGuid(packet.guid) || bindings.BoundElsewhere(packet.guid, packet.senderId)) {
            return true;
        }
        const bool alreadyBound = bindings.GuidOf(packet.senderId).has_value();
        if (!alreadyBound && !RoomForNewPilot(packet.guid, admitted)) {
            return true;
        }
        if (!bindings.Bind(packet.senderId, packet.guid)) {
            return true;
        }
        admitted += alreadyBound ? 0 : 1;
        return false;
    });

    const auto foreign = [this](const auto& packet) { return !bindings.Speaks(packet.senderId, packet.guid); };
    Drop(weaponUpdates, foreign);
    Drop(powerPlantUpdates, foreign);
    Drop(energyStorageUpdates, foreign);
    Drop(controlUpdates, foreign);
    Drop(playerRawDataUpdates, foreign);
    Drop(playerRespawnUpdates, foreign);
    Drop(playerDiedUpdates, foreign);
    Drop(fireBulletsUpdates, foreign);
    Drop(quitPlayerUpdates, foreign);
    // Checked last, so the quit's own frame still passes its other messages.
    for (const NetworkPool::QuitPlayerPacket& packet : quitPlayerUpdates) {
        bindings.Release(packet.senderId);
    }
}

// Only this machine reports what its own player does; messages about it
// from anywhere else are forgeries.
void NetworkProcessingLayer::ScreenAsClient()
{
    const auto aboutMe = [](const auto& packet) { return IsLocalGuid(packet.guid); };
    Drop(powerPlantUpdates, aboutMe);
    Drop(weaponUpdates, aboutMe);
    Drop(energyStorageUpdates, aboutMe);
    Drop(controlUpdates, aboutMe);
    Drop(playerRawDataUpdates, aboutMe);
    Drop(quitPlayerUpdates, aboutMe);
    Drop(playerRespawnUpdates, aboutMe);
    Drop(playerDiedUpdates, aboutMe);
    Drop(fireBulletsUpdates, aboutMe);

    size_t admitted = 0;
    Drop(createPlayerUpdates, [&](const NetworkPool::CreatePlayerPacket& packet) {
        if (!RoomForNewPilot(packet.guid, admitted)) {
            return true;
        }
        const bool known = Singleton<PlayerPool>::Instance().GetPlayerByGUID(packet.guid) != -1;
        admitted += known ? 0 : 1;
        return false;
    });
}

// A pilot already in the registry is no newcomer; a newcomer needs room
// beside the remote pilots present and those admitted earlier this frame.
bool NetworkProcessingLayer::RoomForNewPilot(double guid, size_t admittedThisFrame) const
{
    if (Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) != -1) {
        return true;
    }
    const size_t remote = static_cast<size_t>(std::count_if(
        players->begin(), players->end(), [](const PlayerPool::PlayerData& record) { return record.isRemote; }));
    return remote + admittedThisFrame < MAX_ONLINE_PLAYERS;
}
