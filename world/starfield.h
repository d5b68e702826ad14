#pragma once

#include "engine/commonmath.h"

#include <vector>

// Small stars in screen space behind the arena. They drift against the
// camera's motion, each at its own parallax speed, and streak with five
// trail copies when the camera moves fast. Every star and trail quad goes to
// the renderer in one vertex-array draw.
class Starfield {
public:
    static constexpr float SCREEN_WIDTH = 1024.0f;
    static constexpr float SCREEN_HEIGHT = 768.0f;
    static constexpr int TRAIL_COPIES = 5;
    static constexpr int QUADS_PER_STAR = 1 + TRAIL_COPIES;
    static constexpr int QUAD_CORNERS = 4;
    static constexpr int CORNER_POSITION_FLOATS = 3;
    static constexpr int CORNER_IMAGE_FLOATS = 2;
    // A camera jump beyond this in one frame scatters the stars anew.
    static constexpr float JUMP_DISTANCE = 300.0f;

    void InitMe(int count, int texture);
    void UpdateMe();
    void RenderMe();
    void CleanUp();

    int StarCount() const { return starCount; }
    float StarX(int star) const { return x[star]; }
    float StarY(int star) const { return y[star]; }
    float StarSpeed(int star) const { return speed[star]; }
    float StarHalfSize(int star) const { return halfSize[star]; }
    // The stars' quads first, then one block of starCount quads per trail copy.
    const std::vector<float>& Vertices() const { return vertices; }
    const std::vector<float>& TexCoords() const { return texCoords; }

private:
    void NewLook(int star, float smallest, float largest);
    void Scatter();
    void WrapAround(int star);
    // Every star's quad at its position and its trail copies along this frame's drift.
    void PlaceQuads(float dx, float dy);
    void PlaceQuad(int quad, float centreX, float centreY, float half);

    int texture = 0;
    int starCount = 0;
    std::vector<float> vertices;
    std::vector<float> texCoords;
    std::vector<float> speed;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> halfSize;
    CommonMath math;
};
