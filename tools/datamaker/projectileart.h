#pragma once

#include "tools/datamaker/datafolder.h"

// Every projectile sprite, each its own colour and shape: tracers, beams and slugs for the
// guns (front at the top, the game fades them towards the back), orbs and crystals for the
// bombs, the missile, the mine, and the lightning segments.
class ProjectileArt {
public:
    static bool Write(const DataFolder& folder);
};
