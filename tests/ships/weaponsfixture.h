#pragma once

// A one-wall arena with two registered ships, the test rows of the four
// weapon catalogues, a camera over the whole arena and scriptable randoms.
// The wall is a vertical strip left of the ships; a beacon in the far
// corner widens the map's grid over the ships.

#include "net/networkinginterfacelayer.h"
#include "ships/additionalshellpool.h"
#include "ships/bomb.h"
#include "ships/bullet.h"
#include "ships/mine.h"
#include "ships/missle.h"
#include "support/shiparena.h"
#include "world/capitalshippool.h"
#include "world/glowfx.h"

#include <gtest/gtest.h>

#include <vector>

namespace weaponstest {

constexpr float SHIP_SIZE = 128.0f;
constexpr float SHOOTER_X = 3000.0f;
constexpr float SHOOTER_Y = 5000.0f;
constexpr float TARGET_X = 5000.0f;
constexpr float TARGET_Y = 5000.0f;
constexpr int SHOOTER = 0;
constexpr int TARGET = 1;
constexpr double SHOOTER_GUID = 11.0;
constexpr double TARGET_GUID = 22.0;

constexpr float HULL_MIN = 10.0f;
constexpr float HULL_MAX = 20.0f;
constexpr float ENERGY_MIN = 30.0f;
constexpr float ENERGY_MAX = 40.0f;
constexpr float GLOW_RED = 0.125f;
constexpr float EXPLOSION_SIZE = 64.0f;

// One flight of a test projectile; the launchers' rows use the same values.
struct Flight {
    int lifetime = 50;
    float size = 8.0f;
    float speed = 100.0f;
    int bounces = 0;
    float angle = 0.0f;
    float x = SHOOTER_X;
    float y = SHOOTER_Y;
    bool glow = false;
    int team = 0;
    int shooter = SHOOTER;
    float inheritedVx = 0.0f;
    float inheritedVy = 0.0f;
    float turnRate = 0.0f;
    float acceleration = 0.0f;
    int accelerationFrames = 0;
    int explosionAnimation = 0;
    int explosionFrames = 12;
    std::vector<GlobalGameData::PostDeathShell> shells;
};

using namespace shiparena::strip;

// A flight heading left at the right-hand wall from `distance` beyond it.
inline Flight TowardsWall(float distance, int bounces)
{
    Flight f;
    f.angle = 180.0f;
    f.x = WALL_RIGHT + distance;
    f.bounces = bounces;
    return f;
}

inline void Launch(Bullet& bullet, const Flight& f)
{
    bullet.InitMe(f.lifetime, f.size, HULL_MIN, HULL_MAX, ENERGY_MIN, ENERGY_MAX, f.speed, TEX_SHELL, f.bounces,
                  f.angle, f.x, f.y, f.glow, GLOW_RED, 0.5f, 0.25f, 1.0f, 16.0f, f.team, f.shooter, 1.0f, f.inheritedVx,
                  f.inheritedVy, false);
}

inline void Launch(Bomb& bomb, const Flight& f)
{
    bomb.InitMe(f.lifetime, f.size, HULL_MIN, HULL_MAX, ENERGY_MIN, ENERGY_MAX, f.speed, TEX_RED_BOMB, f.bounces,
                f.angle, f.x, f.y, f.inheritedVx, f.inheritedVy, f.explosionAnimation, f.explosionFrames,
                EXPLOSION_SIZE, f.glow, GLOW_RED, 0.5f, 0.25f, 1.0f, 16.0f, f.team, f.shooter, false);
}

inline void Launch(Missle& missle, const Flight& f)
{
    missle.InitMe(f.lifetime, f.size, HULL_MIN, HULL_MAX, ENERGY_MIN, ENERGY_MAX, f.speed, TEX_ROCKET, f.bounces,
                  f.angle, f.x, f.y, f.inheritedVx, f.inheritedVy, f.acceleration, f.accelerationFrames,
                  f.explosionAnimation, f.explosionFrames, EXPLOSION_SIZE, f.glow, GLOW_RED, 0.5f, 0.25f, 1.0f, 16.0f,
                  f.team, f.shooter, f.turnRate, f.shells, false);
}

inline void Launch(Mine& mine, const Flight& f)
{
    mine.InitMe(f.lifetime, f.size, HULL_MIN, HULL_MAX, ENERGY_MIN, ENERGY_MAX, f.speed, TEX_MINE, f.bounces, f.angle,
                f.x, f.y, f.inheritedVx, f.inheritedVy, f.acceleration, f.accelerationFrames, f.turnRate,
                f.explosionAnimation, f.explosionFrames, EXPLOSION_SIZE, f.glow, GLOW_RED, 0.5f, 0.25f, 1.0f, 16.0f,
                f.team, f.shooter, false);
}

// The value RangedRandom(a, b) gives for a scripted draw.
inline float Ranged(float a, float b, int draw)
{
    return a + static_cast<float>(draw) * (b - a) / static_cast<float>(RANDOM_MAX);
}

// A glow's way from where it starts to where it ends, both taken from (x, y),
// with its size and opacity at each end and its length in frames.
struct GlowPath {
    float startDx;
    float startDy;
    float startSize;
    float startAlpha;
    float endDx;
    float endDy;
    float endSize;
    float endAlpha;
    float frames;
};

inline void ExpectGlowPath(const GlowFX::Glow& glow, float x, float y, const GlowPath& path, float angle)
{
    EXPECT_NEAR(glow.startX - x, path.startDx, 1e-3) << angle;
    EXPECT_NEAR(glow.startY - y, path.startDy, 1e-3) << angle;
    EXPECT_FLOAT_EQ(glow.startSize, path.startSize) << angle;
    EXPECT_FLOAT_EQ(glow.startAlpha, path.startAlpha) << angle;
    EXPECT_NEAR(glow.endX - x, path.endDx, 1e-3) << angle;
    EXPECT_NEAR(glow.endY - y, path.endDy, 1e-3) << angle;
    EXPECT_FLOAT_EQ(glow.endSize, path.endSize) << angle;
    EXPECT_FLOAT_EQ(glow.endAlpha, path.endAlpha) << angle;
    EXPECT_FLOAT_EQ(glow.frames, path.frames) << angle;
}

class WeaponsTest : public ::testing::Test, public shiparena::Singletons {
protected:
    void SetUp() override
    {
        GlobalGameData& data = shiparena::PlayAlone();
        data.glowsEnabled = false;
        data.localGuid = SHOOTER_GUID;
        FillCatalogue(data);
        shiparena::strip::Load(folder);

        Pool().ResetPool();
        ships = {{SHOOTER_X, SHOOTER_Y, 0, false}, {TARGET_X, TARGET_Y, 1, true}};
        for (int i = 0; i < static_cast<int>(ships.size()); ++i) {
            const int index = Pool().AddPlayer(SHIP_SIZE, SHIP_SIZE, ships[i].team, "ship", ships[i].isBot, false, 0);
            Pool().AddGUID(index, i == SHOOTER ? SHOOTER_GUID : TARGET_GUID);
        }
        Publish();

        // The camera's shake draws randoms: it is set before any script.
        shiparena::strip::CameraOver(6000.0f, 5000.0f);
        shiparena::RunOutExplosions();
        Singleton<AdditionalShellPool>::Instance().GetShells(-1, -1);
        // The list only grows up to its cap; each test starts with room to spare.
        Singleton<GlowFX>::Instance() = GlowFX();
        Singleton<NetworkingInterfaceLayer>::Instance().InitMe(2, 2, 2, 2);
    }

    void TearDown() override { shiparena::PlayAlone().glowsEnabled = false; }

    // Publishes every ship as the end of a frame does and makes that grid current.
    void Publish()
    {
        for (int i = 0; i < static_cast<int>(ships.size()); ++i) {
            Pool().UpdatePlayer(i, ships[i].x, ships[i].y, ships[i].alive, 0, ships[i].heading, 0.0f, 0.0f);
        }
        Pool().ScrollBuckets();
    }

    // The damage queued on a ship since the last look.
    std::pair<float, float> TakeDamage(int index)
    {
        float energy = 0.0f;
        float hull = 0.0f;
        Pool().GetDamage(index, energy, hull);
        return {energy, hull};
    }

    // Sparks and puffs in the test glow colour.
    static int TestGlows()
    {
        int count = 0;
        for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
            count += glow.startRed == GLOW_RED && glow.frame < glow.frames ? 1 : 0;
        }
        return count;
    }

    struct Ship {
        float x;
        float y;
        int team;
        bool isBot;
        bool alive = true;
        float heading = 90.0f;
    };
    std::vector<Ship> ships;
    TempFolder folder;

private:
    static void FillCatalogue(GlobalGameData& data)
    {
        const Flight f;
        GlobalGameData::ForwardWeaponInfo gun;
        gun.cooldown = 3.0f;
        gun.lifetime = f.lifetime;
        gun.size = f.size;
        gun.hullDamageMin = HULL_MIN;
        gun.hullDamageMax = HULL_MAX;
        gun.energyDamageMin = ENERGY_MIN;
        gun.energyDamageMax = ENERGY_MAX;
        gun.texture = TEX_SHELL;
        gun.energyCost = 5.0f;
        gun.speed = f.speed;
        gun.lengthScale = 2.0f;
        gun.velocityInheritance = 0.5f;
        data.forwardWeaponsInfo = {gun, gun};
        data.forwardWeaponsInfo[1].speed = 2 * f.speed;

        GlobalGameData::EnergyBombInfo bomb;
        CopyShared(bomb, gun, ANIM_SPACE_EXPLOSION, EXPLOSION_FRAMES);
        data.energyBombsInfo = {bomb};

        GlobalGameData::MissleLauncherInfo missle;
        CopyShared(missle, gun, ANIM_SPACE_EXPLOSION, EXPLOSION_FRAMES);
        data.missleLaunchersInfo = {missle};

        GlobalGameData::MineLayerInfo mine;
        CopyShared(mine, gun, 5, 3);
        data.mineLayersInfo = {mine};
    }

    // The gun's values and an explosion of the given animation and frames.
    template <typename Row>
    static void CopyShared(Row& row, const GlobalGameData::ForwardWeaponInfo& gun, int animation, int frames)
    {
        row.explosionAnimation = animation;
        row.explosionFrames = frames;
        row.explosionSize = EXPLOSION_SIZE;
        row.cooldown = gun.cooldown;
        row.lifetime = gun.lifetime;
        row.size = gun.size;
        row.hullDamageMin = gun.hullDamageMin;
        row.hullDamageMax = gun.hullDamageMax;
        row.energyDamageMin = gun.energyDamageMin;
        row.energyDamageMax = gun.energyDamageMax;
        row.texture = gun.texture;
        row.energyCost = gun.energyCost;
        row.speed = gun.speed;
        row.velocityInheritance = gun.velocityInheritance;
    }
};

}  // namespace weaponstest
