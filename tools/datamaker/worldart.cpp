/*
 * Paints six pictures with Canvas fills and strokes and saves them as PNG files in the game's
 * texture folders. Each painter makes its own Canvas, lays the shapes down from back to front so
 * that later ones cover earlier ones, and returns it to Write for saving. Noise and random sources
 * are built inside the painters from fixed numbers, so no picture depends on which others were
 * painted before it. The minimap is the one picture that takes outside data, the blocks of the
 * arena map.
 */
#include "tools/datamaker/worldart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datamaker/noise.h"
#include "tools/datamaker/random.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int MINIMAP_SIZE = 256;
constexpr float MINIMAP_GRID = 5000.0f;

// Bevelled plate: lit top and left edges, shaded bottom and right, worn face.
void ArmourPlate(Canvas& canvas, float left, float top, float right, float bottom, float bevel, Colour base,
                 const Noise& wear)
{
    // The light colour goes over the whole plate first. The shaded polygon and the face then cover
    // everything but the top and left edges, so the order of the three fills makes the bevel.
    canvas.FillRect(left, top, right, bottom, Paint::Solid(base * 1.45f));
    // Six points trace an L along the right and bottom edges. Its two ends are cut diagonally, so
    // lit and shaded edges meet in a mitre; a 256 plate with bevel 14 has the inner corner at
    // (242, 242).
    canvas.FillPolygon({{right, top},
                        {right, bottom},
                        {left, bottom},
                        {left + bevel, bottom - bevel},
                        {right - bevel, bottom - bevel},
                        {right - bevel, top + bevel}},
                       Paint::Solid(base * 0.55f));
    canvas.FillRect(left + bevel, top + bevel, right - bevel, bottom - bevel, Paint([&](float x, float y) {
                        const float n = wear.Fractal(x / 24.0f, y / 24.0f, 5);
                        // Noise is stretched twenty times longer down than across, so the few
                        // values above 0.93 show up as thin upright streaks.
                        const float scratch = wear.At(x / 2.0f, y / 40.0f) > 0.93f ? 0.25f : 0.0f;
                        // With n at 0.5 the face is base * 1.025, and a scratch lifts that to base
                        // * 1.275.
                        return base * (0.8f + 0.45f * n + scratch);
                    }));
}

Canvas Wall()
{
    constexpr float SIZE = 256.0f;
    const Colour steel = {0.36f, 0.4f, 0.48f};
    const Noise wear(17);
    Canvas canvas(static_cast<int>(SIZE), static_cast<int>(SIZE));
    ArmourPlate(canvas, 0.0f, 0.0f, SIZE, SIZE, 14.0f, steel, wear);
    // Both plates sample the same noise in canvas coordinates, so the wear runs on from one to the
    // other. This face covers 48 to 208 each way, which the bands below rely on: they fill 48 to
    // 68 and 188 to 208.
    ArmourPlate(canvas, 40.0f, 40.0f, SIZE - 40.0f, SIZE - 40.0f, 8.0f, steel * 0.9f, wear);
    // Hazard bands along the top and bottom of the inner plate.
    for (const float y : {48.0f, SIZE - 68.0f}) {
        canvas.FillRect(48.0f, y, SIZE - 48.0f, y + 20.0f, Paint([](float x, float py) {
                            // Points with equal x + y share a colour, which gives diagonal stripes
                            // 14 wide along x. At (48, 48) the sum 96 falls in stripe 6, yellow;
                            // from x = 50 the sum 98 starts stripe 7, dark.
                            const bool yellow = static_cast<int>(std::floor((x + py) / 14.0f)) % 2 == 0;
                            return yellow ? Colour{0.85f, 0.7f, 0.12f} : Colour{0.12f, 0.12f, 0.13f};
                        }));
    }
    // A vent grille in the middle.
    for (int i = 0; i < 6; ++i) {
        // Slots 6 high at a pitch of 12 reach from 92 to 158, clear of both hazard bands.
        const float y = 92.0f + i * 12.0f;
        canvas.FillPolygon(RoundedRectPoints(72.0f, y, SIZE - 72.0f, y + 6.0f, 3.0f),
                           Paint::Solid(Colour::Grey(0.08f)));
    }
    for (const float x : {22.0f, SIZE - 22.0f}) {
        for (const float y : {22.0f, SIZE - 22.0f}) {
            // Rivets sit on the outer plate between its bevel, which ends at 14, and the inner
            // plate, which starts at 40. Their gradient is bright at the upper left to agree with
            // the light on the bevels.
            canvas.FillEllipse(x, y, 5.0f, 5.0f,
                               Paint::Linear({x - 5.0f, y - 5.0f}, steel * 2.0f, {x + 5.0f, y + 5.0f}, steel * 0.4f));
        }
    }
    return canvas;
}

Canvas Beacon()
{
    constexpr float SIZE = 128.0f;
    constexpr float C = SIZE / 2.0f;
    const Colour metal = {0.38f, 0.4f, 0.46f};
    Canvas canvas(static_cast<int>(SIZE), static_cast<int>(SIZE));
    canvas.FillEllipse(C, C, 60.0f, 60.0f, Paint::Linear({10.0f, 10.0f}, metal * 1.5f, {118.0f, 118.0f}, metal * 0.5f));
    canvas.StrokeEllipse(C, C, 52.0f, 52.0f, 3.0f, Paint::Solid(metal * 0.4f));
    for (int i = 0; i < 4; ++i) {
        const float a = PI / 4 + PI / 2 * i;
        // Spokes lie on the diagonals from radius 20 to 52. The dark disc of radius 26 must come
        // after them, as it hides their inner ends.
        canvas.StrokeLine({C + 20.0f * std::cos(a), C + 20.0f * std::sin(a)},
                          {C + 52.0f * std::cos(a), C + 52.0f * std::sin(a)}, 6.0f, Paint::Solid(metal * 0.6f));
    }
    canvas.FillEllipse(C, C, 26.0f, 26.0f, Paint::Solid(Colour{0.06f, 0.08f, 0.14f}));
    canvas.FillEllipse(C, C, 22.0f, 22.0f,
                       Paint::Radial({C, C}, 22.0f, Colour{0.85f, 0.95f, 1.0f}, Colour{0.05f, 0.35f, 0.9f}));
    for (int i = 0; i < 8; ++i) {
        const float a = PI / 4 * i;
        // Even lamps fall on the axes and are orange; odd ones fall on the diagonals, in line with
        // the spokes, and are blue.
        const Colour light = i % 2 == 0 ? Colour{1.0f, 0.55f, 0.1f} : Colour{0.2f, 0.6f, 1.0f};
        const Point p = {C + 56.0f * std::cos(a), C + 56.0f * std::sin(a)};
        canvas.FillEllipse(p.x, p.y, 4.5f, 4.5f, Paint::Radial(p, 4.5f, Colour{1.0f, 1.0f, 0.9f}, light));
    }
    return canvas;
}

// Dim hull plating with panel seams and a few lit windows: far-off wrecks behind the arena.
void HullPanels(Canvas& canvas, const std::vector<Point>& outline, float left, float top, float right, float bottom,
                Random& random, const Noise& wear)
{
    const Colour hull = {0.21f, 0.22f, 0.26f};
    // The outline shapes the plating, while the box alone places seams and windows. Callers pass
    // the outline's bounding box.
    canvas.FillPolygon(
        outline, Paint([&](float x, float y) { return hull * (0.7f + 0.6f * wear.Fractal(x / 30.0f, y / 30.0f, 4)); }));
    // Seams start one step below the top and stop short of the bottom edge: a box from 10 to 500
    // gets them at 50, 90 and so on to 450.
    for (float y = top + 40.0f; y < bottom - 10.0f; y += 40.0f) {
        canvas.StrokeLine({left + 6.0f, y}, {right - 6.0f, y}, 1.5f, Paint::Solid(hull * 0.4f));
    }
    for (int i = 0; i < 14; ++i) {
        // Two separate statements fix the order of the draws, x before y. As arguments of one call
        // they could be evaluated in either order, and the windows would move.
        const float x = random.Range(left + 20.0f, right - 20.0f);
        const float y = random.Range(top + 20.0f, bottom - 20.0f);
        canvas.FillRect(x, y, x + 5.0f, y + 3.0f, Paint::Solid(Colour{0.55f, 0.5f, 0.3f}));
    }
    canvas.StrokePolygon(outline, 2.0f, Paint::Solid(hull * 0.5f));
}

Canvas HulkSegment()
{
    Random random(401);
    const Noise wear(402);
    Canvas canvas(256, 512);
    const std::vector<Point> outline = {{70.0f, 10.0f},   {186.0f, 10.0f},  {220.0f, 60.0f},
                                        {220.0f, 430.0f}, {186.0f, 500.0f}, {150.0f, 470.0f},
                                        {106.0f, 490.0f}, {36.0f, 440.0f},  {36.0f, 60.0f}};
    HullPanels(canvas, outline, 36.0f, 10.0f, 220.0f, 500.0f, random, wear);
    // Painted after the panels, so this dark opening also covers seams and windows that fall
    // inside it.
    canvas.FillRect(100.0f, 120.0f, 156.0f, 220.0f, Paint::Solid(Colour{0.1f, 0.1f, 0.12f}));
    return canvas;
}

Canvas SolarTruss()
{
    Random random(411);
    const Noise wear(412);
    Canvas canvas(256, 512);
    const Colour panel = {0.08f, 0.13f, 0.28f};
    for (int i = 0; i < 5; ++i) {
        const float y = 24.0f + i * 96.0f;
        for (const float side : {-1.0f, 1.0f}) {
            // The sign mirrors one panel to both sides: 10 to 106 on the left, 150 to 246 on the
            // right. On the left inner is the larger value, hence the min and max below.
            const float inner = 128.0f + side * 22.0f;
            const float outer = 128.0f + side * 118.0f;
            canvas.FillRect(std::min(inner, outer), y, std::max(inner, outer), y + 72.0f, Paint::Solid(panel));
            // Lines start one cell in and stop before the far edge, dividing the 96 wide panel
            // into eight columns.
            for (float x = std::min(inner, outer) + 12.0f; x < std::max(inner, outer); x += 12.0f) {
                canvas.StrokeLine({x, y}, {x, y + 72.0f}, 1.0f, Paint::Solid(panel * 2.2f));
            }
            canvas.StrokeLine({std::min(inner, outer), y + 36.0f}, {std::max(inner, outer), y + 36.0f}, 1.0f,
                              Paint::Solid(panel * 2.2f));
        }
    }
    // The spine spans 104 to 152 and comes last, so it overlaps the inner edge of each panel by 2
    // and leaves no gap.
    HullPanels(canvas, RoundedRectPoints(104.0f, 4.0f, 152.0f, 508.0f, 10.0f), 104.0f, 4.0f, 152.0f, 508.0f, random,
               wear);
    return canvas;
}

Canvas StationRing()
{
    Random random(421);
    const Noise wear(422);
    Canvas canvas(512, 512);
    const Colour hull = {0.2f, 0.21f, 0.25f};
    canvas.StrokeEllipse(256.0f, 256.0f, 200.0f, 200.0f, 44.0f, Paint([&](float x, float y) {
                             return hull * (0.7f + 0.6f * wear.Fractal(x / 30.0f, y / 30.0f, 4));
                         }));
    canvas.StrokeEllipse(256.0f, 256.0f, 200.0f, 200.0f, 2.0f, Paint::Solid(hull * 0.45f));
    for (int i = 0; i < 6; ++i) {
        const float a = PI / 3 * i + 0.3f;
        // Spokes begin at radius 70, just inside the hub of radius 72 that is painted next and
        // hides their ends.
        canvas.StrokeLine({256.0f + 70.0f * std::cos(a), 256.0f + 70.0f * std::sin(a)},
                          {256.0f + 180.0f * std::cos(a), 256.0f + 180.0f * std::sin(a)}, 12.0f,
                          Paint::Solid(hull * 0.9f));
    }
    HullPanels(canvas, EllipsePoints(256.0f, 256.0f, 72.0f, 72.0f), 184.0f, 184.0f, 328.0f, 328.0f, random, wear);
    for (int i = 0; i < 24; ++i) {
        const float a = 2.0f * PI * i / 24;
        canvas.FillEllipse(256.0f + 200.0f * std::cos(a), 256.0f + 200.0f * std::sin(a), 3.0f, 3.0f,
                           Paint::Solid(Colour{0.6f, 0.55f, 0.35f}));
    }
    return canvas;
}

// World (x, y) maps to pixel (x, y) / 40000 of the picture, its top row at y = 0, as the minimap draws it.
Canvas Minimap(const ArenaMap& map)
{
    // One grid step of 5000 world units comes to 32 pixels.
    constexpr float SCALE = MINIMAP_SIZE / ArenaMap::WORLD_SIZE;
    Canvas canvas(MINIMAP_SIZE, MINIMAP_SIZE);
    canvas.Clear(Colour{0.02f, 0.05f, 0.1f});
    // Starting one step in and stopping before the far side keeps grid lines off the picture's
    // border.
    for (float at = MINIMAP_GRID; at < ArenaMap::WORLD_SIZE; at += MINIMAP_GRID) {
        canvas.StrokeLine({at * SCALE, 0.0f}, {at * SCALE, static_cast<float>(MINIMAP_SIZE)}, 1.0f,
                          Paint::Solid(Colour{0.05f, 0.12f, 0.2f}));
        canvas.StrokeLine({0.0f, at * SCALE}, {static_cast<float>(MINIMAP_SIZE), at * SCALE}, 1.0f,
                          Paint::Solid(Colour{0.05f, 0.12f, 0.2f}));
    }
    for (const ArenaMap::Block& b : map.Blocks()) {
        if (b.type == ArenaMap::BEACON) {
            // A beacon becomes a dot of fixed radius at the centre of its block, whatever the
            // block's size; other blocks keep their true extent.
            const Point c = {(b.left + b.right) / 2 * SCALE, (b.top + b.bottom) / 2 * SCALE};
            canvas.FillEllipse(c.x, c.y, 4.0f, 4.0f, Paint::Solid(Colour{1.0f, 0.6f, 0.15f}));
        } else {
            canvas.FillRect(b.left * SCALE, b.top * SCALE, b.right * SCALE, b.bottom * SCALE,
                            Paint::Solid(Colour{0.55f, 0.68f, 0.82f}));
        }
    }
    return canvas;
}

}  // namespace

bool WorldArt::Write(const DataFolder& folder, const ArenaMap& map)
{
    const std::string game = "Textures/Main Game/";
    bool written = folder.SaveImage(game + "World/wallhoriz.png", Wall());
    // SaveImage stands before && so that it runs even when an earlier picture failed. Swapping the
    // operands would skip the remaining pictures after the first failure; as written, one failure
    // just makes the result false.
    written = folder.SaveImage(game + "World/spacebeacon.png", Beacon()) && written;
    written = folder.SaveImage(game + "World/MapScreenShot2.png", Minimap(map)) && written;
    written = folder.SaveImage(game + "Ships/block01.png", HulkSegment()) && written;
    written = folder.SaveImage(game + "Ships/block02.png", SolarTruss()) && written;
    written = folder.SaveImage(game + "Ships/block03.png", StationRing()) && written;
    return written;
}
