#pragma once

#include "engine/commonmath.h"

#include <string>
#include <vector>

// The registry of capital ships: one public record that projectiles and
// bots read, one private record of damage, last attacker and kills. Pool
// indices stay valid until ResetPool.
class CapitalShipPool {
public:
    struct PlayerData {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float heading = 0.0f;
        int team = 0;
        std::string name;
        bool alive = false;
        bool isBot = false;
    };

    struct PrivatePlayerData {
        float energyDamage = 0.0f;
        float hullDamage = 0.0f;
        // A player index, or a pool index when hitByCapitalShip is set.
        int lastHitBy = -1;
        std::vector<int> victims;
        bool hitByCapitalShip = false;
    };

    int AddPlayer(float width, float height, float x, float y, int team, std::string name, bool isBot);
    void UpdatePlayer(int index, bool alive, float heading);
    std::vector<PlayerData>* GetPlayersPointer();

    void DamagePlayer(int index, float energyDamage, float hullDamage, int attacker, bool fromCapitalShip);
    void GetDamage(int index, float& energyDamage, float& hullDamage);
    void RegisterKill(int index);
    void AddKill(int index);
    int GetKiller(int index) const;
    std::vector<int> GetKills(int index);
    int GetTeam(int index) const;
    void ErasePlayer(int index);
    void ResetPool();

private:
    std::vector<PrivatePlayerData> privateData;
    std::vector<PlayerData> players;
    CommonMath math;
};
