/*
 * Paints the effect sprites from formulas and fixed noise seeds, so nothing is read from disk.
 * Round pictures hand a shading function to Radial, which calls it for each pixel, while the
 * flame, the bar and the crosshair are laid out in pixel coordinates on their own canvas. The
 * painters share no state and can run in any order. Write saves their canvases one after another
 * and folds the results into a single flag.
 */
#include "tools/datamaker/effectart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datamaker/noise.h"

namespace {

constexpr float PI = 3.14159265358979f;
const Colour WHITE = {1.0f, 1.0f, 1.0f};
// Brightness at which the brightness loader stops ramping and jumps to fully opaque.
constexpr float BLEND_OUT_LIMIT = 0.19f;

// Eased step from 0 at edge0 to 1 at edge1, flat outside them; the edges must differ because their
// distance is a divisor. Smoothstep(0.55, 0.95, 0.65) has t = 0.25 and gives 0.0625 * 2.5 = 0.156.
float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Fills each pixel from a function of its position relative to the centre, in units of the half-size.
template <typename Shade> Canvas Radial(int size, Shade shade)
{
    Canvas canvas(size, size);
    const float half = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres: for size 64 the first column is (0.5 - 32) / 32 = -0.984 and
            // the last +0.984, so the picture is symmetric. Corners lie about 1.39 from the
            // centre, so a shade function must cope with distances above 1.
            canvas.Put(x, y, shade((x + 0.5f - half) / half, (y + 0.5f - half) / half));
        }
    }
    return canvas;
}

Canvas Particle()
{
    return Radial(64, [](float x, float y) {
        // The cap keeps the base of the power from going negative in the corners, where a
        // fractional exponent would give NaN.
        const float d = std::min(1.0f, std::hypot(x, y));
        return WHITE * std::pow(1.0f - d, 2.2f);
    });
}

Canvas Star()
{
    return Radial(32, [](float x, float y) {
        const float d = std::hypot(x, y);
        const float core = 1.0f - Smoothstep(0.55f, 0.95f, d);
        // Two bright bars along the axes, each falling to zero 1/8 of the half-size (2 pixels)
        // from its axis. They add up to nearly 2 where they cross, which is why the sum is capped
        // at 1 below.
        const float glint = std::max(0.0f, 1.0f - std::fabs(x) * 8.0f) + std::max(0.0f, 1.0f - std::fabs(y) * 8.0f);
        const float spike = glint * std::max(0.0f, 1.0f - d);
        return Colour{0.9f, 0.95f, 1.0f} * std::min(1.0f, core + spike);
    });
}

// Front (near the ship) at the top: white-hot there, through orange to red at the tip.
Canvas EngineTrail()
{
    constexpr int WIDTH = 64;
    constexpr int HEIGHT = 256;
    const Noise noise(19);
    Canvas canvas(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        const float along = (y + 0.5f) / HEIGHT;
        // Measured on the scale of across, where 1 is the side of the picture. The sine narrows
        // the flame to between 0.8 and 1.0 of its taper. The last row has along = 255.5 / 256, so
        // the width stays above zero and can be divided by.
        const float halfWidth = 0.85f * (1.0f - along) * (0.9f + 0.1f * std::sin(along * 18.0f));
        for (int x = 0; x < WIDTH; ++x) {
            const float across = std::fabs((x + 0.5f) / WIDTH * 2.0f - 1.0f);
            if (across >= halfWidth) {
                continue;
            }
            // Noise is stretched four times as far down as across, which draws the flicker out
            // into streaks along the flame.
            const float flicker = 0.75f + 0.5f * noise.Fractal(x / 6.0f, y / 24.0f, 3);
            const float heat = (1.0f - across / halfWidth) * (1.0f - along * 0.8f) * flicker;
            // Neighbouring ramps meet in the same colour at 0.3 and 0.6, so no seam shows. A heat
            // of 0.45 lies halfway from red to orange.
            const Colour colour = heat > 0.6f ? Colour::Mix(Colour{1.0f, 0.75f, 0.3f}, WHITE, (heat - 0.6f) / 0.4f)
                : heat > 0.3f ? Colour::Mix(Colour{0.9f, 0.25f, 0.05f}, Colour{1.0f, 0.75f, 0.3f}, (heat - 0.3f) / 0.3f)
                              : Colour{0.9f, 0.25f, 0.05f} * (heat / 0.3f);
            canvas.Put(x, y, colour);
        }
    }
    return canvas;
}

// Light enough for the bar colour to tint it faithfully; segments and a top highlight give it form.
Canvas LowHealthBar()
{
    constexpr int WIDTH = 128;
    constexpr int HEIGHT = 16;
    Canvas canvas(WIDTH, HEIGHT);
    canvas.FillPolygon(RoundedRectPoints(1.0f, 1.0f, WIDTH - 1.0f, HEIGHT - 1.0f, 5.0f),
                       Paint::Linear({0.0f, 1.0f}, WHITE, {0.0f, HEIGHT - 1.0f}, Colour::Grey(0.55f)));
    canvas.FillRect(4.0f, 3.0f, WIDTH - 4.0f, 5.0f, Paint::Solid(WHITE));
    // Dividers at 16, 32, up to 112 make eight equal segments. They come after the highlight so
    // that they cut through it too.
    for (int x = 16; x < WIDTH; x += 16) {
        canvas.FillRect(x - 0.75f, 2.0f, x + 0.75f, HEIGHT - 2.0f, Paint::Solid(Colour::Grey(0.45f)));
    }
    return canvas;
}

Canvas Smoke()
{
    const Noise noise(29);
    return Radial(64, [&noise](float x, float y) {
        const float d = std::hypot(x, y);
        const float puff = noise.Fractal(x * 2.5f + 5.0f, y * 2.5f + 5.0f, 4);
        // Noise shifts the distance before the falloff, which makes the outline ragged: puff above
        // 0.5 pulls the edge in, below 0.5 pushes it out. At d = 0.7 and puff = 0.5 the density is
        // 0.5 and the grey 0.55 * 0.5 * 0.95 = 0.26.
        const float density = std::max(0.0f, (1.0f - Smoothstep(0.4f, 1.0f, d + (puff - 0.5f) * 0.5f)));
        return Colour::Grey(0.55f * density * (0.7f + 0.5f * puff));
    });
}

Canvas CrossHair()
{
    constexpr float SIZE = 64.0f;
    constexpr float C = SIZE / 2.0f;
    const Colour green = {0.45f, 1.0f, 0.55f};
    Canvas canvas(static_cast<int>(SIZE), static_cast<int>(SIZE));
    canvas.StrokeEllipse(C, C, 18.0f, 18.0f, 3.0f, Paint::Solid(green));
    // One arm per quarter turn, from radius 12 to 29, so it crosses the ring at 18 and ends 3
    // pixels short of the picture's edge.
    for (int i = 0; i < 4; ++i) {
        const float a = PI / 2 * i;
        canvas.StrokeLine({C + 12.0f * std::cos(a), C + 12.0f * std::sin(a)},
                          {C + 29.0f * std::cos(a), C + 29.0f * std::sin(a)}, 3.0f, Paint::Solid(green));
    }
    canvas.FillEllipse(C, C, 2.5f, 2.5f, Paint::Solid(WHITE));
    return canvas;
}

Canvas PureWhite()
{
    Canvas canvas(16, 16);
    canvas.Clear(WHITE);
    return canvas;
}

// A cloud of the given hue whose brightness stays below the loader's ramp limit.
Canvas NebulaSpot(uint32_t seed, Colour hue, Colour core)
{
    const Noise noise(seed);
    const float hueBrightness = hue.Brightness();
    // Capturing by reference works because Radial calls the function only before it returns.
    return Radial(256, [&](float x, float y) {
        const float d = std::hypot(x, y);
        const float cloud = noise.Fractal(x * 2.2f + 3.0f, y * 2.2f - 1.0f, 5);
        const float falloff = 1.0f - Smoothstep(0.25f, 1.0f, d + (cloud - 0.5f) * 0.6f);
        const float density = std::clamp(falloff * (0.35f + cloud), 0.0f, 1.0f);
        // The core colour has its largest share, one half, at the centre and is gone at half the
        // radius.
        const Colour colour = Colour::Mix(hue, core, std::max(0.0f, 1.0f - d * 2.0f) * 0.5f);
        // Dividing by the larger brightness keeps the paler middle from outshining the limit: a
        // colour brighter than the hue is scaled down by its own brightness, a dimmer one by the
        // hue's.
        return colour * (density * BLEND_OUT_LIMIT / std::max(hueBrightness, colour.Brightness()));
    });
}

}  // namespace

bool EffectArt::Write(const DataFolder& folder)
{
    const std::string game = "Textures/Main Game/";
    const std::string world = game + "World/";
    bool written = folder.SaveImage(game + "Particles/particle.png", Particle());
    // The save stands left of && so that it still runs after an earlier one has failed; swapping
    // the operands would skip it.
    written = folder.SaveImage(game + "StarField/Star.png", Star()) && written;
    written = folder.SaveImage(game + "Engine Trails/enginetrail.png", EngineTrail()) && written;
    written = folder.SaveImage(game + "Bars/LowHealth.png", LowHealthBar()) && written;
    written = folder.SaveImage(game + "Particles/Smoke.png", Smoke()) && written;
    written = folder.SaveImage(game + "CrossHair.png", CrossHair()) && written;
    written = folder.SaveImage("Textures/purewhite.png", PureWhite()) && written;
    written = folder.SaveImage(world + "spot.png", NebulaSpot(301, {0.2f, 0.4f, 1.0f}, {0.6f, 0.8f, 1.0f})) && written;
    written = folder.SaveImage(world + "spot3.png", NebulaSpot(302, {0.7f, 0.2f, 0.9f}, {1.0f, 0.6f, 0.9f})) && written;
    written =
        folder.SaveImage(world + "spot4.png", NebulaSpot(303, {0.1f, 0.8f, 0.75f}, {0.6f, 1.0f, 0.9f})) && written;
    written =
        folder.SaveImage(world + "spot5.png", NebulaSpot(304, {1.0f, 0.4f, 0.15f}, {1.0f, 0.85f, 0.5f})) && written;
    written =
        folder.SaveImage(world + "spot6.png", NebulaSpot(305, {0.45f, 0.9f, 0.2f}, {0.9f, 1.0f, 0.6f})) && written;
    return written;
}
