// The four launchers' firing rule, pool reuse, mount points, cooldowns,
// catch-up of replayed shots and the network registration of own shots.
#include "weaponsfixture.h"

#include "ships/energybomb.h"
#include "ships/minelayer.h"
#include "ships/misslelauncher.h"
#include "ships/weapon.h"

#include <cmath>

namespace {

using namespace weaponstest;

// Large enough that a test firing several shots from one energy variable at 5 each never runs
// short, so any refusal there has another cause.
constexpr float PLENTY = 1000.0f;
// What one shot takes from the energy in these tests: a launcher given 5.25 is left with 0.25.
// Tests that check the energy rely on row 0 charging this.
constexpr float COST = 5.0f;

// The arguments of one shot, with defaults for a ship at rest at heading 0. A test changes just
// the fields it is about and leaves the rest alone.
struct Shot {
    float x = SHOOTER_X;
    float y = SHOOTER_Y;
    float heading = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float angleOverride = ANGLE_NONE;
    int catchUpFrames = 0;
    int team = 0;
    int shooter = SHOOTER;
};

// The Fire overloads hide the different argument orders: a Weapon takes team and shooter before
// the velocity, the other kinds take them after it. Integers and floats convert silently, so a
// swapped pair would still compile. The energy goes by reference because a successful shot lowers
// it and a refused one leaves it as it was.
bool Fire(Weapon& gun, float& energy, const Shot& s = Shot())
{
    return gun.FireMe(s.x, s.y, s.heading, energy, s.team, s.shooter, s.vx, s.vy, s.angleOverride, s.catchUpFrames);
}

bool Fire(EnergyBomb& launcher, float& energy, const Shot& s = Shot())
{
    return launcher.FireMe(s.x, s.y, s.heading, energy, s.vx, s.vy, s.team, s.shooter, s.angleOverride,
                           s.catchUpFrames);
}

bool Fire(MissleLauncher& launcher, float& energy, const Shot& s = Shot())
{
    return launcher.FireMe(s.x, s.y, s.heading, energy, s.vx, s.vy, s.team, s.shooter, s.angleOverride,
                           s.catchUpFrames);
}

// A mine layer has no override: its mount always turns with the heading.
bool Fire(MineLayer& layer, float& energy, const Shot& s = Shot())
{
    return layer.FireMe(s.x, s.y, s.heading, energy, s.vx, s.vy, s.team, s.shooter, s.catchUpFrames);
}

// Gives the live pool, not a copy, so a reference kept by a test also sees later shots. A
// reference to a single entry is different: it dangles once the vector grows and moves its
// storage.
const std::vector<Bullet>& Projectiles(const Weapon& gun)
{
    return gun.Bullets();
}
const std::vector<Bomb>& Projectiles(const EnergyBomb& launcher)
{
    return launcher.Bombs();
}
const std::vector<Missle>& Projectiles(const MissleLauncher& launcher)
{
    return launcher.Missles();
}
const std::vector<Mine>& Projectiles(const MineLayer& layer)
{
    return layer.Mines();
}

// What sets the kinds apart in these tests.
template <typename Launcher> struct Kind;
template <> struct Kind<Weapon> {
    // Index of this kind in the network layer's gun table, as read by the registration test.
    static constexpr int WEAPON_KIND = WEAPON_FORWARD_GUN;
    // Whether projectiles already in flight stop moving when UpdateMe runs on a launcher that has
    // been removed.
    static constexpr bool FREEZES_UNFITTED = true;
    // The extra delay of a capital-ship turret counts in whole frames.
    static constexpr int CAPITAL_RESTART_FRAMES = 17;
    // Returns the shared table itself, so a test can change a row in place. The tests do this
    // before fitting the launcher that is to use the row.
    static auto& Rows() { return Singleton<GlobalGameData>::Instance().forwardWeaponsInfo; }
};
template <> struct Kind<EnergyBomb> {
    static constexpr int WEAPON_KIND = WEAPON_ENERGY_BOMB;
    static constexpr bool FREEZES_UNFITTED = false;
    // Here the fraction of the extra delay counts: 12 + 5.70006 = 17.70006 frames, so the 18th
    // update is the first that allows a shot. A Weapon drops the fraction and needs 12 + 5 = 17.
    static constexpr int CAPITAL_RESTART_FRAMES = 18;
    static auto& Rows() { return Singleton<GlobalGameData>::Instance().energyBombsInfo; }
};
template <> struct Kind<MissleLauncher> {
    static constexpr int WEAPON_KIND = WEAPON_MISSLE_LAUNCHER;
    static constexpr bool FREEZES_UNFITTED = false;
    static constexpr int CAPITAL_RESTART_FRAMES = 18;
    static auto& Rows() { return Singleton<GlobalGameData>::Instance().missleLaunchersInfo; }
};
template <> struct Kind<MineLayer> {
    static constexpr int WEAPON_KIND = WEAPON_MINE_LAYER;
    static constexpr bool FREEZES_UNFITTED = false;
    // A mine layer has no extra delay.
    static constexpr int CAPITAL_RESTART_FRAMES = 12;
    static auto& Rows() { return Singleton<GlobalGameData>::Instance().mineLayersInfo; }
};

template <typename Launcher> class LauncherTest : public WeaponsTest {
protected:
    // Fits catalogue row 0 in slot 1. The check is an EXPECT because GoogleTest's ASSERT macros
    // can only be used in functions that return void.
    Launcher Fitted(bool fromCapitalShip = false)
    {
        Launcher launcher;
        EXPECT_TRUE(launcher.InitMe(0, 1, fromCapitalShip));
        return launcher;
    }

    // Updates until the launcher fires again; the number of updates that took.
    int FramesUntilItFiresAgain(Launcher& launcher)
    {
        // The update comes before the attempt, so a result of 1 means ready after a single update.
        // The attempt that succeeds is a real shot, which adds a projectile and starts a new
        // cooldown. If 40 updates are not enough the result is -1, which matches no expected
        // count.
        for (int frame = 1; frame <= 40; ++frame) {
            launcher.UpdateMe();
            // Fresh energy for each attempt, so that only the cooldown can refuse the shot.
            float energy = PLENTY;
            if (Fire(launcher, energy)) {
                return frame;
            }
        }
        return -1;
    }
};

using LauncherKinds = ::testing::Types<Weapon, EnergyBomb, MissleLauncher, MineLayer>;
// Each TYPED_TEST below runs once per launcher kind, with TypeParam as the kind. Fixture members
// need this-> there, because the base class depends on the template parameter.
TYPED_TEST_SUITE(LauncherTest, LauncherKinds);

// The energy must exceed the cost: 5.25 fires and leaves 0.25, while exactly 5 is refused and
// stays 5. These values are exact in binary, so plain equality is enough. A refused shot must not
// add a projectile either.
TYPED_TEST(LauncherTest, FiresOnlyFittedReadyAndWithEnergyAboveTheCost)
{
    struct Case {
        const char* what;
        bool fitted;
        float energy;
        bool fires;
        float energyAfter;
    };
    for (const Case& c :
         {Case{"energy above the cost", true, COST + 0.25f, true, 0.25f},
          Case{"energy equal to the cost", true, COST, false, COST}, Case{"unfitted", false, PLENTY, false, PLENTY}}) {
        TypeParam launcher;
        if (c.fitted) {
            launcher.InitMe(0, 0, false);
        }
        float energy = c.energy;
        EXPECT_EQ(Fire(launcher, energy), c.fires) << c.what;
        EXPECT_EQ(energy, c.energyAfter) << c.what;
        EXPECT_EQ(Projectiles(launcher).size(), c.fires ? 1u : 0u) << c.what;
    }
}

TYPED_TEST(LauncherTest, HalfAFrameOfCooldownRefusesUntilTheNextUpdate)
{
    // With a cooldown of 1.5, one update leaves half a frame, which still refuses and costs
    // nothing. The second update uses it up.
    Kind<TypeParam>::Rows()[0].cooldown = 1.5f;
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    ASSERT_TRUE(Fire(launcher, energy));
    launcher.UpdateMe();

    EXPECT_FALSE(Fire(launcher, energy));
    EXPECT_EQ(energy, PLENTY - COST);
    launcher.UpdateMe();
    EXPECT_TRUE(Fire(launcher, energy));
}

TYPED_TEST(LauncherTest, FirstDeadProjectileIsReusedBeforeThePoolGrows)
{
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    // Entries 0 and 2 fly into the wall and die there; entry 1 flies on.
    for (const float angle : {180.0f, 90.0f, 180.0f}) {
        // The angle holds for one shot only, so it is set again each time. Resetting the cooldown
        // lets all three shots leave without an update between them.
        launcher.SetNextAngle(angle);
        launcher.ResetCooldown();
        ASSERT_TRUE(Fire(launcher, energy));
    }
    for (int frame = 0; frame < 15; ++frame) {
        launcher.UpdateMe();
    }
    // A reference to the vector itself, so it stays valid when the last shot below makes the pool
    // grow.
    const auto& pool = Projectiles(launcher);
    ASSERT_FALSE(pool[0].GetAlive());
    ASSERT_TRUE(pool[1].GetAlive());
    ASSERT_FALSE(pool[2].GetAlive());

    // The first shot takes entry 0 and the second entry 2. Entry 1 is still alive, so the third
    // finds nothing free and is appended as the fourth entry.
    const size_t expectedSizes[] = {3, 3, 4};
    for (const size_t expected : expectedSizes) {
        launcher.ResetCooldown();
        ASSERT_TRUE(Fire(launcher, energy));
        EXPECT_EQ(pool.size(), expected);
    }
    EXPECT_TRUE(pool[0].GetAlive());
    EXPECT_TRUE(pool[2].GetAlive());
    // The reused entry starts again at the shooter and not at the wall where its last projectile
    // died.
    EXPECT_EQ(pool[0].GetX(), SHOOTER_X);
}

// Heading 0 points to larger x and heading 90 to smaller y. At heading 0 an offset (dx, dy) lands
// at (-dy, -dx): (0, -40) becomes 40 to larger x, and (40, 0) becomes 40 to smaller y. A zero
// offset stays put at any heading, which the centre mount at 37 shows.
TYPED_TEST(LauncherTest, ProjectileLeavesFromTheMountTurnedByTheHeading)
{
    constexpr float d = 40.0f;
    struct Case {
        const char* what;
        float dx;
        float dy;
        float heading;
        float x;
        float y;
    };
    for (const Case& c : {Case{"centre mount", 0.0f, 0.0f, 37.0f, SHOOTER_X, SHOOTER_Y},
                          Case{"nose mount, heading 0", 0.0f, -d, 0.0f, SHOOTER_X + d, SHOOTER_Y},
                          Case{"right mount, heading 90", d, 0.0f, 90.0f, SHOOTER_X - d, SHOOTER_Y},
                          Case{"right mount, heading 0", d, 0.0f, 0.0f, SHOOTER_X, SHOOTER_Y - d}}) {
        TypeParam launcher = this->Fitted();
        launcher.SetPosition(c.dx, c.dy);
        float energy = PLENTY;
        Shot shot;
        shot.heading = c.heading;
        ASSERT_TRUE(Fire(launcher, energy, shot));
        const auto& projectile = Projectiles(launcher)[0];
        EXPECT_NEAR(projectile.GetX(), c.x, 1e-3) << c.what;
        EXPECT_NEAR(projectile.GetY(), c.y, 1e-3) << c.what;
        EXPECT_EQ(projectile.GetAngle(), c.heading) << c.what;
    }
}

TYPED_TEST(LauncherTest, CapitalShipTurretRestartsWithItsExtraDelay)
{
    Kind<TypeParam>::Rows()[0].cooldown = 12.0f;
    // 31129 of 32767 draws an extra delay of 5.70006.
    RandomSource::Script({31129});
    // The extra delay is drawn while fitting, so the script has to be in place before this call
    // and can be cleared before the shot.
    TypeParam turret = this->Fitted(true);
    RandomSource::ClearScript();
    float energy = PLENTY;
    ASSERT_TRUE(Fire(turret, energy));
    EXPECT_EQ(this->FramesUntilItFiresAgain(turret), Kind<TypeParam>::CAPITAL_RESTART_FRAMES);
}

TYPED_TEST(LauncherTest, ExtraDelayOnlyForTurretsSlowerThanTenFrames)
{
    struct Case {
        const char* what;
        float cooldown;
        bool fromCapitalShip;
        int frames;
    };
    // The extra delay needs both a capital ship and a cooldown above 10, so a turret of exactly 10
    // gets none. The highest possible draw is scripted so that a delay added by mistake would
    // lengthen the count.
    for (const Case& c : {Case{"ship gun", 12.0f, false, 12}, Case{"turret of exactly 10", 10.0f, true, 10}}) {
        Kind<TypeParam>::Rows()[0].cooldown = c.cooldown;
        RandomSource::Script({RANDOM_MAX});
        TypeParam launcher = this->Fitted(c.fromCapitalShip);
        RandomSource::ClearScript();
        float energy = PLENTY;
        ASSERT_TRUE(Fire(launcher, energy));
        EXPECT_EQ(this->FramesUntilItFiresAgain(launcher), c.frames) << c.what;
    }
}

TYPED_TEST(LauncherTest, ReplayedShotCatchesUpByItsAgeAtMostThreeSeconds)
{
    // The lifetime must outlast the longest catch-up, or the projectile would die on the way. At
    // speed 10 and heading 90 each step takes 10 off y, so 3 frames give 30.
    Kind<TypeParam>::Rows()[0].lifetime = 1000;
    Kind<TypeParam>::Rows()[0].speed = 10.0f;
    struct Case {
        int catchUpFrames;
        int steps;
    };
    // A negative age counts as none, and a huge one is cut to MAX_CATCH_UP_FRAMES.
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{3, 3}, Case{1000000, MAX_CATCH_UP_FRAMES}}) {
        TypeParam launcher = this->Fitted();
        float energy = PLENTY;
        Shot shot;
        shot.heading = 90.0f;
        shot.catchUpFrames = c.catchUpFrames;
        ASSERT_TRUE(Fire(launcher, energy, shot));
        EXPECT_NEAR(Projectiles(launcher)[0].GetY(), SHOOTER_Y - 10.0f * c.steps, 1e-2) << c.catchUpFrames;
    }
}

TYPED_TEST(LauncherTest, ProjectileDeadAfterItsCatchUpLeavesItsEntryFree)
{
    // Three catch-up frames outlast a lifetime of 2, so the projectile is dead by the time FireMe
    // returns. The call still reports success, and the next shot takes the same entry, keeping the
    // pool at 1.
    Kind<TypeParam>::Rows()[0].lifetime = 2;
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    Shot late;
    late.heading = 90.0f;
    late.catchUpFrames = 3;
    ASSERT_TRUE(Fire(launcher, energy, late));
    EXPECT_FALSE(Projectiles(launcher)[0].GetAlive());
    launcher.ResetCooldown();
    ASSERT_TRUE(Fire(launcher, energy));
    EXPECT_EQ(Projectiles(launcher).size(), 1u);
}

// A received shot names its row in 16 bits from the wire.
// The equipment-damage roll with forward-gun row 2's values: damage 10,
// chance 0.1, range 10; r is drawn from 0 to (1 - factor) x range.
TYPED_TEST(LauncherTest, ShipHitKnocksOutAFittedLauncherBelowItsChance)
{
    for (auto& row : Kind<TypeParam>::Rows()) {
        row.shipHitDamage = 10.0f;
        row.shipHitChance = 0.1f;
        row.shipHitRange = 10.0f;
    }
    struct Case {
        float factor;
        int draw;
        float damage;
    };
    // 10 x 327 / 32767 = 0.0998, 10 x 328 / 32767 = 0.1001; halved range: 655 and 656.
    const Case cases[] = {{0.0f, 327, 10.0f}, {0.0f, 328, 0.0f}, {0.5f, 655, 10.0f}, {0.5f, 656, 0.0f}};
    for (const Case& c : cases) {
        // A new launcher for each case, since one knocked out earlier would still report itself
        // destroyed.
        TypeParam launcher = this->Fitted();
        RandomSource::Script({c.draw});
        // At factor 0.5 the range is 5: draw 655 gives 0.09995, below the chance of 0.1, and 656
        // gives 0.1001, which misses. The damage returned is the row's full 10 or nothing.
        EXPECT_FLOAT_EQ(launcher.ShipHit(c.factor), c.damage) << c.factor << " " << c.draw;
        EXPECT_EQ(launcher.GetDestroyed(), c.damage > 0.0f) << c.factor << " " << c.draw;
    }

    // Unfitted, even the lowest draw knocks nothing out.
    TypeParam unfitted;
    // A draw of 0 gives r = 0, which would knock out any fitted launcher here, so only the missing
    // fit can explain the result.
    RandomSource::Script({0});
    EXPECT_FLOAT_EQ(unfitted.ShipHit(0.0f), 0.0f);
    EXPECT_FALSE(unfitted.GetDestroyed());
    TypeParam removed = this->Fitted();
    // A launcher that was fitted and then removed must behave like one never fitted.
    removed.UnCreateMe();
    RandomSource::Script({0});
    EXPECT_FLOAT_EQ(removed.ShipHit(0.0f), 0.0f);
    EXPECT_FALSE(removed.GetDestroyed());
    RandomSource::ClearScript();
}

TYPED_TEST(LauncherTest, RowOutsideTheCatalogueIsRefusedAndTheSlotKept)
{
    TypeParam launcher = this->Fitted();
    const int rows = static_cast<int>(Kind<TypeParam>::Rows().size());
    // Just below the table, just past its end, and the largest 16-bit value. A refused row must
    // leave the fitted one in place and able to fire.
    for (const int row : {-1, rows, 65535}) {
        EXPECT_FALSE(launcher.InitMe(row, 1, false)) << row;
        EXPECT_EQ(launcher.GetWeaponNumber(), 0) << row;
    }
    float energy = PLENTY;
    EXPECT_TRUE(Fire(launcher, energy));

    TypeParam empty;
    EXPECT_FALSE(empty.InitMe(rows, 0, false));
    EXPECT_EQ(empty.GetType(), -1);
    EXPECT_FALSE(Fire(empty, energy));
}

TYPED_TEST(LauncherTest, PendingAngleWaitsForTheNextShotAndIsExact)
{
    Kind<TypeParam>::Rows()[0].spread = 10.0f;
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    ASSERT_TRUE(Fire(launcher, energy));
    launcher.SetNextAngle(123.0f);
    // A shot refused by the cooldown must not use up the pending angle.
    ASSERT_FALSE(Fire(launcher, energy));
    for (int frame = 0; frame < 3; ++frame) {
        launcher.UpdateMe();
    }

    // With a spread of 10 the lowest draw turns a shot by -10. The pending 123 must come out
    // untouched by it, while the following shot has no pending angle and leaves at 0 - 10 = -10,
    // not wrapped to 350.
    RandomSource::Script({0});
    ASSERT_TRUE(Fire(launcher, energy));
    EXPECT_EQ(Projectiles(launcher)[1].GetAngle(), 123.0f);

    launcher.ResetCooldown();
    ASSERT_TRUE(Fire(launcher, energy));
    RandomSource::ClearScript();
    EXPECT_EQ(Projectiles(launcher)[2].GetAngle(), -10.0f);
}

TYPED_TEST(LauncherTest, RefitKeepsFlyingProjectilesAndClearsCooldownAndPendingAngle)
{
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    ASSERT_TRUE(Fire(launcher, energy));
    launcher.UpdateMe();
    const float x = Projectiles(launcher)[0].GetX();
    launcher.SetNextAngle(77.0f);

    // Fitting again over a working launcher. The shot below needs no update first, which shows the
    // cooldown is gone, and it leaves at the heading of 0 instead of the pending 77. It lands in
    // entry 1 because the first projectile is still flying.
    ASSERT_TRUE(launcher.InitMe(0, 1, false));

    EXPECT_EQ(Projectiles(launcher)[0].GetX(), x);
    ASSERT_TRUE(Fire(launcher, energy));
    EXPECT_EQ(Projectiles(launcher)[1].GetAngle(), 0.0f);
}

TYPED_TEST(LauncherTest, UnfittedGunFreezesItsBulletsOtherKindsFlyOn)
{
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    Shot up;
    up.heading = 90.0f;
    ASSERT_TRUE(Fire(launcher, energy, up));
    launcher.UnCreateMe();
    launcher.UpdateMe();
    const bool frozen = Projectiles(launcher)[0].GetY() == SHOOTER_Y;
    EXPECT_EQ(frozen, Kind<TypeParam>::FREEZES_UNFITTED);
    EXPECT_FALSE(Fire(launcher, energy, up));
    // Removal keeps the row number, so the number alone does not tell whether a launcher is
    // fitted.
    EXPECT_EQ(launcher.GetWeaponNumber(), 0);
}

TYPED_TEST(LauncherTest, OnlyTheLocalHumansShotsInANetworkedMatchAreRegistered)
{
    struct Case {
        const char* what;
        bool networkGame;
        int shooter;
        bool fromCapitalShip;
        bool registered;
    };
    for (const Case& c :
         {Case{"single player", false, SHOOTER, false, false}, Case{"local human", true, SHOOTER, false, true},
          Case{"bot", true, TARGET, false, false}, Case{"capital-ship turret", true, SHOOTER, true, false}}) {
        NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
        // Two slots for each kind, so that slot 1 exists. Run for each case, it also empties the
        // table, so an unregistered shot reads back as -1.
        network.InitMe(2, 2, 2, 2);
        this->Data().networkGame = c.networkGame;
        Kind<TypeParam>::Rows()[0].spread = 10.0f;
        TypeParam launcher;
        launcher.InitMe(0, 1, c.fromCapitalShip);
        float energy = PLENTY;
        Shot shot;
        shot.shooter = c.shooter;
        shot.heading = 45.0f;
        RandomSource::Script({0});
        ASSERT_TRUE(Fire(launcher, energy, shot));
        RandomSource::ClearScript();

        const NetworkingInterfaceLayer::Gun& gun = network.guns[Kind<TypeParam>::WEAPON_KIND][1];
        EXPECT_EQ(gun.weaponNumber, c.registered ? 0 : -1) << c.what;
        if (c.registered) {
            // The angle is registered after the spread is applied: 45 - 10 = 35.
            EXPECT_EQ(gun.angle, 35.0f) << c.what;
        }
    }
}

TYPED_TEST(LauncherTest, ProjectileInheritsItsShareOfTheShipsVelocity)
{
    TypeParam launcher = this->Fitted();
    float energy = PLENTY;
    Shot shot;
    shot.heading = 90.0f;
    shot.vx = 40.0f;
    shot.vy = -8.0f;
    ASSERT_TRUE(Fire(launcher, energy, shot));
    launcher.UpdateMe();
    // Half of the ship's velocity is passed on: 40 gives 20 in x and -8 gives -4 in y, on top of
    // the projectile's own 100 a frame at heading 90.
    EXPECT_NEAR(Projectiles(launcher)[0].GetX(), SHOOTER_X + 20.0f, 1e-3);
    EXPECT_NEAR(Projectiles(launcher)[0].GetY(), SHOOTER_Y - 100.0f - 4.0f, 1e-3);
}

TEST_F(WeaponsTest, MuzzleTurnsWithTheOverrideWhileTheShotFollowsTheHeading)
{
    Weapon gun;
    ASSERT_TRUE(gun.InitMe(0, 0, false));
    gun.SetPosition(0.0f, -40.0f);
    float energy = PLENTY;
    // The override is 0, a real angle and not ANGLE_NONE. It places the muzzle as if the ship
    // faced heading 0, 40 to larger x, while the bullet still flies at 90.
    ASSERT_TRUE(gun.FireMe(SHOOTER_X, SHOOTER_Y, 90.0f, energy, 0, SHOOTER, 0.0f, 0.0f, 0.0f, 0));
    EXPECT_NEAR(gun.Bullets()[0].GetX(), SHOOTER_X + 40.0f, 1e-3);
    EXPECT_NEAR(gun.Bullets()[0].GetY(), SHOOTER_Y, 1e-3);
    EXPECT_EQ(gun.Bullets()[0].GetAngle(), 90.0f);

    float x = 0.0f;
    float y = 0.0f;
    // Takes no override, so the mount turns with the heading of 90 and lies 40 towards smaller y.
    gun.GetRotatedPosition(SHOOTER_X, SHOOTER_Y, 90.0f, x, y);
    EXPECT_NEAR(x, SHOOTER_X, 1e-3);
    EXPECT_NEAR(y, SHOOTER_Y - 40.0f, 1e-3);
}

TEST_F(WeaponsTest, RegisteringASlotOutsideTheTableChangesNothing)
{
    NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    // One forward gun slot and none for the other kinds. The calls below try a slot past the end,
    // kind 4, a negative slot, and a kind with no slots.
    network.InitMe(1, 0, 0, 0);
    network.RegisterGun(5.0f, 1, 3, WEAPON_FORWARD_GUN);
    network.RegisterGun(5.0f, 0, 3, 4);
    network.RegisterGun(5.0f, -1, 3, WEAPON_FORWARD_GUN);
    network.RegisterGun(5.0f, 0, 3, WEAPON_ENERGY_BOMB);
    EXPECT_EQ(network.guns[WEAPON_FORWARD_GUN][0].weaponNumber, -1);
    // A valid registration at the end shows that slot 0 was writable all along, so the -1 above
    // comes from the refusals.
    network.RegisterGun(5.0f, 0, 3, WEAPON_FORWARD_GUN);
    EXPECT_EQ(network.guns[WEAPON_FORWARD_GUN][0].weaponNumber, 3);
}

}  // namespace
