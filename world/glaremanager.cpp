/*
 * Queues colour tints and draws them as screen-sized quads in the order they were queued. Drawing
 * empties the queue, so a tint that should last has to be queued again for every frame.
 */
#include "world/glaremanager.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

namespace {

constexpr float GLARE_WIDTH = 1024.0f;
constexpr float GLARE_HEIGHT = 768.0f;

}  // namespace

void GlareManager::SetNewGlare(float red, float green, float blue, float alpha)
{
    // Equal tints are not merged; two of them are drawn one over the other.
    glares.push_back({red, green, blue, alpha});
}

void GlareManager::RenderGlare()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    graphics.BindTexture(TEX_WHITE);
    for (const Glare& glare : glares) {
        graphics.DrawQuadColoredNoCheck(0.0f, 0.0f, GLARE_WIDTH, GLARE_HEIGHT, 0.0f, glare.red, glare.green, glare.blue,
                                        glare.alpha);
    }
    graphics.TransparencyOff();
    glares.clear();
}

const std::vector<GlareManager::Glare>& GlareManager::Glares() const
{
    return glares;
}
