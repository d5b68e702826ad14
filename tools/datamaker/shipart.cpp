/*
 * Paints three 256-pixel hulls and a 64-pixel pointer and saves each as a picture. Hull outlines
 * are given in units from -1 to 1 with y growing downwards, and At, for one point, or Shape, for a
 * whole outline, turns them into pixels before the canvas sees them. Parts are painted from back
 * to front, so the order of the calls decides what covers what. Colours are mostly gradients
 * placed for light from the upper left.
 */
#include "tools/datamaker/shipart.h"

#include <vector>

namespace {

constexpr int HULL_SIZE = 256;
constexpr float HALF = HULL_SIZE / 2.0f;
constexpr float REACH = HALF - 4.0f;  // outline units to pixels, keeping a small margin
constexpr int POINTER_SIZE = 64;

// With REACH at 124, x = 1 lands on pixel 128 + 124 = 252 and y = -1, the nose end, on pixel 4.
Point At(float x, float y)
{
    return {HALF + x * REACH, HALF + y * REACH};
}

// Takes units and gives pixels, so it is applied once and after any mirroring, which works around
// x = 0.
std::vector<Point> Shape(const std::vector<Point>& outline)
{
    return Transformed(outline, REACH, HALF, HALF);
}

// The half outlines passed in start and end on the centre line x = 0, where the two sides join.
std::vector<Point> Symmetric(const std::vector<Point>& rightHalf)
{
    return Shape(Mirrored(rightHalf, 0.0f));
}

// Flipping x alone would reverse the direction in which the outline runs, so the points are also
// walked backwards to keep it. The result is the flipped copy alone, still in units, and needs
// Shape before it is drawn.
std::vector<Point> MirrorX(const std::vector<Point>& outline)
{
    std::vector<Point> result;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) {
        result.push_back({-it->x, it->y});
    }
    return result;
}

// Light comes from the upper left: hull plates are lit there and fall into shade at the lower right.
Paint Plate(Colour base)
{
    // The gradient spans the whole picture and not the single part, so the same plate comes out
    // brighter on the left wing than on the right, and neighbouring parts shade alike.
    return Paint::Linear(At(-0.8f, -0.9f), base * 1.35f, At(0.8f, 0.9f), base * 0.6f);
}

// Expects an outline already in pixels. The dark edge goes on after the fill, which would
// otherwise hide its inner half.
void HullPart(Canvas& canvas, const std::vector<Point>& outline, Colour base)
{
    canvas.FillPolygon(outline, Plate(base));
    canvas.StrokePolygon(outline, 2.0f, Paint::Solid(base * 0.35f));
}

// The position and radii are in units, while the rim is a fixed 2 pixels: rx = 0.07 gives glass
// 8.7 pixels wide from its centre on a dark ellipse of 10.7. The dark one must come first, since
// only its uncovered border shows as the frame.
void Canopy(Canvas& canvas, float x, float y, float rx, float ry, Colour tint)
{
    const Point c = At(x, y);
    canvas.FillEllipse(c.x, c.y, rx * REACH + 2.0f, ry * REACH + 2.0f, Paint::Solid(Colour{0.12f, 0.13f, 0.16f}));
    canvas.FillEllipse(c.x, c.y, rx * REACH, ry * REACH,
                       Paint::Linear({c.x, c.y - ry * REACH}, tint * 1.2f, {c.x, c.y + ry * REACH}, tint * 0.25f));
    // The small highlight sits up and to the left of the centre, in line with the light on the
    // plates.
    canvas.FillEllipse(c.x - rx * REACH * 0.3f, c.y - ry * REACH * 0.35f, rx * REACH * 0.3f, ry * REACH * 0.3f,
                       Paint::Solid(Colour{0.95f, 0.98f, 1.0f}), 0.7f);
}

// The opening is flattened to 0.7 of its width. The glow comes last and sits a little below the
// centre, so that it spills over the rim towards the tail.
void Nozzle(Canvas& canvas, float x, float y, float r, Colour flame)
{
    const Point c = At(x, y);
    canvas.FillEllipse(c.x, c.y, r * REACH + 2.0f, r * REACH * 0.7f + 2.0f, Paint::Solid(Colour{0.15f, 0.15f, 0.18f}));
    canvas.FillEllipse(c.x, c.y, r * REACH, r * REACH * 0.7f,
                       Paint::Radial(c, r * REACH, Colour{1.0f, 1.0f, 0.9f}, flame));
    canvas.Glow(c.x, c.y + r * REACH * 0.3f, r * REACH * 0.9f, flame, 0.5f);
}

// The ends are in units but the thickness is in pixels.
void PanelLine(Canvas& canvas, float x0, float y0, float x1, float y1, Colour base)
{
    canvas.StrokeLine(At(x0, y0), At(x1, y1), 1.2f, Paint::Solid(base * 0.45f), 0.8f);
}

// The width counts to each side of x, so 0.028 makes a barrel about 7 pixels across. Both gradient
// points share one y, so the shade changes only from left to right and the flat shape looks round.
void Barrel(Canvas& canvas, float x, float top, float bottom, float width)
{
    const std::vector<Point> outline =
        Shape({{x - width, top}, {x - width, bottom}, {x + width, bottom}, {x + width, top}});
    canvas.FillPolygon(outline,
                       Paint::Linear(At(x - width, 0.0f), Colour{0.75f, 0.77f, 0.8f}, At(x + width, 0.0f),
                                     Colour{0.25f, 0.26f, 0.3f}));
    canvas.StrokePolygon(outline, 1.0f, Paint::Solid(Colour{0.1f, 0.1f, 0.12f}));
}

// A chevron pointing down at the ship under it.
Canvas Pointer()
{
    Canvas canvas(POINTER_SIZE, POINTER_SIZE);
    // These points are fractions of the picture size and skip At and Shape. The tip at 0.86 * 64 =
    // 55 pixels is the lowest point, and 0.56 is the notch above it.
    const float s = POINTER_SIZE;
    const std::vector<Point> chevron = {{0.08f * s, 0.2f * s}, {0.5f * s, 0.86f * s}, {0.92f * s, 0.2f * s},
                                        {0.72f * s, 0.2f * s}, {0.5f * s, 0.56f * s}, {0.28f * s, 0.2f * s}};
    canvas.FillPolygon(
        chevron,
        Paint::Linear({0.0f, 0.2f * s}, Colour{1.0f, 0.55f, 0.4f}, {0.0f, 0.86f * s}, Colour{0.85f, 0.08f, 0.05f}));
    canvas.StrokePolygon(chevron, 2.0f, Paint::Solid(Colour{0.35f, 0.02f, 0.02f}));
    return canvas;
}

}  // namespace

Canvas ShipArt::Fighter()
{
    const Colour steel = {0.6f, 0.66f, 0.76f};
    const Colour wingBlue = {0.3f, 0.42f, 0.62f};
    const Colour accent = {0.95f, 0.55f, 0.15f};
    Canvas canvas(HULL_SIZE, HULL_SIZE);
    // The outlines describe the right side and are flipped for the left. Wings and fins start at x
    // = 0.1 to 0.14, inside the body's edge, so the body must be painted after this loop to cover
    // their roots.
    for (const float side : {-1.0f, 1.0f}) {
        std::vector<Point> fin = {{0.1f, 0.45f}, {0.36f, 0.78f}, {0.34f, 0.9f}, {0.1f, 0.8f}};
        std::vector<Point> wing = {{0.12f, -0.28f}, {0.86f, 0.1f}, {0.94f, 0.3f}, {0.88f, 0.44f}, {0.14f, 0.42f}};
        std::vector<Point> tip = {{0.8f, 0.07f}, {0.86f, 0.1f}, {0.94f, 0.3f}, {0.88f, 0.44f}, {0.8f, 0.43f}};
        if (side < 0.0f) {
            fin = MirrorX(fin);
            wing = MirrorX(wing);
            tip = MirrorX(tip);
        }
        HullPart(canvas, Shape(fin), wingBlue);
        HullPart(canvas, Shape(wing), wingBlue);
        // The tip reuses the wing's outer corners, so the accent colour lies exactly over the
        // wing's end.
        canvas.FillPolygon(Shape(tip), Plate(accent));
        PanelLine(canvas, side * 0.3f, 0.0f, side * 0.3f, 0.42f, wingBlue);
        for (const float gun : {0.56f, 0.75f}) {
            // The barrel reaches back to y = 0.1 and the pod begins at -0.02, so painting the pod
            // second hides the barrel's rear end.
            Barrel(canvas, side * gun, -0.42f, 0.1f, 0.028f);
            const std::vector<Point> pod =
                Shape(RoundedRectPoints(side * gun - 0.06f, -0.02f, side * gun + 0.06f, 0.26f, 0.05f));
            HullPart(canvas, pod, steel);
        }
    }
    const std::vector<Point> body = Symmetric({{0.0f, -0.98f},
                                               {0.07f, -0.78f},
                                               {0.12f, -0.45f},
                                               {0.16f, -0.05f},
                                               {0.18f, 0.5f},
                                               {0.15f, 0.82f},
                                               {0.0f, 0.86f}});
    HullPart(canvas, body, steel);
    PanelLine(canvas, 0.0f, -0.2f, 0.0f, 0.75f, steel);
    PanelLine(canvas, -0.15f, 0.2f, 0.15f, 0.2f, steel);
    canvas.FillPolygon(Symmetric({{0.0f, 0.3f}, {0.1f, 0.35f}, {0.1f, 0.45f}, {0.0f, 0.4f}}), Plate(accent));
    Canopy(canvas, 0.0f, -0.48f, 0.07f, 0.18f, Colour{0.35f, 0.8f, 1.0f});
    for (const float x : {-0.08f, 0.08f}) {
        Nozzle(canvas, x, 0.86f, 0.06f, Colour{0.4f, 0.7f, 1.0f});
    }
    return canvas;
}

Canvas ShipArt::Bomber()
{
    const Colour hull = {0.36f, 0.34f, 0.4f};
    const Colour dark = {0.22f, 0.2f, 0.25f};
    const Colour red = {0.9f, 0.18f, 0.12f};
    Canvas canvas(HULL_SIZE, HULL_SIZE);
    const std::vector<Point> wingRight = {{0.0f, -0.92f}, {0.2f, -0.58f}, {0.97f, 0.4f}, {0.92f, 0.55f}, {0.68f, 0.5f},
                                          {0.52f, 0.66f}, {0.3f, 0.52f},  {0.14f, 0.7f}, {0.0f, 0.6f}};
    const std::vector<Point> wing = Symmetric(wingRight);
    HullPart(canvas, wing, hull);
    // Facets catch the light differently, the stealth look.
    for (const float side : {-1.0f, 1.0f}) {
        // The facets share corners with each other and with the wing outline, so moving one of
        // these points means moving its twins as well.
        std::vector<Point> facet = {{0.0f, -0.92f}, {0.2f, -0.58f}, {0.55f, 0.05f}, {0.0f, 0.2f}};
        std::vector<Point> outer = {{0.55f, 0.05f}, {0.97f, 0.4f}, {0.92f, 0.55f}, {0.68f, 0.5f}};
        std::vector<Point> stripe = {{0.2f, -0.58f}, {0.97f, 0.4f}, {0.93f, 0.43f}, {0.18f, -0.53f}};
        if (side < 0.0f) {
            facet = MirrorX(facet);
            outer = MirrorX(outer);
            stripe = MirrorX(stripe);
        }
        // The left facet is lightened and the right one darkened. At an opacity of 0.7 the wing's
        // own gradient still shows through.
        canvas.FillPolygon(Shape(facet), Paint::Solid(side < 0.0f ? hull * 1.25f : hull * 0.8f), 0.7f);
        canvas.FillPolygon(Shape(outer), Paint::Solid(dark), 0.8f);
        canvas.FillPolygon(Shape(stripe), Plate(red));
        PanelLine(canvas, side * 0.55f, 0.05f, side * 0.3f, 0.52f, hull);
        PanelLine(canvas, 0.0f, 0.2f, side * 0.55f, 0.05f, hull);
        for (const float x : {0.23f, 0.48f}) {
            // Each At call supplies just one coordinate of the rectangle. The 0.06 is applied
            // after the side's sign, so the first x stays the smaller on both sides: for -0.23 it
            // runs from -0.29 to -0.17.
            canvas.FillRect(At(side * x - 0.06f, 0.36f).x, At(0.0f, 0.36f).y, At(side * x + 0.06f, 0.0f).x,
                            At(0.0f, 0.48f).y, Paint::Solid(dark * 0.6f));
        }
        const Point light = At(side * 0.95f, 0.45f);
        canvas.Glow(light.x, light.y, 4.0f, red, 1.5f);
    }
    // HullPart has drawn this edge once, but the facets and stripes have since covered parts of
    // it.
    canvas.StrokePolygon(wing, 2.0f, Paint::Solid(hull * 0.35f));
    Canopy(canvas, 0.0f, -0.5f, 0.06f, 0.14f, Colour{0.95f, 0.35f, 0.25f});
    for (const float x : {-0.3f, -0.12f, 0.12f, 0.3f}) {
        // The inner pair sits further back, following the notched tail: 0.12 squared is 0.014,
        // which gives y = 0.62, while 0.3 squared is 0.09 and stays at 0.56.
        Nozzle(canvas, x, 0.56f + (x * x < 0.05f ? 0.06f : 0.0f), 0.055f, Colour{1.0f, 0.45f, 0.15f});
    }
    return canvas;
}

Canvas ShipArt::Scout()
{
    const Colour white = {0.82f, 0.84f, 0.82f};
    const Colour teal = {0.15f, 0.72f, 0.55f};
    const Colour strut = {0.45f, 0.48f, 0.5f};
    Canvas canvas(HULL_SIZE, HULL_SIZE);
    // The struts come before the pods and the body, which then cover both of their ends.
    for (const float side : {-1.0f, 1.0f}) {
        for (const float y : {-0.35f, 0.45f}) {
            canvas.StrokeLine(At(0.0f, y * 0.6f), At(side * 0.55f, y), 0.1f * REACH, Paint::Solid(strut * 0.4f));
            canvas.StrokeLine(At(0.0f, y * 0.6f), At(side * 0.55f, y), 0.1f * REACH - 4.0f, Plate(strut));
        }
    }
    for (const float side : {-1.0f, 1.0f}) {
        for (const float y : {-0.35f, 0.45f}) {
            const Point c = At(side * 0.55f, y);
            // The centre and radii are already in pixels here, so this outline must not go through
            // Shape.
            const std::vector<Point> pod = EllipsePoints(c.x, c.y, 0.13f * REACH, 0.32f * REACH);
            HullPart(canvas, pod, white);
            canvas.FillRect(c.x - 0.13f * REACH, c.y - 0.05f * REACH, c.x + 0.13f * REACH, c.y + 0.05f * REACH,
                            Plate(teal));
            canvas.FillEllipse(c.x, c.y - 0.26f * REACH, 0.07f * REACH, 0.04f * REACH, Paint::Solid(strut * 0.3f));
            // The pod's tail ends 0.32 below its centre, so a nozzle at 0.3 sits right on it.
            Nozzle(canvas, side * 0.55f, y + 0.3f, 0.07f, Colour{0.3f, 1.0f, 0.6f});
        }
        Barrel(canvas, side * 0.22f, -0.86f, -0.45f, 0.025f);
    }
    const std::vector<Point> body =
        Symmetric({{0.0f, -0.88f}, {0.1f, -0.62f}, {0.17f, -0.2f}, {0.17f, 0.3f}, {0.11f, 0.62f}, {0.0f, 0.72f}});
    HullPart(canvas, body, white);
    canvas.FillPolygon(Symmetric({{0.0f, 0.05f}, {0.17f, 0.0f}, {0.17f, 0.12f}, {0.0f, 0.17f}}), Plate(teal));
    PanelLine(canvas, 0.0f, 0.2f, 0.0f, 0.65f, white);
    Canopy(canvas, 0.0f, -0.45f, 0.08f, 0.2f, Colour{0.3f, 1.0f, 0.75f});
    Nozzle(canvas, 0.0f, 0.7f, 0.06f, Colour{0.3f, 1.0f, 0.6f});
    return canvas;
}

bool ShipArt::Write(const DataFolder& folder)
{
    bool written = folder.SaveImage("Textures/Main Game/Ships/tsf_gunship.png", Fighter());
    // The save stands before the && so that it still runs when an earlier picture failed, while
    // the failure stays in the result.
    written = folder.SaveImage("Textures/Main Game/Ships/tsf_stealth.png", Bomber()) && written;
    written = folder.SaveImage("Textures/Main Game/Ships/quadscout1_linked.png", Scout()) && written;
    written = folder.SaveImage("Textures/Main Game/Ships/shippointer.png", Pointer()) && written;
    return written;
}
