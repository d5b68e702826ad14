#include "tools/datamaker/arenamap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/datamaker/colour.h"

namespace {

// First spawn points are drawn over the whole world, so the outer walls fill it
// up to its edges: a point beyond them would pass every wall probe.
constexpr float OUTER_THICKNESS = 1000.0f;
constexpr float BAR_THICKNESS = 600.0f;
constexpr float CENTRE = ArenaMap::WORLD_SIZE / 2.0f;
constexpr float FORT_HALF_SIZE = 4000.0f;
constexpr float FORT_ARM = 2500.0f;
constexpr float PILLAR_SIZE = 1600.0f;
constexpr float BLOCK_SIZE = 1000.0f;
constexpr float BEACON_SIZE = 1000.0f;
constexpr const char* LINE_END = "\r\n";

void AppendNumber(std::string& text, float value)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%g", value);
    text += number;
    text += LINE_END;
}

}  // namespace

ArenaMap ArenaMap::Standard()
{
    ArenaMap map;
    const float near = 0.0f;
    const float far = WORLD_SIZE;
    map.AddWall(near, near, far, near + OUTER_THICKNESS);
    map.AddWall(near, far - OUTER_THICKNESS, far, far);
    map.AddWall(near, near + OUTER_THICKNESS, near + OUTER_THICKNESS, far - OUTER_THICKNESS);
    map.AddWall(far - OUTER_THICKNESS, near + OUTER_THICKNESS, far, far - OUTER_THICKNESS);

    // The central fort: four corners with a way in on every side, the beacon at its heart.
    map.AddFortCorner(CENTRE - FORT_HALF_SIZE, CENTRE - FORT_HALF_SIZE, 1.0f, 1.0f);
    map.AddFortCorner(CENTRE + FORT_HALF_SIZE, CENTRE - FORT_HALF_SIZE, -1.0f, 1.0f);
    map.AddFortCorner(CENTRE - FORT_HALF_SIZE, CENTRE + FORT_HALF_SIZE, 1.0f, -1.0f);
    map.AddFortCorner(CENTRE + FORT_HALF_SIZE, CENTRE + FORT_HALF_SIZE, -1.0f, -1.0f);
    map.AddBeacon(CENTRE, CENTRE, BEACON_SIZE);

    // Bars that split the open space between the fort and the outer walls.
    const float half = BAR_THICKNESS / 2.0f;
    map.AddWall(5000.0f, CENTRE - half, 11000.0f, CENTRE + half);
    map.AddWall(29000.0f, CENTRE - half, 35000.0f, CENTRE + half);
    map.AddWall(CENTRE - half, 5000.0f, CENTRE + half, 11000.0f);
    map.AddWall(CENTRE - half, 29000.0f, CENTRE + half, 35000.0f);

    // Pillars in the four quarters, and smaller blocks to duck behind near the edges.
    for (const float x : {9000.0f, 31000.0f}) {
        for (const float y : {9000.0f, 31000.0f}) {
            map.AddWall(x - PILLAR_SIZE / 2, y - PILLAR_SIZE / 2, x + PILLAR_SIZE / 2, y + PILLAR_SIZE / 2);
        }
    }
    const Point cover[] = {{13000.0f, 5500.0f},  {27000.0f, 5500.0f},  {5500.0f, 13000.0f},  {5500.0f, 27000.0f},
                           {34500.0f, 13000.0f}, {34500.0f, 27000.0f}, {13000.0f, 34500.0f}, {27000.0f, 34500.0f}};
    for (const Point& p : cover) {
        map.AddWall(p.x - BLOCK_SIZE / 2, p.y - BLOCK_SIZE / 2, p.x + BLOCK_SIZE / 2, p.y + BLOCK_SIZE / 2);
    }
    return map;
}

void ArenaMap::AddWall(float left, float top, float right, float bottom)
{
    const float width = right - left;
    const float height = bottom - top;
    const bool across = width >= height;
    const float length = across ? width : height;
    const float thickness = across ? height : width;
    const int pieces = std::max(1, static_cast<int>(std::lround(length / thickness)));
    for (int i = 0; i < pieces; ++i) {
        const float start = std::round(length * i / pieces);
        const float end = std::round(length * (i + 1) / pieces);
        if (across) {
            blocks.push_back({left + start, top, left + end, bottom, WALL});
        } else {
            blocks.push_back({left, top + start, right, top + end, WALL});
        }
    }
}

void ArenaMap::AddBeacon(float centreX, float centreY, float size)
{
    blocks.push_back({centreX - size / 2, centreY - size / 2, centreX + size / 2, centreY + size / 2, BEACON});
}

void ArenaMap::AddFortCorner(float cornerX, float cornerY, float directionX, float directionY)
{
    // An L: one arm along x and one along y, both leaving the corner towards the fort's inside.
    const float armX = cornerX + directionX * FORT_ARM;
    const float innerY = cornerY + directionY * BAR_THICKNESS;
    AddWall(std::min(cornerX, armX), std::min(cornerY, innerY), std::max(cornerX, armX), std::max(cornerY, innerY));
    const float armY = cornerY + directionY * FORT_ARM;
    const float innerX = cornerX + directionX * BAR_THICKNESS;
    AddWall(std::min(cornerX, innerX), std::min(innerY, armY), std::max(cornerX, innerX), std::max(innerY, armY));
}

std::string ArenaMap::FileText() const
{
    std::string text = std::to_string(blocks.size()) + LINE_END;
    for (const Block& b : blocks) {
        // Top-left, bottom-left, bottom-right, top-right: counter-clockwise on screen, so not culled.
        for (const float value : {b.left, b.top, b.left, b.bottom, b.right, b.bottom, b.right, b.top}) {
            AppendNumber(text, value);
        }
        for (const float value : {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) {
            AppendNumber(text, value);
        }
        text += std::to_string(static_cast<int>(b.type)) + LINE_END;
    }
    return text;
}
