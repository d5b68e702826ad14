#pragma once

#include "engine/commonmath.h"

#include <vector>

// The explosions of the running match: short animated flashes with a sound
// where a ship or a projectile dies. Finished records are reused, so the
// list only grows while every record is busy.
class ExplosionManager {
public:
    struct Explosion {
        bool active = false;
        float x = 0.0f;
        float y = 0.0f;
        float size = 0.0f;
        int framesLeft = 0;
        int totalFrames = 0;
        int animation = 0;
        float rotation = 0.0f;
    };

    void AddExplosion(float x, float y, float size, int frames, int animation);
    void UpdateMe();
    void RenderMe();

    const std::vector<Explosion>& Explosions() const;

private:
    CommonMath math;
    std::vector<Explosion> explosions;
};
