// The glow of a bomb, missile or mine in flight: drawn at the projectile's
// centre with the size, opacity and colour its catalogue row gives.
#include "weaponsfixture.h"
#include "world/glowmanager.h"
#include "world/worldrendertest.h"

#include <functional>
#include <vector>

namespace {

constexpr float SHOT_X = 300.0f;
constexpr float SHOT_Y = 400.0f;

class ProjectileGlow : public worldtest::WorldRenderTest {};

// Launched with glow size 16, opacity 1 and colour (0.125, 0.5, 0.25); a
// bomb's lifetime of 47 is no multiple of 6, so it adds no puff.
TEST_F(ProjectileGlow, BombMissileAndMineGlowAtTheirRowsSize)
{
    weaponstest::Flight flight;
    flight.x = SHOT_X;
    flight.y = SHOT_Y;
    flight.lifetime = 47;
    flight.glow = true;
    Bomb bomb;
    Missle missle;
    Mine mine;
    weaponstest::Launch(bomb, flight);
    weaponstest::Launch(missle, flight);
    weaponstest::Launch(mine, flight);
    const struct {
        const char* name;
        std::function<void()> render;
    } cases[] = {
        {"bomb", [&] { bomb.RenderMe(); }},
        {"missile", [&] { missle.RenderMe(); }},
        {"mine", [&] { mine.RenderMe(); }},
    };
    for (const auto& c : cases) {
        const std::vector<GlowManager::Glow>& glows = Singleton<GlowManager>::Instance().Glows();
        const size_t before = glows.size();
        c.render();
        ASSERT_EQ(glows.size(), before + 1) << c.name;
        const GlowManager::Glow& glow = glows.back();
        EXPECT_FLOAT_EQ(glow.x, SHOT_X) << c.name;
        EXPECT_FLOAT_EQ(glow.y, SHOT_Y) << c.name;
        EXPECT_FLOAT_EQ(glow.size, 16.0f) << c.name;
        EXPECT_FLOAT_EQ(glow.alpha, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(glow.red, 0.125f) << c.name;
        EXPECT_FLOAT_EQ(glow.green, 0.5f) << c.name;
        EXPECT_FLOAT_EQ(glow.blue, 0.25f) << c.name;
    }
}

}  // namespace
