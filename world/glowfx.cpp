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

// Advanced and drawn; a glow with no frames left (or no number of frames) never is again.
bool Running(const GlowFX::Glow& glow)
{
    return glow.frames > glow.frame;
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
            runningEnd = std::max(runningEnd, static_cast<size_t>(slot - glows.begin()) + 1);
            return;
        }
    }
    if (full) {
        return;
    }
    appendedSinceDraw = true;
    glows.push_back(glow);
    runningEnd = glows.size();
}

// A match left in the shop grows the list to thousands of records, nearly
// all finished; the walk covers only the stretch that still holds running ones.
void GlowFX::UpdateFrames()
{
    size_t lastRunning = 0;
    for (size_t i = 0; i < runningEnd; ++i) {
        Glow& glow = glows[i];
        if (Running(glow)) {
            glow.frame += 1.0f;
            if (Running(glow)) {
                lastRunning = i + 1;
            }
        }
    }
    runningEnd = lastRunning;
}

void GlowFX::UpdateMe()
{
    appendedSinceDraw = false;
    GlowManager& manager = Singleton<GlowManager>::Instance();
    for (size_t i = 0; i < runningEnd; ++i) {
        const Glow& glow = glows[i];
        if (!Running(glow)) {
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
