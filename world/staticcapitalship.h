#pragma once

#include "engine/commonmath.h"
#include "ships/energybomb.h"
#include "ships/energystore.h"
#include "ships/misslelauncher.h"
#include "ships/powerplant.h"
#include "ships/weapon.h"
#include "world/playerpool.h"

#include <string>
#include <vector>

// A large warship that does not move: a hull of image tiles with turrets on
// fixed mounts. Every turret turns toward one shared aim point and fires
// whenever its launcher allows, paid from an energy pool that also softens
// the hits on the hull.
class StaticCapitalShip {
public:
    // Control schemes: the aim point follows the mouse, or the ship picks a target.
    static constexpr int AIM_BY_MOUSE = 0;
    static constexpr int AIM_BY_AI = 1;
    static constexpr float STARTING_ENERGY = 100000.0f;
    static constexpr float TURRET_TURN = 3.5f;
    // A turret this close to its wanted angle holds still.
    static constexpr float TURRET_DEAD_ZONE = 4.0f;
    static constexpr float TURRET_SIZE = 384.0f;
    // The AI aims this far short of its target.
    static constexpr float AIM_SHORT_OF_TARGET = 650.0f;

    void InitMe(int type, float heading, int team, float x, float y, std::string name);
    void DebugInit();
    void UpdateMe();
    void AIUpdate();
    void RenderMe();
    void SetCameraToMe();
    void SetControlScheme(int scheme);

    // One frame of a turret at `angle` turning toward `wanted`, both in 0 to 360.
    static float TrackTurret(float angle, float wanted);
    // The hit points a hull damage costs with `energy` left in the pool.
    static int HullLoss(float energy, float hullDamage);

    bool IsAlive() const { return alive; }
    float GetEnergy() const { return energy; }
    int GetHitPoints() const { return hitPoints; }
    int GetPoolIndex() const { return poolIndex; }
    float GetAimX() const { return aimX; }
    float GetAimY() const { return aimY; }
    const std::vector<float>& GunAngles() const { return gunAngles; }
    const std::vector<float>& BombAngles() const { return bombAngles; }
    const std::vector<float>& LauncherAngles() const { return launcherAngles; }
    const std::vector<Weapon>& ForwardGuns() const { return forwardGuns; }
    const std::vector<EnergyBomb>& EnergyBombs() const { return energyBombs; }
    const std::vector<MissleLauncher>& MissleLaunchers() const { return missleLaunchers; }

private:
    void TakeEnergyAndDamage();
    void AimByMouse();
    template <typename Launcher> void TurnTurrets(const std::vector<Launcher>& launchers, std::vector<float>& angles);
    template <typename Launcher>
    void DrawTurrets(const std::vector<Launcher>& launchers, const std::vector<float>& angles, int texture);

    int controlScheme = 0;
    int team = 0;
    float width = 0.0f;
    float height = 0.0f;
    float energy = 0.0f;
    int hitPoints = 0;
    int maxHitPoints = 0;
    bool alive = false;
    std::vector<EnergyStore> energyStores;
    std::vector<PowerPlant> powerPlants;
    std::vector<Weapon> forwardGuns;
    std::vector<float> gunAngles;
    std::vector<EnergyBomb> energyBombs;
    std::vector<float> bombAngles;
    std::vector<MissleLauncher> missleLaunchers;
    std::vector<float> launcherAngles;
    std::string name;
    float aimX = 0.0f;
    float aimY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    std::vector<std::vector<int>> hullTiles;
    CommonMath math;
    // Null until InitMe has registered the ship.
    std::vector<PlayerPool::PlayerData>* players = nullptr;
    int poolIndex = 0;
};
