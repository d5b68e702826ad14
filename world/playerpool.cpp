#include "world/playerpool.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "world/eventlog.h"
#include "world/fragmentpick.h"
#include "world/scoresums.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GREEN[] = {0.0f, 1.0f, 0.0f};
constexpr float YELLOW[] = {1.0f, 1.0f, 0.0f};
constexpr float ORANGE[] = {1.0f, 0.5f, 0.0f};

// A bounty reported by the network: its whole part, or nothing when no
// honest game can have reported it (not a number, infinite or below zero).
int ReportedBounty(float bounty)
{
    if (!std::isfinite(bounty) || bounty < 0.0f) {
        return 0;
    }
    return SaturatingTruncation(bounty);
}

// Damage is never negative; a value that is not a finite amount, or that
// would push a sum past the float range, is not a hit.
bool DamageFits(float sum, float damage)
{
    return std::isfinite(damage) && damage >= 0.0f && std::isfinite(sum + damage);
}

}  // namespace

int PlayerPool::AddPlayer(float width, float height, int team, std::string name, bool isBot, bool isRemote,
                          int chassisType)
{
    StartRegistration();
    PlayerData record = NewRecord(width, height, team, std::move(name), isBot, isRemote, chassisType);
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(recordListMutex);
        players.push_back(std::move(record));
        privateData.emplace_back();
        index = static_cast<int>(players.size()) - 1;
    }
    UpdateCountDown(index);
    return index;
}

int PlayerPool::AddPlayerAt(int index, float width, float height, int team, std::string name, bool isBot, bool isRemote,
                            int chassisType)
{
    StartRegistration();
    PlayerData record = NewRecord(width, height, team, std::move(name), isBot, isRemote, chassisType);
    {
        // The heartbeat thread reads the entries' kinds.
        std::lock_guard<std::mutex> lock(recordListMutex);
        players[index] = std::move(record);
    }
    privateData[index] = PrivatePlayerData();
    for (PrivatePlayerData& other : privateData) {
        if (!other.hitByCapitalShip && other.lastHitBy == index) {
            other.lastHitBy = -1;
        }
        other.victims.erase(std::remove(other.victims.begin(), other.victims.end(), index), other.victims.end());
    }
    UpdateCountDown(index);
    return index;
}

void PlayerPool::StartRegistration()
{
    resetRequested = false;
    cachedGuid = 0.0;
    cachedIndex = 0;
    capitalShips = Singleton<CapitalShipPool>::Instance().GetPlayersPointer();
}

PlayerPool::PlayerData PlayerPool::NewRecord(float width, float height, int team, std::string name, bool isBot,
                                             bool isRemote, int chassisType)
{
    PlayerData record;
    record.width = width;
    record.height = height;
    record.team = team;
    record.name = std::move(name);
    record.isBot = isBot;
    record.isRemote = isRemote;
    record.chassisType = chassisType;
    return record;
}

void PlayerPool::UpdatePlayer(int index, float x, float y, bool alive, int bounty, float heading, float vx, float vy)
{
    PlayerData& record = players[index];
    record.x = x;
    record.y = y;
    record.alive = alive;
    record.bounty = bounty;
    record.heading = heading;
    record.vx = vx;
    record.vy = vy;
    RegisterBucket(index);
}

void PlayerPool::SetPlayerSpeed(int index, float speed)
{
    players[index].speed = speed;
}

// Every ship of this machine carries its GUID, so entry 0 is set each time.
void PlayerPool::AddGUID(int index, double guid)
{
    players[index].guid = guid;
    players[0].guid = Singleton<GlobalGameData>::Instance().localGuid;
}

// Our own GUID is the local player even though our bots carry it too. An
// empty registry has no entry 0 to give.
int PlayerPool::GetPlayerByGUID(double guid)
{
    if (players.empty()) {
        return -1;
    }
    if (std::fabs(guid - Singleton<GlobalGameData>::Instance().localGuid) < GUID_MATCH_DISTANCE) {
        return 0;
    }
    for (size_t i = 0; i < players.size(); ++i) {
        if (std::fabs(players[i].guid - guid) < GUID_MATCH_DISTANCE) {
            cachedIndex = static_cast<int>(i);
            cachedGuid = guid;
            return cachedIndex;
        }
    }
    return -1;
}

void PlayerPool::StoreOldKeys(int index)
{
    PlayerData& record = players[index];
    record.oldForwards = record.forwards;
    record.oldBackwards = record.backwards;
    record.oldTurnLeft = record.turnLeft;
    record.oldTurnRight = record.turnRight;
}

std::vector<PlayerPool::PlayerData>* PlayerPool::GetPlayersPointer()
{
    return &players;
}

int PlayerPool::GetTeam(int index) const
{
    return players[index].team;
}

// A departed pilot keeps his entry; only a registry that may grow no further
// gives it to a newcomer (AddPlayerAt).
void PlayerPool::ErasePlayer(int index)
{
    players[index].alive = false;
    players[index].knownDead = true;
}

void PlayerPool::UpdateCountDown(int index)
{
    players[index].connectionCountdown = CONNECTION_COUNTDOWN;
}

int PlayerPool::GetNextTeam() const
{
    const int mode = Singleton<GlobalGameData>::Instance().gameMode;
    if (mode == GM_FREE_FOR_ALL) {
        return static_cast<int>(players.size());
    }
    const auto count = [this](int team) {
        return std::count_if(players.begin(), players.end(),
                             [team](const PlayerData& record) { return record.team == team; });
    };
    if (mode == GM_TWO_TEAMS) {
        return count(1) < count(0) ? 1 : 0;
    }
    if (mode == GM_FOUR_TEAMS) {
        if (count(1) < count(0)) {
            return 1;
        }
        if (count(2) < count(1)) {
            return 2;
        }
        if (count(3) < count(2)) {
            return 3;
        }
        return 0;
    }
    return mode;
}

void PlayerPool::ScrollBuckets()
{
    Singleton<World>::Instance().ScrollPlayerBuckets();
}

void PlayerPool::RegisterBucket(int index)
{
    Singleton<World>::Instance().AddPlayerToBucket(players[index].x, players[index].y, index);
}

void PlayerPool::GatherNearbyPlayers(float x, float y, std::vector<int>& found) const
{
    const World& world = Singleton<World>::Instance();
    const World::PlayerGrid& grid = world.playerBuckets;
    int column = 0;
    int row = 0;
    world.FindClampedBucket(x, y, column, row);
    if (!world.PlayersListedAround(column, row)) {
        return;
    }
    // Every projectile asks this every frame: the grid's edges are settled
    // once per column rather than per bucket.
    const int playerCount = static_cast<int>(players.size());
    const int lastColumn = std::min(column + 1, static_cast<int>(grid.size()) - 1);
    for (int c = std::max(column - 1, 0); c <= lastColumn; ++c) {
        const std::vector<std::vector<int>>& rows = grid[c];
        const int lastRow = std::min(row + 1, static_cast<int>(rows.size()) - 1);
        for (int r = std::max(row - 1, 0); r <= lastRow; ++r) {
            for (const int index : rows[r]) {
                if (index >= 0 && index < playerCount) {
                    found.push_back(index);
                }
            }
        }
    }
}

void PlayerPool::UpdateMe()
{
    poolWasReset = false;
}

bool PlayerPool::NewPool() const
{
    return poolWasReset;
}

// A restart kills every ship: each remote pilot is down until he respawns.
void PlayerPool::ResetAll()
{
    for (PlayerData& record : players) {
        record.kills = 0;
        record.deaths = 0;
        if (record.isRemote) {
            record.knownDead = true;
        }
    }
}

// Only bots go: the local player's entry and every remote pilot's stay, in
// their order, and the indices that still name a kept entry (last attackers,
// victims) follow it to its new place. A kill of a bot that goes is still
// to be counted and paid, so its victim stays, as -1. The grids are
// cleared, since they name the old indices.
std::vector<int> PlayerPool::RemoveAllBots()
{
    std::vector<int> newIndex(players.size(), -1);
    {
        std::lock_guard<std::mutex> lock(recordListMutex);
        size_t kept = 0;
        for (size_t index = 0; index < players.size(); ++index) {
            if (index != 0 && players[index].isBot) {
                continue;
            }
            newIndex[index] = static_cast<int>(kept);
            if (kept != index) {
                players[kept] = std::move(players[index]);
                privateData[kept] = std::move(privateData[index]);
            }
            ++kept;
        }
        players.resize(kept);
        privateData.resize(kept);
    }
    const auto moved = [&newIndex](int index) {
        return index >= 0 && index < static_cast<int>(newIndex.size()) ? newIndex[index] : -1;
    };
    for (PrivatePlayerData& record : privateData) {
        if (!record.hitByCapitalShip) {
            record.lastHitBy = moved(record.lastHitBy);
        }
        for (int& victim : record.victims) {
            victim = moved(victim);
        }
    }
    Singleton<World>::Instance().ClearPlayerBuckets();
    return newIndex;
}

void PlayerPool::ResetPool()
{
    {
        std::lock_guard<std::mutex> lock(recordListMutex);
        players.clear();
        privateData.clear();
    }
    Singleton<World>::Instance().ClearPlayerBuckets();
    Singleton<CapitalShipPool>::Instance().ResetPool();
    poolWasReset = true;
}

// Received shots wait on their records until the shooters' ships replay them.
void PlayerPool::DeleteShots() {}

int PlayerPool::CountHumanPilots()
{
    std::lock_guard<std::mutex> lock(recordListMutex);
    return static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const PlayerData& record) { return !record.isBot; }));
}

bool PlayerPool::ValidIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(players.size());
}

void PlayerPool::DamagePlayer(int victim, float energyDamage, float hullDamage, int attacker, bool fromCapitalShip)
{
    PrivatePlayerData& record = privateData[victim];
    if (!DamageFits(record.energyDamage, energyDamage) || !DamageFits(record.hullDamage, hullDamage)) {
        return;
    }
    record.energyDamage += energyDamage;
    record.hullDamage += hullDamage;
    record.lastHitBy = attacker;
    record.hitByCapitalShip = fromCapitalShip;
}

void PlayerPool::GetDamage(int index, float& energyDamage, float& hullDamage)
{
    const PrivatePlayerData& record = privateData[index];
    energyDamage = record.energyDamage;
    hullDamage = record.hullDamage;
    DiscardDamage(index);
}

void PlayerPool::DiscardDamage(int index)
{
    PrivatePlayerData& record = privateData[index];
    record.energyDamage = 0.0f;
    record.hullDamage = 0.0f;
}

int PlayerPool::GetLastHit(int index) const
{
    return privateData[index].lastHitBy;
}

int PlayerPool::GetKiller(int index) const
{
    return privateData[index].hitByCapitalShip ? 1 : privateData[index].lastHitBy;
}

// A death seen on this machine. A capital ship's kill is its own and earns
// no player anything; a death with no known attacker only counts the death.
void PlayerPool::RegisterKill(int victim)
{
    PlayerData& dead = players[victim];
    const PrivatePlayerData& deadPrivate = privateData[victim];
    dead.deaths = SaturatingAdd(dead.deaths, 1);
    const int killer = deadPrivate.lastHitBy;

    if (deadPrivate.hitByCapitalShip) {
        if (capitalShips == nullptr || killer < 0 || killer >= static_cast<int>(capitalShips->size())) {
            return;
        }
        const CapitalShipPool::PlayerData& capital = (*capitalShips)[killer];
        if (!(dead.isBot && capital.isBot)) {
            const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
            const int r =
                PickFragmentPair(math, std::min(data.killedByCapitalMiddles.size(), data.killedByCapitalEnds.size()));
            if (r >= 0) {
                Singleton<EventLog>::Instance().AddString(dead.name + data.killedByCapitalMiddles[r] + capital.name +
                                                              data.killedByCapitalEnds[r],
                                                          YELLOW[0], YELLOW[1], YELLOW[2]);
            }
        }
        Singleton<CapitalShipPool>::Instance().AddKill(killer);
        return;
    }

    if (!ValidIndex(killer)) {
        return;
    }
    players[killer].kills = SaturatingAdd(players[killer].kills, 1);
    if (!(players[killer].isBot && dead.isBot)) {
        const float* colour = killer == 0 ? GREEN : YELLOW;
        PostShipKillLine(killer, victim, colour[0], colour[1], colour[2]);
    }
    PrivatePlayerData& killerPrivate = privateData[killer];
    killerPrivate.bountyEarned = SaturatingAdd(killerPrivate.bountyEarned, dead.bounty);
    killerPrivate.victims.push_back(victim);
}

// A death learned from the network. The reported bounty comes from another
// machine: one that no honest game can report is dropped, but the kill
// still counts, so every scoreboard agrees about a kill that happened.
void PlayerPool::RegisterNetKill(int victim, int killer, float bounty)
{
    if (!ValidIndex(victim) || !ValidIndex(killer)) {
        return;
    }
    players[killer].kills = SaturatingAdd(players[killer].kills, 1);
    players[victim].deaths = SaturatingAdd(players[victim].deaths, 1);
    if (!(players[killer].isBot && players[victim].isBot)) {
        const float* colour = killer == 0 ? GREEN : (victim == 0 ? YELLOW : ORANGE);
        PostShipKillLine(killer, victim, colour[0], colour[1], colour[2]);
    }
    privateData[killer].bountyEarned = SaturatingAdd(privateData[killer].bountyEarned, ReportedBounty(bounty));
    privateData[killer].victims.push_back(victim);
}

std::vector<int> PlayerPool::GetKills(int index)
{
    std::vector<NetKill> pending;
    pending.swap(players[index].netKills);
    for (const NetKill& kill : pending) {
        RegisterNetKill(GetPlayerByGUID(kill.victimGuid), index, kill.bounty);
    }

    std::vector<int> victims;
    victims.swap(privateData[index].victims);
    return victims;
}

// The whole earned bounty goes with the first call of a frame.
int PlayerPool::GetBounty(int index)
{
    const int bounty = privateData[index].bountyEarned;
    privateData[index].bountyEarned = 0;
    return bounty;
}

void PlayerPool::PostShipKillLine(int killer, int victim, float red, float green, float blue)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const int r = PickFragmentPair(math, std::min(data.shipKillMiddles.size(), data.shipKillEnds.size()));
    if (r < 0) {
        return;
    }
    Singleton<EventLog>::Instance().AddString(
        players[killer].name + data.shipKillMiddles[r] + players[victim].name + data.shipKillEnds[r], red, green, blue);
}
