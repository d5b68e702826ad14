/*
 * Scatters repeatable random values over a grid of whole-number points and blends between them,
 * then layers finer grids for detail.
 */
#include "tools/datamaker/noise.h"

#include <cmath>

namespace {

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Noise::Noise(uint32_t seed) : seed(seed) {}

// The unsigned casts let negative coordinates wrap without overflow; 24 bits fit a float exactly.
float Noise::Lattice(int x, int y) const
{
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x27D4EB2Du) ^ (static_cast<uint32_t>(y) * 0x165667B1u);
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;
}

float Noise::At(float x, float y) const
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float top = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * tx;
    const float bottom = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

float Noise::Fractal(float x, float y, int octaves) const
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += At(x, y) * weight;
        total += weight;
        // The shifts keep the layers' grid points from coinciding at the origin.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        weight *= 0.5f;
    }
    // Dividing by the weights used, 0.9375 for four octaves, keeps 0 to 1; octaves must be at
    // least 1.
    return sum / total;
}
