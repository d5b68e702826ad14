/*
 * Collects one frame's glows and draws them in a single batch. The live queue is the part of the
 * list from givenWay on; AddGlow moves that mark when the queue is full, and RenderMe empties the
 * list and resets the mark. Glows therefore have to be queued again for each drawing.
 */
#include "world/glowmanager.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

void GlowManager::AddGlow(float x, float y, float size, float alpha, float red, float green, float blue, int kind)
{
    if (!Singleton<GlobalGameData>::Instance().glowsEnabled) {
        return;
    }
    if (!Singleton<OrvaneGraphics>::Instance().InFrame(x, y, size, size)) {
        return;
    }
    if (glows.size() - givenWay >= MAX_GLOWS) {
        ++givenWay;
        // The list peaks at 4095 entries: when the mark reaches 2048, the 2047 live glows move to
        // the front and the new one joins them.
        if (givenWay >= MAX_GLOWS) {
            DropGivenWay();
        }
    }
    glows.push_back({x, y, size, alpha, red, green, blue, kind});
}

// The newest glows that fit the frame's share of the view are drawn, in the
// order queued: additive blending gives the same picture in any order.
void GlowManager::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    lastDrawing = {};
    lastDrawing.offered = glows.size() - givenWay;
    size_t first = glows.size();
    for (size_t i = glows.size(); i > givenWay; --i) {
        const Glow& glow = glows[i - 1];
        const float share = graphics.ViewShare(glow.x, glow.y, glow.size, glow.size);
        lastDrawing.offeredViews += share;
        // The first glow that does not fit ends the selection, even if smaller older ones would
        // fit. With shares of 0.5 each, two are drawn and the third would reach 1.5. The walk
        // still goes on, to total what was offered.
        if (first == i && lastDrawing.drawnViews + share <= MAX_DRAWN_VIEWS) {
            first = i - 1;
            lastDrawing.drawnViews += share;
        }
    }
    lastDrawing.drawn = glows.size() - first;

    graphics.AdditiveTransparencyOn();
    graphics.BindTexture(TEX_PARTICLE);
    quads.clear();
    for (size_t i = first; i < glows.size(); ++i) {
        const Glow& glow = glows[i];
        quads.push_back({glow.x, glow.y, glow.size, glow.size, glow.red, glow.green, glow.blue, glow.alpha});
    }
    graphics.DrawQuadsColored(quads);
    graphics.TransparencyOff();
    glows.clear();
    givenWay = 0;
}

void GlowManager::DropGivenWay() const
{
    glows.erase(glows.begin(), glows.begin() + static_cast<std::ptrdiff_t>(givenWay));
    givenWay = 0;
}

const std::vector<GlowManager::Glow>& GlowManager::Glows() const
{
    DropGivenWay();
    return glows;
}

const DrawTally& GlowManager::LastDrawing() const
{
    return lastDrawing;
}
