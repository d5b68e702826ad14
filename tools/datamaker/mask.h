#pragma once

#include <vector>

#include "tools/datamaker/colour.h"

// Coverage from 0 to 1 per pixel over a rectangle placed at (originX, originY):
// the shape of a polygon, a text or a glow.
class Mask {
public:
    Mask(int originX, int originY, int width, int height);

    int OriginX() const { return originX; }
    int OriginY() const { return originY; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Local coordinates, 0 to width - 1 and 0 to height - 1.
    float At(int x, int y) const;
    void Add(int x, int y, float value);
    void Set(int x, int y, float value);

    // Anti-aliased polygon (even-odd rule) with four sub-rows per pixel and exact spans across.
    static Mask Polygon(const std::vector<Point>& points);
    // Spread by about the radius; grows the rectangle so nothing is cut off.
    Mask Blurred(int radius) const;

private:
    int originX;
    int originY;
    int width;
    int height;
    std::vector<float> cover;
};
