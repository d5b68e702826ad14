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
    glows.push_back({x, y, size, alpha, red, green, blue, kind});
}

void GlowManager::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.AdditiveTransparencyOn();
    graphics.BindTexture(TEX_PARTICLE);
    quads.clear();
    for (const Glow& glow : glows) {
        quads.push_back({glow.x, glow.y, glow.size, glow.size, glow.red, glow.green, glow.blue, glow.alpha});
    }
    graphics.DrawQuadsColored(quads);
    graphics.TransparencyOff();
    glows.clear();
}

const std::vector<GlowManager::Glow>& GlowManager::Glows() const
{
    return glows;
}
