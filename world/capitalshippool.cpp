/*
 * Keeps two parallel vectors, players and privateData, under the index that AddPlayer returns.
 * Damage adds up in the private record until GetDamage takes it, while the latest attacker stays
 * there for RegisterKill, which words the log line and credits the kill. Indices are not checked,
 * so callers must pass one handed out since the last ResetPool.
 */
#include "world/capitalshippool.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "world/eventlog.h"
#include "world/fragmentpick.h"

#include <algorithm>

int CapitalShipPool::AddPlayer(float width, float height, float x, float y, int team, std::string name, bool isBot)
{
    PlayerData record;
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.team = team;
    record.name = std::move(name);
    record.isBot = isBot;
    players.push_back(std::move(record));
    // Both vectors grow together, or one index would no longer fit both. The ship counts as not
    // alive until UpdatePlayer says so.
    privateData.emplace_back();
    return static_cast<int>(players.size()) - 1;
}

void CapitalShipPool::UpdatePlayer(int index, bool alive, float heading)
{
    players[index].alive = alive;
    players[index].heading = heading;
}

std::vector<CapitalShipPool::PlayerData>* CapitalShipPool::GetPlayersPointer()
{
    // The pointer outlasts later additions, but references to single records may not, since
    // AddPlayer can move them.
    return &players;
}

void CapitalShipPool::DamagePlayer(int index, float energyDamage, float hullDamage, int attacker, bool fromCapitalShip)
{
    PrivatePlayerData& record = privateData[index];
    record.energyDamage += energyDamage;
    record.hullDamage += hullDamage;
    // Damage is summed but the attacker is overwritten: hits of 10 and then 5 leave 15, all put
    // down to the second attacker.
    record.lastHitBy = attacker;
    record.hitByCapitalShip = fromCapitalShip;
}

void CapitalShipPool::GetDamage(int index, float& energyDamage, float& hullDamage)
{
    PrivatePlayerData& record = privateData[index];
    energyDamage = record.energyDamage;
    hullDamage = record.hullDamage;
    // Taking the damage resets it, so each hit is handed out once. The attacker is kept for
    // RegisterKill.
    record.energyDamage = 0.0f;
    record.hullDamage = 0.0f;
}

// One white line: a kill line when another capital ship struck last, a loss
// line otherwise. Only a capital ship's kill is credited here.
void CapitalShipPool::RegisterKill(int index)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const PrivatePlayerData& record = privateData[index];
    const std::string& victimName = players[index].name;

    if (record.hitByCapitalShip) {
        const int killer = record.lastHitBy;
        // The smaller size is passed because r indexes both lists. A negative r drops the line,
        // yet the kill is still credited.
        const int r = PickFragmentPair(math, std::min(data.capitalKillMiddles.size(), data.capitalKillEnds.size()));
        if (r >= 0) {
            Singleton<EventLog>::Instance().AddString(players[killer].name + data.capitalKillMiddles[r] + victimName +
                                                      data.capitalKillEnds[r]);
        }
        AddKill(killer);
        return;
    }

    const int r = PickFragmentPair(math, std::min(data.capitalLostStarts.size(), data.capitalLostEnds.size()));
    if (r >= 0) {
        Singleton<EventLog>::Instance().AddString(data.capitalLostStarts[r] + victimName + data.capitalLostEnds[r]);
    }
}

void CapitalShipPool::AddKill(int index)
{
    // The number of entries is the kill count; the stored 0 names no victim.
    privateData[index].victims.push_back(0);
}

int CapitalShipPool::GetKiller(int index) const
{
    return privateData[index].lastHitBy;
}

std::vector<int> CapitalShipPool::GetKills(int index)
{
    std::vector<int> kills;
    // The swap leaves the record empty, so a kill is reported once.
    kills.swap(privateData[index].victims);
    return kills;
}

int CapitalShipPool::GetTeam(int index) const
{
    return players[index].team;
}

void CapitalShipPool::ErasePlayer(int index)
{
    // The record stays in place, since removing it would shift every later index.
    players[index].alive = false;
}

void CapitalShipPool::ResetPool()
{
    players.clear();
    privateData.clear();
}
