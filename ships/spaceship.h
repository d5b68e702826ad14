#pragma once

#include "engine/commonmath.h"
#include "ships/chassis.h"
#include "ships/spaceshipcontrol.h"
#include "world/playerpool.h"

#include <string>
#include <vector>

// Who flies a ship.
enum PilotKind {
    PK_BOT = 0,
    PK_LOCAL_HUMAN = 1,
    PK_REMOTE_HUMAN = 2,
};

// One pilot's ship: the local player's, a bot's or the copy of a remote
// pilot's. It owns the hull and the pilot, runs one frame of both, books its
// kills and pays their rewards, and publishes its state in its registry
// record, the only view other ships and the network have of it. Held by
// value in the match's vectors; copies are member-wise and deep.
class SpaceShip {
public:
    static constexpr float FIRST_SPAWN_MIN = 0.0f;
    static constexpr float FIRST_SPAWN_MAX = 40000.0f;
    static constexpr float RESPAWN_MIN = 2000.0f;
    static constexpr float RESPAWN_MAX = 38000.0f;
    static constexpr float PROBE_DISTANCE = 350.0f;
    static constexpr float RESPAWN_PROBE_AHEAD = 250.0f;
    // A map without free space must not hang the frame: the search keeps the last point drawn.
    static constexpr int MAX_SPAWN_DRAWS = 10000;
    static constexpr int NETWORK_STARTING_CREDITS = 750;
    static constexpr int BOT_STARTING_CREDITS = 750;
    static constexpr int FRAME_COUNTER_WRAP = 1000;
    static constexpr int NEW_RECORD = -1;
    static constexpr int POSITION_CADENCE_ALIVE = 35;
    static constexpr int POSITION_CADENCE_DEAD = 60;
    static constexpr int BOT_RESPAWN_DELAY = 200;
    // A forged message age must not stall the frame with catch-up flying.
    static constexpr int MAX_CATCH_UP_FRAMES = 100;
    // Received shots replayed in one frame: two volleys of the largest hull,
    // which has eight slots; later ones wait for the next frame.
    static constexpr int MAX_SHOTS_REPLAYED_PER_FRAME = 16;
    static constexpr int MAX_SHOTS_WAITING = 1024;
    static constexpr int ARRIVAL_RING_GLOWS = 360;
    static constexpr float ARRIVAL_RING_MIN_RADIUS = 500.0f;
    static constexpr float ARRIVAL_RING_MAX_RADIUS = 900.0f;
    static constexpr float ARRIVAL_RING_FRAMES = 40.0f;

    static constexpr float RESPAWN_BOUNTY_FACTOR = 0.1f;
    static constexpr float RESPAWN_BOUNTY_BASE = 100.0f;
    static constexpr float REWARD_FROM_COLLECTED = 0.25f;
    static constexpr float REWARD_FROM_OWN_BOUNTY = 0.03f;
    static constexpr float NETWORK_REWARD_BONUS = 1.15f;
    static constexpr float OFFLINE_BOUNTY_GAIN = 0.45f;
    static constexpr float NETWORK_BOUNTY_GAIN = 0.65f;

    static constexpr float ZOOM_SPEED_WEIGHT = 0.25f;
    static constexpr float ZOOM_SCALE = 2.75f;
    static constexpr float ZOOM_STEP = 0.01f;
    static constexpr float ZOOM_RISE_GAP = 0.05f;
    static constexpr float SIZE_REFERENCE_WIDTH = 128.0f;

    // Life cycle. A ship takes a new registry entry, or the given entry of a
    // pilot who left.
    void InitMe(int chassisType, int scheme, int team, std::string name, int pilotKind, double guid,
                int recordIndex = NEW_RECORD);
    void RegisterMe(int chassisType, int recordIndex = NEW_RECORD);
    void UpdateMe();
    void RespawnMe();
    void KillMe();
    void ResetData();
    // The registry closed up under this ship: its record is now at `index`.
    void MoveToRecord(int index);
    void DeleteData();
    bool IsAlive() const;
    void SetScheme(int newScheme);
    void AddGUID(double guid);
    void InitRandomBotWeapons(int startingWorth);

    // Economy.
    void BuyWeapon(int weaponKind, int catalogueRow, int slot, int price);
    void BuyItem(int itemKind, int catalogueRow, int slot, int price);
    void SetCashIfHigher(int amount);
    std::vector<int> GetWeapons(int weaponKind) const;
    std::vector<int> GetItems(int itemKind) const;
    int GetKills() const { return kills; }
    int GetDeaths() const { return deaths; }
    int GetCredits() const { return credits; }

    void GetData(float& outX, float& outY, float& width, float& height, int& outTeam) const;
    int WhoKilledMe() const;
    void GiveMeGodPowers();
    // Received shots are replayed through the hull in the frame; this entry point does nothing.
    void FireGunFree(int, int, int, float) {}

    // Drawing.
    void SetCameraToMe() const;
    void RenderMe();
    void PrintName() const;
    void RenderBars() const;
    void RenderMiniMap() const;
    void RenderKillsAndDeaths() const;

    // Read-only views for the match and the tests.
    int GetWorth() const { return worth; }
    int GetBounty() const { return bounty; }
    int GetRespawnCountdown() const { return respawnCountdown; }
    int GetPlayerIndex() const { return playerIndex; }
    int GetTeam() const { return team; }
    int GetScheme() const { return scheme; }
    int GetPilotKind() const { return pilotKind; }
    int GetFrameCounter() const { return frameCounter; }
    bool IsParked() const { return parked; }
    bool GetEngineOn() const { return engineOn; }
    float GetZoom() const { return zoom; }
    const std::string& GetName() const { return name; }
    void GetPosition(float& outX, float& outY, float& outHeading, float& outVx, float& outVy) const;
    const Chassis& GetChassis() const { return chassis; }

private:
    PlayerPool::PlayerData& Record() const;
    bool IsOwnShip() const;
    int RespawnBounty() const;
    int RandomIndex(int count);
    // The first spawn and a bot's respawn test seven probes around the point, the player's respawn three.
    bool ProbesHit(float atX, float atY, bool allSeven) const;
    void FindFreePoint(float low, float high, bool allSeven);
    void AddArrivalRing(bool checked);

    // The steps of a frame.
    void CheckForWin();
    void ParkDeadCopy();
    void ComeIntoPlay();
    void RespawnAtNetworkPosition(PlayerPool::PlayerData& record);
    void AdvanceFrameCounter();
    void FollowTeam();
    void ApplyNetHitPoints();
    void HideIfDead();
    void FitPendingEngine();
    void AdoptNetPosition();
    void HandleRespawnNotice();
    void SendPosition();
    void CollectKills();
    void EaseZoom();
    void FlyLivingHull();
    void ReplayShots();
    void DropShotsBeyondWaitingLimit();
    void CountDeath();
    void CountDownBot();
    void RespawnBot();

    int scheme = CS_BOT;
    int worth = 0;
    int credits = 0;
    int bounty = 0;
    int respawnCountdown = 0;
    int kills = 0;
    int deaths = 0;
    int team = 0;
    int playerIndex = 0;
    std::string name;
    Chassis chassis;
    SpaceShipControl control;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    int chassisType = 0;
    bool engineOn = false;
    float zoom = 1.0f;
    bool isBot = false;
    int pilotKind = PK_BOT;
    int frameCounter = 0;
    bool parked = false;
    // Not owned: the registry's record vector, indexed anew at every access since it grows.
    std::vector<PlayerPool::PlayerData>* players = nullptr;
    CommonMath math;
};
