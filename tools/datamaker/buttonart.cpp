/*
 * Paints the menu's buttons, tabs, slider parts and weapon marker from code and saves them as
 * images. Write holds the tables of paths, sizes, themes and labels and hands each entry to a
 * painter, which lays a body on a fresh canvas and then puts icon and lettering over it. Apart
 * from the weapon marker, the painters work at DETAIL times the size the menu uses, and Save
 * shrinks the result to power-of-two sides. Painting order matters throughout, because later fills
 * cover earlier ones.
 */
#include "tools/datamaker/buttonart.h"

#include <cmath>
#include <functional>
#include <vector>

#include "tools/datamaker/lettering.h"
#include "tools/datamaker/shipart.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int DETAIL = 3;  // painted at three times the drawn size, then shrunk
const std::string BUTTONS = "Textures/Menu/Buttons/";
const std::string SHOP = "Textures/Menu/Ship Config Menu/";
const std::string TABS = "Textures/Menu/Ship Config Tabs/";

// The body fades from top to bottom colour; accent drives the border, the icon and the glow behind
// it, so a button changes mood by its theme alone.
struct Theme {
    Colour top;
    Colour bottom;
    Colour accent;
};

const Theme CYAN = {{0.14f, 0.24f, 0.38f}, {0.04f, 0.07f, 0.14f}, {0.3f, 0.85f, 1.0f}};
const Theme RED = {{0.34f, 0.12f, 0.12f}, {0.1f, 0.03f, 0.04f}, {1.0f, 0.4f, 0.3f}};
const Theme GREEN = {{0.1f, 0.3f, 0.16f}, {0.03f, 0.09f, 0.05f}, {0.4f, 1.0f, 0.5f}};
const Colour LABEL = {0.95f, 0.98f, 1.0f};

using Icon = std::function<void(Canvas&, float cx, float cy, float size, const Paint& paint)>;

// top and bottom are canvas rows, not fractions. The paint starts halfway between accent and label
// white and reaches the pure accent at the bottom, so an icon looks lit from above.
Paint Accent(const Theme& theme, float top, float bottom)
{
    return Paint::Linear({0.0f, top}, Colour::Mix(theme.accent, LABEL, 0.5f), {0.0f, bottom}, theme.accent);
}

// The shared body: a bevelled rounded panel with an accent border.
void Panel(Canvas& canvas, const Theme& theme, float radius)
{
    // Three layers: a dim accent shape over the whole canvas, the gradient body inset so that a
    // rim of the first stays visible, and a faint highlight around the upper half.
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    // 4.5 painted pixels, which is 1.5 at the drawn size.
    const float border = 1.5f * DETAIL;
    canvas.FillPolygon(RoundedRectPoints(0.0f, 0.0f, w, h, radius), Paint::Solid(theme.accent * 0.55f));
    // The radius shrinks by the same amount as the inset, which keeps both corner curves
    // concentric and the rim equally wide around the bend.
    canvas.FillPolygon(RoundedRectPoints(border, border, w - border, h - border, radius - border),
                       Paint::Linear({0.0f, 0.0f}, theme.top, {0.0f, h}, theme.bottom));
    canvas.StrokePolygon(RoundedRectPoints(border * 2.5f, border * 2.5f, w - border * 2.5f, h * 0.5f, radius * 0.6f),
                         0.6f * DETAIL, Paint::Solid(theme.top * 1.6f), 0.6f);
}

// Angles are in radians and y grows downwards, so rising angles run clockwise on screen and -PI /
// 2 points straight up. The curve is approximated by short straight strokes.
void Arc(Canvas& canvas, float cx, float cy, float r, float from, float to, float thickness, const Paint& paint)
{
    constexpr int STEPS = 24;
    for (int i = 0; i < STEPS; ++i) {
        const float a0 = from + (to - from) * i / STEPS;
        const float a1 = from + (to - from) * (i + 1) / STEPS;
        canvas.StrokeLine({cx + r * std::cos(a0), cy + r * std::sin(a0)},
                          {cx + r * std::cos(a1), cy + r * std::sin(a1)}, thickness, paint);
    }
}

// x and y are the icon's centre and s its full size, so every offset is a fraction of s and the
// shape scales with the button.
void PlayIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    c.FillPolygon({{x - 0.32f * s, y - 0.4f * s}, {x - 0.32f * s, y + 0.4f * s}, {x + 0.42f * s, y}}, p);
}

void GearIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    std::vector<Point> gear;
    for (int i = 0; i < 32; ++i) {
        const float a = 2.0f * PI * i / 32;
        // Halving i pairs the points: 0 and 1 lie on the outer radius, 2 and 3 on the inner, and
        // so on. Four points make one tooth and its gap, so 32 points give eight teeth.
        const float r = (i / 2) % 2 == 0 ? 0.46f * s : 0.34f * s;
        gear.push_back({x + r * std::cos(a + PI / 32), y + r * std::sin(a + PI / 32)});
    }
    c.FillPolygon(gear, p);
    // The hole is not cut out but painted in a dark colour, so it has to follow the gear.
    c.FillEllipse(x, y, 0.14f * s, 0.14f * s, Paint::Solid(Colour{0.05f, 0.08f, 0.14f}));
}

void PowerIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    // The sweep stops 0.7 radians short of straight up on both sides, leaving a gap of 1.4
    // radians, about 80 degrees, for the upright stroke.
    Arc(c, x, y + 0.04f * s, 0.34f * s, -PI / 2 + 0.7f, 1.5f * PI - 0.7f, 0.11f * s, p);
    c.StrokeLine({x, y - 0.42f * s}, {x, y - 0.02f * s}, 0.11f * s, p);
}

void JoinIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    // The shaft runs on to 0.1, past the arrowhead's base at 0.02, so no seam shows between them.
    c.StrokeLine({x - 0.45f * s, y}, {x + 0.1f * s, y}, 0.1f * s, p);
    c.FillPolygon({{x + 0.02f * s, y - 0.2f * s}, {x + 0.02f * s, y + 0.2f * s}, {x + 0.24f * s, y}}, p);
    // The upright and its two short arms form a bracket open to the left, towards the arrow.
    c.StrokeLine({x + 0.32f * s, y - 0.4f * s}, {x + 0.32f * s, y + 0.4f * s}, 0.09f * s, p);
    c.StrokeLine({x + 0.32f * s, y - 0.4f * s}, {x + 0.12f * s, y - 0.4f * s}, 0.09f * s, p);
    c.StrokeLine({x + 0.32f * s, y + 0.4f * s}, {x + 0.12f * s, y + 0.4f * s}, 0.09f * s, p);
}

void HostIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    c.FillPolygon({{x, y - 0.1f * s}, {x - 0.18f * s, y + 0.45f * s}, {x + 0.18f * s, y + 0.45f * s}}, p);
    c.FillEllipse(x, y - 0.14f * s, 0.07f * s, 0.07f * s, p);
    for (const float r : {0.22f, 0.38f}) {
        // Both arcs are centred on the dot at the mast's tip and reach 0.8 radians to either side
        // of straight up.
        Arc(c, x, y - 0.14f * s, r * s, -PI / 2 - 0.8f, -PI / 2 + 0.8f, 0.07f * s, p);
    }
}

void PilotIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    c.FillEllipse(x, y - 0.2f * s, 0.17f * s, 0.17f * s, p);
    c.FillPolygon(RoundedRectPoints(x - 0.32f * s, y + 0.02f * s, x + 0.32f * s, y + 0.5f * s, 0.16f * s), p);
}

void NetworkIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    const Point hub = {x, y + 0.05f * s};
    const Point nodes[] = {{x - 0.36f * s, y - 0.3f * s}, {x + 0.36f * s, y - 0.3f * s}, {x, y + 0.42f * s}};
    // Each line goes down before its box, and the hub comes last, so the line ends are hidden
    // under the shapes they join.
    for (const Point& n : nodes) {
        c.StrokeLine(hub, n, 0.07f * s, p);
        c.FillPolygon(RoundedRectPoints(n.x - 0.12f * s, n.y - 0.09f * s, n.x + 0.12f * s, n.y + 0.09f * s, 0.03f * s),
                      p);
    }
    c.FillEllipse(hub.x, hub.y, 0.09f * s, 0.09f * s, p);
}

void GlobeIcon(Canvas& c, float x, float y, float s, const Paint& p)
{
    const float r = 0.42f * s;
    const float line = 0.06f * s;
    c.StrokeEllipse(x, y, r, r, line, p);
    c.StrokeEllipse(x, y, r * 0.45f, r, line, p);
    c.StrokeLine({x, y - r}, {x, y + r}, line, p);
    c.StrokeLine({x - r, y}, {x + r, y}, line, p);
    for (const float k : {-0.55f, 0.55f}) {
        // Half the chord of the circle at height k * r. For k = 0.55 that is about 0.835 r, so the
        // parallels end on the rim instead of sticking out.
        const float half = r * std::sqrt(1.0f - k * k);
        c.StrokeLine({x - half, y + k * r}, {x + half, y + k * r}, line, p);
    }
}

Icon ShipIcon(const Canvas& hull)
{
    // The hull is captured by value, because the returned function outlives the temporary canvas
    // it was made from. The paint is ignored, so the ship keeps its own colours.
    return [hull](Canvas& c, float x, float y, float s, const Paint&) {
        // Both sides become s, so a hull that is not square would be stretched.
        const int size = static_cast<int>(s);
        c.Stamp(hull.Resized(size, size), static_cast<int>(x - s / 2), static_cast<int>(y - s / 2));
    };
}

// A square button: icon above, label below; the label may take two lines.
Canvas SquareButton(const Lettering& lettering, float width, float height, const Theme& theme, const Icon& icon,
                    const std::vector<std::string>& label)
{
    // From here on everything is in painted pixels: a 114 by 114 button gives a 342 by 342 canvas.
    const float w = width * DETAIL;
    const float h = height * DETAIL;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    Panel(canvas, theme, 14.0f * DETAIL);
    // A second label line needs room, so the icon shrinks and moves up. With h = 342 the icon is
    // 171 high around row 137 for one line, and about 150 high around row 113 for two.
    const float iconSize = h * (label.size() > 1 ? 0.44f : 0.5f);
    const float iconY = h * (label.size() > 1 ? 0.33f : 0.4f);
    // The glow adds light to the panel, so it goes before the icon, which then covers its middle.
    canvas.Glow(w / 2, iconY, iconSize * 0.45f, theme.accent * 0.35f);
    icon(canvas, w / 2, iconY, iconSize, Accent(theme, iconY - iconSize / 2, iconY + iconSize / 2));
    const float cap = h * (label.size() > 1 ? 0.09f : 0.11f);
    for (size_t i = 0; i < label.size(); ++i) {
        // Lines are 1.6 caps apart. With h = 342 two lines sit at about rows 239 and 289.
        const float y = h * (label.size() > 1 ? 0.7f : 0.82f) + i * cap * 1.6f;
        lettering.Centred(canvas, label[i], w / 2, y, cap, w * 0.84f, Paint::Solid(LABEL));
    }
    return canvas;
}

enum class Arrow { NONE, BACK, FORWARD };

// A wide button: a label, with an arrow before it that points back or on.
Canvas WideButton(const Lettering& lettering, float width, float height, const Theme& theme, const std::string& label,
                  Arrow arrow)
{
    const float w = width * DETAIL;
    const float h = height * DETAIL;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    Panel(canvas, theme, h * 0.3f);
    float textCentre = w / 2;
    if (arrow != Arrow::NONE) {
        const float s = h * 0.5f;
        // Tip and back swap places with the direction, so the arrow fills the same span either way
        // and the text needs one shift for both. At height 31, h is 93 and the span runs from
        // about 42 to 79.
        const float tip = arrow == Arrow::BACK ? h * 0.45f : h * 0.45f + s * 0.8f;
        const float back = arrow == Arrow::BACK ? h * 0.45f + s * 0.8f : h * 0.45f;
        canvas.FillPolygon({{tip, h / 2}, {back, h / 2 - s / 2}, {back, h / 2 + s / 2}}, Paint::Solid(theme.accent));
        textCentre += h * 0.3f;
    }
    lettering.Centred(canvas, label, textCentre, h * 0.5f, h * 0.42f, w * 0.7f, Paint::Solid(LABEL));
    return canvas;
}

// A shop tab: slanted sides, lit top edge.
Canvas Tab(const Lettering& lettering, float width, float height, const std::string& label)
{
    const float w = width * DETAIL;
    const float h = height * DETAIL;
    const float slant = h * 0.6f;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    // The bottom edge takes the full width and the top edge loses one slant at each end. The
    // corners outside the outline stay black.
    const std::vector<Point> outline = {{0.0f, h}, {w, h}, {w - slant, 0.0f}, {slant, 0.0f}};
    canvas.FillPolygon(outline, Paint::Linear({0.0f, 0.0f}, CYAN.top * 1.3f, {0.0f, h}, CYAN.bottom));
    // The top and bottom edges lie on the canvas border, so the outer half of the stroke is
    // clipped there and 2.25 of its 4.5 painted pixels remain.
    canvas.StrokePolygon(outline, 1.5f * DETAIL, Paint::Solid(CYAN.accent * 0.8f));
    // The width given to the lettering is less than the top edge, w - 2 * slant. For the 84 wide
    // tab that is about 149 of 173 painted pixels.
    lettering.Centred(canvas, label, w / 2, h * 0.55f, h * 0.42f, w - 2.6f * slant, Paint::Solid(LABEL));
    return canvas;
}

Canvas SliderTrack()
{
    const float w = 200.0f * DETAIL;
    const float h = 32.0f * DETAIL;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    // The groove is built like a panel: an accent shape first, then a darker one inset by 4.5
    // pixels so the first remains as its border.
    canvas.FillPolygon(RoundedRectPoints(0.0f, h * 0.3f, w, h * 0.7f, h * 0.2f), Paint::Solid(CYAN.accent * 0.5f));
    canvas.FillPolygon(RoundedRectPoints(DETAIL * 1.5f, h * 0.3f + DETAIL * 1.5f, w - DETAIL * 1.5f,
                                         h * 0.7f - DETAIL * 1.5f, h * 0.15f),
                       Paint::Linear({0.0f, h * 0.3f}, Colour{0.02f, 0.03f, 0.06f}, {0.0f, h * 0.7f}, CYAN.top));
    canvas.FillRect(DETAIL * 4.0f, h * 0.48f, w - DETAIL * 4.0f, h * 0.52f, Paint::Solid(CYAN.accent));
    // Eleven ticks mark ten equal steps, hence the inclusive bound. With w = 600 they run from 12
    // to 588, 57.6 apart, ending level with the centre line.
    for (int i = 0; i <= 10; ++i) {
        const float x = DETAIL * 4.0f + (w - DETAIL * 8.0f) * i / 10;
        canvas.FillRect(x - DETAIL * 0.6f, h * 0.08f, x + DETAIL * 0.6f, h * 0.24f, Paint::Solid(CYAN.accent * 0.8f));
    }
    return canvas;
}

Canvas SliderKnob()
{
    const float w = 20.0f * DETAIL;
    const float h = 40.0f * DETAIL;
    const Colour metal = {0.6f, 0.65f, 0.72f};
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    canvas.FillPolygon(RoundedRectPoints(0.0f, 0.0f, w, h, w * 0.3f), Paint::Solid(metal * 0.4f));
    // The light end of the gradient pushes blue to 1.008; such values survive until SaveImage
    // clamps them.
    canvas.FillPolygon(RoundedRectPoints(DETAIL, DETAIL, w - DETAIL, h - DETAIL, w * 0.25f),
                       Paint::Linear({0.0f, 0.0f}, metal * 1.4f, {w, h}, metal * 0.6f));
    // Five grip lines lie symmetrically about the middle, 12 painted pixels apart.
    for (int i = -2; i <= 2; ++i) {
        const float y = h / 2 + i * 4.0f * DETAIL;
        canvas.FillRect(w * 0.25f, y - DETAIL * 0.6f, w * 0.75f, y + DETAIL * 0.6f, Paint::Solid(metal * 0.45f));
    }
    canvas.FillEllipse(w / 2, h * 0.12f, DETAIL * 1.8f, DETAIL * 1.8f, Paint::Solid(CYAN.accent));
    return canvas;
}

// Corner brackets round a dot: where the chosen weapon sits on the hull.
Canvas WeaponLocation()
{
    constexpr float S = 64.0f;
    const Colour yellow = {1.0f, 0.85f, 0.2f};
    Canvas canvas(static_cast<int>(S), static_cast<int>(S));
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            // The signs pick one of four corners, at 6 or 58 on each axis. Subtracting sx or sy
            // times the arm length below then points both arms inwards.
            const Point corner = {S / 2 + sx * 26.0f, S / 2 + sy * 26.0f};
            canvas.StrokeLine(corner, {corner.x - sx * 12.0f, corner.y}, 4.0f, Paint::Solid(yellow));
            canvas.StrokeLine(corner, {corner.x, corner.y - sy * 12.0f}, 4.0f, Paint::Solid(yellow));
        }
    }
    canvas.StrokeEllipse(S / 2, S / 2, 11.0f, 11.0f, 3.0f, Paint::Solid(yellow));
    canvas.FillEllipse(S / 2, S / 2, 4.0f, 4.0f, Paint::Solid(Colour{1.0f, 1.0f, 0.85f}));
    return canvas;
}

// The power of two the drawn size fits best; a few percent of squeeze is not seen.
int FittingPowerOfTwo(float size)
{
    // Doubles until the side reaches 95 percent of the drawn size, or 1024. So 114 gives 128, and
    // 130 also gives 128 because 123.5 is enough, while 198 gives 256.
    int result = 2;
    while (result < size * 0.95f && result < 1024) {
        result *= 2;
    }
    return result;
}

// width and height are the drawn size, not the painted one. Each side is fitted separately, so the
// stored picture may have other proportions than the button. A fitted side stays below 1.9 times
// the drawn one for these sizes, so threefold painting is shrunk here, never enlarged.
bool Save(const DataFolder& folder, const std::string& path, const Canvas& painted, float width, float height)
{
    return folder.SaveImage(path, painted.Resized(FittingPowerOfTwo(width), FittingPowerOfTwo(height)));
}

}  // namespace

// A failed file does not stop the rest; the result is true when every image was saved.
bool ButtonArt::Write(const DataFolder& folder, const std::string& fontFolder)
{
    const Lettering lettering(fontFolder);
    // Height is not stored, since one constant serves the whole row of square buttons.
    struct Square {
        std::string path;
        float width;
        Theme theme;
        Icon icon;
        std::vector<std::string> label;
    };
    const std::vector<Square> squares = {
        {BUTTONS + "btnplay.png", 114.0f, CYAN, PlayIcon, {"PLAY"}},
        {BUTTONS + "btnoptions.png", 124.0f, CYAN, GearIcon, {"OPTIONS"}},
        {BUTTONS + "btnexit.png", 114.0f, RED, PowerIcon, {"EXIT"}},
        {BUTTONS + "bjoin.png", 115.0f, CYAN, JoinIcon, {"JOIN"}},
        {BUTTONS + "bhost.png", 116.0f, CYAN, HostIcon, {"HOST"}},
        {BUTTONS + "bsingle.png", 115.0f, CYAN, PilotIcon, {"SINGLE", "PLAYER"}},
        {BUTTONS + "bLAN.png", 115.0f, CYAN, NetworkIcon, {"LAN"}},
        {BUTTONS + "bnet.png", 115.0f, CYAN, GlobeIcon, {"INTERNET"}},
        {BUTTONS + "btnscout.png", 114.0f, CYAN, ShipIcon(ShipArt::Scout()), {"SCOUT"}},
        {BUTTONS + "btnfighter.png", 119.0f, CYAN, ShipIcon(ShipArt::Fighter()), {"FIGHTER"}},
        {BUTTONS + "btnbomber.png", 130.0f, CYAN, ShipIcon(ShipArt::Bomber()), {"BOMBER"}},
    };
    constexpr float SQUARE_HEIGHT = 114.0f;
    bool written = true;
    for (const Square& s : squares) {
        const Canvas painted = SquareButton(lettering, s.width, SQUARE_HEIGHT, s.theme, s.icon, s.label);
        // Save stands before && so that it still runs after an earlier failure; the other way
        // round, the first failure would skip all later files.
        written = Save(folder, s.path, painted, s.width, SQUARE_HEIGHT) && written;
    }

    // The size appears twice, once for painting and once for fitting, and both must be changed
    // together.
    written = Save(folder, BUTTONS + "ButtonPlay.png",
                   WideButton(lettering, 256.0f, 64.0f, CYAN, "PLAY", Arrow::FORWARD), 256.0f, 64.0f) &&
        written;
    written = Save(folder, SHOP + "ButtonReturn.png", WideButton(lettering, 198.0f, 31.0f, CYAN, "RETURN", Arrow::BACK),
                   198.0f, 31.0f) &&
        written;
    written = Save(folder, SHOP + "buttonmainmenu.png",
                   WideButton(lettering, 198.0f, 31.0f, CYAN, "MAIN MENU", Arrow::BACK), 198.0f, 31.0f) &&
        written;
    written = Save(folder, SHOP + "ButtonYes.png", WideButton(lettering, 50.0f, 26.0f, GREEN, "YES", Arrow::NONE),
                   50.0f, 26.0f) &&
        written;
    written = Save(folder, SHOP + "ButtonNo.png", WideButton(lettering, 50.0f, 26.0f, RED, "NO", Arrow::NONE), 50.0f,
                   26.0f) &&
        written;

    struct TabSpec {
        std::string file;
        float width;
        std::string label;
    };
    const std::vector<TabSpec> tabs = {
        {"PowerPlantTab.png", 156.0f, "POWER PLANT"},
        {"EnergyStorageTab.png", 193.0f, "ENERGY STORAGE"},
        {"EngineTab.png", 94.0f, "ENGINE"},
        {"ForwardGunsTab.png", 172.0f, "FORWARD GUNS"},
        {"EnergyBombsTab.png", 179.0f, "ENERGY BOMBS"},
        {"MisslesTab.png", 105.0f, "MISSILES"},
        {"MinesTab.png", 84.0f, "MINES"},
    };
    constexpr float TAB_HEIGHT = 22.0f;
    for (const TabSpec& t : tabs) {
        written =
            Save(folder, TABS + t.file, Tab(lettering, t.width, TAB_HEIGHT, t.label), t.width, TAB_HEIGHT) && written;
    }

    written = Save(folder, "Textures/Menu/Generics/Slider.png", SliderTrack(), 200.0f, 32.0f) && written;
    written = Save(folder, "Textures/Menu/Generics/Knob.png", SliderKnob(), 20.0f, 40.0f) && written;
    // Skips Save, because the marker is painted at 64 by 64, already a power of two.
    written = folder.SaveImage("Textures/Menu/generics/weaponlocation.png", WeaponLocation()) && written;
    return written;
}
