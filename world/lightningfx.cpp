/*
 * Keeps lightning bolts and draws each as a straight row of quads from its start point along its
 * heading. Images and glow sizes are drawn at random again on every rendering, which makes the
 * bolt flicker. The glows are only queued here, so RenderMe has to run before GlowManager draws.
 */
#include "world/lightningfx.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "world/glowmanager.h"

#include <cmath>

namespace {

constexpr float SEGMENT_LENGTH = 128.0f;
constexpr float SEGMENT_WIDTH = 64.0f;
constexpr float HEADING_TO_ROTATION = 450.0f;
constexpr float GLOW_ALPHA = 0.3f;
constexpr float GLOW_RED = 0.26171875f;
constexpr float GLOW_GREEN = 0.796875f;
constexpr float GLOW_BLUE = 0.82421875f;
constexpr int BOLT_KIND = 0;
constexpr int SEGMENT_IMAGES = 3;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979323846f / 180.0f;

}  // namespace

void LightningFX::AddLightning(float x, float y, float angle, int segments, int life)
{
    bolts.push_back({x, y, angle, segments, life});
}

void LightningFX::UpdateMe()
{
    for (LightningObject& bolt : bolts) {
        // A positive life counts down and stops at 0, where the bolt is no longer drawn. A
        // negative life is held at -1, so that bolt does not expire.
        if (bolt.life > 0) {
            --bolt.life;
        } else if (bolt.life < 0) {
            bolt.life = -1;
        }
    }
}

void LightningFX::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    GlowManager& glows = Singleton<GlowManager>::Instance();
    graphics.TransparencyOn();
    for (const LightningObject& bolt : bolts) {
        if (bolt.life == 0) {
            continue;
        }
        const float stepX = SEGMENT_LENGTH * std::cos(bolt.angle * DEGREES_TO_RADIANS);
        // Y is negated: heading 90 steps by (0, -128).
        const float stepY = -SEGMENT_LENGTH * std::sin(bolt.angle * DEGREES_TO_RADIANS);
        // Segment 0 lies on the bolt's own position; at heading 0 from x 100, three segments sit
        // at 100, 228 and 356.
        for (int k = 0; k < bolt.segments; ++k) {
            // RangedRandom can return its upper end; that draw takes the last image.
            const int pick = static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(SEGMENT_IMAGES)));
            graphics.BindTexture(TEX_LIGHTNING_1 + (pick < SEGMENT_IMAGES ? pick : SEGMENT_IMAGES - 1));
            const float x = bolt.x + stepX * k;
            const float y = bolt.y + stepY * k;
            // The quad's long side runs along y when unturned. Heading 90 gives 360, a full turn,
            // and heading 0 gives 450, a quarter turn more, so the long side follows the step.
            graphics.DrawQuad(x, y, SEGMENT_WIDTH, SEGMENT_LENGTH, HEADING_TO_ROTATION - bolt.angle);
            glows.AddGlow(x, y, math.RangedRandom(128.0f, 196.0f), GLOW_ALPHA, GLOW_RED, GLOW_GREEN, GLOW_BLUE,
                          BOLT_KIND);
        }
    }
    graphics.TransparencyOff();
}

void LightningFX::ClearMe() {}

const std::vector<LightningFX::LightningObject>& LightningFX::Bolts() const
{
    return bolts;
}
