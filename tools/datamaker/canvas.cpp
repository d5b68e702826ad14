/*
 * Paints antialiased shapes into a row-major array of float colours. Shapes become point outlines,
 * Mask::Polygon turns an outline into coverage, and Fill blends the paint in by that coverage;
 * strokes are outlines of their own that are filled the same way. Light and Glow add to the pixels
 * instead, so channels can pass 1 until Clamp is called. Resized leaves its source untouched and
 * returns a new canvas, while the free functions at the end build and reshape outlines.
 */
#include "tools/datamaker/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;

// Weights of the source pixels that make one target pixel along an axis.
struct Tap {
    int index;
    // The weights for one target pixel add up to 1, apart from rounding, so resizing keeps
    // brightness.
    float weight;
};

std::vector<std::vector<Tap>> ResampleTaps(int from, int to)
{
    std::vector<std::vector<Tap>> taps(to);
    // Source pixels per target pixel; 1 or more means shrinking or keeping the size.
    const float scale = static_cast<float>(from) / to;
    for (int i = 0; i < to; ++i) {
        if (scale >= 1.0f) {
            // The target pixel covers the source span from start to end, and each source pixel
            // counts by its share of it. From 342 to 128 the scale is about 2.67, so the first
            // target pixel takes 0.374, 0.374 and 0.251 of source pixels 0, 1 and 2.
            const float start = i * scale;
            const float end = start + scale;
            for (int s = static_cast<int>(std::floor(start)); s < static_cast<int>(std::ceil(end)); ++s) {
                const float overlap = std::min(end, s + 1.0f) - std::max(start, static_cast<float>(s));
                // Rounding can push end just past the last source pixel, so s is checked against
                // from.
                if (overlap > 0.0f && s < from) {
                    taps[i].push_back({s, overlap / scale});
                }
            }
        } else {
            // The half-pixel shifts line up pixel centres. Growing 2 to 4, target 1 lands at 0.25
            // and mixes 0.75 of pixel 0 with 0.25 of pixel 1.
            const float centre = (i + 0.5f) * scale - 0.5f;
            const int s = static_cast<int>(std::floor(centre));
            const float t = centre - s;
            // At the borders a neighbour may lie outside; clamping reuses the edge pixel. This
            // needs from to be at least 1.
            taps[i].push_back({std::clamp(s, 0, from - 1), 1.0f - t});
            taps[i].push_back({std::clamp(s + 1, 0, from - 1), t});
        }
    }
    return taps;
}

}  // namespace

Canvas::Canvas(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height) {}

// Reading outside gives black and Put ignores writes outside, so callers may overlap the edges
// without checking.
Colour Canvas::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    return pixels[static_cast<size_t>(y) * width + x];
}

void Canvas::Put(int x, int y, Colour colour)
{
    if (x >= 0 && y >= 0 && x < width && y < height) {
        pixels[static_cast<size_t>(y) * width + x] = colour;
    }
}

void Canvas::Clear(Colour colour)
{
    std::fill(pixels.begin(), pixels.end(), colour);
}

void Canvas::Fill(const Mask& mask, const Paint& paint, float opacity)
{
    PaintCovered(mask, paint, opacity, [](Colour& pixel, Colour colour, float coverage) {
        // Coverage is capped because an opacity above 1 would make Mix overshoot the paint colour.
        pixel = Colour::Mix(pixel, colour, std::min(coverage, 1.0f));
    });
}

void Canvas::Light(const Mask& mask, const Paint& paint, float intensity)
{
    // No cap here: an intensity above 1 is valid and simply adds more light.
    PaintCovered(mask, paint, intensity,
                 [](Colour& pixel, Colour colour, float weight) { pixel = pixel + colour * weight; });
}

void Canvas::FillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity)
{
    Fill(Mask::Polygon(points), paint, opacity);
}

void Canvas::FillRect(float left, float top, float right, float bottom, const Paint& paint, float opacity)
{
    FillPolygon({{left, top}, {left, bottom}, {right, bottom}, {right, top}}, paint, opacity);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity)
{
    FillPolygon(EllipsePoints(cx, cy, rx, ry), paint, opacity);
}

void Canvas::StrokeLine(Point a, Point b, float thickness, const Paint& paint, float opacity)
{
    // The outline stops exactly at a and b, so ends are square and do not extend the line.
    FillPolygon(SegmentOutline(a, b, thickness), paint, opacity);
}

void Canvas::StrokePolygon(const std::vector<Point>& points, float thickness, const Paint& paint, float opacity)
{
    if (points.empty()) {
        return;
    }
    // One coverage for the whole outline, so corners are not painted twice.
    const auto [left, top, right, bottom] = Bounds::Of(points);
    // A margin of a full thickness plus a pixel is more than the half thickness the stroke needs.
    // For left 10, right 50 and thickness 4 the mask spans columns 5 to 56, while the stroke
    // reaches 8 to 52.
    const int x0 = static_cast<int>(std::floor(left - thickness)) - 1;
    const int y0 = static_cast<int>(std::floor(top - thickness)) - 1;
    Mask ring(x0, y0, static_cast<int>(right - left + 2.0f * thickness) + 4,
              static_cast<int>(bottom - top + 2.0f * thickness) + 4);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        // The modulo joins the last point back to the first, so the outline is closed.
        const Point& b = points[(i + 1) % points.size()];
        const Mask segment = Mask::Polygon(SegmentOutline(a, b, thickness));
        // A disc at each point fills the wedge that two square-ended segments leave open on the
        // outside of a bend.
        const Mask joint = Mask::Polygon(EllipsePoints(a.x, a.y, thickness * 0.5f, thickness * 0.5f, 16));
        for (const Mask* m : {&segment, &joint}) {
            for (int y = 0; y < m->Height(); ++y) {
                for (int x = 0; x < m->Width(); ++x) {
                    const int rx = x + m->OriginX() - x0;
                    const int ry = y + m->OriginY() - y0;
                    // Taking the maximum rather than the sum keeps overlaps at one layer, which
                    // matters when opacity is below 1.
                    ring.Set(rx, ry, std::max(ring.At(rx, ry), m->At(x, y)));
                }
            }
        }
    }
    Fill(ring, paint, opacity);
}

void Canvas::StrokeEllipse(float cx, float cy, float rx, float ry, float thickness, const Paint& paint, float opacity)
{
    std::vector<Point> outline = EllipsePoints(cx, cy, rx + thickness * 0.5f, ry + thickness * 0.5f, 96);
    const std::vector<Point> inner = EllipsePoints(cx, cy, rx - thickness * 0.5f, ry - thickness * 0.5f, 96);
    // Outer loop, a seam, then the inner loop backwards: the even-odd rule leaves the ring.
    outline.push_back(outline.front());
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        outline.push_back(*it);
    }
    // Closes the inner loop where it was entered. The polygon's closing edge then runs back along
    // the seam, and the two passes cancel under the even-odd rule.
    outline.push_back(inner.back());
    FillPolygon(outline, paint, opacity);
}

void Canvas::Glow(float cx, float cy, float radius, Colour colour, float intensity)
{
    // A Gaussian windowed to end at exactly zero, so sprites keep a clean black (transparent) surround.
    const float reach = radius * 2.2f;
    for (int y = static_cast<int>(std::floor(cy - reach)); y <= static_cast<int>(std::ceil(cy + reach)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - reach)); x <= static_cast<int>(std::ceil(cx + reach)); ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) {
                continue;
            }
            const float dx = x + 0.5f - cx;
            const float dy = y + 0.5f - cy;
            const float d2 = dx * dx + dy * dy;
            // Also covers a radius of zero: every pixel is skipped before the division by the
            // radius.
            if (d2 >= reach * reach) {
                continue;
            }
            // Falls from 1 at the centre to 0 at reach. One radius out it is about 0.79, and
            // squared and multiplied by the Gaussian's 0.37 that leaves about 0.23 of the
            // intensity.
            const float window = 1.0f - d2 / (reach * reach);
            const float k = std::exp(-d2 / (radius * radius)) * window * window * intensity;
            Colour& p = pixels[static_cast<size_t>(y) * width + x];
            p = p + colour * k;
        }
    }
}

void Canvas::Clamp()
{
    for (Colour& p : pixels) {
        p = {std::clamp(p.r, 0.0f, 1.0f), std::clamp(p.g, 0.0f, 1.0f), std::clamp(p.b, 0.0f, 1.0f)};
    }
}

Canvas Canvas::Resized(int newWidth, int newHeight) const
{
    const auto across = ResampleTaps(width, newWidth);
    const auto down = ResampleTaps(height, newHeight);
    // Horizontal pass first, into a canvas of new width but old height; the vertical pass then
    // reads from it. Two passes need far fewer reads than one weighting over both axes.
    Canvas rows(newWidth, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            Colour sum;
            for (const Tap& t : across[x]) {
                sum = sum + At(t.index, y) * t.weight;
            }
            rows.Put(x, y, sum);
        }
    }
    Canvas result(newWidth, newHeight);
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            Colour sum;
            for (const Tap& t : down[y]) {
                sum = sum + rows.At(x, t.index) * t.weight;
            }
            result.Put(x, y, sum);
        }
    }
    return result;
}

void Canvas::Stamp(const Canvas& other, int left, int top)
{
    for (int y = 0; y < other.Height(); ++y) {
        for (int x = 0; x < other.Width(); ++x) {
            const Colour c = other.At(x, y);
            // One channel above zero is enough to make a pixel opaque. It replaces the one beneath
            // without blending.
            if (c.r > 0.0f || c.g > 0.0f || c.b > 0.0f) {
                Put(left + x, top + y, c);
            }
        }
    }
}

std::vector<Point> SegmentOutline(Point a, Point b, float thickness)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // The lower limit avoids dividing by zero when a and b coincide; the four corners then fall
    // together and enclose nothing.
    const float length = std::max(std::hypot(dx, dy), 1e-4f);
    // The perpendicular, half a thickness long. From (0, 0) to (10, 0) at thickness 4 it is (0,
    // 2), giving corners at y = 2 and y = -2.
    const float nx = -dy / length * thickness * 0.5f;
    const float ny = dx / length * thickness * 0.5f;
    return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

std::vector<Point> EllipsePoints(float cx, float cy, float rx, float ry, int segments)
{
    std::vector<Point> points;
    points.reserve(segments);
    // The first point is not repeated at the end; the outline is closed by whoever uses it.
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * PI * i / segments;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

std::vector<Point> RoundedRectPoints(float left, float top, float right, float bottom, float radius)
{
    constexpr int CORNER_STEPS = 6;
    // Limits the radius to half the shorter side: a 40 by 20 rectangle asked for 16 gets 10 and
    // becomes a pill.
    radius = std::min(radius, std::min(right - left, bottom - top) * 0.5f);
    const Point centres[4] = {{right - radius, top + radius},
                              {right - radius, bottom - radius},
                              {left + radius, bottom - radius},
                              {left + radius, top + radius}};
    std::vector<Point> points;
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= CORNER_STEPS; ++s) {
            // Each corner sweeps a quarter turn, the first from straight up to the right, so the
            // order of centres must stay clockwise from the top right. Both ends of each sweep are
            // included, and the straight sides arise between corners.
            const float a = PI * 0.5f * (corner - 1) + PI * 0.5f * s / CORNER_STEPS;
            points.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
    return points;
}

std::vector<Point> Mirrored(const std::vector<Point>& rightHalf, float axis)
{
    std::vector<Point> whole = rightHalf;
    // Walks backwards so the outline continues up the other side. Points on the axis are not
    // doubled: about 0, (0,0), (2,3), (0,5) gains just (-2,3).
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it) {
        if (std::fabs(it->x - axis) > 1e-4f) {
            whole.push_back({2.0f * axis - it->x, it->y});
        }
    }
    return whole;
}

std::vector<Point> Transformed(const std::vector<Point>& points, float scale, float offsetX, float offsetY)
{
    std::vector<Point> result;
    result.reserve(points.size());
    for (const Point& p : points) {
        // Scales about the origin first, so the offset is in final units.
        result.push_back({p.x * scale + offsetX, p.y * scale + offsetY});
    }
    return result;
}
