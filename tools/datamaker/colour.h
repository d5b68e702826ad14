#pragma once

// A colour with channels from 0 to 1; painting may push them above 1, saving clamps.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(float k) const { return {r * k, g * k, b * k}; }
    float Brightness() const { return (r + g + b) / 3.0f; }

    static Colour Mix(const Colour& a, const Colour& b, float t) { return a * (1.0f - t) + b * t; }
    static Colour Grey(float v) { return {v, v, v}; }
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
