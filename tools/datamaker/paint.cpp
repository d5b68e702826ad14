/*
 * Wraps a function from pixel position to colour, with ready-made makers for flat, linear and
 * radial fills.
 */
#include "tools/datamaker/paint.h"

#include <algorithm>
#include <cmath>
#include <utility>

Paint::Paint(Function function) : function(std::move(function)) {}

Paint Paint::Solid(Colour colour)
{
    return Paint([colour](float, float) { return colour; });
}

Paint Paint::Linear(Point from, Colour c0, Point to, Colour c1)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The floor avoids division by zero when both points coincide; t is then 0 and the fill is c0.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    return Paint([=](float x, float y) {
        const float t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / lengthSquared, 0.0f, 1.0f);
        return Colour::Mix(c0, c1, t);
    });
}

Paint Paint::Radial(Point centre, float radius, Colour inner, Colour outer)
{
    return Paint([=](float x, float y) {
        // Beyond radius the colour stays outer.
        const float d = std::hypot(x - centre.x, y - centre.y) / std::max(radius, 1e-6f);
        return Colour::Mix(inner, outer, std::min(d, 1.0f));
    });
}
