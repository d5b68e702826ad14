#pragma once

#include "engine/commonmath.h"
#include "engine/drawtally.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The explosions of the running match: short animated flashes with a sound
// where a ship or a projectile dies. Finished records are reused, so the
// list only grows while every record is busy.
//
// Other machines' traffic adds explosions here (deaths, replayed shots), so
// both what is kept and what one frame draws have ceilings far above what
// honest battles reach; past them the newest explosions win.
class ExplosionManager {
public:
    // Records kept at once; past this a new explosion takes the oldest one's
    // record. Eight pilots firing the heaviest rows at one place keep up to 300.
    static constexpr size_t MAX_EXPLOSIONS = 1024;
    // What one frame may draw, in whole views: each explosion counts the share
    // of the view its square covers, and the newest are drawn first. The
    // software rasteriser fills a view in about 3.2 ms on two threads, so
    // this with the glows' ceilings keeps a frame within 25 ms; the densest
    // fights of a default match draw 0.7 views, a small battle of every
    // weapon kind 3.1.
    static constexpr float MAX_DRAWN_VIEWS = 4.0f;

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
    // The explosions in view at the last RenderMe and those it drew.
    const DrawTally& LastDrawing() const;

private:
    size_t TakeSlot();
    size_t TakeOldest();
    // Marks in `drawn` the newest explosions that fit the frame's share of the view.
    void ChooseDrawn();

    CommonMath math;
    std::vector<Explosion> explosions;
    // When each record's explosion was added, counted up: larger is newer.
    std::vector<uint64_t> births;
    uint64_t nextBirth = 0;
    // While every kept record is busy (nothing finishes before the next
    // update) their indices oldest first; new explosions take them in turn.
    std::vector<size_t> byAge;
    size_t nextToGo = 0;
    bool allBusy = false;
    std::vector<size_t> newestFirst;
    std::vector<bool> drawn;
    DrawTally lastDrawing;
};
