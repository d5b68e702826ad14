#pragma once

#include <cstdint>

// Smooth value noise and its fractal sum, for clouds, fire, rock and metal wear.
class Noise {
public:
    explicit Noise(uint32_t seed);

    float At(float x, float y) const;                    // 0 to 1
    float Fractal(float x, float y, int octaves) const;  // 0 to 1

private:
    float Lattice(int x, int y) const;

    uint32_t seed;
};
