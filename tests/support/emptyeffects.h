#pragma once

// The explosion and glow lists live for the whole test program, and a
// match keeps them across its end and the next start, as the game does.
// A test that updates a match without drawing it (as the ship shop does)
// fills the glow list up to its ceiling, and one that counts records or
// expects room for new effects would see an earlier test's leftovers, so a
// fixture that shares them starts each test with all three empty.

#include "engine/singleton.h"
#include "ships/explosionmanager.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"

namespace effecttest {

inline void EmptyTheEffects()
{
    Singleton<ExplosionManager>::Instance() = ExplosionManager();
    Singleton<GlowFX>::Instance() = GlowFX();
    Singleton<GlowManager>::Instance() = GlowManager();
}

}  // namespace effecttest
