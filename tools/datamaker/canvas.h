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
    int width;
    int height;
    std::vector<Colour> pixels;
};

// Outline helpers shared by the painters.
std::vector<Point> EllipsePoints(float cx, float cy, float rx, float ry, int segments = 64);
std::vector<Point> RoundedRectPoints(float left, float top, float right, float bottom, float radius);
// Mirrors a right-hand half outline (listed from the nose down) about x = axis to make the whole.
std::vector<Point> Mirrored(const std::vector<Point>& rightHalf, float axis);
std::vector<Point> Transformed(const std::vector<Point>& points, float scale, float offsetX, float offsetY);
