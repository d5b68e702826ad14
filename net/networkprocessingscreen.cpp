// What the layer refuses before anything is relayed or applied: messages no
// honest machine sends, players a connection may not speak for, catalogue
// rows outside their tables, and texts beyond their lengths.
#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "platform/clock.h"
#include "ships/spaceship.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

// Gives how many it dropped.
template <typename Packet, typename Refused> size_t Drop(std::vector<Packet>& list, Refused refused)
{
    const auto kept = std::remove_if(list.begin(), list.end(), refused);
    const auto dropped = static_cast<size_t>(list.end() - kept);
    list.erase(kept, list.end());
    return dropped;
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

// Two GUIDs this close could be taken for one another by the game's
// "within half a unit" look-up.
bool TooClose(double a, double b)
{
    return std::fabs(a - b) < GuidBindings::PILOT_SPACING;
}

bool InArena(float coordinate)
{
    return coordinate >= SpaceShip::FIRST_SPAWN_MIN - NetworkProcessingLayer::ARENA_MARGIN &&
           coordinate <= SpaceShip::FIRST_SPAWN_MAX + NetworkProcessingLayer::ARENA_MARGIN;
}

// Reports also use the places that mark a ship off the map: not yet placed,
// parked, dead. A mark stands for the whole place, in both coordinates.
bool OnTheMap(float x, float y)
{
    if (MarksOffTheMap(x) || MarksOffTheMap(y)) {
        return x == y;
    }
    return InArena(x) && InArena(y);
}

// A remote pilot silent for longer than his countdown: the leaderboard no
// longer lists him.
bool ConnectionFailed(const PlayerPool::PlayerData& record)
{
    return record.isRemote && record.connectionCountdown <= 0;
}

bool Angle(float degrees)
{
    return std::fabs(degrees) <= NetworkProcessingLayer::MAX_ANGLE_DEGREES;
}

bool AllAngles(const std::vector<float>& angles)
{
    return std::all_of(angles.begin(), angles.end(), Angle);
}

bool Speed(float v, float maxSpeed)
{
    return std::fabs(v) <= maxSpeed;
}

bool Damage(float amount, float maxDamage)
{
    return amount >= 0.0f && amount <= maxDamage;
}

// Bounces and hits may push a ship past its engine's top speed for a while,
// so the bound is a few times the fastest engine's.
constexpr float SPEED_MARGIN = 4.0f;
constexpr float MIN_SPEED_BOUND = 100.0f;

float MaxShipSpeed()
{
    float fastest = 0.0f;
    for (const GlobalGameData::EngineInfo& engine : Data().engineInfo) {
        fastest = std::max({fastest, engine.topSpeed, engine.starvedTopSpeed});
    }
    return std::max(fastest * SPEED_MARGIN, MIN_SPEED_BOUND);
}

// A hit draws each of its two amounts from a weapon's range; a drawn value
// may land a rounding step above the range's end.
constexpr float DAMAGE_ROUNDING = 1.001f;

template <typename Table> float HardestHit(const Table& table, float hardest)
{
    for (const auto& row : table) {
        hardest = std::max({hardest, row.hullDamageMin, row.hullDamageMax, row.energyDamageMin, row.energyDamageMax});
    }
    return hardest;
}

float MaxDamage()
{
    const GlobalGameData& data = Data();
    float hardest = 0.0f;
    hardest = HardestHit(data.forwardWeaponsInfo, hardest);
    hardest = HardestHit(data.energyBombsInfo, hardest);
    hardest = HardestHit(data.missleLaunchersInfo, hardest);
    hardest = HardestHit(data.mineLayersInfo, hardest);
    return hardest * DAMAGE_ROUNDING + 1.0f;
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
    ScreenRanges();
    if (Data().isHost) {
        ScreenAsHost();
    } else {
        ScreenAsClient();
    }
    JudgeClaims();
}

// What peers say of their own ships is judged last, once their messages
// are known to be theirs and in range.
void NetworkProcessingLayer::JudgeClaims()
{
    NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    const bool restarted = network.ResetsSent() != resetsSeen;
    resetsSeen = network.ResetsSent();
    PeerJudge::Frame frame{controlUpdates, playerRawDataUpdates, fireBulletsUpdates, playerDiedUpdates,
                           playerRespawnUpdates, quitPlayerUpdates, hitsDealt, restarted,
                           platform::MillisecondClock()};
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    const PeerJudge::Match match{Data().isHost, bindings, [this](double guid) { return ChassisOfRemotePilot(guid); },
                                 [&pool](double guid) { return pool.GetPlayerByGUID(guid) > 0; },
                                 players->size() + createPlayerUpdates.size()};
    judge.Judge(frame, match);
}

// The hull row of a remote pilot in the registry or announced this frame; -1
// for anyone else. This frame's announcement of a returning pilot goes before
// his old record, as it rebuilds his copy; a connected pilot announcing
// another hull changes nothing, so neither does it here.
int NetworkProcessingLayer::ChassisOfRemotePilot(double guid) const
{
    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
    for (const NetworkPool::CreatePlayerPacket& creation : createPlayerUpdates) {
        if (creation.guid == guid && (index == -1 || Returns(creation))) {
            return creation.chassisType;
        }
    }
    if (index > 0) {
        return (*players)[static_cast<size_t>(index)].chassisType;
    }
    return -1;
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
    // Scores are counts: a negative one no game has.
    for (NetworkPool::CreatePlayerPacket& packet : createPlayerUpdates) {
        Cut(packet.name, MAX_NAME_BYTES);
        packet.kills = std::max(packet.kills, 0);
        packet.deaths = std::max(packet.deaths, 0);
    }
    for (NetworkPool::SendStringPacket& packet : messageUpdates) {
        Cut(packet.text, NetworkingInterfaceLayer::MAX_CHAT_LINE_BYTES);
    }
}

// Finite is not enough: a ship stands in the arena (or on one of the
// places that mark a ship off it), turns through ordinary angles, flies no
// faster than an engine can push it, and a hit does no more than the
// catalogue's hardest weapon. A death report's bounty no game produces is
// dropped, but the kill it reports still counts on every machine.
void NetworkProcessingLayer::ScreenRanges()
{
    const float maxSpeed = MaxShipSpeed();
    const float maxDamage = MaxDamage();
    const auto shipState = [maxSpeed](float x, float y, float heading, float vx, float vy) {
        return OnTheMap(x, y) && Angle(heading) && Speed(vx, maxSpeed) && Speed(vy, maxSpeed);
    };
    Drop(controlUpdates, [&](const NetworkPool::PlayerControlPacket& packet) {
        return !shipState(packet.x, packet.y, packet.heading, packet.vx, packet.vy);
    });
    Drop(playerRawDataUpdates, [&](const NetworkPool::PlayerRawDataPacket& packet) {
        return !shipState(packet.x, packet.y, packet.heading, packet.vx, packet.vy);
    });
    Drop(playerRespawnUpdates, [](const NetworkPool::PlayerRespawnPacket& packet) {
        return !InArena(packet.x) || !InArena(packet.y) || !Angle(packet.heading);
    });
    // A ship fires from where it is, never from off the map.
    Drop(fireBulletsUpdates, [&](const NetworkPool::FireBulletsPacket& packet) {
        return !shipState(packet.x, packet.y, packet.heading, packet.vx, packet.vy) || MarksOffTheMap(packet.x) ||
               !AllAngles(packet.gunAngles) || !AllAngles(packet.bombAngles) || !AllAngles(packet.missileAngles) ||
               !AllAngles(packet.mineAngles);
    });
    Drop(damagePlayerUpdates, [maxDamage](const NetworkPool::DamagePlayerPacket& packet) {
        return !Damage(packet.energyDamage, maxDamage) || !Damage(packet.hullDamage, maxDamage);
    });
    for (NetworkPool::PlayerDiedPacket& packet : playerDiedUpdates) {
        if (packet.bounty < 0 || packet.bounty > MAX_REPORTED_BOUNTY) {
            packet.bounty = 0;
        }
    }
}

// Every message a host receives comes from a client. Damage, resets and
// kicks are the host's word alone, and a client speaks only for the one
// player it announced, by its exact GUID: its team switch moves no one else.
void NetworkProcessingLayer::ScreenAsHost()
{
    damagePlayerUpdates.clear();
    serverResetPackets.clear();
    playerKickPackets.clear();
    joinRefusals.clear();

    size_t admitted = 0;
    Drop(createPlayerUpdates,
         [&](const NetworkPool::CreatePlayerPacket& packet) { return !AdmitAnnouncement(packet, admitted); });

    const auto foreign = [this](const auto& packet) { return !bindings.Speaks(packet.senderId, packet.guid); };
    Drop(weaponUpdates, foreign);
    Drop(powerPlantUpdates, foreign);
    Drop(energyStorageUpdates, foreign);
    Drop(controlUpdates, foreign);
    Drop(playerRawDataUpdates, foreign);
    Drop(playerRespawnUpdates, foreign);
    Drop(playerDiedUpdates, foreign);
    Drop(fireBulletsUpdates, foreign);
    Drop(switchTeamUpdates, foreign);
    Drop(quitPlayerUpdates, foreign);
    ScreenChatAsHost();
    // Checked last, so the quit's own frame still passes its other messages.
    // A connection whose pilot has quit holds a place for nobody.
    for (const NetworkPool::QuitPlayerPacket& packet : quitPlayerUpdates) {
        bindings.Release(packet.senderId);
        Singleton<NetworkHandler>::Instance().SetClientAdmitted(packet.senderId, false);
    }
}

// A new connection may announce a pilot only when no pilot of the match
// lies close enough to be taken for it; the one exception is a pilot who
// left (his connection gone) coming back under his own GUID exactly, who
// takes up his old record. A connection already bound may only repeat its
// own announcement. A joiner who cannot be taken is told why.
bool NetworkProcessingLayer::AdmitAnnouncement(const NetworkPool::CreatePlayerPacket& packet, size_t& admitted)
{
    const std::optional<double> bound = bindings.GuidOf(packet.senderId);
    if (bound) {
        return *bound == packet.guid;
    }
    if (TooClose(packet.guid, Data().localGuid) || bindings.BoundElsewhere(packet.guid, packet.senderId)) {
        return Refuse(packet, NetworkPool::JoinRefusedPacket::GUID_TAKEN);
    }
    bool returning = false;
    for (size_t i = 1; i < players->size(); ++i) {
        const PlayerPool::PlayerData& record = (*players)[i];
        if (!TooClose(record.guid, packet.guid)) {
            continue;
        }
        if (!record.isRemote || record.guid != packet.guid || bindings.Bound(packet.guid)) {
            return Refuse(packet, NetworkPool::JoinRefusedPacket::GUID_TAKEN);
        }
        returning = true;
    }
    const bool nearAnnounced = std::any_of(announcedGuids.begin(), announcedGuids.end(), [&packet](double guid) {
        return guid != packet.guid && TooClose(guid, packet.guid);
    });
    if (nearAnnounced) {
        return Refuse(packet, NetworkPool::JoinRefusedPacket::GUID_TAKEN);
    }
    std::optional<int> place;
    if (!returning) {
        place = PlaceForNewcomer(admitted);
    }
    if (bindings.Size() >= NetworkingInterfaceLayer::MAX_CLIENTS || (!returning && !place)) {
        return Refuse(packet, NetworkPool::JoinRefusedPacket::MATCH_FULL);
    }
    // Coming back goes at the pace of a pilot's lives; one too soon waits.
    if (returning && !judge.MayReturn(packet.guid, platform::MillisecondClock())) {
        HoldReturn(packet);
        return false;
    }
    if (!bindings.Bind(packet.senderId, packet.guid)) {
        return false;
    }
    judge.Landed(packet.guid, platform::MillisecondClock());
    Singleton<NetworkHandler>::Instance().SetClientAdmitted(packet.senderId, true);
    if (returning) {
        returningGuids.push_back(packet.guid);
        return true;
    }
    ++admitted;
    if (*place != SpaceShip::NEW_RECORD) {
        reusedRecords.emplace_back(packet.guid, *place);
    }
    return true;
}

// A return waits from its first announcement on, once per connection.
void NetworkProcessingLayer::HoldReturn(const NetworkPool::CreatePlayerPacket& packet)
{
    const bool held = std::any_of(waitingReturns.begin(), waitingReturns.end(), [&packet](const WaitingReturn& entry) {
        return entry.packet.senderId == packet.senderId;
    });
    if (held) {
        return;
    }
    uint32_t since = platform::MillisecondClock();
    for (const WaitingReturn& retried : retriedReturns) {
        if (retried.packet.senderId == packet.senderId) {
            since = retried.since;
        }
    }
    waitingReturns.push_back({packet, since});
}

// One refusal per connection and frame, whatever it keeps sending.
bool NetworkProcessingLayer::Refuse(const NetworkPool::CreatePlayerPacket& packet, int reason)
{
    const bool told = std::any_of(refusals.begin(), refusals.end(),
                                  [&packet](const auto& refusal) { return refusal.senderId == packet.senderId; });
    if (!told) {
        refusals.push_back(NetworkPool::JoinRefusedPacket{packet.senderId, packet.guid, reason});
    }
    return false;
}

// A newcomer's record is appended while the registry holds fewer remote
// pilots than its cap; then it takes over the record of a pilot who left,
// one whose scoreboard line is gone if there is such. Nothing when every
// record is a connected pilot's.
std::optional<int> NetworkProcessingLayer::PlaceForNewcomer(size_t admittedThisFrame) const
{
    if (RemoteRecords() + admittedThisFrame - reusedRecords.size() < MAX_ONLINE_PLAYERS) {
        return SpaceShip::NEW_RECORD;
    }
    std::optional<int> place;
    for (size_t i = 1; i < players->size(); ++i) {
        const int index = static_cast<int>(i);
        const PlayerPool::PlayerData& record = (*players)[i];
        const bool taken =
            std::any_of(reusedRecords.begin(), reusedRecords.end(),
                        [index](const std::pair<double, int>& reused) { return reused.second == index; });
        if (!record.isRemote || bindings.Bound(record.guid) || taken) {
            continue;
        }
        if (ConnectionFailed(record)) {
            return index;
        }
        if (!place) {
            place = index;
        }
    }
    return place;
}

// The record a newcomer of this frame takes over; NEW_RECORD when his is appended.
int NetworkProcessingLayer::ReusedRecord(double guid) const
{
    for (const std::pair<double, int>& reused : reusedRecords) {
        if (reused.first == guid) {
            return reused.second;
        }
    }
    return SpaceShip::NEW_RECORD;
}

// The local and computer pilots, and every remote pilot whose connection
// is bound; a pilot who left is no longer there.
bool NetworkProcessingLayer::Present(size_t index) const
{
    const PlayerPool::PlayerData& record = (*players)[index];
    return index == 0 || !record.isRemote || bindings.Bound(record.guid);
}

// A chat line carries only its text, which begins with its sender's name:
// it is passed on only from a connection with a pilot, under that pilot's
// own name.
void NetworkProcessingLayer::ScreenChatAsHost()
{
    Drop(messageUpdates, [this](const NetworkPool::SendStringPacket& packet) {
        const std::optional<double> guid = bindings.GuidOf(packet.senderId);
        if (!guid) {
            return true;
        }
        std::optional<std::string> name;
        for (const NetworkPool::CreatePlayerPacket& creation : createPlayerUpdates) {
            if (creation.guid == *guid) {
                name = creation.name;
            }
        }
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(*guid);
        if (!name && index > 0) {
            name = (*players)[static_cast<size_t>(index)].name;
        }
        if (!name) {
            return true;
        }
        const std::string prefix = *name + CHAT_NAME_SEPARATOR;
        return packet.text.compare(0, prefix.size(), prefix) != 0;
    });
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
// beside the remote pilots present and those admitted earlier this frame,
// or the record of a pilot whose connection has failed.
bool NetworkProcessingLayer::RoomForNewPilot(double guid, size_t admittedThisFrame) const
{
    if (Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) != -1) {
        return true;
    }
    const size_t failed = static_cast<size_t>(std::count_if(players->begin(), players->end(), ConnectionFailed));
    return RemoteRecords() + admittedThisFrame < MAX_ONLINE_PLAYERS + failed;
}

// A client past its cap gives a newcomer the record of a pilot whose
// connection has failed, as it no longer has a scoreboard line.
std::optional<int> NetworkProcessingLayer::PlaceForAnnouncedPilot() const
{
    if (RemoteRecords() < MAX_ONLINE_PLAYERS) {
        return SpaceShip::NEW_RECORD;
    }
    const auto failed = std::find_if(players->begin(), players->end(), ConnectionFailed);
    if (failed == players->end()) {
        return std::nullopt;
    }
    return static_cast<int>(failed - players->begin());
}

size_t NetworkProcessingLayer::RemoteRecords() const
{
    return static_cast<size_t>(std::count_if(players->begin(), players->end(),
                                             [](const PlayerPool::PlayerData& record) { return record.isRemote; }));
}
