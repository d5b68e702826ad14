#pragma once

#include "engine/commonmath.h"

#include <vector>

// Lightning bolts: a row of flickering segments with a glow on each.
class LightningFX {
public:
    struct LightningObject {
        float x = 0.0f;
        float y = 0.0f;
        // Heading in degrees.
        float angle = 0.0f;
        int segments = 0;
        // Frames left.
        int life = 0;
    };

    void AddLightning(float x, float y, float angle, int segments, int life);
    void UpdateMe();
    void RenderMe();
    // Bolts end by their own life; this keeps them.
    void ClearMe();

    const std::vector<LightningObject>& Bolts() const;

private:
    std::vector<LightningObject> bolts;
    CommonMath math;
};
