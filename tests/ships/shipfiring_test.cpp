// The pilot's four fire keys, each held alone for one frame of a living ship.
#include "spaceship_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using shiptest::ShipTest;

template <typename Launcher, typename Pool> int Flying(const std::vector<Launcher>& launchers, Pool pool)
{
    int flying = 0;
    for (const Launcher& launcher : launchers) {
        for (const auto& projectile : (launcher.*pool)()) {
            flying += projectile.GetAlive() ? 1 : 0;
        }
    }
    return flying;
}

// Whether anything of each kind is in flight, in weapon-kind order.
std::array<bool, 4> FlyingPerKind(const Chassis& hull)
{
    return {Flying(hull.ForwardGuns(), &Weapon::Bullets) > 0, Flying(hull.EnergyBombs(), &EnergyBomb::Bombs) > 0,
            Flying(hull.MissleLaunchers(), &MissleLauncher::Missles) > 0,
            Flying(hull.MineLayers(), &MineLayer::Mines) > 0};
}

// Guns, bombs, missiles and mines each answer their own key and no other:
// a fighter with one launcher of every kind fires exactly that kind.
TEST_F(ShipTest, EachFireKeyFiresItsOwnKindOfLauncher)
{
    const int rows[] = {9, 3, 9, 3};
    const struct {
        int action;
        int key;
        std::array<bool, 4> flying;
    } cases[] = {
        {KEY_FORWARD_GUNS, 'G', {true, false, false, false}},
        {KEY_ENERGY_BOMBS, 'B', {false, true, false, false}},
        {KEY_MISSILES, 'M', {false, false, true, false}},
        {KEY_MINES, 'N', {false, false, false, true}},
    };
    for (const auto& c : cases) {
        PrepareMatch(folder);
        shiptest::BoundKeys keys;
        keys.Bind(c.action, c.key);
        SpaceShip local = Local();
        for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
            local.BuyWeapon(kind, rows[kind], 0, 0);
        }
        local.RespawnMe();
        keys.Hold(c.key, true);
        local.UpdateMe();
        EXPECT_EQ(FlyingPerKind(local.GetChassis()), c.flying) << "action " << c.action;
    }
}

// How far from (x, y) the farthest living projectile of the launchers lies,
// and how many fly.
template <typename Launcher, typename Pool>
void Reach(const std::vector<Launcher>& launchers, Pool pool, float x, float y, float& farthest, int& flying)
{
    for (const Launcher& launcher : launchers) {
        for (const auto& projectile : (launcher.*pool)()) {
            if (projectile.GetAlive()) {
                farthest = std::max(farthest, std::hypot(projectile.GetX() - x, projectile.GetY() - y));
                ++flying;
            }
        }
    }
}

// Every kind leaves from the ship's own mounts: after its first step a shot
// lies within 200 of the fighter's centre, wherever the ship is.
TEST_F(ShipTest, EachKindOfShotLeavesFromTheShip)
{
    const int rows[] = {9, 3, 9, 3};
    const struct {
        int action;
        int key;
    } cases[] = {
        {KEY_FORWARD_GUNS, 'G'},
        {KEY_ENERGY_BOMBS, 'B'},
        {KEY_MISSILES, 'M'},
        {KEY_MINES, 'N'},
    };
    for (const auto& c : cases) {
        PrepareMatch(folder);
        shiptest::BoundKeys keys;
        keys.Bind(c.action, c.key);
        SpaceShip local = Local();
        for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
            local.BuyWeapon(kind, rows[kind], 0, 0);
        }
        local.RespawnMe();
        keys.Hold(c.key, true);
        local.UpdateMe();
        const float x = X(local);
        const float y = Y(local);
        float farthest = 0.0f;
        int flying = 0;
        const Chassis& hull = local.GetChassis();
        Reach(hull.ForwardGuns(), &Weapon::Bullets, x, y, farthest, flying);
        Reach(hull.EnergyBombs(), &EnergyBomb::Bombs, x, y, farthest, flying);
        Reach(hull.MissleLaunchers(), &MissleLauncher::Missles, x, y, farthest, flying);
        Reach(hull.MineLayers(), &MineLayer::Mines, x, y, farthest, flying);
        ASSERT_GT(flying, 0) << "action " << c.action;
        EXPECT_LT(farthest, 200.0f) << "action " << c.action << " ship at " << x << ", " << y;
    }
}

}  // namespace
