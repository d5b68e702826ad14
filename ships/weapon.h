#pragma once

#include "ships/bullet.h"
#include "ships/launcherbase.h"

#include <vector>

// A forward gun: one weapon slot fitted with a row of the forward-gun
// catalogue, firing bullets from its mount into its own pool. An unfitted
// gun freezes its bullets where they are.
class Weapon : public LauncherBase {
public:
    Weapon();
    // Fits catalogue row `number`; a row outside the catalogue is refused
    // and leaves the gun as it was.
    bool InitMe(int number, int slot, bool fromCapitalShip);
    // angleOverride turns the mount (ANGLE_NONE: the heading does); the shot
    // follows the heading. catchUpFrames advances a replayed shot.
    bool FireMe(float x, float y, float heading, float& energy, int team, int shooter, float vx, float vy,
                float angleOverride, int catchUpFrames);
    void UpdateMe();
    void RenderBullets();
    bool GetAltSound() const { return altSound; }
    using LauncherBase::GetRotatedPosition;

    const std::vector<Bullet>& Bullets() const { return bullets; }

private:
    bool altSound = false;
    float lengthScale = 0.0f;
    std::vector<Bullet> bullets;
};
