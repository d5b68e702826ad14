// Every projectile kind flies, rebounds, filters teams, routes damage and
// dies once; the kinds' own differences follow.
#include "weaponsfixture.h"

#include <cmath>
#include <deque>
#include <tuple>
#include <type_traits>

namespace {

using namespace weaponstest;

// Each TYPED_TEST on this suite runs once per projectile kind. The base class depends on the
// template parameter, so the tests have to reach the fixture's members through this->.
template <typename Projectile> class ProjectileKindTest : public WeaponsTest {
};

using ProjectileKinds = ::testing::Types<Bullet, Bomb, Missle, Mine>;
TYPED_TEST_SUITE(ProjectileKindTest, ProjectileKinds);

// Aimed at the target from a little left of it.
Flight AtTarget()
{
    // Far enough away that the hit comes after some free flight; the tests that start here give
    // the projectile at least five updates to arrive.
    Flight f;
    f.x = TARGET_X - 300.0f;
    f.y = TARGET_Y;
    return f;
}

TYPED_TEST(ProjectileKindTest, LifetimeOfOneMovesOnceHitsNothingAndDies)
{
    TypeParam projectile;
    Flight f;
    f.lifetime = 1;
    // One step short of the target, so the only step ends on its centre. The projectile moves
    // there first and then dies of age, which is why its position is the target's and yet no
    // damage is recorded.
    f.x = TARGET_X - f.speed;
    f.y = TARGET_Y;
    Launch(projectile, f);

    projectile.UpdateMe();

    EXPECT_FALSE(projectile.GetAlive());
    EXPECT_FLOAT_EQ(projectile.GetX(), TARGET_X);
    // The pair holds energy damage first and hull damage second; other tests read only .second,
    // the hull's share.
    const auto [energy, hull] = this->TakeDamage(TARGET);
    EXPECT_EQ(hull, 0.0f);
    EXPECT_EQ(energy, 0.0f);
}

TYPED_TEST(ProjectileKindTest, ZeroBouncesDiesAtTheFirstWallContactAtItsLastFreePosition)
{
    TypeParam projectile;
    Launch(projectile, TowardsWall(150.0f, 0));

    // The first step of 100 goes from 150 to 50 off the wall. The second would end 50 inside it,
    // so the move is not kept and the projectile dies where it was.
    projectile.UpdateMe();
    ASSERT_TRUE(projectile.GetAlive());
    EXPECT_FLOAT_EQ(projectile.GetX(), WALL_RIGHT + 50.0f);

    projectile.UpdateMe();
    EXPECT_FALSE(projectile.GetAlive());
    EXPECT_FLOAT_EQ(projectile.GetX(), WALL_RIGHT + 50.0f);
}

TYPED_TEST(ProjectileKindTest, HitsOnlyLivingShipsOfAnotherTeam)
{
    struct Case {
        const char* what;
        int projectileTeam;
        bool targetAlive;
        bool hits;
    };
    for (const Case& c :
         {Case{"own team", 1, true, false}, Case{"dead ship", 0, false, false}, Case{"living enemy", 0, true, true}}) {
        this->ships[TARGET].alive = c.targetAlive;
        // A change to ships reaches the projectile only once it is published, so this has to come
        // before the flight.
        this->Publish();
        TypeParam projectile;
        Flight f = AtTarget();
        f.team = c.projectileTeam;
        Launch(projectile, f);
        for (int frame = 0; frame < 5; ++frame) {
            projectile.UpdateMe();
        }
        EXPECT_EQ(!projectile.GetAlive(), c.hits) << c.what;
        EXPECT_EQ(this->TakeDamage(TARGET).second > 0.0f, c.hits) << c.what;
    }
}

TYPED_TEST(ProjectileKindTest, HitBoxIsTheUnrotatedHull)
{
    this->ships[TARGET].heading = 45.0f;
    this->Publish();
    TypeParam projectile;
    Flight f;
    f.angle = 90.0f;
    f.speed = 10.0f;
    // Corner of the 128 by 128 box, which a hull turned 45 degrees would not cover.
    f.x = TARGET_X + SHIP_SIZE / 2 + 2.0f;
    // Angle 90 flies up the screen, towards smaller y. From 64 + 12 = 76 below the centre a step
    // of 10 leads to 66, and x stays 66 to the right; both are within the 64 + 4 at which the
    // boxes meet.
    f.y = TARGET_Y + SHIP_SIZE / 2 + 12.0f;
    Launch(projectile, f);

    projectile.UpdateMe();

    EXPECT_FALSE(projectile.GetAlive());
}

// The target's 128 by 128 box meets a projectile of size 8 whose centre is
// within 64 + 4 of its centre on both axes: one unit further out on any
// side, the projectile flies by along that side.
TYPED_TEST(ProjectileKindTest, HitBoxReachesHalfTheHullOnEachSide)
{
    // Each projectile flies along the side under test, so its distance from that side does not
    // change in the step: 67 is within 68, 69 is not. On the other axis it goes from 20 to 10 off
    // the centre, well inside, so that axis cannot decide the result.
    const struct {
        const char* side;
        float angle;
        float insideDx;
        float insideDy;
        float outsideDx;
        float outsideDy;
    } sides[] = {
        {"left", 90.0f, -67.0f, 20.0f, -69.0f, 20.0f},
        {"right", 90.0f, 67.0f, 20.0f, 69.0f, 20.0f},
        {"top", 0.0f, -20.0f, -67.0f, -20.0f, -69.0f},
        {"bottom", 0.0f, -20.0f, 67.0f, -20.0f, 69.0f},
    };
    for (const auto& side : sides) {
        for (const bool inside : {true, false}) {
            TypeParam projectile;
            Flight f;
            f.angle = side.angle;
            f.speed = 10.0f;
            f.x = TARGET_X + (inside ? side.insideDx : side.outsideDx);
            f.y = TARGET_Y + (inside ? side.insideDy : side.outsideDy);
            Launch(projectile, f);
            projectile.UpdateMe();
            EXPECT_EQ(!projectile.GetAlive(), inside) << side.side << (inside ? " inside" : " outside");
            // The outside shot follows the inside one with no reset between them, so its zero also
            // relies on TakeDamage clearing what it returns.
            EXPECT_EQ(this->TakeDamage(TARGET).second > 0.0f, inside) << side.side << (inside ? " inside" : " outside");
        }
    }
}

// One kind of machine and whether a hit on an ordinary ship records damage there: in single player
// and on the host it does, on a client it does not.
struct Routing {
    const char* what;
    bool networkGame;
    bool isHost;
    bool damaged;
};

TYPED_TEST(ProjectileKindTest, DamageIsDrawnWhereHitsAreDecided)
{
    for (const Routing& r : {Routing{"single player", false, false, true}, Routing{"host", true, true, true},
                             Routing{"client", true, false, false}}) {
        this->Data().networkGame = r.networkGame;
        this->Data().isHost = r.isHost;
        TypeParam projectile;
        Launch(projectile, AtTarget());
        // The highest draw followed by the lowest must give the most hull damage and the least
        // energy damage, which pins the order of the two draws as well as their ranges.
        RandomSource::Script({RANDOM_MAX, 0});
        for (int frame = 0; frame < 5; ++frame) {
            projectile.UpdateMe();
        }
        // A script left in place would feed later draws.
        RandomSource::ClearScript();

        // The projectile dies on a client too; only the damage is left to the host.
        EXPECT_FALSE(projectile.GetAlive()) << r.what;
        const auto [energy, hull] = this->TakeDamage(TARGET);
        EXPECT_EQ(hull, r.damaged ? HULL_MAX : 0.0f) << r.what;
        EXPECT_EQ(energy, r.damaged ? ENERGY_MIN : 0.0f) << r.what;
        if (r.damaged) {
            EXPECT_EQ(this->Pool().GetLastHit(TARGET), SHOOTER) << r.what;
        }
    }
}

TYPED_TEST(ProjectileKindTest, TwoOverlappedShipsOnlyTheFirstListedIsHit)
{
    // The fixture's list and the registry must grow together, because an index returned by
    // AddPlayer is also used to find the ship in this list. The new ship shares the target's place
    // but is on team 2, so both are enemies of the projectile and only their order tells them
    // apart.
    this->ships.push_back({TARGET_X, TARGET_Y, 2, true});
    const int third = this->Pool().AddPlayer(SHIP_SIZE, SHIP_SIZE, 2, "third", true, false, 0);
    this->Publish();
    TypeParam projectile;
    Launch(projectile, AtTarget());
    for (int frame = 0; frame < 5; ++frame) {
        projectile.UpdateMe();
    }
    EXPECT_GT(this->TakeDamage(TARGET).second, 0.0f);
    EXPECT_EQ(this->TakeDamage(third).second, 0.0f);
}

TYPED_TEST(ProjectileKindTest, RegistryCutBackLeavesNoStaleHit)
{
    this->Publish();
    // The grid still lists the target, which the registry no longer holds.
    this->Pool().ResetPool();
    // The shooter goes back in first, to take its old index again; the target's index now lies
    // beyond the end of the registry.
    this->Pool().AddPlayer(SHIP_SIZE, SHIP_SIZE, 0, "shooter", false, false, 0);
    this->Pool().UpdatePlayer(SHOOTER, SHOOTER_X, SHOOTER_Y, true, 0, 0.0f, 0.0f, 0.0f);
    World& world = Singleton<World>::Instance();
    int column = 0;
    int row = 0;
    world.FindClampedBucket(TARGET_X, TARGET_Y, column, row);
    // Puts the stale index where the projectile will look for ships. The hit test has to notice
    // that the registry does not hold it and fly on.
    world.playerBuckets[column][row].push_back(TARGET);

    TypeParam projectile;
    Launch(projectile, AtTarget());
    for (int frame = 0; frame < 5; ++frame) {
        projectile.UpdateMe();
    }
    EXPECT_TRUE(projectile.GetAlive());
}

// The hit test looks at the ships listed in all nine buckets around the
// projectile's own: a large enemy whose centre lies in any one of them and
// whose box covers the projectile is hit.
TYPED_TEST(ProjectileKindTest, LooksAtAllNineBucketsAroundIt)
{
    World& world = Singleton<World>::Instance();
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    world.GetExtents(left, top, width, height);
    float bucketWidth = 0.0f;
    float bucketHeight = 0.0f;
    world.GetBucketSize(bucketWidth, bucketHeight);
    // Well inside the grid and the open arena.
    const float probeX = left + width / 2;
    const float probeY = top + height / 2;
    int column = 0;
    int row = 0;
    world.FindBucket(probeX, probeY, column, row);

    std::vector<int> targets;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            // Shifting by whole buckets puts each ship at the same place within its own bucket as
            // the probe has in the middle one, so every pair of i and j lands in a different
            // bucket. The assertions below confirm it before anything relies on it.
            const float x = probeX + static_cast<float>(i) * bucketWidth;
            const float y = probeY + static_cast<float>(j) * bucketHeight;
            int c = 0;
            int r = 0;
            world.FindBucket(x, y, c, r);
            ASSERT_EQ(c, column + i);
            ASSERT_EQ(r, row + j);
            this->ships.push_back({x, y, 1, true, false});
            // Half of 2.5 buckets is 1.25, so a hull one bucket away still covers the probe point
            // on both axes.
            targets.push_back(
                this->Pool().AddPlayer(2.5f * bucketWidth, 2.5f * bucketHeight, 1, "wide", true, false, 0));
        }
    }

    for (size_t k = 0; k < targets.size(); ++k) {
        for (size_t other = 0; other < targets.size(); ++other) {
            // With one of the nine alive, a hit can come only from its bucket. Columns run in the
            // outer loop, so k = 0 is the bucket one column and one row back, 4 the projectile's
            // own and 8 the one opposite 0.
            this->ships[targets[other]].alive = other == k;
        }
        this->Publish();
        TypeParam projectile;
        Flight f;
        // The first step ends on the probe point.
        f.x = probeX - f.speed;
        f.y = probeY;
        Launch(projectile, f);

        projectile.UpdateMe();

        EXPECT_FALSE(projectile.GetAlive()) << "bucket " << k;
        for (size_t other = 0; other < targets.size(); ++other) {
            EXPECT_EQ(this->TakeDamage(targets[other]).second > 0.0f, other == k)
                << "bucket " << k << " ship " << other;
        }
    }
}

// Capital ships centred on the point the projectile reaches in its first
// step; their hulls cover that point at any heading.
class CapitalShipHits : public WeaponsTest {
protected:
    static constexpr float AT_X = 8000.0f;
    static constexpr float AT_Y = 3000.0f;

    void SetUp() override
    {
        WeaponsTest::SetUp();
        // The pool is a singleton that outlives the test, so it is emptied on both sides: nothing
        // from earlier tests gets in and no hull stays behind for later ones.
        Capitals().ResetPool();
    }
    void TearDown() override
    {
        Capitals().ResetPool();
        WeaponsTest::TearDown();
    }

    static CapitalShipPool& Capitals() { return Singleton<CapitalShipPool>::Instance(); }

    static int AddCapital(int team, bool alive, float x = AT_X, float y = AT_Y)
    {
        const int index = Capitals().AddPlayer(2000.0f, 2000.0f, x, y, team, "capital", true);
        Capitals().UpdatePlayer(index, alive, 30.0f);
        return index;
    }

    static float CapitalHullDamage(int index)
    {
        float energy = 0.0f;
        float hull = 0.0f;
        // GetDamage fills both values; the tests here need only the hull's.
        Capitals().GetDamage(index, energy, hull);
        return hull;
    }

    static Flight ToTheCapitals()
    {
        Flight f;
        f.x = AT_X - f.speed;
        f.y = AT_Y;
        return f;
    }
};

template <typename Projectile> class CapitalShipKindTest : public CapitalShipHits {
};
TYPED_TEST_SUITE(CapitalShipKindTest, ProjectileKinds);

// The loop goes on after the first hit, on every machine, and skips its own
// team and dead hulls.
TYPED_TEST(CapitalShipKindTest, EveryOverlappedCapitalShipOfAnotherTeamIsHit)
{
    for (const Routing& r : {Routing{"single player", false, false, true}, Routing{"host", true, true, true},
                             Routing{"client", true, false, true}}) {
        // Unlike a hit on an ordinary ship, a hit on a capital ship is recorded on a client as
        // well, so all three rows expect the same.
        this->Data().networkGame = r.networkGame;
        this->Data().isHost = r.isHost;
        this->Capitals().ResetPool();
        // The own and the dead hull stand between the two enemies, so the loop must pass over
        // both, after a hit, to reach the last one.
        const int first = this->AddCapital(1, true);
        const int ownTeam = this->AddCapital(0, true);
        const int dead = this->AddCapital(3, false);
        const int last = this->AddCapital(2, true);
        TypeParam projectile;
        Launch(projectile, this->ToTheCapitals());

        projectile.UpdateMe();

        EXPECT_FALSE(projectile.GetAlive()) << r.what;
        // The draws are not scripted here, so the damage is only known to be at least the minimum.
        EXPECT_GE(this->CapitalHullDamage(first), HULL_MIN) << r.what;
        EXPECT_GE(this->CapitalHullDamage(last), HULL_MIN) << r.what;
        EXPECT_EQ(this->CapitalHullDamage(ownTeam), 0.0f) << r.what;
        EXPECT_EQ(this->CapitalHullDamage(dead), 0.0f) << r.what;
        EXPECT_EQ(this->Capitals().GetKiller(first), SHOOTER) << r.what;
    }
}

// A bullet meets capital ships only while it still flies; a bomb, missile or
// mine that died earlier in the same step, by age or on an enemy ship,
// still meets them.
TYPED_TEST(CapitalShipKindTest, OnlyABulletDeadEarlierInTheStepMissesThem)
{
    const bool evenWhenDead = !std::is_same_v<TypeParam, Bullet>;
    struct Case {
        const char* what;
        bool expired;
        bool overAShip;
    };
    for (const Case& c :
         {Case{"alive", false, false}, Case{"died of age", true, false}, Case{"hit a ship first", false, true}}) {
        this->Capitals().ResetPool();
        const int capital = this->AddCapital(1, true);
        // Moving the target over the capital ship makes the projectile hit it in the same step,
        // before the capital ships are looked at. In the other cases it stays out of the way.
        this->ships[TARGET].x = c.overAShip ? CapitalShipHits::AT_X : TARGET_X;
        this->ships[TARGET].y = c.overAShip ? CapitalShipHits::AT_Y : TARGET_Y;
        this->Publish();
        TypeParam projectile;
        Flight f = this->ToTheCapitals();
        f.lifetime = c.expired ? 1 : 50;
        Launch(projectile, f);

        projectile.UpdateMe();

        EXPECT_FALSE(projectile.GetAlive()) << c.what;
        const bool deadBefore = c.expired || c.overAShip;
        // With deadBefore false every kind must hit. With it true the answer is evenWhenDead:
        // false for a bullet, true for the other three.
        EXPECT_EQ(this->CapitalHullDamage(capital) > 0.0f, !deadBefore || evenWhenDead) << c.what;
        EXPECT_EQ(this->TakeDamage(TARGET).second > 0.0f, c.overAShip) << c.what;
    }
}

// A missile that meets a capital ship releases nothing, even in the step its
// lifetime ran out.
TEST_F(CapitalShipHits, MissileMeetingACapitalShipReleasesNoSubMunitions)
{
    GlobalGameData::PostDeathShell shell;
    shell.kind = WEAPON_MISSLE_LAUNCHER;
    // The round without a capital ship shows that running out of lifetime does release both
    // shells, so the zero of the second round is due to the capital ship. That zero also needs the
    // shells of the first round to be gone from the pool by then.
    for (const bool capitalThere : {false, true}) {
        Capitals().ResetPool();
        if (capitalThere) {
            AddCapital(1, true);
        }
        Missle missle;
        Flight f = ToTheCapitals();
        f.lifetime = 1;
        f.shells = {shell, shell};
        Launch(missle, f);

        missle.UpdateMe();

        const size_t released =
            Singleton<AdditionalShellPool>::Instance().GetShells(SHOOTER, WEAPON_MISSLE_LAUNCHER).size();
        EXPECT_EQ(released, capitalThere ? 0u : 2u) << capitalThere;
    }
}

TEST_F(WeaponsTest, BulletRebouncesUntilItsBouncesRunOut)
{
    Bullet bullet;
    Launch(bullet, TowardsWall(150.0f, 1));
    bullet.UpdateMe();
    bullet.UpdateMe();
    ASSERT_TRUE(bullet.GetAlive());
    // The second step touched the wall, which used up the one bounce and turned the bullet back to
    // the right. Comparing the cosine accepts 0 and 360 alike.
    EXPECT_NEAR(std::cos(bullet.GetAngle() * DEGREES_TO_RADIANS), 1.0, 1e-6);

    bullet.UpdateMe();
    EXPECT_FLOAT_EQ(bullet.GetX(), WALL_RIGHT + 150.0f);
}

// A bullet sliding along the wall touches it every frame and stays put.
TEST_F(WeaponsTest, BulletWithTwoBouncesDiesAtTheThirdContact)
{
    Bullet bullet;
    Flight f;
    f.angle = 90.0f;
    // The bullet's edge lies exactly on the wall's face, which already counts as contact.
    f.x = WALL_RIGHT + f.size / 2;
    f.y = 4000.0f;
    f.bounces = 2;
    Launch(bullet, f);

    for (int contact = 1; contact <= 2; ++contact) {
        bullet.UpdateMe();
        ASSERT_TRUE(bullet.GetAlive()) << contact;
        // A step with contact is not kept, so the bullet gets no further along the wall.
        EXPECT_EQ(bullet.GetY(), 4000.0f);
    }
    bullet.UpdateMe();
    EXPECT_FALSE(bullet.GetAlive());
}

TEST_F(WeaponsTest, InheritedVelocityIsReflectedWithItsLength)
{
    Bomb bomb;
    Flight f = TowardsWall(100.0f, 1);
    f.speed = 50.0f;
    f.inheritedVx = -30.0f;
    Launch(bomb, f);
    // Its own 50 and the inherited 30 both point at the wall: the first step goes from 100 to 20
    // off it, the second touches and stays at 20. The third then leaves at 80, so neither part
    // lost any length.
    bomb.UpdateMe();
    bomb.UpdateMe();
    ASSERT_TRUE(bomb.GetAlive());
    const float x = bomb.GetX();
    ASSERT_FLOAT_EQ(x, WALL_RIGHT + 20.0f);

    bomb.UpdateMe();

    EXPECT_NEAR(bomb.GetX() - x, 50.0f + 30.0f, 1e-3);
    EXPECT_NEAR(bomb.GetY(), SHOOTER_Y, 1e-3);
}

TEST_F(WeaponsTest, GlowingBulletThrowsSparksOnceAtItsDeath)
{
    Data().glowsEnabled = true;
    const int before = TestGlows();
    Bullet bullet;
    Flight f;
    f.glow = true;
    f.speed = 30.0f;
    f.lifetime = 2;
    Launch(bullet, f);

    bullet.UpdateMe();
    // Lifetime 2 lets the bullet survive the first step, so no spark may show yet. It dies in the
    // second, and the third update on the dead bullet must add nothing.
    EXPECT_EQ(TestGlows(), before);
    bullet.UpdateMe();
    EXPECT_EQ(TestGlows(), before + 4);
    bullet.UpdateMe();
    EXPECT_EQ(TestGlows(), before + 4);
}

// One spark for a bullet of speed 9 at the end of its life: it starts up to
// 32 off where the bullet died on either side, sized 12 to 56 down to 48 to
// 10, and drifts r x 9 x 0.25 along the bullet's direction for r frames, r in
// 16.9 to 24.9. Each row draws the ends of the ranges one way.
TEST_F(WeaponsTest, SparkScattersAndDriftsWithinItsRanges)
{
    Data().glowsEnabled = true;
    // Neighbouring draws take opposite ends, so swapping two of them would show. The drift on each
    // axis and the duration draw their own r: in the first row x drifts by 24.9 x 2.25, about 56,
    // while the spark lasts 16.9 frames.
    const std::deque<int> lowHigh = {0, RANDOM_MAX, 0, RANDOM_MAX, 0, RANDOM_MAX, 0};
    const std::deque<int> highLow = {RANDOM_MAX, 0, RANDOM_MAX, 0, RANDOM_MAX, 0, RANDOM_MAX};
    const struct {
        float angle;
        const std::deque<int>& draws;
        GlowPath path;
    } cases[] = {
        {0.0f, lowHigh, {-32.0f, 32.0f, 12.0f, 0.4f, -32.0f + 24.9f * 2.25f, 32.0f, 48.0f, 0.25f, 16.9f}},
        {90.0f, lowHigh, {-32.0f, 32.0f, 12.0f, 0.4f, -32.0f, 32.0f - 16.9f * 2.25f, 48.0f, 0.25f, 16.9f}},
        {0.0f, highLow, {32.0f, -32.0f, 56.0f, 0.4f, 32.0f + 16.9f * 2.25f, -32.0f, 10.0f, 0.25f, 24.9f}},
        {90.0f, highLow, {32.0f, -32.0f, 56.0f, 0.4f, 32.0f, -32.0f - 24.9f * 2.25f, 10.0f, 0.25f, 24.9f}},
    };
    for (const auto& c : cases) {
        Bullet bullet;
        Flight f;
        f.glow = true;
        f.speed = 9.0f;
        f.lifetime = 1;
        f.angle = c.angle;
        Launch(bullet, f);
        // Scripted after Launch and cleared after the step, so the draws serve the step in which
        // the bullet dies.
        RandomSource::Script(c.draws);
        bullet.UpdateMe();
        RandomSource::ClearScript();
        ASSERT_FALSE(bullet.GetAlive());
        // The newest glow is the last in the list. The expected path is relative to the place
        // where the bullet died.
        ExpectGlowPath(Singleton<GlowFX>::Instance().Glows().back(), bullet.GetX(), bullet.GetY(), c.path, c.angle);
    }
}

struct Explodes {
    const char* what;
    int animation;
    int explosions;
};

TEST_F(WeaponsTest, BombExplodesOnceWhenItsRowHasAnExplosion)
{
    for (const Explodes& e : {Explodes{"animation 0", 0, 1}, Explodes{"none", -1, 0}}) {
        // Explosions of the previous case may still be playing, so only the increase is compared.
        const int before = ActiveExplosions();
        Bomb bomb;
        Flight f = AtTarget();
        f.explosionAnimation = e.animation;
        Launch(bomb, f);
        // Runs well past the hit, so a bomb that exploded again on a later update would be caught.
        for (int frame = 0; frame < 10; ++frame) {
            bomb.UpdateMe();
        }
        EXPECT_EQ(ActiveExplosions() - before, e.explosions) << e.what;
    }
}

TEST_F(WeaponsTest, MineAlwaysShowsTheWholeSpaceExplosion)
{
    Mine mine;
    Flight f = AtTarget();
    // Values the mine must ignore: it shows the fixed animation at its full number of frames
    // whatever its flight data ask for.
    f.explosionAnimation = 3;
    f.explosionFrames = 4;
    Launch(mine, f);
    for (int frame = 0; frame < 5; ++frame) {
        mine.UpdateMe();
    }
    // Exactly one must be active, or the loop below could pass without checking anything.
    ASSERT_EQ(ActiveExplosions(), 1);
    for (const ExplosionManager::Explosion& explosion : Singleton<ExplosionManager>::Instance().Explosions()) {
        if (explosion.active) {
            EXPECT_EQ(explosion.totalFrames, EXPLOSION_FRAMES);
            EXPECT_EQ(explosion.animation, ANIM_SPACE_EXPLOSION);
        }
    }
}

TEST_F(WeaponsTest, MissleKeepsTurningAfterItsAccelerationButFliesStraight)
{
    Missle missle;
    Flight f;
    f.speed = 10.0f;
    f.acceleration = 5.0f;
    f.accelerationFrames = 2;
    f.turnRate = 10.0f;
    Launch(missle, f);
    // Two accelerating updates raise the speed from 10 to 15 to 20. The step is computed before
    // the turn of the same update, so the second one uses 10 degrees, not 20.
    missle.UpdateMe();
    missle.UpdateMe();
    const float x = missle.GetX();
    const float y = missle.GetY();

    missle.UpdateMe();

    // The angle goes on by 10 in each of the three updates, but no new step is computed after the
    // second, so the direction of flight no longer follows it.
    EXPECT_FLOAT_EQ(missle.GetAngle(), 30.0f);
    // The last step computed at 10 degrees and speed 20 is kept.
    EXPECT_NEAR(missle.GetX() - x, 20.0 * std::cos(10.0 * DEGREES_TO_RADIANS), 1e-3);
    EXPECT_NEAR(missle.GetY() - y, -20.0 * std::sin(10.0 * DEGREES_TO_RADIANS), 1e-3);
}

TEST_F(WeaponsTest, MissleWithNegativeBouncesRebounds)
{
    Missle missle;
    // Zero bounces would end the flight at the first contact; a negative count must not be taken
    // for used up.
    Launch(missle, TowardsWall(150.0f, -1));
    missle.UpdateMe();
    missle.UpdateMe();
    EXPECT_TRUE(missle.GetAlive());
    // Off the wall it flies back the way it came, at its full speed of 100.
    const float x = missle.GetX();
    missle.UpdateMe();
    EXPECT_NEAR(missle.GetX() - x, 100.0f, 1e-3);
    EXPECT_NEAR(missle.GetAngle(), 0.0f, 1e-3);
}

TEST_F(WeaponsTest, MineWithoutAccelerationCirclesByItsTurnRate)
{
    Mine mine;
    Flight f;
    f.speed = 10.0f;
    f.turnRate = 10.0f;
    Launch(mine, f);
    // 36 turns of 10 degrees make a full circle, so equal steps bring the mine back to its start,
    // give or take rounding. This works only if each step is computed anew from the current angle,
    // even with no acceleration. The angle is not wrapped, so it ends at 360 and not 0.
    for (int frame = 0; frame < 36; ++frame) {
        mine.UpdateMe();
    }
    EXPECT_NEAR(mine.GetX(), SHOOTER_X, 0.05);
    EXPECT_NEAR(mine.GetY(), SHOOTER_Y, 0.05);
    EXPECT_FLOAT_EQ(mine.GetAngle(), 360.0f);
}

// Positions sum in double before they are stored: in float, 4096 plus two
// quarter units of its last place would round back to 4096 twice.
TEST_F(WeaponsTest, StepSumsInDoubleBeforeStoringAFloat)
{
    // Floats from 4096 up are 1/2048 apart. Adding 1/4096 lands halfway to the next one and rounds
    // back to 4096, while both additions together make exactly one such step, which a float can
    // hold.
    const float tiny = 1.0f / 4096.0f;
    Bullet bullet;
    Flight f;
    f.x = 4096.0f;
    f.speed = tiny;
    f.inheritedVx = tiny;
    Launch(bullet, f);

    bullet.UpdateMe();

    // Volatile forces each partial sum to be stored as a float, so no wider precision carries over
    // between the additions.
    volatile float floatSum = f.x;
    floatSum = floatSum + tiny;
    floatSum = floatSum + tiny;
    EXPECT_EQ(floatSum, 4096.0f);
    EXPECT_EQ(bullet.GetX(), 4096.0f + 2 * tiny);
}

// Rebounding from the wall's right face turns only the inherited velocity's
// part across the wall: (-30, 40) comes back as (30, 40), still 40 down the screen.
TEST_F(WeaponsTest, InheritedVelocityAlongTheWallKeepsItsWay)
{
    Bomb bomb;
    Flight f = TowardsWall(100.0f, 1);
    f.speed = 50.0f;
    f.inheritedVx = -30.0f;
    f.inheritedVy = 40.0f;
    Launch(bomb, f);
    // Across the wall -50 and -30 add up to 80 per step, so the bomb goes from 100 to 20 off the
    // wall and touches it in the second update, as with no motion along it.
    bomb.UpdateMe();
    bomb.UpdateMe();
    ASSERT_TRUE(bomb.GetAlive());
    const float x = bomb.GetX();
    const float y = bomb.GetY();
    ASSERT_FLOAT_EQ(x, WALL_RIGHT + 20.0f);

    bomb.UpdateMe();

    EXPECT_NEAR(bomb.GetX() - x, 50.0f + 30.0f, 1e-3);
    // The y axis points down the screen, so keeping the way along the wall means +40; turning the
    // whole inherited velocity round would give -40.
    EXPECT_NEAR(bomb.GetY() - y, 40.0f, 1e-3);
}

}  // namespace
