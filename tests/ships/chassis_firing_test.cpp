#include "chassis_fixture.h"

#include "soundboard.h"

#include <string>
#include <utility>
#include <vector>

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

// Rows fitted in the tests below, by kind: the first entries of the
// purchase lists.
const int ROWS[] = {GUN_ROW, 3, 9, 3};

void FirePass(Chassis& hull, int kind)
{
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        hull.FireForwardGuns(OPEN_X, OPEN_Y, 0.0f, 1, BOT, 0.0f, 0.0f);
        break;
    case WEAPON_ENERGY_BOMB:
        hull.FireEnergyBombs(OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT);
        break;
    case WEAPON_MISSLE_LAUNCHER:
        hull.FireMissleLaunchers(OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT);
        break;
    default:
        hull.FireMineLayers(OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT);
        break;
    }
}

template <typename Projectile> int Flying(const std::vector<Projectile>& pool)
{
    int flying = 0;
    for (const Projectile& projectile : pool) {
        flying += projectile.GetAlive() ? 1 : 0;
    }
    return flying;
}

// The projectiles in flight in every slot of the kind.
std::vector<int> FlyingPerSlot(const Chassis& hull, int kind)
{
    std::vector<int> counts;
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        for (const Weapon& gun : hull.ForwardGuns()) {
            counts.push_back(Flying(gun.Bullets()));
        }
        break;
    case WEAPON_ENERGY_BOMB:
        for (const EnergyBomb& launcher : hull.EnergyBombs()) {
            counts.push_back(Flying(launcher.Bombs()));
        }
        break;
    case WEAPON_MISSLE_LAUNCHER:
        for (const MissleLauncher& launcher : hull.MissleLaunchers()) {
            counts.push_back(Flying(launcher.Missles()));
        }
        break;
    default:
        for (const MineLayer& layer : hull.MineLayers()) {
            counts.push_back(Flying(layer.Mines()));
        }
        break;
    }
    return counts;
}

// The angle of the last projectile of the slot's pool.
float LastAngle(const Chassis& hull, int kind, int slot)
{
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        return hull.ForwardGuns()[slot].Bullets().back().GetAngle();
    case WEAPON_ENERGY_BOMB:
        return hull.EnergyBombs()[slot].Bombs().back().GetAngle();
    case WEAPON_MISSLE_LAUNCHER:
        return hull.MissleLaunchers()[slot].Missles().back().GetAngle();
    default:
        return hull.MineLayers()[slot].Mines().back().GetAngle();
    }
}

// Where the last projectile of the slot's pool is.
std::pair<float, float> LastPosition(const Chassis& hull, int kind, int slot)
{
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        return {hull.ForwardGuns()[slot].Bullets().back().GetX(), hull.ForwardGuns()[slot].Bullets().back().GetY()};
    case WEAPON_ENERGY_BOMB:
        return {hull.EnergyBombs()[slot].Bombs().back().GetX(), hull.EnergyBombs()[slot].Bombs().back().GetY()};
    case WEAPON_MISSLE_LAUNCHER:
        return {hull.MissleLaunchers()[slot].Missles().back().GetX(),
                hull.MissleLaunchers()[slot].Missles().back().GetY()};
    default:
        return {hull.MineLayers()[slot].Mines().back().GetX(), hull.MineLayers()[slot].Mines().back().GetY()};
    }
}

// A hull of the chassis row with every slot of every kind fitted and plenty of energy.
Chassis ArmedHull(int chassisRow)
{
    Chassis hull;
    hull.InitMe(chassisRow, false);
    hull.MakeFlyable();
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        for (int slot = 0; slot < static_cast<int>(hull.GetWeapons(kind).size()); ++slot) {
            hull.SetWeapon(kind, ROWS[kind], slot);
        }
    }
    hull.SetToRespawnValues();
    hull.SetEnergy(1000000.0f);
    return hull;
}

// A bomber: two slots of every kind, all fitted, with plenty of energy.
Chassis ArmedBomber()
{
    Chassis hull;
    hull.InitMe(SHIP_BOMBER, false);
    hull.MakeFlyable();
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        for (int slot = 0; slot < 2; ++slot) {
            hull.SetWeapon(kind, ROWS[kind], slot);
        }
    }
    hull.SetToRespawnValues();
    hull.SetEnergy(1000000.0f);
    return hull;
}

TEST_F(FiringTest, EverySlotOfEveryKindFiresInOnePass)
{
    Chassis hull = ArmedBomber();
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        FirePass(hull, kind);
        EXPECT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 1})) << "kind " << kind;
    }
    // Every launcher is cooling down now: the next pass in the frame fires nothing.
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        FirePass(hull, kind);
        EXPECT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 1})) << "kind " << kind;
    }
}

// The replay restarts the slot's cooldown, so a shot received in the frame

// Live fire leaves from each slot's mount point of its own hull, turned by
// the heading, and is not stepped on: at heading 90 a mount at hull-local
// (dx, dy) puts the shot at (x - dx, y + dy), however fast the ship flies.
TEST_F(FiringTest, LiveFireLeavesEveryMountOfEveryHull)
{
    using Mounts = std::vector<std::pair<float, float>>;
    const struct {
        int chassis;
        Mounts mounts[4];
    } hulls[] = {
        {SHIP_FIGHTER, {{{-48, 0}, {-36, 0}, {36, 0}, {48, 0}}, {{0, 0}}, {{0, 8}}, {{0, -24}}}},
        {SHIP_BOMBER, {{{-40, 0}, {40, 0}}, {{-23, 46}, {23, 46}}, {{-48, 46}, {48, 46}}, {{-23, 56}, {23, 56}}}},
        {SHIP_SCOUT,
         {{{-10.5f, -29}, {10.5f, -29}}, {}, {{0, 0}}, {{-10, 26.5f}, {-5, 26.5f}, {5, 26.5f}, {10, 26.5f}}}},
    };
    for (const auto& h : hulls) {
        Chassis hull = ArmedHull(h.chassis);
        for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
            const Mounts& mounts = h.mounts[kind];
            ASSERT_EQ(hull.GetWeapons(kind).size(), mounts.size()) << "hull " << h.chassis << " kind " << kind;
            switch (kind) {
            case WEAPON_FORWARD_GUN:
                hull.FireForwardGuns(OPEN_X, OPEN_Y, 90.0f, 1, BOT, 20.0f, -10.0f);
                break;
            case WEAPON_ENERGY_BOMB:
                hull.FireEnergyBombs(OPEN_X, OPEN_Y, 90.0f, 20.0f, -10.0f, 1, BOT);
                break;
            case WEAPON_MISSLE_LAUNCHER:
                hull.FireMissleLaunchers(OPEN_X, OPEN_Y, 90.0f, 20.0f, -10.0f, 1, BOT);
                break;
            default:
                hull.FireMineLayers(OPEN_X, OPEN_Y, 90.0f, 20.0f, -10.0f, 1, BOT);
                break;
            }
            for (int slot = 0; slot < static_cast<int>(mounts.size()); ++slot) {
                const auto [x, y] = LastPosition(hull, kind, slot);
                EXPECT_NEAR(x, OPEN_X - mounts[slot].first, 0.01f)
                    << "hull " << h.chassis << " kind " << kind << " slot " << slot;
                EXPECT_NEAR(y, OPEN_Y + mounts[slot].second, 0.01f)
                    << "hull " << h.chassis << " kind " << kind << " slot " << slot;
            }
        }
    }
}

// Every hull update, alive or dead, runs every launcher of every kind: what
// is in flight flies on (the mines of the first layer row stand still), and
// each slot fires again once its cooldown has run down.
TEST_F(FiringTest, HullUpdateRunsEveryLauncherAliveOrDead)
{
    for (const bool alive : {true, false}) {
        for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
            const std::string what = "kind " + std::to_string(kind) + (alive ? " alive" : " dead");
            Chassis hull = ArmedBomber();
            FirePass(hull, kind);
            ASSERT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 1})) << what;
            const std::pair<float, float> muzzles[] = {LastPosition(hull, kind, 0), LastPosition(hull, kind, 1)};
            if (!alive) {
                hull.SetToDead();
            }
            hull.UpdateMe(false, BOT);
            for (int slot = 0; slot < 2 && kind != WEAPON_MINE_LAYER; ++slot) {
                EXPECT_NE(LastPosition(hull, kind, slot), muzzles[slot]) << what << " slot " << slot;
            }

            bool firedAgain = false;
            for (int frame = 0; frame < 300 && !firedAgain; ++frame) {
                const std::vector<int> before = FlyingPerSlot(hull, kind);
                FirePass(hull, kind);
                const std::vector<int> after = FlyingPerSlot(hull, kind);
                firedAgain = after[0] > before[0] && after[1] > before[1];
                hull.UpdateMe(false, BOT);
            }
            EXPECT_TRUE(firedAgain) << what;
        }
    }
}

// after the copy's own shot still leaves, at exactly the sender's angle.
TEST_F(FiringTest, ReplayedShotResetsItsLaunchersCooldown)
{
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        Chassis hull = ArmedBomber();
        FirePass(hull, kind);
        ASSERT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 1})) << "kind " << kind;
        const float energy = hull.GetEnergy();

        hull.FireGunFree(1, kind, ROWS[kind], 77.0f, OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT, 0);

        EXPECT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 2})) << "kind " << kind;
        EXPECT_EQ(LastAngle(hull, kind, 1), 77.0f) << "kind " << kind;
        EXPECT_EQ(hull.GetEnergy(), energy) << "kind " << kind;
    }
}

// Each kind plays its own sound once per pass however many slots fired; a
// gun plays the plain or the other gun sound as its row says, and a pass
// with both kinds of gun plays both. A replay plays its slot's sound.
TEST_F(FiringTest, EachKindPlaysItsOwnSound)
{
    shipsound::Listening listening(folder);
    if (!listening.Heard()) {
        GTEST_SKIP() << "no sound device";
    }
    // The listener: shots at the camera centre are heard at their full volume.
    Singleton<OrvaneGraphics>::Instance().SetCamera(OPEN_X, OPEN_Y, 20000.0f, 20000.0f);
    constexpr int PLAIN = GUN_ROW;
    constexpr int ALT = GUN_ROW + 1;
    Data().forwardWeaponsInfo[PLAIN].altSound = false;
    Data().forwardWeaponsInfo[ALT].altSound = true;
    struct Case {
        const char* what;
        int kind;
        int gunRows[2];
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"plain guns", WEAPON_FORWARD_GUN, {PLAIN, PLAIN}, {0}},   {"other guns", WEAPON_FORWARD_GUN, {ALT, ALT}, {4}},
        {"both guns", WEAPON_FORWARD_GUN, {PLAIN, ALT}, {0, 4}},   {"bombs", WEAPON_ENERGY_BOMB, {PLAIN, PLAIN}, {1}},
        {"missiles", WEAPON_MISSLE_LAUNCHER, {PLAIN, PLAIN}, {2}}, {"mines", WEAPON_MINE_LAYER, {PLAIN, PLAIN}, {3}},
    };
    for (const Case& c : cases) {
        Chassis hull = ArmedBomber();
        hull.SetWeapon(WEAPON_FORWARD_GUN, c.gunRows[0], 0);
        hull.SetWeapon(WEAPON_FORWARD_GUN, c.gunRows[1], 1);
        listening.Mark();
        FirePass(hull, c.kind);
        EXPECT_EQ(listening.Started(), c.sounds) << c.what;

        // Replayed into the last slot, named by the row it holds.
        const int row = c.kind == WEAPON_FORWARD_GUN ? c.gunRows[1] : ROWS[c.kind];
        listening.Mark();
        hull.FireGunFree(1, c.kind, row, 0.0f, OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f, 1, BOT, 0);
        EXPECT_EQ(listening.Started(), std::vector<int>{c.sounds.back()}) << c.what << " replayed";
    }

    listening.Mark();
    Chassis empty = ArmedBomber();
    empty.SetEnergy(0.0f);
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        FirePass(empty, kind);
    }
    EXPECT_TRUE(listening.Started().empty());
}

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

// A new life starts with every launcher ready: a shot fired just before the
// respawn does not hold back the first shot after it.
TEST_F(FiringTest, RespawnLeavesEveryLauncherReady)
{
    for (int kind = WEAPON_FORWARD_GUN; kind <= WEAPON_MINE_LAYER; ++kind) {
        Chassis hull = ArmedBomber();
        FirePass(hull, kind);
        ASSERT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{1, 1})) << "kind " << kind;
        hull.SetToRespawnValues();
        hull.SetEnergy(1000000.0f);
        FirePass(hull, kind);
        EXPECT_EQ(FlyingPerSlot(hull, kind), (std::vector<int>{2, 2})) << "kind " << kind;
    }
}

// A replayed bomb of row 3 (speed 50, inheriting the whole of the sender's
// velocity) from a ship sliding 40 down the screen: one step of catch-up puts
// it 40 lower than the same bomb from a ship at rest, and no further sideways.
TEST_F(FiringTest, ReplayedBombTakesTheSendersVelocity)
{
    const auto replayed = [](float vx, float vy) {
        Chassis hull = ArmedBomber();
        hull.FireGunFree(1, WEAPON_ENERGY_BOMB, 3, 0.0f, OPEN_X, OPEN_Y, 0.0f, vx, vy, 1, BOT, 1);
        return LastPosition(hull, WEAPON_ENERGY_BOMB, 1);
    };
    const std::pair<float, float> still = replayed(0.0f, 0.0f);
    const std::pair<float, float> sliding = replayed(0.0f, 40.0f);
    EXPECT_NEAR(sliding.first - still.first, 0.0f, 1e-3);
    EXPECT_NEAR(sliding.second - still.second, 40.0f, 1e-3);
}

}  // namespace
}  // namespace hulltest
