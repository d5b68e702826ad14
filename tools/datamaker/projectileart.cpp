/*
 * Paints the sprites for shots, bombs, mines and lightning and saves them as pictures in one
 * folder. Every painter returns a fresh Canvas built from back to front, so later shapes cover
 * earlier ones and the order of the calls matters. Write gathers the finished canvases in a list
 * with their file names and then saves them in turn. Beam and Orb serve both as sprites of their
 * own and as the base of a more elaborate one. The random shapes start from fixed seeds, which
 * makes them repeatable.
 */
#include "tools/datamaker/projectileart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/datamaker/noise.h"
#include "tools/datamaker/random.h"

namespace {

constexpr float PI = 3.14159265358979f;
const std::string BULLETS = "Textures/Main Game/Bullets/";
const Colour WHITE = {1.0f, 1.0f, 1.0f};

// A glowing streak down the middle of a tall picture: soft coloured edge, white-hot core.
Canvas Beam(int width, int height, float thickness, Colour colour)
{
    Canvas canvas(width, height);
    const float cx = width / 2.0f;
    const float r = thickness / 2.0f;
    // Three layers of falling width: 22, 12.1 and 4.8 for a thickness of 22. Each starts a pixel
    // further in at the ends, so the paler layer stays inside the one below.
    canvas.FillPolygon(RoundedRectPoints(cx - r, 2.0f, cx + r, height - 2.0f, r), Paint::Solid(colour * 0.75f));
    canvas.FillPolygon(RoundedRectPoints(cx - r * 0.55f, 3.0f, cx + r * 0.55f, height - 3.0f, r * 0.55f),
                       Paint::Solid(Colour::Mix(colour, WHITE, 0.5f)));
    canvas.FillPolygon(RoundedRectPoints(cx - r * 0.22f, 4.0f, cx + r * 0.22f, height - 4.0f, r * 0.22f),
                       Paint::Solid(WHITE));
    return canvas;
}

Canvas Tracer()
{
    Canvas canvas(32, 64);
    // The list holds the right half of the outline, and Mirrored completes it about x = 16. The
    // fill runs from pale yellow at the tip to dark orange at the tail.
    const std::vector<Point> body =
        Mirrored({{16.0f, 3.0f}, {21.0f, 10.0f}, {22.0f, 22.0f}, {19.0f, 50.0f}, {16.0f, 61.0f}}, 16.0f);
    canvas.FillPolygon(
        body, Paint::Linear({16.0f, 3.0f}, Colour{1.0f, 0.95f, 0.6f}, {16.0f, 61.0f}, Colour{0.75f, 0.22f, 0.05f}));
    canvas.FillEllipse(16.0f, 14.0f, 3.5f, 9.0f, Paint::Solid(WHITE));
    return canvas;
}

Canvas EnergyBolt()
{
    Canvas canvas(32, 64);
    const std::vector<Point> diamond = {{16.0f, 2.0f}, {27.0f, 22.0f}, {16.0f, 62.0f}, {5.0f, 22.0f}};
    canvas.FillPolygon(
        diamond, Paint::Linear({16.0f, 2.0f}, Colour{0.6f, 1.0f, 0.5f}, {16.0f, 62.0f}, Colour{0.05f, 0.45f, 0.1f}));
    canvas.FillPolygon({{16.0f, 8.0f}, {21.0f, 22.0f}, {16.0f, 44.0f}, {11.0f, 22.0f}},
                       Paint::Solid(Colour{0.9f, 1.0f, 0.85f}));
    return canvas;
}

Canvas HelixBeam()
{
    Canvas canvas = Beam(32, 128, 16.0f, Colour{0.9f, 0.12f, 0.1f});
    // The strand swings up to 11 to either side of the middle, past the beam's half width of 8.
    // Its 24 steps of 0.9 make 21.6 radians, about three and a half turns.
    for (int i = 0; i < 24; ++i) {
        const float y0 = 6.0f + i * 4.8f;
        const float y1 = y0 + 4.8f;
        const float x0 = 16.0f + 11.0f * std::sin(i * 0.9f);
        // Worked out for i + 1 just as the next x0 will be, so neighbouring lines meet.
        const float x1 = 16.0f + 11.0f * std::sin((i + 1) * 0.9f);
        canvas.StrokeLine({x0, y0}, {x1, y1}, 2.5f, Paint::Solid(Colour{1.0f, 0.6f, 0.5f}));
    }
    return canvas;
}

Canvas GaussSlug()
{
    Canvas canvas(32, 64);
    canvas.FillPolygon(
        RoundedRectPoints(10.0f, 3.0f, 22.0f, 60.0f, 6.0f),
        Paint::Linear({16.0f, 3.0f}, Colour{0.85f, 1.0f, 1.0f}, {16.0f, 60.0f}, Colour{0.1f, 0.45f, 0.6f}));
    // The rings reach 11 to each side and the body 6, so they stand out around it. The white core
    // comes after them and covers their middles.
    for (const float y : {16.0f, 30.0f, 44.0f}) {
        canvas.StrokeEllipse(16.0f, y, 11.0f, 3.5f, 2.0f, Paint::Solid(Colour{0.45f, 0.95f, 1.0f}));
    }
    canvas.FillRect(14.0f, 5.0f, 18.0f, 56.0f, Paint::Solid(WHITE));
    return canvas;
}

Canvas MassDriverSlug()
{
    Canvas canvas(32, 64);
    const std::vector<Point> slug =
        Mirrored({{16.0f, 2.0f}, {21.0f, 12.0f}, {22.0f, 20.0f}, {22.0f, 46.0f}, {21.0f, 48.0f}}, 16.0f);
    // Both gradient points share y = 0, so the shade changes across the slug and not along it:
    // light on the left, dark on the right, like a cylinder.
    canvas.FillPolygon(
        slug, Paint::Linear({10.0f, 0.0f}, Colour{0.9f, 0.9f, 0.92f}, {22.0f, 0.0f}, Colour{0.3f, 0.3f, 0.35f}));
    canvas.FillPolygon(
        Mirrored({{16.0f, 46.0f}, {21.0f, 48.0f}, {18.0f, 62.0f}, {16.0f, 63.0f}}, 16.0f),
        Paint::Linear({16.0f, 46.0f}, Colour{1.0f, 0.8f, 0.3f}, {16.0f, 63.0f}, Colour{0.7f, 0.15f, 0.02f}));
    canvas.StrokeLine({10.0f, 24.0f}, {22.0f, 24.0f}, 1.5f, Paint::Solid(Colour{0.25f, 0.25f, 0.3f}));
    return canvas;
}

Canvas BlueShell()
{
    Canvas canvas(32, 64);
    const std::vector<Point> shell =
        Mirrored({{16.0f, 2.0f}, {20.0f, 6.0f}, {23.0f, 16.0f}, {23.0f, 58.0f}, {21.0f, 61.0f}}, 16.0f);
    canvas.FillPolygon(
        shell, Paint::Linear({9.0f, 0.0f}, Colour{0.75f, 0.88f, 1.0f}, {23.0f, 0.0f}, Colour{0.1f, 0.25f, 0.75f}));
    canvas.StrokePolygon(shell, 1.5f, Paint::Solid(Colour{0.4f, 0.7f, 1.0f}));
    canvas.FillRect(11.0f, 40.0f, 21.0f, 44.0f, Paint::Solid(Colour{0.9f, 0.95f, 1.0f}));
    return canvas;
}

Canvas Rock()
{
    Canvas canvas(64, 64);
    Random random(7);
    const Noise noise(71);
    std::vector<Point> outline;
    for (int i = 0; i < 11; ++i) {
        const float a = 2.0f * PI * i / 11;
        // Evenly spaced angles keep the outline from crossing itself whatever the radii, and 29 at
        // most stays within the 32 pixels from centre to edge.
        const float r = random.Range(20.0f, 29.0f);
        outline.push_back({32.0f + r * std::cos(a), 32.0f + r * std::sin(a)});
    }
    canvas.FillPolygon(outline, Paint([&noise](float x, float y) {
                           const float n = noise.Fractal(x / 9.0f, y / 9.0f, 4);
                           // Light falls from the top left: 1.15 at (20, 20) and about 0.57 at
                           // (44, 44).
                           const float light = 1.15f - 0.012f * (x + y - 40.0f);
                           return Colour{0.5f, 0.42f, 0.34f} * (0.55f + 0.7f * n) * light;
                       }));
    canvas.StrokePolygon(outline, 1.5f, Paint::Solid(Colour{0.18f, 0.14f, 0.11f}));
    for (int i = 0; i < 5; ++i) {
        // The furthest crater centre is 14.1 from the middle, and with a radius of 4 it reaches
        // 18.1. The outline comes no nearer than about 19.2, so craters stay on the rock.
        canvas.FillEllipse(random.Range(22.0f, 42.0f), random.Range(22.0f, 42.0f), random.Range(2.0f, 4.0f),
                           random.Range(2.0f, 4.0f), Paint::Solid(Colour{0.2f, 0.17f, 0.14f}), 0.7f);
    }
    return canvas;
}

Canvas Orb(Colour rim, Colour core)
{
    Canvas canvas(64, 64);
    canvas.FillEllipse(32.0f, 32.0f, 26.0f, 26.0f, Paint::Radial({32.0f, 32.0f}, 26.0f, core, rim * 0.55f));
    canvas.FillEllipse(32.0f, 32.0f, 11.0f, 11.0f, Paint::Radial({32.0f, 32.0f}, 11.0f, WHITE, core));
    canvas.StrokeEllipse(32.0f, 32.0f, 24.0f, 24.0f, 2.5f, Paint::Solid(rim));
    return canvas;
}

Canvas PlasmaBall()
{
    Canvas canvas(64, 64);
    const Noise noise(131);
    canvas.FillEllipse(32.0f, 32.0f, 28.0f, 28.0f, Paint([&noise](float x, float y) {
                           const float d = std::hypot(x - 32.0f, y - 32.0f) / 28.0f;
                           const float swirl = noise.Fractal(x / 7.0f + d * 3.0f, y / 7.0f - d * 2.0f, 4);
                           // heat reaches 0 at the edge, leaving the dark base colour. Red grows
                           // with its square, so it shows mainly near the middle: heat 0.5 adds
                           // 0.15 red but 0.375 green.
                           const float heat = std::max(0.0f, 1.0f - d) * (0.5f + swirl);
                           return Colour{0.15f + 0.6f * heat * heat, 0.35f + 0.75f * heat, 0.3f + 0.6f * heat};
                       }));
    canvas.FillEllipse(32.0f, 32.0f, 8.0f, 8.0f, Paint::Radial({32.0f, 32.0f}, 8.0f, WHITE, Colour{0.6f, 1.0f, 0.9f}));
    return canvas;
}

Canvas SpikedOrb()
{
    Canvas canvas(64, 64);
    std::vector<Point> star;
    for (int i = 0; i < 16; ++i) {
        const float a = 2.0f * PI * i / 16 - PI / 2;
        // Alternating radii turn 16 points into 8 spikes, and the quarter turn back puts the first
        // at the top, at (32, 2).
        const float r = i % 2 == 0 ? 30.0f : 16.0f;
        star.push_back({32.0f + r * std::cos(a), 32.0f + r * std::sin(a)});
    }
    canvas.FillPolygon(star,
                       Paint::Radial({32.0f, 32.0f}, 30.0f, Colour{1.0f, 0.6f, 0.45f}, Colour{0.6f, 0.05f, 0.05f}));
    canvas.FillEllipse(32.0f, 32.0f, 10.0f, 10.0f,
                       Paint::Radial({32.0f, 32.0f}, 10.0f, WHITE, Colour{1.0f, 0.3f, 0.2f}));
    return canvas;
}

Canvas RingedOrb()
{
    Canvas canvas = Orb(Colour{0.15f, 0.8f, 0.2f}, Colour{0.55f, 1.0f, 0.45f});
    canvas.StrokeEllipse(32.0f, 32.0f, 30.0f, 9.0f, 3.0f, Paint::Solid(Colour{0.7f, 1.0f, 0.6f}));
    return canvas;
}

Canvas Crystal()
{
    Canvas canvas(64, 64);
    const Point top = {32.0f, 3.0f};
    const Point right = {54.0f, 30.0f};
    const Point bottom = {32.0f, 61.0f};
    const Point left = {10.0f, 30.0f};
    const Point centre = {34.0f, 28.0f};
    const Colour purple = {0.6f, 0.25f, 0.9f};
    // The factors 1.5, 1.1, 0.8 and 0.5 place the light at the upper left. The glint drawn last
    // covers the point where the facets meet.
    canvas.FillPolygon({top, left, centre}, Paint::Solid(purple * 1.5f));
    canvas.FillPolygon({top, centre, right}, Paint::Solid(purple * 1.1f));
    canvas.FillPolygon({left, bottom, centre}, Paint::Solid(purple * 0.8f));
    canvas.FillPolygon({centre, bottom, right}, Paint::Solid(purple * 0.5f));
    canvas.StrokePolygon({top, right, bottom, left}, 2.0f, Paint::Solid(Colour{0.9f, 0.7f, 1.0f}));
    canvas.FillEllipse(centre.x, centre.y, 4.0f, 4.0f, Paint::Solid(WHITE));
    return canvas;
}

Canvas Missile()
{
    Canvas canvas(64, 64);
    const Colour fin = {0.55f, 0.58f, 0.62f};
    // Fins come first: they start 5 from the centre line and the body reaches 6, so the body hides
    // their inner edges.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.FillPolygon({{32.0f + side * 5.0f, 38.0f},
                            {32.0f + side * 15.0f, 52.0f},
                            {32.0f + side * 15.0f, 58.0f},
                            {32.0f + side * 5.0f, 54.0f}},
                           Paint::Solid(fin));
    }
    canvas.FillPolygon(
        RoundedRectPoints(26.0f, 14.0f, 38.0f, 56.0f, 3.0f),
        Paint::Linear({26.0f, 0.0f}, Colour{0.95f, 0.95f, 0.95f}, {38.0f, 0.0f}, Colour{0.45f, 0.47f, 0.5f}));
    canvas.FillPolygon(
        Mirrored({{32.0f, 2.0f}, {36.0f, 9.0f}, {38.0f, 16.0f}}, 32.0f),
        Paint::Linear({26.0f, 0.0f}, Colour{1.0f, 0.35f, 0.25f}, {38.0f, 0.0f}, Colour{0.55f, 0.05f, 0.05f}));
    canvas.FillRect(26.0f, 30.0f, 38.0f, 33.0f, Paint::Solid(Colour{0.85f, 0.15f, 0.1f}));
    canvas.FillEllipse(32.0f, 59.0f, 5.0f, 4.0f,
                       Paint::Radial({32.0f, 59.0f}, 5.0f, Colour{1.0f, 1.0f, 0.7f}, Colour{1.0f, 0.45f, 0.1f}));
    return canvas;
}

Canvas Mine()
{
    Canvas canvas(64, 64);
    const Colour metal = {0.42f, 0.44f, 0.48f};
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * PI * i / 8;
        const Point tip = {32.0f + 30.0f * std::cos(a), 32.0f + 30.0f * std::sin(a)};
        // At right angles to the spike, half its base width long. For a = 0 the tip is (62, 32)
        // and the base runs from (32, 37) to (32, 27), which the ball then hides.
        const Point side = {5.0f * -std::sin(a), 5.0f * std::cos(a)};
        canvas.FillPolygon({{32.0f + side.x, 32.0f + side.y}, tip, {32.0f - side.x, 32.0f - side.y}},
                           Paint::Solid(metal * 0.8f));
    }
    canvas.FillEllipse(32.0f, 32.0f, 19.0f, 19.0f,
                       Paint::Linear({18.0f, 18.0f}, metal * 1.6f, {46.0f, 46.0f}, metal * 0.5f));
    canvas.StrokeEllipse(32.0f, 32.0f, 14.0f, 14.0f, 3.0f, Paint([](float x, float y) {
                             // Diagonal stripes, five units of x + y wide: 40 to 44 gives 8 and
                             // yellow, 45 to 49 gives 9 and near black.
                             const bool band = static_cast<int>(std::floor((x + y) / 5.0f)) % 2 == 0;
                             return band ? Colour{0.95f, 0.8f, 0.1f} : Colour{0.12f, 0.12f, 0.12f};
                         }));
    canvas.FillEllipse(32.0f, 32.0f, 6.0f, 6.0f,
                       Paint::Radial({32.0f, 32.0f}, 6.0f, Colour{1.0f, 0.7f, 0.6f}, Colour{0.85f, 0.05f, 0.05f}));
    return canvas;
}

// A jagged bolt from the middle of the top edge to the middle of the bottom edge, so segments chain.
Canvas Lightning(uint64_t seed)
{
    constexpr int WIDTH = 64;
    constexpr int HEIGHT = 128;
    Random random(seed);
    std::vector<Point> path = {{WIDTH / 2.0f, 0.0f}, {WIDTH / 2.0f, static_cast<float>(HEIGHT)}};
    for (int level = 0; level < 4; ++level) {
        std::vector<Point> finer;
        // Four rounds split 1 segment into 16, with sideways shifts of at most 16, 8, 5.3 and 4.
        // The shrinking spread gives broad bends first and fine jags after.
        const float spread = 16.0f / (level + 1);
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            // Existing points are kept, so both ends stay put. Midpoints move only in x, so the
            // bolt keeps heading down.
            finer.push_back(path[i]);
            finer.push_back(
                {(path[i].x + path[i + 1].x) / 2 + random.Range(-spread, spread), (path[i].y + path[i + 1].y) / 2});
        }
        finer.push_back(path.back());
        path = std::move(finer);
    }
    Canvas canvas(WIDTH, HEIGHT);
    // Point 5 of 17, at y = 40. The branch is fixed before the drawing loop so that its three
    // layers lie on each other.
    const Point fork = path[path.size() / 3];
    const Point forkEnd = {fork.x + random.Range(-20.0f, 20.0f), fork.y + 30.0f};
    for (const auto& [thickness, colour] : {std::pair{6.0f, Colour{0.1f, 0.45f, 0.6f}},
                                            std::pair{3.0f, Colour{0.5f, 0.9f, 1.0f}}, std::pair{1.2f, WHITE}}) {
        // The whole bolt is drawn per layer, widest and darkest first; layering segment by segment
        // would let a dark edge cover the neighbour's white core.
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            canvas.StrokeLine(path[i], path[i + 1], thickness, Paint::Solid(colour));
        }
        canvas.StrokeLine(fork, forkEnd, thickness * 0.6f, Paint::Solid(colour));
    }
    return canvas;
}

}  // namespace

bool ProjectileArt::Write(const DataFolder& folder)
{
    const std::vector<std::pair<std::string, Canvas>> sprites = {
        {"shell.png", Tracer()},
        {"shell2.png", EnergyBolt()},
        {"yellowlaser.png", Beam(32, 128, 18.0f, Colour{1.0f, 0.85f, 0.1f})},
        {"bluelaser.png", Beam(32, 128, 22.0f, Colour{0.15f, 0.45f, 1.0f})},
        {"RedLaser.png", HelixBeam()},
        {"tempgauss.png", GaussSlug()},
        {"MassDriverBullet.png", MassDriverSlug()},
        {"RockTexture.png", Rock()},
        {"BLueShell.png", BlueShell()},
        {"BigBullet.png", Orb(Colour{1.0f, 0.45f, 0.05f}, Colour{1.0f, 0.8f, 0.3f})},
        {"plasmaball.png", PlasmaBall()},
        {"RedBomb.png", SpikedOrb()},
        {"GreenBomb.png", RingedOrb()},
        {"PurpleBomb.png", Crystal()},
        {"rocket.png", Missile()},
        {"mine.png", Mine()},
        {"Lightning1.png", Lightning(101)},
        {"Lightning2.png", Lightning(202)},
        {"Lightning3.png", Lightning(303)},
    };
    bool written = true;
    for (const auto& [name, canvas] : sprites) {
        // SaveImage stands before written, so after a failure the remaining sprites are still
        // tried and the result stays false. Swapped, && would skip them.
        written = folder.SaveImage(BULLETS + name, canvas) && written;
    }
    return written;
}
