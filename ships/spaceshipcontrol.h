#pragma once

#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "world/capitalshippool.h"
#include "world/playerpool.h"

#include <vector>

// Who or what flies a ship.
enum ControlScheme {
    CS_KEYBOARD = 0,
    CS_BOT = 1,
    CS_NETWORK_REMOTE = 2,
    CS_MOUSE = 3,
    CS_KEYBOARD_FORMATION = 4,
    CS_FORMATION_WINGMAN = 5,
    CS_MOUSE_FORMATION = 6,
};

// The pilot of one ship: turns its scheme's source of input (bound keys,
// the mouse, a computer pilot or a remote machine's keys) into the eight
// flags of KeyAction order, runs the chat line of a networked match and
// reports changes of the own ship's movement keys.
class SpaceShipControl {
public:
    static constexpr float FIGHTER_RANGE = 300.0f;
    static constexpr float BOMBER_RANGE = 900.0f;
    static constexpr float SCOUT_RANGE = 1200.0f;
    // Inside this many degrees of the wanted heading both turn flags are equal: no turn.
    static constexpr float DEAD_ZONE = 4.0f;

    static constexpr float NO_TARGET_DISTANCE = 100000000.0f;
    static constexpr float GUN_RANGE = 1250.0f;
    static constexpr float MISSLE_RANGE = 3500.0f;
    static constexpr float WINGMAN_FIGHT_RANGE = 4768.0f;
    static constexpr float FORMATION_NEAR = 750.0f;
    static constexpr float FORMATION_MATCHED = 1.0f;
    static constexpr float WALL_TURN_AWAY = 225.0f;

    void InitMe(int scheme, int playerIndex, int chassisType);
    void SetScheme(int newScheme) { scheme = newScheme; }
    void SetPlayerIndex(int index) { playerIndex = index; }
    void UpdateMe(int index, int team, float x, float y, float heading);
    void GetKeys(bool& turnLeft, bool& turnRight, bool& forwards, bool& backwards, bool& fireGuns, bool& fireBombs,
                 bool& fireMissiles, bool& fireMines, float x, float y, float heading, float vx, float vy);
    void SeekMouse(bool& turnLeft, bool& turnRight);
    // Remote pilots' keys reach the registry through the network layer, so
    // there is nothing to fetch here.
    void GetPackets() {}

    // The computer pilots.
    void SeekNearestEnemy(int index, int team, float x, float y, float heading);
    void SeekFormation(float x, float y, float heading);

    int GetScheme() const { return scheme; }
    float GetEngagementRange() const { return engagementRange; }
    int GetFormationSlot() const { return formationSlot; }
    const bool* GetSentKeys() const { return sentKeys; }

private:
    // Sets the turn flags towards wanted heading `wanted` (0 to 360) from
    // `heading`, the shorter way; returns how many degrees apart they are.
    static float TurnTowards(float wanted, float heading, bool& turnLeft, bool& turnRight);
    bool IsHumanScheme() const;
    void RunChat();
    void PostChatLine();
    void ReadBoundKeys(bool keys[KEY_ACTION_COUNT]) const;
    // The nearest living ship of another team (and, for a free bot, capital
    // ship); false when there is none. Among equal distances the first wins.
    bool FindTarget(int index, int team, float x, float y, bool withCapitalShips, float& targetX, float& targetY,
                    float& distance) const;
    void HoldFightKeys(float distance);

    float engagementRange = FIGHTER_RANGE;
    bool aiKeys[KEY_ACTION_COUNT] = {};
    bool sentKeys[KEY_ACTION_COUNT] = {};
    bool keysChanged = false;
    int scheme = CS_BOT;
    int playerIndex = 0;
    int formationSlot = -1;
    CommonMath math;
    std::vector<PlayerPool::PlayerData>* players = nullptr;
    std::vector<CapitalShipPool::PlayerData>* capitalShips = nullptr;
};
