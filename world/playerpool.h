#pragma once

#include "engine/commonmath.h"
#include "world/capitalshippool.h"

#include <mutex>
#include <string>
#include <vector>

// Sentinels of the player records.
constexpr float POSITION_NONE = -100000.0f;
constexpr float POSITION_PARKED = -10000.0f;
constexpr float POSITION_DEAD = -8000.0f;
// The places that mark a ship off the map: not yet placed, parked, dead.
constexpr bool MarksOffTheMap(float coordinate)
{
    return coordinate == POSITION_NONE || coordinate == POSITION_PARKED || coordinate == POSITION_DEAD;
}
constexpr int NET_HP_NONE = -100;
constexpr int NET_HP_KILL = -101;
// Frames a remote pilot may stay silent.
constexpr int CONNECTION_COUNTDOWN = 400;

// The registry of every ship in the match: one public and one private record
// per ship, addressed by the player index that AddPlayer returns (0 is the
// local player). Entries are only appended while a match runs, or take over
// a departed pilot's entry once the match's cap is reached; RemoveAllBots
// takes the bots out and ResetPool empties the registry.
class PlayerPool {
public:
    // Two GUIDs closer than this name the same pilot.
    static constexpr double GUID_MATCH_DISTANCE = 0.5;

    // A received shot waiting to be replayed by the shooter's ship.
    struct PlayerShot {
        int kind = 0;
        int slot = 0;
        // -1: this slot did not fire.
        int weaponNumber = -1;
        float angle = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        int catchUpFrames = 0;
    };

    // A kill learned from a death report, waiting on the killer's record.
    struct NetKill {
        double victimGuid = 0.0;
        float bounty = 0.0f;
    };

    struct PlayerData {
        float x = POSITION_NONE;
        float y = POSITION_NONE;
        float width = 0.0f;
        float height = 0.0f;
        float heading = 0.0f;
        int team = 0;
        int chassisType = 0;
        std::string name;
        bool alive = false;
        int bounty = 0;
        double guid = POSITION_NONE;
        bool isBot = false;
        float vx = 0.0f;
        float vy = 0.0f;
        float speed = 0.0f;
        bool forwards = false;
        bool backwards = false;
        bool turnLeft = false;
        bool turnRight = false;
        bool oldForwards = false;
        bool oldBackwards = false;
        bool oldTurnLeft = false;
        bool oldTurnRight = false;
        bool fireGuns = false;
        bool fireBombs = false;
        bool fireMissiles = false;
        bool fireMines = false;
        std::vector<PlayerShot> shots;
        std::vector<NetKill> netKills;
        bool isRemote = false;
        int pendingEngineNumber = -1;
        float netX = POSITION_NONE;
        float netY = POSITION_NONE;
        float netHeading = POSITION_NONE;
        float netVx = POSITION_NONE;
        float netVy = POSITION_NONE;
        int catchUpFrames = 0;
        int reserved = 0;
        int netHitPoints = NET_HP_NONE;
        bool respawnNotice = false;
        // The pilot is known not to fly: his machine reported him dead, he
        // left, or the match restarted. Until his ship copy takes his respawn
        // notice, no place reported for him brings the copy into play.
        bool knownDead = false;
        int connectionCountdown = 0;
        int kills = 0;
        int deaths = 0;
    };

    // Damage and kill bookkeeping that only the registry's own operations touch.
    struct PrivatePlayerData {
        float energyDamage = 0.0f;
        float hullDamage = 0.0f;
        // -1 until the first hit: a death without one credits nobody.
        int lastHitBy = -1;
        // -1 for a victim that the cut of the bots removed.
        std::vector<int> victims;
        int bountyEarned = 0;
        bool hitByCapitalShip = false;
    };

    // Registration and the public records.
    int AddPlayer(float width, float height, int team, std::string name, bool isBot, bool isRemote, int chassisType);
    // Registers a ship in the entry of a pilot who left, which starts afresh
    // as a new entry would; no last hit or uncollected kill names it any more.
    // For a match whose registry may grow no further.
    int AddPlayerAt(int index, float width, float height, int team, std::string name, bool isBot, bool isRemote,
                    int chassisType);
    void UpdatePlayer(int index, float x, float y, bool alive, int bounty, float heading, float vx, float vy);
    void SetPlayerSpeed(int index, float speed);
    void AddGUID(int index, double guid);
    int GetPlayerByGUID(double guid);
    void StoreOldKeys(int index);
    std::vector<PlayerData>* GetPlayersPointer();
    int GetTeam(int index) const;
    void ErasePlayer(int index);
    void UpdateCountDown(int index);
    int GetNextTeam() const;

    // The player grids of World.
    void ScrollBuckets();
    void RegisterBucket(int index);
    // Appends the players listed in the 3 x 3 buckets around (x, y) of the
    // grid projectiles read; indices the registry no longer holds are skipped.
    void GatherNearbyPlayers(float x, float y, std::vector<int>& found) const;

    // Match life cycle.
    void UpdateMe();
    bool NewPool() const;
    void ResetAll();
    // Removes every bot's entry; the others close up in their order. Gives
    // each old index its new one, -1 for a removed bot.
    std::vector<int> RemoveAllBots();
    void ResetPool();
    void DeleteShots();

    // Damage, kills and bounty.
    void DamagePlayer(int victim, float energyDamage, float hullDamage, int attacker, bool fromCapitalShip);
    void GetDamage(int index, float& energyDamage, float& hullDamage);
    // Drops the damage queued for ship `index` without applying it.
    void DiscardDamage(int index);
    int GetLastHit(int index) const;
    int GetKiller(int index) const;
    void RegisterKill(int victim);
    void RegisterNetKill(int victim, int killer, float bounty);
    std::vector<int> GetKills(int index);
    int GetBounty(int index);

    // The local player and every human pilot's record, those who left included.
    // Safe to call from the heartbeat thread.
    int CountHumanPilots();

    bool resetRequested = false;

private:
    static PlayerData NewRecord(float width, float height, int team, std::string name, bool isBot, bool isRemote,
                                int chassisType);
    void StartRegistration();
    bool ValidIndex(int index) const;
    void PostShipKillLine(int killer, int victim, float red, float green, float blue);

    double cachedGuid = 0.0;
    int cachedIndex = 0;
    std::vector<PrivatePlayerData> privateData;
    // Held by the three operations that change the length of the record list
    // (AddPlayer, RemoveAllBots, ResetPool) and by the heartbeat's count; the
    // game thread's other accesses need no lock.
    std::mutex recordListMutex;
    std::vector<PlayerData> players;
    std::vector<CapitalShipPool::PlayerData>* capitalShips = nullptr;
    bool poolWasReset = false;
    CommonMath math;
};
