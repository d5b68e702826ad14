#pragma once

#include "engine/drawtally.h"
#include "engine/orvanegraphics.h"

#include <cstddef>
#include <vector>

// The glow sprites of the current frame, drawn together with additive
// blending near the end of the match drawing.
//
// Other machines' traffic multiplies glows (halos of replayed shots, their
// sparks and puffs), so both the queue and what one frame draws have
// ceilings far above what honest battles reach; past them the newest glows win.
class GlowManager {
public:
    // Glows queued at once; past this the oldest queued glow gives way.
    // Eight pilots firing the heaviest rows at one place queue 1233; each
    // glow drawn costs the software rasteriser about 2 microseconds besides
    // its area.
    static constexpr size_t MAX_GLOWS = 2048;
    // What one frame may draw, in whole views: each glow counts the share of
    // the view its square covers, and the newest are drawn first. The
    // software rasteriser fills a view in about 3.2 ms on two threads, so
    // this with the explosions' ceiling keeps a frame within 25 ms; the
    // densest fights of a default match draw 0.15 views, eight pilots firing
    // the heaviest rows at one place 1.
    static constexpr float MAX_DRAWN_VIEWS = 1.25f;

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

    // The queue, oldest first.
    const std::vector<Glow>& Glows() const;
    // The glows queued for the last RenderMe and those it drew.
    const DrawTally& LastDrawing() const;

private:
    // Removes the glows that have given way from the front of the list.
    void DropGivenWay() const;

    // Glows that gave way stay at the front of the list until enough have
    // gathered to move the rest down once, so a flood costs each glow a copy
    // or two rather than a move of the whole queue.
    mutable std::vector<Glow> glows;
    mutable size_t givenWay = 0;
    std::vector<OrvaneGraphics::ColoredQuad> quads;
    DrawTally lastDrawing;
};
