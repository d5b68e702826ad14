// Where, how large and how long the explosions of dying hulls and
// projectiles are.
#include "chassis_fixture.h"
#include "weaponsfixture.h"

#include <vector>

namespace {

// The one running explosion; the fixtures start with none.
ExplosionManager::Explosion OnlyExplosion()
{
    std::vector<ExplosionManager::Explosion> active;
    for (const ExplosionManager::Explosion& explosion : Singleton<ExplosionManager>::Instance().Explosions()) {
        if (explosion.active) {
            active.push_back(explosion);
        }
    }
    EXPECT_EQ(active.size(), 1u);
    return active.empty() ? ExplosionManager::Explosion{} : active.front();
}

}  // namespace

namespace hulltest {
namespace {

// A hull that dies explodes at the place its ship last published, eight hull
// widths across, with the whole 29 frames of the space explosion.
TEST_F(HullTest, DyingHullExplodesEightWidthsAcrossWhereItWasLastSeen)
{
    const struct {
        int chassis;
        float size;
    } cases[] = {{SHIP_FIGHTER, 1024.0f}, {SHIP_BOMBER, 1568.0f}, {SHIP_SCOUT, 768.0f}};
    for (const auto& c : cases) {
        ExplosionManager& explosions = Singleton<ExplosionManager>::Instance();
        for (int frame = 0; frame <= EXPLOSION_FRAMES; ++frame) {
            explosions.UpdateMe();
        }
        Chassis hull = MakeHull(c.chassis, BOT);
        Pool().UpdatePlayer(BOT, 5600.0f, 4700.0f, true, 0, 90.0f, 3.0f, 4.0f);
        Pool().DamagePlayer(BOT, 1.0e6f, 1.0e6f, OWN, false);
        hull.UpdateMe(false, BOT);
        ASSERT_FALSE(hull.GetAlive());
        const ExplosionManager::Explosion boom = OnlyExplosion();
        EXPECT_FLOAT_EQ(boom.x, 5600.0f) << c.chassis;
        EXPECT_FLOAT_EQ(boom.y, 4700.0f) << c.chassis;
        EXPECT_FLOAT_EQ(boom.size, c.size) << c.chassis;
        EXPECT_EQ(boom.totalFrames, 29) << c.chassis;
        EXPECT_EQ(boom.framesLeft, 29) << c.chassis;
        EXPECT_EQ(boom.animation, 0) << c.chassis;
    }
}

}  // namespace
}  // namespace hulltest

namespace weaponstest {
namespace {

// A bomb or missile that runs out of life explodes where its last move put
// it, with its row's size, frames and animation.
TEST_F(WeaponsTest, BombAndMissileExplodeWithTheirRowsValuesWhereTheyDie)
{
    Flight f;
    f.lifetime = 1;
    f.speed = 100.0f;
    f.angle = 90.0f;
    f.explosionAnimation = 0;
    f.explosionFrames = 12;
    const float deathX = f.x;
    const float deathY = f.y - 100.0f;
    for (const bool missile : {false, true}) {
        Bomb bomb;
        Missle missle;
        if (missile) {
            Launch(missle, f);
            missle.UpdateMe();
        } else {
            Launch(bomb, f);
            bomb.UpdateMe();
        }
        const ExplosionManager::Explosion boom = OnlyExplosion();
        EXPECT_NEAR(boom.x, deathX, 1e-3) << missile;
        EXPECT_NEAR(boom.y, deathY, 1e-3) << missile;
        EXPECT_FLOAT_EQ(boom.size, 64.0f) << missile;
        EXPECT_EQ(boom.totalFrames, 12) << missile;
        EXPECT_EQ(boom.animation, 0) << missile;
        ExplosionManager& explosions = Singleton<ExplosionManager>::Instance();
        for (int frame = 0; frame < 12; ++frame) {
            explosions.UpdateMe();
        }
    }
}

}  // namespace
}  // namespace weaponstest
