// Projectiles and explosions drawn through the game's renderer and read
// back from the screen, and the explosion's sound on a silent device.
#include "world/worldrendertest.h"

#include "paintedslot.h"
#include "soundboard.h"
#include "weaponsfixture.h"

#include "engine/orvaneaudio.h"
#include "ships/chassis.h"
#include "ships/explosionmanager.h"
#include "ships/launcherrules.h"
#include "ships/weapon.h"
#include "support/catalogue.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using rendertest::Rgba;

constexpr float SHOT_X = 300.0f;
constexpr float SHOT_Y = 400.0f;
constexpr int ANIMATION_FRAMES = EXPLOSION_FRAMES;

// Frame k of the test animation is red 8k + 16, so the drawn frame can be read back.
Rgba FrameColour(int frame)
{
    return {8 * frame + 16, 0, 0, 255};
}

class WeaponDrawing : public worldtest::WorldRenderTest {
protected:
    void SetUp() override
    {
        WorldRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        GlobalGameData::ForwardWeaponInfo row;
        row.cooldown = 3.0f;
        row.lifetime = 50;
        row.size = 8.0f;
        row.texture = TEX_SHELL;
        row.energyCost = 1.0f;
        row.speed = 10.0f;
        row.lengthScale = 2.0f;
        Singleton<GlobalGameData>::Instance().forwardWeaponsInfo = {row};
    }

    // The test animation, loaded once into the renderer for the whole run.
    int Animation()
    {
        static int animation = -1;
        if (animation < 0) {
            for (int frame = 0; frame < ANIMATION_FRAMES; ++frame) {
                char name[32];
                std::snprintf(name, sizeof(name), "boom_%04d.png", frame);
                rendertest::WriteSolidImage(folder.Path(name), 4, 4, FrameColour(frame));
            }
            animation = graphics.LoadAnimation(folder.Path("boom_"), ANIMATION_FRAMES);
        }
        return animation;
    }
};

TEST_F(WeaponDrawing, FittedGunDrawsItsBulletsUnfittedGunNone)
{
    Weapon gun;
    ASSERT_TRUE(gun.InitMe(0, 0, false));
    float energy = 100.0f;
    ASSERT_TRUE(gun.FireMe(SHOT_X, SHOT_Y, 90.0f, energy, 0, 0, 0.0f, 0.0f, ANGLE_NONE, 0));

    gun.RenderBullets();
    EXPECT_FALSE(Pixel(static_cast<int>(SHOT_X), static_cast<int>(SHOT_Y)) == (Rgba{0, 0, 0, 255}));

    graphics.ClearScreen();
    gun.UnCreateMe();
    gun.RenderBullets();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(WeaponDrawing, ExplosionShowsTheFrameItHasReachedUntilItEnds)
{
    ExplosionManager manager;
    manager.AddExplosion(SHOT_X, SHOT_Y, 64.0f, ANIMATION_FRAMES, Animation());
    struct Case {
        int updates;
        int frame;
    };
    int done = 0;
    for (const Case& c : {Case{1, 1}, Case{28, 28}}) {
        for (; done < c.updates; ++done) {
            manager.UpdateMe();
        }
        graphics.ClearScreen();
        manager.RenderMe();
        EXPECT_TRUE(
            rendertest::NearColour(Pixel(static_cast<int>(SHOT_X), static_cast<int>(SHOT_Y)), FrameColour(c.frame)))
            << "after " << c.updates << " updates";
    }
    manager.UpdateMe();
    graphics.ClearScreen();
    manager.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}

// A frame draws at most four views' worth of explosions, the newest first.
// Added a frame apart: a small one on the left, four that fill the view, a
// small one on the right. The newest four fit (three and a little views);
// the oldest full one and the small one on the left are left out.
TEST_F(WeaponDrawing, ExplosionsPastTheFramesShareLeaveTheOldestUndrawn)
{
    ExplosionManager manager;
    const int animation = Animation();
    const auto addAFrameApart = [&](float x, float size) {
        manager.AddExplosion(x, HEIGHT / 2.0f, size, ANIMATION_FRAMES, animation);
        manager.UpdateMe();
    };
    addAFrameApart(200.0f, 64.0f);
    for (int i = 0; i < 4; ++i) {
        addAFrameApart(WIDTH / 2.0f, 2048.0f);
    }
    addAFrameApart(800.0f, 64.0f);

    graphics.ClearScreen();
    manager.RenderMe();
    // The full ones at frames 2 to 4 add red 32 + 40 + 48; the small one on
    // the right, at frame 1, 24 more.
    EXPECT_TRUE(rendertest::NearColour(Pixel(800, HEIGHT / 2), {144, 0, 0, 255})) << Pixel(800, HEIGHT / 2);
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, HEIGHT / 2), {120, 0, 0, 255})) << Pixel(200, HEIGHT / 2);
    EXPECT_TRUE(rendertest::NearColour(Pixel(WIDTH / 2, 100), {120, 0, 0, 255})) << Pixel(WIDTH / 2, 100);
    EXPECT_EQ(manager.LastDrawing().offered, 6u);
    EXPECT_EQ(manager.LastDrawing().drawn, 4u);
}

TEST_F(WeaponDrawing, ExplosionSoundPlaysOnlyWithTheExplosion)
{
    shipsound::Listening listening(folder);
    if (!listening.Heard()) {
        GTEST_SKIP() << "no sound device";
    }
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
    graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    const auto playing = [&audio] {
        int count = 0;
        for (int voice = 0; voice < audio.Voices().VoiceCount(); ++voice) {
            count += audio.Voices().IsVoicePlaying(voice) ? 1 : 0;
        }
        return count;
    };

    ExplosionManager manager;
    const int before = playing();
    manager.AddExplosion(100.0f * WIDTH, SHOT_Y, 64.0f, ANIMATION_FRAMES, 0);
    EXPECT_EQ(playing(), before);
    manager.AddExplosion(WIDTH / 2.0f, HEIGHT / 2.0f, 64.0f, ANIMATION_FRAMES, 0);
    EXPECT_EQ(playing(), before + 1);
}

// Each projectile binds its own picture: drawn after the wall's red image was
// bound, it still shows its own grey one.
TEST_F(WeaponDrawing, EveryProjectileShowsItsOwnPicture)
{
    weaponstest::Flight flight;
    flight.x = SHOT_X;
    flight.y = SHOT_Y;
    flight.size = 16.0f;
    Bullet bullet;
    Bomb bomb;
    Missle missle;
    Mine mine;
    weaponstest::Launch(bullet, flight);
    weaponstest::Launch(bomb, flight);
    weaponstest::Launch(missle, flight);
    weaponstest::Launch(mine, flight);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"bullet", [&] { bullet.RenderMe(); }},
        {"bomb", [&] { bomb.RenderMe(); }},
        {"missile", [&] { missle.RenderMe(); }},
        {"mine", [&] { mine.RenderMe(); }},
    };
    for (const auto& [name, render] : cases) {
        graphics.ClearScreen();
        graphics.BindTexture(TEX_WALL);
        render();
        const Rgba seen = Pixel(static_cast<int>(SHOT_X), static_cast<int>(SHOT_Y));
        EXPECT_GT(seen.g, 0) << name;
        EXPECT_EQ(seen.r, seen.g) << name;
    }
}

// A hull draws the shots in flight of every launcher kind it carries.
TEST_F(WeaponDrawing, HullDrawsTheShotsOfEveryLauncherKind)
{
    BuildCatalogue(Singleton<GlobalGameData>::Instance());
    const std::pair<int, int> rows[] = {
        {WEAPON_FORWARD_GUN, 9}, {WEAPON_ENERGY_BOMB, 3}, {WEAPON_MISSLE_LAUNCHER, 9}, {WEAPON_MINE_LAYER, 3}};
    for (const auto& [kind, row] : rows) {
        Chassis hull;
        hull.InitMe(SHIP_BOMBER, false);
        hull.FireGunFree(0, kind, row, 0.0f, SHOT_X, SHOT_Y, 0.0f, 0.0f, 0.0f, 1, 1, 0);
        graphics.ClearScreen();
        hull.RenderBullets();
        EXPECT_FALSE(surface.IsBlank()) << "kind " << kind;
    }
}

// The flame behind a missile without glow: 40 to 64 across, scaled up with a
// hull of more than 64, orange, half a size behind the centre.
TEST_F(WeaponDrawing, MissileExhaustFlameSitsHalfASizeBehind)
{
    const struct {
        float size;
        int draw;
        float flame;
    } cases[] = {
        {16.0f, 0, 40.0f},
        {16.0f, weaponstest::RANDOM_MAX, 64.0f},
        {128.0f, weaponstest::RANDOM_MAX, 128.0f},
    };
    for (const auto& c : cases) {
        weaponstest::Flight flight;
        flight.x = SHOT_X;
        flight.y = SHOT_Y;
        flight.size = c.size;
        Missle missle;
        weaponstest::Launch(missle, flight);
        RandomSource::Script({c.draw});
        missle.RenderTrail();
        RandomSource::ClearScript();
        const GlowManager::Glow& glow = Singleton<GlowManager>::Instance().Glows().back();
        EXPECT_FLOAT_EQ(glow.x, SHOT_X - c.size / 2.0f) << c.size;
        EXPECT_FLOAT_EQ(glow.y, SHOT_Y) << c.size;
        EXPECT_FLOAT_EQ(glow.size, c.flame) << c.size;
        EXPECT_FLOAT_EQ(glow.alpha, 0.8f);
        EXPECT_FLOAT_EQ(glow.red, 1.0f);
        EXPECT_FLOAT_EQ(glow.green, 0.2f);
        EXPECT_FLOAT_EQ(glow.blue, 0.0f);
    }
}

// A glowing bomb puffs when its lifetime is a multiple of 6: from twice its
// size at its centre to three times, 0.05 x 16 of its speed behind it, turned
// by two draws between 90 and -90 degrees.
TEST_F(WeaponDrawing, GlowingBombPuffsBehindItself)
{
    const struct {
        float angle;
        int turnXDraw;
        int turnYDraw;
        float endDx;
        float endDy;
    } cases[] = {
        {0.0f, 0, 0, 0.0f, 80.0f},
        {90.0f, 0, weaponstest::RANDOM_MAX, 80.0f, 0.0f},
        {0.0f, weaponstest::RANDOM_MAX, weaponstest::RANDOM_MAX, 0.0f, -80.0f},
        {90.0f, weaponstest::RANDOM_MAX, 0, -80.0f, 0.0f},
    };
    for (const auto& c : cases) {
        weaponstest::Flight flight;
        flight.x = SHOT_X;
        flight.y = SHOT_Y;
        flight.lifetime = 48;
        flight.glow = true;
        flight.angle = c.angle;
        Bomb bomb;
        weaponstest::Launch(bomb, flight);
        const size_t before = Singleton<GlowFX>::Instance().Glows().size();
        RandomSource::Script({c.turnXDraw, c.turnYDraw});
        bomb.RenderMe();
        RandomSource::ClearScript();
        const std::vector<GlowFX::Glow>& glows = Singleton<GlowFX>::Instance().Glows();
        ASSERT_EQ(glows.size(), before + 1) << c.angle;
        const GlowFX::Glow& puff = glows.back();
        EXPECT_FLOAT_EQ(puff.startX, SHOT_X);
        EXPECT_FLOAT_EQ(puff.startY, SHOT_Y);
        weaponstest::ExpectGlowPath(puff, SHOT_X, SHOT_Y,
                                    {0.0f, 0.0f, 16.0f, 1.0f, c.endDx, c.endDy, 24.0f, 0.0f, 16.0f}, c.angle);
    }
}

// A picture whose left half and right half differ, inside a transparent
// border four texels wide: a 16 by 16 image, rows from t = 0 up.
std::vector<unsigned char> TwoToneImage(Rgba left, Rgba right)
{
    std::vector<unsigned char> texels;
    for (int t = 0; t < 16; ++t) {
        for (int s = 0; s < 16; ++s) {
            const bool inside = s >= 4 && s < 12 && t >= 4 && t < 12;
            const Rgba c = !inside ? Rgba{0, 0, 0, 0} : (s < 8 ? left : right);
            texels.insert(texels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                         static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.a)});
        }
    }
    return texels;
}

// Draws a projectile of the kind just launched on the flight.
template <typename Projectile> void RenderLaunched(weaponstest::Flight flight)
{
    Projectile projectile;
    weaponstest::Launch(projectile, flight);
    projectile.RenderMe();
}

// Bombs, missiles and mines each show their own picture, size by size, its
// left half on the heading's left-hand side (the sprite is turned by
// 450 - angle), blended over what was drawn before: through the picture's
// transparent border the scene stays.
TEST_F(WeaponDrawing, BombsMissilesAndMinesShowTheirOwnPictureTurnedAndBlended)
{
    const Rgba BLUE{0, 0, 255, 255};
    const Rgba GREEN{0, 255, 0, 255};
    const Rgba YELLOW{255, 255, 0, 255};
    const Rgba MAGENTA{255, 0, 255, 255};
    const shiptest::PaintedSlot bombImage(TEX_RED_BOMB, 16, 16, TwoToneImage(BLUE, GREEN));
    const shiptest::PaintedSlot missileImage(TEX_ROCKET, 16, 16, TwoToneImage(GREEN, YELLOW));
    const shiptest::PaintedSlot mineImage(TEX_MINE, 16, 16, TwoToneImage(YELLOW, MAGENTA));
    weaponstest::Flight flight;
    flight.x = SHOT_X;
    flight.y = SHOT_Y;
    flight.size = 128.0f;
    // A glowing missile draws no exhaust.
    flight.glow = true;
    const struct {
        const char* name;
        void (*render)(weaponstest::Flight);
        Rgba left;
        Rgba right;
    } kinds[] = {
        {"bomb", RenderLaunched<Bomb>, BLUE, GREEN},
        {"missile", RenderLaunched<Missle>, GREEN, YELLOW},
        {"mine", RenderLaunched<Mine>, YELLOW, MAGENTA},
    };
    const int x = static_cast<int>(SHOT_X);
    const int y = static_cast<int>(SHOT_Y);
    for (const auto& kind : kinds) {
        for (const float angle : {0.0f, 90.0f}) {
            graphics.ClearScreen();
            graphics.BindTexture(TEX_WALL);
            graphics.DrawQuad(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT, 0.0f);
            graphics.TransparencyOn();
            flight.angle = angle;
            kind.render(flight);
            graphics.TransparencyOff();
            // The heading's left-hand side: above at angle 0 (y grows downwards), left at 90.
            const int leftX = angle == 0.0f ? 0 : -20;
            const int leftY = angle == 0.0f ? -20 : 0;
            EXPECT_TRUE(rendertest::NearColour(Pixel(x + leftX, y + leftY), kind.left, 8))
                << kind.name << " at " << angle;
            EXPECT_TRUE(rendertest::NearColour(Pixel(x - leftX, y - leftY), kind.right, 8))
                << kind.name << " at " << angle;
            // The picture fills the middle half of the 128-unit square; its
            // transparent border, from 32 to 64 out, leaves the scene.
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                EXPECT_FALSE(rendertest::NearColour(Pixel(x + 24 * dx, y + 24 * dy), WALL_RED, 8))
                    << kind.name << " at " << angle;
                EXPECT_TRUE(rendertest::NearColour(Pixel(x + 40 * dx, y + 40 * dy), WALL_RED, 8))
                    << kind.name << " at " << angle;
                EXPECT_TRUE(rendertest::NearColour(Pixel(x + 56 * dx, y + 56 * dy), WALL_RED, 8))
                    << kind.name << " at " << angle;
            }
            // Beyond the sprite nothing of it.
            EXPECT_TRUE(rendertest::NearColour(Pixel(x + 70, y), WALL_RED, 8)) << kind.name;
        }
    }
}

}  // namespace
