#pragma once

#include <vector>

#include "tools/datamaker/colour.h"
#include "tools/datamaker/mask.h"
#include "tools/datamaker/paint.h"

// An RGB picture being painted; row 0 is the top row of the saved image.
// Pure black is what the game's loader turns transparent, so the background starts black.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    Colour At(int x, int y) const;
    void Put(int x, int y, Colour colour);
    void Clear(Colour colour);

    void Fill(const Mask& mask, const Paint& paint, float opacity = 1.0f);
    // Adds light instead of covering: glows, flames, sparks.
    void Light(const Mask& mask, const Paint& paint, float intensity = 1.0f);

    void FillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity = 1.0f);
    void FillRect(float left, float top, float right, float bottom, const Paint& paint, float opacity = 1.0f);
    void FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity = 1.0f);
    void StrokeLine(Point a, Point b, float thickness, const Paint& paint, float opacity = 1.0f);
    void StrokePolygon(const std::vector<Point>& points, float thickness, const Paint& paint, float opacity = 1.0f);
    void StrokeEllipse(float cx, float cy, float rx, float ry, float thickness, const Paint& paint,
                       float opacity = 1.0f);
    // A soft round light falling off like a Gaussian of the given radius.
    void Glow(float cx, float cy, float radius, Colour colour, float intensity = 1.0f);

    // Channels above 1 are clipped.
    void Clamp();
    // Area-averaged when shrinking, interpolated when growing.
    Canvas Resized(int newWidth, int newHeight) const;
    // Paints another canvas into this one, treating its pure black as transparent.
    void Stamp(const Canvas& other, int left, int top);

private:
    // Calls blend(pixel, paint colour, mask coverage x weight) for every
    // pixel of the canvas the mask covers.
    template <typename Blend>
    void PaintCovered(const Mask& mask, const Paint& paint, float weight, Blend blend)
    {
        for (int my = 0; my < mask.Height(); ++my) {
            const int y = my + mask.OriginY();
            if (y < 0 || y >= height) {
                continue;
            }
            for (int mx = 0; mx < mask.Width(); ++mx) {
                const int x = mx + mask.OriginX();
                const float coverage = mask.At(mx, my) * weight;
                if (x < 0 || x >= width || coverage <= 0.0f) {
                    continue;
                }
                blend(pixels[static_cast<size_t>(y) * width + x], paint.At(x + 0.5f, y + 0.5f), coverage);
            }
        }
    }

    int width;
    int height;
    std::vector<Colour> pixels;
};

// Outline helpers shared by the painters.
// The four corners of a straight stroke of the given thickness from a to b.
std::vector<Point> SegmentOutline(Point a, Point b, float thickness);
std::vector<Point> EllipsePoints(float cx, float cy, float rx, float ry, int segments = 64);
std::vector<Point> RoundedRectPoints(float left, float top, float right, float bottom, float radius);
// Mirrors a right-hand half outline (listed from the nose down) about x = axis to make the whole.
std::vector<Point> Mirrored(const std::vector<Point>& rightHalf, float axis);
std::vector<Point> Transformed(const std::vector<Point>& points, float scale, float offsetX, float offsetY);
