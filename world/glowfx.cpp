#include "world/glowfx.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "world/glowmanager.h"

#include <algorithm>

namespace {

constexpr int GLOW_FX_KIND = 1;

bool Finished(const GlowFX::Glow& glow)
{
    return glow.frame >= glow.frames;
}

}  // namespace

void GlowFX::AddGlow(float startX, float startY, float startSize, float startAlpha, float startRed, float startGreen,
                     float startBlue, float endX, float endY, float endSize, float endAlpha, float endRed,
                     float endGreen, float endBlue, float frames)
{
    if (!Singleton<GlobalGameData>::Instance().glowsEnabled) {
        return;
    }
    if (!Singleton<OrvaneGraphics>::Instance().NearFrame(startX, startY, startSize, startSize)) {
        return;
    }
    AddGlowNoCheck(startX, startY, startSize, startAlpha, startRed, startGreen, startBlue, endX, endY, endSize,
                   endAlpha, endRed, endGreen, endBlue, frames);
}

void GlowFX::AddGlowNoCheck(float startX, float startY, float startSize, float startAlpha, float startRed,
                            float startGreen, float startBlue, float endX, float endY, float endSize, float endAlpha,
                            float endRed, float endGreen, float endBlue, float frames)
{
    Store({startX, startY, startSize, startAlpha, startRed, startGreen, startBlue, endX, endY, endSize, endAlpha,
           endRed, endGreen, endBlue, frames, 0.0f});
}

// Once a search has failed, nothing finishes before the next drawing step, so
// later glows of the frame are appended without one.
void GlowFX::Store(const Glow& glow)
{
    const bool full = glows.size() >= MAX_GLOWS;
    if (!appendedSinceDraw || full) {
        const auto slot = std::find_if(glows.begin(), glows.end(), Finished);
        if (slot != glows.end()) {
            *slot = glow;
            return;
        }
    }
    if (full) {
        return;
    }
    appendedSinceDraw = true;
    glows.push_back(glow);
}

void GlowFX::UpdateFrames()
{
    for (Glow& glow : glows) {
        if (glow.frames > glow.frame) {
            glow.frame += 1.0f;
        }
    }
}

void GlowFX::UpdateMe()
{
    appendedSinceDraw = false;
    GlowManager& manager = Singleton<GlowManager>::Instance();
    for (const Glow& glow : glows) {
        if (!(glow.frames > glow.frame)) {
            continue;
        }
        const float t = glow.frame / glow.frames;
        manager.AddGlow(math.Lerp(glow.startX, glow.endX, t), math.Lerp(glow.startY, glow.endY, t),
                        math.Lerp(glow.startSize, glow.endSize, t), math.Lerp(glow.startAlpha, glow.endAlpha, t),
                        math.Lerp(glow.startRed, glow.endRed, t), math.Lerp(glow.startGreen, glow.endGreen, t),
                        math.Lerp(glow.startBlue, glow.endBlue, t), GLOW_FX_KIND);
    }
}

const std::vector<GlowFX::Glow>& GlowFX::Glows() const
{
    return glows;
}
