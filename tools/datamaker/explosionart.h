#pragma once

#include "tools/datamaker/datafolder.h"

// The explosion animation: a white flash that swells into a turbulent fireball, throws a shock
// ring and sparks, cools through orange and red and fades out. Drawn additively by the game,
// so black adds nothing.
class ExplosionArt {
public:
    static bool Write(const DataFolder& folder);
};
