// The pilot's four fire keys, each held alone for one frame of a living ship.
#include "spaceship_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using shiptest::ShipTest;

struct FireKey {
    int action;
    int key;
};

constexpr FireKey FIRE_KEYS[] = {
    {KEY_FORWARD_GUNS, 'G'},
    {KEY_ENERGY_BOMBS, 'B'},
    {KEY_MISSILES, 'M'},
    {KEY_MINES, 'N'},
};

// A living fighter with one launcher of every kind, after one frame with
// only the given fire key held.
class FireKeyTest : public ShipTest {
protected:
    SpaceShip FireForOneFrame(const FireKey& fire)
    {
        const int rows[] = {9, 3, 9, 3};
        PrepareMatch(folder);
        shiptest::BoundKeys keys;
        keys.Bind(fire.action, fire.key);
        SpaceShip local = Local();
        for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
            local.BuyWeapon(kind, rows[kind], 0, 0);
        }
        local.RespawnMe();
        keys.Hold(fire.key, true);
        local.UpdateMe();
        return local;
    }
};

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
TEST_F(FireKeyTest, EachFireKeyFiresItsOwnKindOfLauncher)
{
    const std::array<bool, 4> flying[] = {
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
        {false, false, false, true},
    };
    for (size_t i = 0; i < std::size(FIRE_KEYS); ++i) {
        const SpaceShip local = FireForOneFrame(FIRE_KEYS[i]);
        EXPECT_EQ(FlyingPerKind(local.GetChassis()), flying[i]) << "action " << FIRE_KEYS[i].action;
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
TEST_F(FireKeyTest, EachKindOfShotLeavesFromTheShip)
{
    for (const FireKey& fire : FIRE_KEYS) {
        SpaceShip local = FireForOneFrame(fire);
        const float x = X(local);
        const float y = Y(local);
        float farthest = 0.0f;
        int flying = 0;
        const Chassis& hull = local.GetChassis();
        Reach(hull.ForwardGuns(), &Weapon::Bullets, x, y, farthest, flying);
        Reach(hull.EnergyBombs(), &EnergyBomb::Bombs, x, y, farthest, flying);
        Reach(hull.MissleLaunchers(), &MissleLauncher::Missles, x, y, farthest, flying);
        Reach(hull.MineLayers(), &MineLayer::Mines, x, y, farthest, flying);
        ASSERT_GT(flying, 0) << "action " << fire.action;
        EXPECT_LT(farthest, 200.0f) << "action " << fire.action << " ship at " << x << ", " << y;
    }
}

// The angles of the missiles in flight from every missile launcher, sorted.
std::vector<float> MissileAngles(const Chassis& hull)
{
    std::vector<float> angles;
    for (const MissleLauncher& launcher : hull.MissleLaunchers()) {
        for (const Missle& missle : launcher.Missles()) {
            if (missle.GetAlive()) {
                angles.push_back(missle.GetAngle());
            }
        }
    }
    std::sort(angles.begin(), angles.end());
    return angles;
}

// A ship killed right after launching a MIRV (missile row 4, 20 frames of
// life) still gets its eight RocketLets (row 3) when the MIRV runs out: the
// hull of a dead ship goes on collecting its missiles' sub-munitions. The
// fan lies 3, 6, 9 and 12 degrees either side of the MIRV's heading.
TEST_F(ShipTest, DeadShipsMissileStillSplitsIntoItsSubMunitions)
{
    constexpr int MISSILE_KEY = 'M';
    shiptest::BoundKeys keys;
    keys.Bind(KEY_MISSILES, MISSILE_KEY);
    SpaceShip local = Local();
    local.BuyWeapon(WEAPON_MISSLE_LAUNCHER, 4, 0, 0);
    local.RespawnMe();
    shippose::LeaveReport(Record(0), {20000.0f, 20000.0f, 0.0f, 0.0f, 0.0f});
    keys.Hold(MISSILE_KEY, true);
    local.UpdateMe();
    keys.Hold(MISSILE_KEY, false);
    ASSERT_EQ(MissileAngles(local.GetChassis()), std::vector<float>{0.0f});

    Destroy(0, 0);
    local.UpdateMe();
    ASSERT_FALSE(local.IsAlive());
    for (int frame = 0; frame < 25; ++frame) {
        local.UpdateMe();
    }
    EXPECT_FALSE(local.IsAlive());
    EXPECT_EQ(MissileAngles(local.GetChassis()),
              (std::vector<float>{-12.0f, -9.0f, -6.0f, -3.0f, 3.0f, 6.0f, 9.0f, 12.0f}));
}

}  // namespace
