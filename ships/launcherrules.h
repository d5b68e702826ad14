#pragma once

#include "engine/commonmath.h"

#include <cstddef>
#include <vector>

// No angle given: the pending exact angle of a launcher, or the override of an ordinary shot.
constexpr float ANGLE_NONE = -10000.0f;
// A replayed shot's age comes from the sender's time stamp; catching up
// stops at three seconds of frames so that a forged stamp cannot stall the frame.
constexpr int MAX_CATCH_UP_FRAMES = 100;

// What the four launcher kinds share: the mount point, the firing checks,
// the shot angle, the cooldown count-down, the pool reuse and the
// registration of the own ship's shots with the network.
class LauncherRules {
public:
    // The mount offset in unrotated hull coordinates as a distance and a bearing.
    static void MountFromOffset(float dx, float dy, float& distance, float& bearing);
    static void MuzzlePoint(float x, float y, float rotation, float mountBearing, float mountDistance, float& outX,
                            float& outY);

    // A launcher fires when fitted, fully cooled down and holding more energy than the shot costs.
    static bool MayFire(bool created, float cooldown, float energy, float energyCost);
    static void PayFor(float& energy, float energyCost);
    // The pending exact angle, used up, or the heading plus the spread.
    static float ShotAngle(float& nextAngle, float heading, float spread, CommonMath& math);
    static float CooledDown(float cooldown);
    static int CatchUpSteps(int catchUpFrames);

    // Only the local human's shots in a networked match go to the network.
    static void RegisterShot(bool fromCapitalShip, int shooter, float angle, int slot, int weaponNumber, int kind);

    // The first dead projectile of the pool, or a new one at its end.
    // `firstFree` is the lowest index that may hold a dead projectile (none
    // lies below it), so the shots of one frame share a single walk over the
    // pool instead of each scanning it from the start.
    template <typename Projectile> static Projectile& FreeEntry(std::vector<Projectile>& pool, size_t& firstFree)
    {
        while (firstFree < pool.size() && pool[firstFree].GetAlive()) {
            ++firstFree;
        }
        if (firstFree == pool.size()) {
            pool.emplace_back();
        }
        return pool[firstFree];
    }

    template <typename Projectile> static void CatchUp(Projectile& projectile, int catchUpFrames)
    {
        for (int step = CatchUpSteps(catchUpFrames); step > 0; --step) {
            projectile.UpdateMe();
        }
    }

    // Projectiles die only in their own update, so the walk also finds the
    // lowest dead entry for FreeEntry. Returns how many are still alive.
    template <typename Projectile> static int UpdateAll(std::vector<Projectile>& pool, size_t& firstFree)
    {
        firstFree = pool.size();
        int alive = 0;
        for (size_t index = 0; index < pool.size(); ++index) {
            pool[index].UpdateMe();
            if (pool[index].GetAlive()) {
                ++alive;
            } else if (firstFree == pool.size()) {
                firstFree = index;
            }
        }
        return alive;
    }

    template <typename Projectile> static void RenderAll(std::vector<Projectile>& pool)
    {
        for (Projectile& projectile : pool) {
            projectile.RenderMe();
        }
    }

    template <typename Row> static bool RowInTable(int number, const std::vector<Row>& table)
    {
        return number >= 0 && number < static_cast<int>(table.size());
    }
};
