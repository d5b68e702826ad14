/*
 * Composes the menu screens at 1024 by 768 and saves them stretched to a square. Each screen
 * starts from Backdrop and is then built up in painter's order, with planets, panels and lettering
 * laid over what is already there, so the order of calls decides what covers what. Write creates
 * one Lettering and lends it to all the screens. The seeds are constants, so a screen comes out
 * the same every time.
 */
#include "tools/datamaker/menuart.h"

#include <algorithm>
#include <cmath>

#include "tools/datamaker/lettering.h"
#include "tools/datamaker/noise.h"
#include "tools/datamaker/random.h"

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int PICTURE_SIZE = 1024;
constexpr int NEBULA_SHRINK = 2;  // clouds are soft; they are worked out at half size
constexpr int STARS = 900;
const Colour CYAN = {0.3f, 0.85f, 1.0f};
const Colour ORANGE = {1.0f, 0.6f, 0.2f};
const Colour PANEL = {0.02f, 0.04f, 0.09f};
const std::string MENU = "Textures/Menu/";

// Eased ramp from 0 to 1 between two edges that must differ. With the cloud edges 0.42 and 0.8,
// noise of 0.61 gives 0.5, and anything under 0.42 leaves the sky clear.
float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Deep space: a dark gradient, two-coloured nebula clouds and a scatter of stars.
Canvas Backdrop(uint32_t seed, Colour cloudA, Colour cloudB)
{
    // Shape, tint and stars take seed, seed + 1 and seed + 2, so that cloud colour and star
    // positions do not simply follow the cloud outlines.
    const Noise shape(seed);
    const Noise tint(seed + 1);
    Canvas clouds(SCREEN_WIDTH / NEBULA_SHRINK, SCREEN_HEIGHT / NEBULA_SHRINK);
    for (int y = 0; y < clouds.Height(); ++y) {
        for (int x = 0; x < clouds.Width(); ++x) {
            // Noise is sampled in full-screen coordinates, so changing NEBULA_SHRINK alters the
            // detail but not the size of the clouds.
            const float px = x * NEBULA_SHRINK;
            const float py = y * NEBULA_SHRINK;
            const Colour base = Colour::Mix({0.01f, 0.015f, 0.04f}, {0.03f, 0.02f, 0.06f}, py / SCREEN_HEIGHT);
            const float cloud = Smoothstep(0.42f, 0.8f, shape.Fractal(px / 300.0f, py / 300.0f, 6));
            const float mix = tint.Fractal(px / 160.0f, py / 160.0f, 4);
            clouds.Put(x, y, base + Colour::Mix(cloudA, cloudB, mix) * (cloud * 0.4f));
        }
    }
    // The enlargement has to come before the stars, which would otherwise be blurred along with
    // the clouds.
    Canvas canvas = clouds.Resized(SCREEN_WIDTH, SCREEN_HEIGHT);
    Random random(seed + 2);
    for (int i = 0; i < STARS; ++i) {
        // Every random draw has its own statement, which fixes their order; adding or moving one
        // changes the whole star field.
        const float x = random.Range(0.0f, SCREEN_WIDTH);
        const float y = random.Range(0.0f, SCREEN_HEIGHT);
        // Cubing makes most stars faint: a draw of 0.5 becomes 0.125, for a size of 0.775 and a
        // strength of 0.5.
        const float bright = std::pow(random.Unit(), 3.0f);
        const Colour colour = Colour::Mix({0.7f, 0.8f, 1.0f}, {1.0f, 0.9f, 0.75f}, random.Unit());
        canvas.Glow(x, y, 0.6f + 1.4f * bright, colour, 0.4f + 0.8f * bright);
    }
    return canvas;
}

// A lit sphere with banded clouds and a glowing rim of atmosphere.
void Planet(Canvas& canvas, float cx, float cy, float radius, Colour land, Colour atmosphere, uint32_t seed)
{
    const Noise bands(seed);
    // Direction towards the light: up, left and out of the screen, since y grows downwards. Its
    // length is almost exactly 1, so the product with the surface normal can serve directly as
    // brightness.
    const float lightX = -0.6f;
    const float lightY = -0.55f;
    const float lightZ = 0.58f;
    // The box reaches 1.1 radii to hold the glow outside the disc, and is clipped to the canvas
    // because planets may hang over the side. At 1.1 radii the rim has dropped to exp(-16), so its
    // cut is invisible.
    const int top = std::max(0, static_cast<int>(cy - radius * 1.1f));
    const int bottom = std::min(canvas.Height(), static_cast<int>(cy + radius * 1.1f));
    const int left = std::max(0, static_cast<int>(cx - radius * 1.1f));
    const int right = std::min(canvas.Width(), static_cast<int>(cx + radius * 1.1f));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float nx = (x + 0.5f - cx) / radius;
            const float ny = (y + 0.5f - cy) / radius;
            const float r2 = nx * nx + ny * ny;
            const float r = std::sqrt(r2);
            Colour p = canvas.At(x, y);
            if (r < 1.0f) {
                // Completes the unit normal of the sphere at this pixel; r below 1 keeps the root
                // real.
                const float nz = std::sqrt(1.0f - r2);
                const float light = std::max(0.0f, nx * lightX + ny * lightY + nz * lightZ);
                // The noise varies much faster down than across, which gives level bands; the nx
                // term tilts them a little.
                const float band = bands.Fractal(nx * 2.0f, ny * 9.0f + nx * 1.5f, 5);
                const Colour surface = land * (0.45f + 0.9f * band);
                // (1 - r) * radius is the distance to the edge in pixels, so the outermost pixel
                // blends with the sky: half a pixel inside gives a cover of 0.5.
                const float cover = std::clamp((1.0f - r) * radius, 0.0f, 1.0f);
                p = Colour::Mix(p, surface * (0.04f + 0.96f * light) + atmosphere * (0.5f * std::pow(r, 6.0f) * light),
                                cover);
            }
            // A thin ring that peaks at r = 1 and spills to both sides. It is strongest towards
            // the light, 0.87 at the upper left, and reaches zero at the lower right.
            const float rim =
                std::exp(-std::pow((r - 1.0f) / 0.025f, 2.0f)) * std::max(0.0f, 0.3f - nx * 0.4f - ny * 0.4f);
            canvas.Put(x, y, p + atmosphere * rim * 1.6f);
        }
    }
}

void DarkPanel(Canvas& canvas, float left, float top, float right, float bottom)
{
    canvas.FillPolygon(RoundedRectPoints(left, top, right, bottom, 10.0f), Paint::Solid(PANEL), 0.72f);
    canvas.StrokePolygon(RoundedRectPoints(left, top, right, bottom, 10.0f), 1.5f, Paint::Solid(CYAN * 0.6f));
    for (const float x : {left, right}) {
        for (const float y : {top, bottom}) {
            // dx and dy point from the corner into the panel, so the same two strokes serve all
            // four brackets. At the top right they are -1 and 1, and the level arm runs from right
            // - 4 to right - 40. The exact comparison holds because x is a copy of left or right.
            const float dx = x == left ? 1.0f : -1.0f;
            const float dy = y == top ? 1.0f : -1.0f;
            canvas.StrokeLine({x + dx * 4.0f, y + dy * 4.0f}, {x + dx * 40.0f, y + dy * 4.0f}, 3.0f,
                              Paint::Solid(CYAN));
            canvas.StrokeLine({x + dx * 4.0f, y + dy * 4.0f}, {x + dx * 4.0f, y + dy * 40.0f}, 3.0f,
                              Paint::Solid(CYAN));
        }
    }
}

void TopBar(Canvas& canvas, float height)
{
    canvas.FillRect(0.0f, 0.0f, SCREEN_WIDTH, height, Paint::Linear({0.0f, 0.0f}, PANEL, {0.0f, height}, PANEL * 3.0f),
                    0.75f);
    canvas.FillRect(0.0f, height - 1.0f, SCREEN_WIDTH, height + 1.0f, Paint::Solid(CYAN * 0.8f));
    // The two-pixel line is drawn again as a mask blurred by 3, which adds a soft halo reaching up
    // to 9 pixels beyond it.
    canvas.Light(Mask::Polygon({{0.0f, height - 1.0f},
                                {0.0f, height + 1.0f},
                                {SCREEN_WIDTH, height + 1.0f},
                                {SCREEN_WIDTH, height - 1.0f}})
                     .Blurred(3),
                 Paint::Solid(CYAN * 0.5f));
}

void Logo(Canvas& canvas, const Lettering& lettering, float cx, float cy, float capHeight)
{
    // The gradient spans exactly the capital height around cy, matching the vertical centring that
    // Title applies.
    const Paint chrome = Paint::Linear({0.0f, cy - capHeight / 2}, Colour{1.0f, 1.0f, 1.0f}, {0.0f, cy + capHeight / 2},
                                       Colour{0.35f, 0.75f, 1.0f});
    lettering.Title(canvas, "ZARVOID", cx, cy, capHeight, SCREEN_WIDTH * 0.8f, chrome, CYAN * 0.6f);
    // Subtitle and dashes scale with the requested capHeight, even if Title shrinks the name to
    // fit. For cy 360 and capHeight 96 the subtitle centre lies at 460.8 and the dashes run from
    // 153.6 to 326.4 on either side of cx.
    const float subtitleY = cy + capHeight * 1.05f;
    const float subtitleCap = capHeight * 0.32f;
    lettering.Title(canvas, "T H R E E", cx, subtitleY, subtitleCap, SCREEN_WIDTH * 0.5f, Paint::Solid(ORANGE),
                    ORANGE * 0.5f);
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = cx + side * capHeight * 1.6f;
        const float outer = cx + side * capHeight * 3.4f;
        canvas.StrokeLine({inner, subtitleY}, {outer, subtitleY}, 2.0f, Paint::Solid(ORANGE * 0.8f));
    }
}

Canvas TitleBackground(const Lettering& lettering)
{
    Canvas canvas = Backdrop(501, {0.25f, 0.35f, 0.9f}, {0.6f, 0.2f, 0.7f});
    // The centre lies below the screen, so only the upper part of the planet shows, from y = 500
    // down.
    Planet(canvas, 880.0f, 900.0f, 400.0f, {0.2f, 0.45f, 0.6f}, {0.4f, 0.8f, 1.0f}, 502);
    TopBar(canvas, 172.0f);
    Logo(canvas, lettering, 512.0f, 360.0f, 96.0f);
    return canvas;
}

Canvas OptionsBackground(const Lettering& lettering)
{
    Canvas canvas = Backdrop(511, {0.1f, 0.6f, 0.6f}, {0.2f, 0.3f, 0.9f});
    Planet(canvas, 930.0f, 760.0f, 280.0f, {0.6f, 0.35f, 0.25f}, {1.0f, 0.6f, 0.4f}, 512);
    DarkPanel(canvas, 95.0f, 80.0f, 660.0f, 560.0f);
    // At most 300 wide around 850, the title stays between 700 and 1000, clear of the panel that
    // ends at 660.
    lettering.Title(canvas, "OPTIONS", 850.0f, 130.0f, 40.0f, 300.0f, Paint::Solid(Colour{0.95f, 0.98f, 1.0f}),
                    CYAN * 0.5f);
    return canvas;
}

// The shop: a header, a lit strip under the tabs and a blueprint board with a mark where the hull is shown.
Canvas ShopBackground(const Lettering& lettering)
{
    Canvas canvas = Backdrop(521, {0.4f, 0.2f, 0.7f}, {0.15f, 0.3f, 0.8f});
    lettering.Title(canvas, "SHIP CONFIGURATION", 640.0f, 80.0f, 34.0f, 680.0f,
                    Paint::Solid(Colour{0.95f, 0.98f, 1.0f}), CYAN * 0.5f);
    canvas.FillRect(0.0f, 192.0f, SCREEN_WIDTH, 195.0f, Paint::Solid(CYAN));
    const float left = 10.0f;
    const float top = 202.0f;
    const float right = SCREEN_WIDTH - 10.0f;
    const float bottom = 740.0f;
    DarkPanel(canvas, left, top, right, bottom);
    // The grid goes over the panel, starts one cell in and stops before the far side, so it never
    // doubles the frame: lines stand at 42, 74, up to 1002.
    for (float x = left + 32.0f; x < right; x += 32.0f) {
        canvas.FillRect(x, top + 2.0f, x + 1.0f, bottom - 2.0f, Paint::Solid(CYAN), 0.08f);
    }
    for (float y = top + 32.0f; y < bottom; y += 32.0f) {
        canvas.FillRect(left + 2.0f, y, right - 2.0f, y + 1.0f, Paint::Solid(CYAN), 0.08f);
    }
    canvas.StrokeEllipse(512.0f, 540.0f, 130.0f, 130.0f, 1.5f, Paint::Solid(CYAN), 0.25f);
    return canvas;
}

Canvas LobbyBackground(const Lettering& lettering)
{
    constexpr float FIRST_ROW_TOP = 156.0f;
    constexpr float ROW_HEIGHT = 24.0f;
    Canvas canvas = Backdrop(531, {0.2f, 0.5f, 0.9f}, {0.1f, 0.7f, 0.5f});
    lettering.Title(canvas, "SERVER LIST", 512.0f, 80.0f, 40.0f, 600.0f, Paint::Solid(Colour{0.95f, 0.98f, 1.0f}),
                    CYAN * 0.5f);
    DarkPanel(canvas, 30.0f, 140.0f, SCREEN_WIDTH - 30.0f, 700.0f);
    // Tints every second row by stepping two row heights: 156, 204, up to 636. The condition tests
    // the band's lower edge, so the last band still ends inside the panel. Row height and first
    // row have to match where the list's text is drawn.
    for (float y = FIRST_ROW_TOP; y + ROW_HEIGHT < 696.0f; y += 2.0f * ROW_HEIGHT) {
        canvas.FillRect(36.0f, y, SCREEN_WIDTH - 36.0f, y + ROW_HEIGHT, Paint::Solid(CYAN), 0.06f);
    }
    return canvas;
}

Canvas LoadingScreen(const Lettering& lettering)
{
    Canvas canvas = Backdrop(541, {0.25f, 0.35f, 0.9f}, {0.7f, 0.3f, 0.5f});
    // With its centre far below the screen the large disc shows as a curved horizon whose top is
    // at y = 580, just under the bar.
    Planet(canvas, 512.0f, 1480.0f, 900.0f, {0.25f, 0.4f, 0.55f}, {0.4f, 0.8f, 1.0f}, 542);
    Logo(canvas, lettering, 512.0f, 300.0f, 110.0f);
    lettering.Title(canvas, "LOADING...", 512.0f, 520.0f, 22.0f, 400.0f, Paint::Solid(Colour{0.9f, 0.95f, 1.0f}),
                    CYAN * 0.4f);
    canvas.StrokePolygon(RoundedRectPoints(362.0f, 550.0f, 662.0f, 562.0f, 6.0f), 1.5f, Paint::Solid(CYAN * 0.8f));
    // The filled part belongs to the picture and does not move; it sits 3 pixels inside the frame
    // and covers about two thirds of it.
    canvas.FillPolygon(RoundedRectPoints(365.0f, 553.0f, 560.0f, 559.0f, 3.0f),
                       Paint::Linear({365.0f, 0.0f}, CYAN * 0.4f, {560.0f, 0.0f}, CYAN));
    return canvas;
}

bool Save(const DataFolder& folder, const std::string& path, const Canvas& screen)
{
    // Stretches 768 rows to 1024, so circles are taller than wide in the file and look round again
    // when the picture is shown at 4:3.
    return folder.SaveImage(path, screen.Resized(PICTURE_SIZE, PICTURE_SIZE));
}

}  // namespace

bool MenuArt::Write(const DataFolder& folder, const std::string& fontFolder)
{
    const Lettering lettering(fontFolder);
    bool written = Save(folder, MENU + "Main Menu/Menu.png", TitleBackground(lettering));
    // Saving comes before the flag in each line, so one failure does not keep the remaining
    // screens from being written.
    written = Save(folder, MENU + "Main Menu/options.png", OptionsBackground(lettering)) && written;
    written = Save(folder, MENU + "Main Menu/Lobby.png", LobbyBackground(lettering)) && written;
    written = Save(folder, MENU + "Ship Config Menu/optionmenu.png", ShopBackground(lettering)) && written;
    written = Save(folder, "Textures/Loading Screen/loadingstretch.png", LoadingScreen(lettering)) && written;
    return written;
}
