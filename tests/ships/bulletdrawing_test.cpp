// A bullet's sprite read back from the screen: as wide as the bullet and
// lengthScale times as long, along its flight; its glow scaled the same way.
#include "paintedslot.h"
#include "weaponsfixture.h"
#include "world/glowmanager.h"
#include "world/worldrendertest.h"


namespace {

using rendertest::Rgba;

class BulletDrawing : public worldtest::WorldRenderTest {};

// A bullet of size 16 with lengthScale 3 at (500, 400): 16 across and 48
// along its flight; its glow of size 10 shows 30 wide.
TEST_F(BulletDrawing, SpriteAndGlowAreLengthScaleTimesLonger)
{
    const shiptest::PaintedSlot shell(TEX_SHELL, Rgba{255, 160, 0, 255});
    const struct {
        float angle;
        float halfW;
        float halfH;
    } cases[] = {
        {0.0f, 24.0f, 8.0f},
        {90.0f, 8.0f, 24.0f},
    };
    for (const auto& c : cases) {
        Bullet bullet;
        bullet.InitMe(50, 16.0f, 1.0f, 2.0f, 1.0f, 2.0f, 10.0f, TEX_SHELL, 0, c.angle, 500.0f, 400.0f, true, 1.0f,
                      0.5f, 0.25f, 0.75f, 10.0f, 0, weaponstest::SHOOTER, 3.0f, 0.0f, 0.0f, false);
        graphics.ClearScreen();
        graphics.TransparencyOn();
        bullet.RenderMe();
        graphics.TransparencyOff();
        const LitBounds box = LitBox();
        EXPECT_NEAR(box.left, 500.0f - c.halfW, 3.0f) << c.angle;
        EXPECT_NEAR(box.right, 500.0f + c.halfW, 3.0f) << c.angle;
        EXPECT_NEAR(box.top, 400.0f - c.halfH, 3.0f) << c.angle;
        EXPECT_NEAR(box.bottom, 400.0f + c.halfH, 3.0f) << c.angle;

        const GlowManager::Glow& glow = Singleton<GlowManager>::Instance().Glows().back();
        EXPECT_FLOAT_EQ(glow.x, 500.0f);
        EXPECT_FLOAT_EQ(glow.y, 400.0f);
        EXPECT_FLOAT_EQ(glow.size, 30.0f);
        EXPECT_FLOAT_EQ(glow.alpha, 0.75f);
        EXPECT_FLOAT_EQ(glow.red, 1.0f);
        EXPECT_FLOAT_EQ(glow.green, 0.5f);
        EXPECT_FLOAT_EQ(glow.blue, 0.25f);
    }
}

}  // namespace
