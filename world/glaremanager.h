#pragma once

#include <vector>

// Full-screen colour tints, each drawn once over the current camera.
class GlareManager {
public:
    struct Glare {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 0.0f;
    };

    void SetNewGlare(float red, float green, float blue, float alpha);
    void RenderGlare();

    const std::vector<Glare>& Glares() const;

private:
    std::vector<Glare> glares;
};
