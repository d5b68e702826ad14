#pragma once

#include "ships/launcherbase.h"
#include "ships/mine.h"

#include <vector>

// A mine layer: one weapon slot fitted with a row of the mine catalogue,
// laying mines from its mount, which always turns with the heading, into
// its own pool. Its mines fly on while it is unfitted.
class MineLayer : public LauncherBase {
public:
    MineLayer();
    // Fits catalogue row `number`; a row outside the catalogue is refused
    // and leaves the layer as it was.
    bool InitMe(int number, int slot, bool fromCapitalShip);
    bool FireMe(float x, float y, float heading, float& energy, float vx, float vy, int team, int shooter,
                int catchUpFrames);
    void UpdateMe();
    void RenderBullets();

    const std::vector<Mine>& Mines() const { return mines; }

private:
    float acceleration = 0.0f;
    int accelerationFrames = 0;
    float turnRate = 0.0f;
    int explosionAnimation = 0;
    int explosionFrames = 0;
    float explosionSize = 0.0f;
    std::vector<Mine> mines;
};
