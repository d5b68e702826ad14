#pragma once

#include "tools/datamaker/datafolder.h"

// Lights and small sprites: the glow particle, the star, the engine flame, the bar, the smoke
// puff, the crosshair, the plain white picture, and the five nebula spots of the backdrop
// (those are loaded with brightness as opacity, so they stay dim and fade out softly).
class EffectArt {
public:
    static bool Write(const DataFolder& folder);
};
