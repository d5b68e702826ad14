#pragma once

#include "tools/datamaker/datafolder.h"

// The six weapon and explosion sounds, synthesised: a laser zap, a bomb's deep thump,
// a rocket's whoosh, a mine's clunk and beeps, a sharp rifle crack and an explosion.
class SoundEffects {
public:
    static bool Write(const DataFolder& folder);
};
