/*
 * Defines the small value types that the painting code computes with. Colour arithmetic works per
 * channel and does not clamp, which lets light build up.
 */
#pragma once

#include <algorithm>
#include <vector>

// A colour with channels from 0 to 1; painting may push them above 1, saving clamps.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(float k) const { return {r * k, g * k, b * k}; }
    float Brightness() const { return (r + g + b) / 3.0f; }

    // t = 0 gives a and t = 1 gives b; values outside that range extrapolate.
    static Colour Mix(const Colour& a, const Colour& b, float t) { return a * (1.0f - t) + b * t; }
    static Colour Grey(float v) { return {v, v, v}; }
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// The smallest axis-aligned rectangle around a non-empty outline.
struct Bounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static Bounds Of(const std::vector<Point>& points)
    {
        // Starting from the first point, not zero, keeps the origin out of the box; it also
        // requires a non-empty list.
        Bounds bounds{points[0].x, points[0].y, points[0].x, points[0].y};
        for (const Point& p : points) {
            bounds.left = std::min(bounds.left, p.x);
            bounds.right = std::max(bounds.right, p.x);
            bounds.top = std::min(bounds.top, p.y);
            bounds.bottom = std::max(bounds.bottom, p.y);
        }
        return bounds;
    }
};
