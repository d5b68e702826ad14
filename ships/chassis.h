#pragma once

#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "ships/energybomb.h"
#include "ships/energystore.h"
#include "ships/engine.h"
#include "ships/minelayer.h"
#include "ships/misslelauncher.h"
#include "ships/powerplant.h"
#include "ships/weapon.h"
#include "world/playerpool.h"

#include <vector>

// A ship's hull: size and sprite, hull points, the one energy pool that is
// shield, engine fuel and ammunition at once, the engine, and the slots for
// stores, plants and the four launcher kinds (slot number = vector index).
class Chassis {
public:
    // The row fitted in every launcher slot, kind by kind in slot order.
    struct WeaponInfo {
        std::vector<int> forwardGuns;
        std::vector<int> energyBombs;
        std::vector<int> missleLaunchers;
        std::vector<int> mineLayers;
    };
    // The engine's row and the rows of every store and plant in slot order.
    struct ComponentInfo {
        int engineNumber = -1;
        std::vector<int> energyStores;
        std::vector<int> powerPlants;
    };

    // Hull damage is scaled by the energy left after a hit: the fuller the
    // pool, the less gets through.
    static constexpr float DAMAGE_FACTOR_LOW = 0.2f;
    static constexpr float DAMAGE_FACTOR_MEDIUM = 0.1f;
    static constexpr float DAMAGE_FACTOR_HIGH = 0.05f;
    static constexpr float DAMAGE_FACTOR_FULL = 0.025f;
    static constexpr float ENERGY_THRESHOLD_MEDIUM = 500.0f;
    static constexpr float ENERGY_THRESHOLD_HIGH = 1500.0f;
    static constexpr float ENERGY_THRESHOLD_FULL = 5000.0f;
    static constexpr int SHAKE_MIN_LOSS = 10;
    static constexpr int SHAKE_MAX_LOSS = 30;
    static constexpr float SHAKE_PER_POINT = 8.0f;
    static constexpr int CONNECTION_FAILED_HIT_POINTS = -100;
    // Follows the lost pilot's name in the feed, in red.
    static constexpr const char* CONNECTION_FAILED_TEXT = "'s connection has failed!";
    static constexpr float EXPLOSION_SIZE_PER_WIDTH = 8.0f;
    // A replayed shot spends this instead of the hull's energy.
    static constexpr float REPLAY_ENERGY = 10000000.0f;

    // Building and life cycle.
    void InitMe(int type, bool announce);
    void CreateShip();
    void SetToRespawnValues();
    void SetToDead();
    void DeleteData();

    // One frame of energy, damage, connection countdown, death and launchers.
    void UpdateMe(bool engineOn, int index);
    void FireForwardGuns(float x, float y, float heading, int team, int shooter, float vx, float vy);
    void FireEnergyBombs(float x, float y, float heading, float vx, float vy, int team, int shooter);
    void FireMissleLaunchers(float x, float y, float heading, float vx, float vy, int team, int shooter);
    void FireMineLayers(float x, float y, float heading, float vx, float vy, int team, int shooter);
    void FireGunFree(int slot, int kind, int weaponNumber, float angle, float x, float y, float heading, float vx,
                     float vy, int team, int shooter, int catchUpFrames);
    void RenderBullets();

    // Flight.
    void Fly(float& x, float& y, float& heading, float& vx, float& vy, bool& engineOn, bool turnLeft, bool turnRight,
             bool forwards, bool backwards);
    // The flight step run backwards. The wrap tests stay those of Fly, so the
    // heading may leave 0 to 360.
    void InverseFly(float& x, float& y, float& heading, float& vx, float& vy, bool& engineOn, bool turnLeft,
                    bool turnRight, bool forwards, bool backwards);
    bool InAnObject(float x, float y) const;
    float GetTopSpeedPercentage(float vx, float vy) const;
    float GetSizeFactor() const;
    // A small hull turns and accelerates faster and flies faster on the same engine.
    static float SizeFactorOf(float hullWidth);

    // Fitting and loadouts.
    void SetWeapon(int kind, int row, int slot);
    void SetItem(int kind, int row, int slot);
    std::vector<int> GetWeapons(int kind) const;
    std::vector<int> GetItems(int kind) const;
    void MakeFlyable();
    void GiveRandomWeaponSet(int worth);
    WeaponInfo GetWeaponInfo() const;
    ComponentInfo GetComponentInfo() const;
    // Fits every slot with rows the shop never offers.
    void GiveMeGodPowers();
    void CreateFighter();
    void CreateBomber();
    void CreateScout();

    // Queries.
    int GetType() const { return chassisType; }
    int GetHP() const { return hitPoints; }
    void SetHP(int points) { hitPoints = points; }
    bool GetAlive() const { return alive; }
    void GetDimensions(float& w, float& h) const;
    int GetTexture() const { return texture; }
    int GetLastKilledBy() const { return lastKilledBy; }
    void GetPercentages(float& hpFraction, float& energyFraction) const;
    float GetEnergy() const { return energy; }
    void SetEnergy(float value) { energy = value; }
    const Engine& GetEngine() const { return engine; }
    // The launchers of each kind, slot by slot.
    const std::vector<Weapon>& ForwardGuns() const { return forwardGuns; }
    const std::vector<EnergyBomb>& EnergyBombs() const { return energyBombs; }
    const std::vector<MissleLauncher>& MissleLaunchers() const { return missleLaunchers; }
    const std::vector<MineLayer>& MineLayers() const { return mineLayers; }
    // The ship this machine's human pilot flies: its record is neither a bot's nor a remote pilot's.
    bool IsOwnShip() const;

private:
    void BuildFrom(const GlobalGameData::ShipChassisInfo& row);
    void BuildFromMounts(GlobalGameData::ShipChassisInfo& row);
    void BounceOffWall(float x, float y, float& vx, float& vy);
    float StoreCapacity() const;
    float PlantGeneration() const;
    void TakeDamage(int index);
    void CountDownConnection(int index);
    void DieIfBroken(int index);
    void UpdateLaunchers(int index);
    const PlayerPool::PlayerData* Record(int index) const;

    int chassisType = -1;
    float width = 0.0f;
    float height = 0.0f;
    int texture = 0;
    Engine engine;
    float energy = 0.0f;
    int hitPoints = 0;
    int maxHitPoints = 0;
    bool alive = false;
    int lastKilledBy = -1;
    // -1 until the first update names the owner's record.
    int playerIndex = -1;
    std::vector<EnergyStore> energyStores;
    std::vector<PowerPlant> powerPlants;
    std::vector<Weapon> forwardGuns;
    std::vector<EnergyBomb> energyBombs;
    std::vector<MissleLauncher> missleLaunchers;
    std::vector<MineLayer> mineLayers;
    std::vector<PlayerPool::PlayerData>* players = nullptr;
    CommonMath math;
};
