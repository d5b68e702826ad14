#pragma once

// What the ship, weapon and hull fixtures set up around their ships: a world
// of one wall with a beacon in its far corner, which widens the map's grid
// over the ships; the game's singletons; the player's typing and keys let go;
// and explosions left by an earlier test run out.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/explosionmanager.h"
#include "support/mapfixture.h"
#include "support/tempfolder.h"
#include "world/playerpool.h"
#include "world/world.h"

namespace shiparena {

// The beacon is this wide and high, its far corner at the arena's far corner.
constexpr float BEACON_SIZE = 10.0f;

// A fresh world of one wall, its map written into the folder, in an arena
// reaching to (farCorner, farCorner).
inline void LoadOneWallArena(const TempFolder& folder, const worldtest::Box& wall, float farCorner)
{
    const float beacon = farCorner - BEACON_SIZE;
    World& world = Singleton<World>::Instance();
    world.InitMe();
    world.LoadWorld(
        worldtest::WriteMap(folder, worldtest::MapText({{wall.left, wall.top, wall.right, wall.bottom, MAP_WALL},
                                                        {beacon, beacon, farCorner, farCorner, MAP_BEACON}})));
}

// The hull and weapon arenas: a wall that is a vertical strip left of where
// their ships fly, and room to the far corner beyond them.
namespace strip {
constexpr float WALL_LEFT = 2000.0f;
constexpr float WALL_RIGHT = 2100.0f;
constexpr float WALL_TOP = 1000.0f;
constexpr float WALL_BOTTOM = 9000.0f;
constexpr float ARENA_FAR_CORNER = 20000.0f;
// The largest draw a test can script, for the tests that script the hulls' and shots' randoms.
constexpr int RANDOM_MAX = RandomSource::RANDOM_MAX;

// The arena loaded fresh, its map written into the folder.
inline void Load(const TempFolder& folder)
{
    LoadOneWallArena(folder, {WALL_LEFT, WALL_TOP, WALL_RIGHT, WALL_BOTTOM}, ARENA_FAR_CORNER);
}

// The camera centred on (x, y), as wide and high as the arena.
inline void CameraOver(float x, float y)
{
    Singleton<OrvaneGraphics>::Instance().SetCamera(x, y, ARENA_FAR_CORNER, ARENA_FAR_CORNER);
}
}  // namespace strip

// The game's singletons as the fixtures reach for them, and how many explosions run.
struct Singletons {
    static GlobalGameData& Data() { return Singleton<GlobalGameData>::Instance(); }
    static PlayerPool& Pool() { return Singleton<PlayerPool>::Instance(); }
    static PlayerPool::PlayerData& Record(int index) { return (*Pool().GetPlayersPointer())[index]; }

    static int ActiveExplosions()
    {
        int active = 0;
        for (const ExplosionManager::Explosion& explosion : Singleton<ExplosionManager>::Instance().Explosions()) {
            active += explosion.active ? 1 : 0;
        }
        return active;
    }
};

// A game of this machine alone, no randoms scripted.
inline GlobalGameData& PlayAlone()
{
    RandomSource::ClearScript();
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.networkGame = false;
    data.isHost = false;
    return data;
}

// No chat line open, nothing typed.
inline void ClearTyping(GlobalGameData& data)
{
    data.chatTyping = false;
    data.chatLine.clear();
    data.typedChars.clear();
    data.charTyped = false;
}

// Every key and both mouse buttons up.
inline void ReleaseInput()
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    for (auto& key : input.keys) {
        key = false;
    }
    input.leftButton = false;
    input.rightButton = false;
}

// Explosions outlive a test; any still running have played out after this.
inline void RunOutExplosions()
{
    ExplosionManager& explosions = Singleton<ExplosionManager>::Instance();
    for (int frame = 0; frame <= EXPLOSION_FRAMES; ++frame) {
        explosions.UpdateMe();
    }
}

}  // namespace shiparena
