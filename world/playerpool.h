#pragma once

#include <mutex>
#include <string>
#include <vector>

constexpr float POSITION_NONE = -100000.0f;

// The registry of every ship in the match: one public record per ship,
// addressed by the player index that AddPlayer returns (0 is the local player).
class PlayerPool {
public:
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
        bool isRemote = false;
    };

    int AddPlayer(float width, float height, int team, std::string name, bool isBot, bool isRemote,
                  int chassisType);
    std::vector<PlayerData>* GetPlayersPointer();

    // The local player and every human pilot's record, those who left included.
    // Safe to call from the heartbeat thread.
    int CountHumanPilots();

private:
    // Held by whoever changes the length of the record list and by readers on
    // other threads; the game thread's own reads need no lock.
    std::mutex recordListMutex;
    std::vector<PlayerData> players;
};
