#pragma once

#include "engine/commonmath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Glows animated from a start state to an end state over a number of
// frames; every drawn frame hands the current state of each to GlowManager.
class GlowFX {
public:
    // Past this many records a glow takes a finished slot, or else the slot
    // of the glow started longest ago: a paused match (drawn, never advanced),
    // the shop (advanced, never drawn) or a flood of other machines' shots
    // would otherwise grow the list for as long as it lasts.
    static constexpr size_t MAX_GLOWS = 8192;

    struct Glow {
        float startX = 0.0f;
        float startY = 0.0f;
        float startSize = 0.0f;
        float startAlpha = 0.0f;
        float startRed = 0.0f;
        float startGreen = 0.0f;
        float startBlue = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
        float endSize = 0.0f;
        float endAlpha = 0.0f;
        float endRed = 0.0f;
        float endGreen = 0.0f;
        float endBlue = 0.0f;
        float frames = 0.0f;
        float frame = 0.0f;
    };

    void AddGlow(float startX, float startY, float startSize, float startAlpha, float startRed, float startGreen,
                 float startBlue, float endX, float endY, float endSize, float endAlpha, float endRed, float endGreen,
                 float endBlue, float frames);
    void AddGlowNoCheck(float startX, float startY, float startSize, float startAlpha, float startRed, float startGreen,
                        float startBlue, float endX, float endY, float endSize, float endAlpha, float endRed,
                        float endGreen, float endBlue, float frames);
    void UpdateFrames();
    void UpdateMe();

    const std::vector<Glow>& Glows() const;

private:
    void Store(const Glow& glow);
    // The first finished glow's index, or the list's length when none is.
    size_t FirstFinished() const;
    void NoteRunning(size_t index);
    // The start order of the records, kept as a list through their indices.
    void MakeNewest(size_t index);
    void Unlink(size_t index);

    bool appendedSinceDraw = false;
    std::vector<Glow> glows;
    // Every glow from here on has run its course: a finished glow never runs
    // again, so the frame's walks stop here.
    size_t runningEnd = 0;
    // One bit per glow, set exactly while it runs: most of a long list has
    // finished, and the frame's step and the search for a free slot read the
    // bits instead of every record.
    std::vector<uint64_t> runningBits;
    // For each record, the next older and the next newer record by start;
    // the oldest's is the one a full list gives up.
    std::vector<uint32_t> olderOf;
    std::vector<uint32_t> newerOf;
    uint32_t oldest = NO_RECORD;
    uint32_t newest = NO_RECORD;
    static constexpr uint32_t NO_RECORD = UINT32_MAX;
    CommonMath math;
};
