#pragma once

#include "engine/orvanegraphics.h"

#include <vector>

// The glow sprites of the current frame, drawn together with additive
// blending near the end of the match drawing.
class GlowManager {
public:
    struct Glow {
        float x = 0.0f;
        float y = 0.0f;
        float size = 0.0f;
        float alpha = 0.0f;
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        // 0 from ships, projectiles and bolts, 1 from GlowFX; drawing ignores it.
        int kind = 0;
    };

    void AddGlow(float x, float y, float size, float alpha, float red, float green, float blue, int kind);
    void RenderMe();

    const std::vector<Glow>& Glows() const;

private:
    std::vector<Glow> glows;
    std::vector<OrvaneGraphics::ColoredQuad> quads;
};
