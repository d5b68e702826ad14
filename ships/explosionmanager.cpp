#include "ships/explosionmanager.h"

#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

namespace {

constexpr float FULL_TURN = 360.0f;

}  // namespace

void ExplosionManager::AddExplosion(float x, float y, float size, int frames, int animation)
{
    // Far from the view an explosion is neither seen nor heard.
    if (!Singleton<OrvaneGraphics>::Instance().NearFrame(x, y, size, size)) {
        return;
    }
    // A record without frames would never finish.
    if (frames < 1) {
        return;
    }

    Explosion* slot = nullptr;
    for (Explosion& explosion : explosions) {
        if (!explosion.active) {
            slot = &explosion;
            break;
        }
    }
    if (slot == nullptr) {
        slot = &explosions.emplace_back();
    }

    slot->x = x;
    slot->y = y;
    slot->size = size;
    slot->framesLeft = frames;
    slot->totalFrames = frames;
    slot->animation = animation;
    slot->active = true;
    slot->rotation = math.RangedRandom(0.0f, FULL_TURN);

    Singleton<OrvaneAudio>::Instance().PlaySoundA(SND_EXPLOSION, x, y);
}

void ExplosionManager::UpdateMe()
{
    for (Explosion& explosion : explosions) {
        if (!explosion.active) {
            continue;
        }
        --explosion.framesLeft;
        if (explosion.framesLeft <= 0) {
            explosion.active = false;
        }
    }
}

void ExplosionManager::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.AdditiveTransparencyOn();
    for (const Explosion& explosion : explosions) {
        if (!explosion.active) {
            continue;
        }
        graphics.BindAnimation(explosion.animation, explosion.totalFrames - explosion.framesLeft);
        graphics.DrawQuad(explosion.x, explosion.y, explosion.size, explosion.size, explosion.rotation);
    }
    graphics.TransparencyOff();
}

const std::vector<ExplosionManager::Explosion>& ExplosionManager::Explosions() const
{
    return explosions;
}
