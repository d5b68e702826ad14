#include "chassis_fixture.h"

namespace hulltest {
namespace {

constexpr int GUN_ROW = 9;

class FiringTest : public HullTest {
protected:
    Chassis ArmedFighter()
    {
        Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
        for (int slot = 0; slot < 4; ++slot) {
            hull.SetWeapon(WEAPON_FORWARD_GUN, GUN_ROW, slot);
        }
        return hull;
    }
};

TEST_F(FiringTest, EnergyForSomeShotsFiresTheFirstSlots)
{
    Chassis hull = ArmedFighter();
    const float cost = Data().forwardWeaponsInfo[GUN_ROW].energyCost;
    ASSERT_GT(cost, 0.0f);
    hull.SetEnergy(2.5f * cost);
    hull.FireForwardGuns(OPEN_X, OPEN_Y, 0.0f, 1, BOT, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 0.5f * cost);

    hull.UpdateMe(false, BOT);
    hull.SetEnergy(0.5f * cost);
    hull.FireForwardGuns(OPEN_X, OPEN_Y, 0.0f, 1, BOT, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 0.5f * cost);
}

TEST_F(FiringTest, ReplayRefitsTheSlotAndCostsTheHullNothing)
{
    Chassis hull = ArmedFighter();
    hull.SetEnergy(0.0f);
    hull.FireGunFree(2, WEAPON_FORWARD_GUN, GUN_ROW + 1, 45.0f, OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT, 0);
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 0.0f);
    EXPECT_EQ(hull.GetWeapons(WEAPON_FORWARD_GUN), (std::vector<int>{GUN_ROW, GUN_ROW, GUN_ROW + 1, GUN_ROW}));

    hull.FireGunFree(0, WEAPON_MINE_LAYER, 3, 0.0f, OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT, 0);
    EXPECT_EQ(hull.GetWeapons(WEAPON_MINE_LAYER), std::vector<int>{3});
}

// Shots arrive from other machines: a slot the hull lacks, an unknown kind
// or a row outside the catalogue drops the shot and changes nothing.
TEST_F(FiringTest, MalformedReplayIsDroppedWhole)
{
    struct Case {
        int slot;
        int kind;
        int row;
    };
    const Case cases[] = {{4, WEAPON_FORWARD_GUN, GUN_ROW},
                          {-1, WEAPON_FORWARD_GUN, GUN_ROW},
                          {0, 4, GUN_ROW},
                          {0, -1, GUN_ROW},
                          {1, WEAPON_FORWARD_GUN, -1},
                          {1, WEAPON_FORWARD_GUN, 1 << 20},
                          {1, WEAPON_ENERGY_BOMB, 0},
                          {3, WEAPON_MISSLE_LAUNCHER, 0}};
    for (const Case& c : cases) {
        Chassis hull = ArmedFighter();
        const float energy = hull.GetEnergy();
        hull.FireGunFree(c.slot, c.kind, c.row, 0.0f, OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT, 0);
        EXPECT_EQ(hull.GetWeapons(WEAPON_FORWARD_GUN), std::vector<int>(4, GUN_ROW)) << c.slot << " " << c.kind;
        EXPECT_EQ(hull.GetWeapons(WEAPON_ENERGY_BOMB), std::vector<int>{-1});
        EXPECT_FLOAT_EQ(hull.GetEnergy(), energy);
    }
}

}  // namespace
}  // namespace hulltest
