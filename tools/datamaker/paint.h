#pragma once

#include <functional>

#include "tools/datamaker/colour.h"

// The colour a shape is filled with, as a function of the pixel position.
class Paint {
public:
    using Function = std::function<Colour(float x, float y)>;

    explicit Paint(Function function);

    static Paint Solid(Colour colour);
    // From c0 at (x0, y0) to c1 at (x1, y1), constant across the line between them.
    static Paint Linear(Point from, Colour c0, Point to, Colour c1);
    static Paint Radial(Point centre, float radius, Colour inner, Colour outer);

    Colour At(float x, float y) const { return function(x, y); }

private:
    Function function;
};
