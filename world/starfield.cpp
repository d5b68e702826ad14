/*
 * Draws a sky of drifting stars behind the arena, each one a stack of textured squares that
 * stretches into a short trail while the camera moves. Star positions are in screen units, not
 * world units, and live in parallel arrays indexed by star. InitMe sizes the arrays and must come
 * before the first useful frame. UpdateMe then turns the camera's movement into star movement and
 * rewrites the corner positions, which RenderMe hands to the graphics in one call.
 */
#include "world/starfield.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float FIRST_SMALLEST = 0.35f;
constexpr float FIRST_LARGEST = 1.4f;
// Stars that come back in over an edge are a little larger than the first ones.
constexpr float RETURN_SMALLEST = 0.5f;
constexpr float RETURN_LARGEST = 1.8f;
constexpr float SPEED_JITTER = 0.4f;
constexpr float SPEED_FROM_SIZE = 5.0f;
constexpr float DRIFT = 0.5f;
// Copy k of a trail lies k tenths of the frame's drift behind the star.
constexpr float TRAIL_STEP = 0.1f;

// Same corner order as PlaceQuad, so corner 0, at low x and low y, takes image point (0, 1).
constexpr float CORNER_IMAGE[Starfield::QUAD_CORNERS][Starfield::CORNER_IMAGE_FLOATS] = {
    {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

template <typename T> void Release(std::vector<T>& values)
{
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<T>().swap(values);
}

}  // namespace

void Starfield::InitMe(int count, int texture)
{
    CleanUp();
    this->texture = texture;
    starCount = std::max(count, 0);

    const size_t stars = static_cast<size_t>(starCount);
    const size_t corners = stars * QUADS_PER_STAR * QUAD_CORNERS;
    vertices.assign(corners * CORNER_POSITION_FLOATS, 0.0f);
    texCoords.resize(corners * CORNER_IMAGE_FLOATS);
    // Image coordinates depend only on the corner, so they are written once here; later frames
    // rewrite positions alone.
    for (size_t corner = 0; corner < corners; ++corner) {
        texCoords[corner * CORNER_IMAGE_FLOATS] = CORNER_IMAGE[corner % QUAD_CORNERS][0];
        texCoords[corner * CORNER_IMAGE_FLOATS + 1] = CORNER_IMAGE[corner % QUAD_CORNERS][1];
    }
    speed.assign(stars, 0.0f);
    x.assign(stars, 0.0f);
    y.assign(stars, 0.0f);
    halfSize.assign(stars, 0.0f);

    for (int star = 0; star < starCount; ++star) {
        x[star] = math.RangedRandom(0.0f, SCREEN_WIDTH);
        y[star] = math.RangedRandom(0.0f, SCREEN_HEIGHT);
        NewLook(star, FIRST_SMALLEST, FIRST_LARGEST);
    }
    // With no movement every copy lies exactly on its star, so no trail shows yet.
    PlaceQuads(0.0f, 0.0f);
}

void Starfield::UpdateMe()
{
    const OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    float dx = graphics.GetCameraMovementX();
    float dy = graphics.GetCameraMovementY();

    // A jump (a respawn far away) is no flight: the sky is simply new.
    if (std::fabs(dx) > JUMP_DISTANCE) {
        Scatter();
        // Zeroed after scattering, or the jump would still push the new positions over an edge and
        // stretch the trails.
        dx = 0.0f;
    }
    if (std::fabs(dy) > JUMP_DISTANCE) {
        Scatter();
        dy = 0.0f;
    }

    for (int star = 0; star < starCount; ++star) {
        x[star] -= dx * speed[star] * DRIFT;
        y[star] -= dy * speed[star] * DRIFT;
        WrapAround(star);
    }
    PlaceQuads(dx, dy);
}

void Starfield::RenderMe()
{
    // Leaves before any graphics state is changed, so there is nothing to restore.
    if (starCount == 0) {
        return;
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    graphics.SpecialCameraSet(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, SCREEN_WIDTH, SCREEN_HEIGHT);
    graphics.BindTexture(texture);
    graphics.RawDraw(vertices.data(), texCoords.data(), starCount * QUADS_PER_STAR);
    graphics.ResetCamera();
    graphics.TransparencyOff();
}

void Starfield::CleanUp()
{
    starCount = 0;
    Release(vertices);
    Release(texCoords);
    Release(speed);
    Release(x);
    Release(y);
    Release(halfSize);
}

void Starfield::NewLook(int star, float smallest, float largest)
{
    halfSize[star] = math.RangedRandom(smallest, largest);
    // Larger stars tend to move faster, which gives depth. Half size 1.0 with jitter 0.2 gives
    // speed 0.24, so a camera step of 10 shifts the star by 10 * 0.24 * 0.5 = 1.2.
    speed[star] = (halfSize[star] + math.RangedRandom(-SPEED_JITTER, SPEED_JITTER)) / SPEED_FROM_SIZE;
}

void Starfield::Scatter()
{
    for (int star = 0; star < starCount; ++star) {
        x[star] = math.RangedRandom(0.0f, SCREEN_WIDTH);
        y[star] = math.RangedRandom(0.0f, SCREEN_HEIGHT);
    }
}

// A star that drifts off one edge comes back in at the opposite one as a new star.
void Starfield::WrapAround(int star)
{
    // The tests are strict, so a star set exactly on an edge stays there until it drifts further.
    if (x[star] > SCREEN_WIDTH || x[star] < 0.0f) {
        x[star] = x[star] > SCREEN_WIDTH ? 0.0f : SCREEN_WIDTH;
        y[star] = math.RangedRandom(0.0f, SCREEN_HEIGHT);
        NewLook(star, RETURN_SMALLEST, RETURN_LARGEST);
    }
    if (y[star] > SCREEN_HEIGHT || y[star] < 0.0f) {
        y[star] = y[star] > SCREEN_HEIGHT ? 0.0f : SCREEN_HEIGHT;
        x[star] = math.RangedRandom(0.0f, SCREEN_WIDTH);
        NewLook(star, RETURN_SMALLEST, RETURN_LARGEST);
    }
}

void Starfield::PlaceQuads(float dx, float dy)
{
    for (int copy = 0; copy < QUADS_PER_STAR; ++copy) {
        for (int star = 0; star < starCount; ++star) {
            const float behind = static_cast<float>(copy) * TRAIL_STEP * speed[star];
            // Quads are grouped by copy, then star: with 300 stars, copy 1 of star 5 is quad 305.
            // The offset is added because the star moved against dx and dy.
            PlaceQuad(copy * starCount + star, x[star] + behind * dx, y[star] + behind * dy, halfSize[star]);
        }
    }
}

void Starfield::PlaceQuad(int quad, float centreX, float centreY, float half)
{
    const float cornerX[QUAD_CORNERS] = {centreX - half, centreX - half, centreX + half, centreX + half};
    const float cornerY[QUAD_CORNERS] = {centreY - half, centreY + half, centreY + half, centreY - half};
    float* out = vertices.data() + static_cast<size_t>(quad) * QUAD_CORNERS * CORNER_POSITION_FLOATS;
    for (int corner = 0; corner < QUAD_CORNERS; ++corner) {
        out[0] = cornerX[corner];
        out[1] = cornerY[corner];
        out[2] = 0.0f;
        out += CORNER_POSITION_FLOATS;
    }
}
