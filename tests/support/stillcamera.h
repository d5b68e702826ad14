#pragma once

// The renderer singleton lives for the whole test program and keeps the
// screen shake a hit on the local ship gave it. A shaking camera moves by a
// random amount and takes random draws at every camera set, so a fixture
// that shares the singleton starts each test from a still camera.

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

namespace rendertest {

inline void StillTheCamera()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    while (graphics.GetShake() > 0.0f) {
        graphics.SetCamera(0.0f, 0.0f, OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    }
}

}  // namespace rendertest
