/*
 * Draws one ship in separate passes: the ship with its shots and engine effects, its name, its
 * bars, the minimap and the score lines. The passes work from what the frame update left behind,
 * such as position, heading, engineOn and frameCounter; RenderMe also feeds glows to GlowManager
 * and GlowFX. Each pass switches transparency on and off itself and binds its own textures, so a
 * bind must stay ahead of the draws that use it.
 */
#include "ships/spaceship.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/projectilecontact.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"

#include <cmath>
#include <string>

namespace {

// Turns a heading into a quad rotation. Headings from 0 to 360 give 450 down to 90, never a
// negative value; heading 90 gives 360, which shows the texture unturned.
constexpr float ROTATION_BASE = 450.0f;

constexpr float FLAME_LENGTH_DIVISOR = 95.0f;
constexpr float ENGINE_GLOW_MIN_SIZE = 40.0f;
constexpr float ENGINE_GLOW_MAX_SIZE = 64.0f;
constexpr float ENGINE_GLOW_ALPHA = 0.8f;
constexpr float DAMAGED_ENGINE_FRACTION = 0.4f;
constexpr int DAMAGED_ENGINE_CADENCE = 4;
constexpr float DAMAGED_ENGINE_FRAMES = 24.0f;
constexpr float BURNING_HULL_FRACTION = 0.1f;
constexpr int BURNING_HULL_CADENCE = 3;
constexpr float BURNING_HULL_FRAMES = 16.0f;

constexpr float POINTER_SIZE = 32.0f;
constexpr float POINTER_GAP = 52.0f;

constexpr float BAR_OFFSET = 0.7f;
constexpr float BAR_THICKNESS = 0.05f;

// These values depend on each other: the left edge is the centre minus half the size, 896 - 128 =
// 768. In y the same sum gives 0, which is why the dots need no offset there.
constexpr float MINIMAP_SIZE = 256.0f;
constexpr float MINIMAP_LEFT = 768.0f;
constexpr float MINIMAP_CENTRE_X = 896.0f;
constexpr float MINIMAP_CENTRE_Y = 128.0f;
constexpr float MINIMAP_ALPHA = 0.6f;
constexpr float MINIMAP_DOT = 4.0f;
constexpr float ARENA_SIZE = 40000.0f;

constexpr float NAME_LEFT_SHIFT = 0.25f;
constexpr float NAME_GAP = 40.0f;

constexpr float HUD_KILLS_Y = 748.0f;
constexpr float HUD_DEATHS_Y = 728.0f;
constexpr float HUD_CREDITS_Y = 708.0f;
constexpr float HUD_BOUNTY_Y = 688.0f;

OrvaneGraphics& Graphics()
{
    return Singleton<OrvaneGraphics>::Instance();
}

// Green when full, yellow at half, red when nearly empty.
void BarColour(float fraction, float& red, float& green)
{
    // Both branches meet at one half with red and green at 1, so the colour does not jump. A
    // fraction of 0.75 gives red 0.5, and 0.25 gives green 0.5.
    if (fraction > 0.5f) {
        red = 2.0f * (1.0f - fraction);
        green = 1.0f;
    } else {
        red = 1.0f;
        green = 2.0f * fraction;
    }
}

// Draws with the texture and transparency the caller has set. Only the width follows the fraction:
// 0.25 on a hull 80 wide gives a bar 20 wide.
void DrawBar(float x, float y, float width, float height, float fraction)
{
    if (fraction == 0.0f) {
        return;
    }
    float red = 0.0f;
    float green = 0.0f;
    BarColour(fraction, red, green);
    Graphics().DrawQuadColored(x, y, fraction * width, BAR_THICKNESS * height, 0.0f, red, green, 0.0f, 1.0f);
}

}  // namespace

// Zoom scales the visible area: at 2 the view spans twice the virtual width and height, so the
// ship looks half as large.
void SpaceShip::SetCameraToMe() const
{
    Graphics().SetCamera(x, y, zoom * OrvaneGraphics::VIRTUAL_WIDTH, zoom * OrvaneGraphics::VIRTUAL_HEIGHT);
}

// Shots come before the alive test because those of a dead ship fly on. The flame is drawn before
// the hull, so the hull covers its near end.
void SpaceShip::RenderMe()
{
    OrvaneGraphics& graphics = Graphics();
    graphics.TransparencyOn();
    chassis.RenderBullets();
    if (!chassis.GetAlive()) {
        graphics.TransparencyOff();
        return;
    }

    float w = 0.0f;
    float h = 0.0f;
    chassis.GetDimensions(w, h);
    float hullFraction = 0.0f;
    float energyFraction = 0.0f;
    chassis.GetPercentages(hullFraction, energyFraction);
    const float radians = static_cast<float>(heading * DEGREES_TO_RADIANS);
    const float rotation = ROTATION_BASE - heading;

    if (engineOn) {
        // At speed 47.5 a hull 64 high gives 47.5 * 64 / 95 = 32, a quad of 32 by 128. Its centre
        // lies two lengths, half the quad, beyond a quarter of the hull, so the near end stays put
        // while the flame grows backwards.
        const float length = std::sqrt(vx * vx + vy * vy) * h / FLAME_LENGTH_DIVISOR;
        graphics.BindTexture(TEX_ENGINE_TRAIL);
        graphics.DrawQuadFading(x - std::cos(radians) * (0.25f * w + 2.0f * length),
                                y + std::sin(radians) * (0.25f * h + 2.0f * length), length, 4.0f * length, rotation);

        const float engineX = x - std::cos(radians) * 0.5f * w;
        const float engineY = y + std::sin(radians) * 0.5f * h;
        Singleton<GlowManager>::Instance().AddGlow(engineX, engineY,
                                                   math.RangedRandom(ENGINE_GLOW_MIN_SIZE, ENGINE_GLOW_MAX_SIZE),
                                                   ENGINE_GLOW_ALPHA, 1.0f, 0.2f, 0.0f, 0);

        // The update advances frameCounter, not the drawing, so calling RenderMe twice in one
        // frame would add two puffs. Each drifts from the engine to a random point while it
        // reddens and fades.
        if (hullFraction < DAMAGED_ENGINE_FRACTION && frameCounter % DAMAGED_ENGINE_CADENCE == 0) {
            const float startSize = math.RangedRandom(0.2f, 0.4f) * w;
            const float startGreen = math.RangedRandom(0.0f, 0.5f);
            const float endX = engineX + math.RangedRandom(-0.75f, 0.75f) * w;
            const float endY = engineY + math.RangedRandom(-0.75f, 0.75f) * h;
            const float endSize = math.RangedRandom(0.3f, 0.5f) * w;
            Singleton<GlowFX>::Instance().AddGlow(engineX, engineY, startSize, 1.0f, 1.0f, startGreen, 0.0f, endX, endY,
                                                  endSize, 0.0f, 1.0f, 0.0f, 0.0f, DAMAGED_ENGINE_FRAMES);
        }
    }

    // Kept outside the engine test, so a nearly destroyed ship burns while coasting too. With the
    // engine on, counts divisible by 12 add both effects.
    if (hullFraction < BURNING_HULL_FRACTION && frameCounter % BURNING_HULL_CADENCE == 0) {
        const float startX = x + math.RangedRandom(-0.3f, 0.3f) * w;
        const float startY = y + math.RangedRandom(-0.3f, 0.3f) * w;
        const float startSize = math.RangedRandom(0.1f, 0.3f) * w;
        const float startRed = math.RangedRandom(0.8f, 1.0f);
        const float startGreen = math.RangedRandom(0.3f, 0.6f);
        const float endX = x + math.RangedRandom(-1.2f, 1.2f) * w;
        const float endY = y + math.RangedRandom(-1.2f, 1.2f) * h;
        const float endSize = math.RangedRandom(0.5f, 0.6f) * w;
        const float endRed = math.RangedRandom(0.8f, 1.0f);
        const float endGreen = math.RangedRandom(0.3f, 0.6f);
        Singleton<GlowFX>::Instance().AddGlow(startX, startY, startSize, 1.0f, startRed, startGreen, 0.0f, endX, endY,
                                              endSize, 0.0f, endRed, endGreen, 0.0f, BURNING_HULL_FRAMES);
    }

    graphics.BindTexture(chassis.GetTexture());
    graphics.DrawQuad(x, y, w, h, rotation);

    if (pilotKind == PK_BOT && team == 0) {
        graphics.BindTexture(TEX_SHIP_POINTER);
        graphics.DrawQuad(x, y - h - POINTER_GAP, POINTER_SIZE, POINTER_SIZE, 0.0f);
    }
    graphics.TransparencyOff();
}

void SpaceShip::PrintName() const
{
    if (!chassis.GetAlive()) {
        return;
    }
    float w = 0.0f;
    float h = 0.0f;
    chassis.GetDimensions(w, h);
    OrvaneGraphics& graphics = Graphics();
    graphics.DefiniteBind(TEX_FONT);
    graphics.TransparencyOn();
    graphics.DrawTextWithCamera(x - NAME_LEFT_SHIFT * w, y - 0.5f * h - NAME_GAP, name);
    graphics.TransparencyOff();
}

void SpaceShip::RenderBars() const
{
    if (!chassis.GetAlive()) {
        return;
    }
    float w = 0.0f;
    float h = 0.0f;
    chassis.GetDimensions(w, h);
    float hullFraction = 0.0f;
    float energyFraction = 0.0f;
    chassis.GetPercentages(hullFraction, energyFraction);

    OrvaneGraphics& graphics = Graphics();
    graphics.BindTexture(TEX_LOW_HEALTH);
    graphics.TransparencyOn();
    DrawBar(x, y + BAR_OFFSET * h, w, h, hullFraction);
    DrawBar(x, y - BAR_OFFSET * h, w, h, energyFraction);
    graphics.TransparencyOff();
}

void SpaceShip::RenderMiniMap() const
{
    if (!chassis.GetAlive()) {
        return;
    }
    OrvaneGraphics& graphics = Graphics();
    // The view now covers exactly the virtual screen, so the coordinates below are screen units,
    // not arena places. ResetCamera must follow, or later drawing would keep this view.
    graphics.SpecialCameraSet(OrvaneGraphics::VIRTUAL_WIDTH / 2.0f, OrvaneGraphics::VIRTUAL_HEIGHT / 2.0f,
                              OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    graphics.TransparencyOn();
    graphics.BindTexture(TEX_MINIMAP);
    graphics.DrawQuadColoredNoCheck(MINIMAP_CENTRE_X, MINIMAP_CENTRE_Y, MINIMAP_SIZE, MINIMAP_SIZE, 0.0f, 1.0f, 1.0f,
                                    1.0f, MINIMAP_ALPHA);

    // Hidden and parked ships sit outside the arena's positive quarter.
    graphics.BindTexture(TEX_WHITE);
    const std::vector<PlayerPool::PlayerData>& records = *players;
    for (size_t index = 0; index < records.size(); ++index) {
        const PlayerPool::PlayerData& record = records[index];
        // Gives the place as a share of the arena: x = 20000 becomes 0.5 and lands at 768 + 256 *
        // 0.5 = 896, the map's centre.
        const float mapX = record.x / ARENA_SIZE;
        const float mapY = record.y / ARENA_SIZE;
        if (!record.alive || mapX <= 0.0f || mapY <= 0.0f) {
            continue;
        }
        float red = 1.0f;
        float green = 0.0f;
        float blue = 0.0f;
        // The own ship is tested first because it shares its team and would otherwise come out
        // green instead of white. Other teams stay red.
        if (static_cast<int>(index) == playerIndex) {
            green = 1.0f;
            blue = 1.0f;
        } else if (record.team == team) {
            red = 0.0f;
            green = 1.0f;
        }
        graphics.DrawQuadColoredNoCheck(MINIMAP_LEFT + MINIMAP_SIZE * mapX, MINIMAP_SIZE * mapY, MINIMAP_DOT,
                                        MINIMAP_DOT, 0.0f, red, green, blue, MINIMAP_ALPHA);
    }
    graphics.TransparencyOff();
    graphics.ResetCamera();
}

void SpaceShip::RenderKillsAndDeaths() const
{
    OrvaneGraphics& graphics = Graphics();
    graphics.DefiniteBind(TEX_FONT);
    graphics.TransparencyOn();
    graphics.DrawTextA(0.0f, HUD_KILLS_Y, "Kills: " + std::to_string(kills));
    graphics.DrawTextA(0.0f, HUD_DEATHS_Y, "Deaths: " + std::to_string(deaths));
    graphics.DrawTextA(0.0f, HUD_CREDITS_Y, "Credits: " + std::to_string(credits));
    // The score lines remain while the ship is dead; only the bounty needs a living hull.
    if (chassis.GetAlive()) {
        graphics.DrawTextA(0.0f, HUD_BOUNTY_Y, "Bounty: " + std::to_string(bounty));
    }
    graphics.TransparencyOff();
}
