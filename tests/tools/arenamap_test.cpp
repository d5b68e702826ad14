// The arena map reads into walls and beacons that enclose the spawn square, and the minimap shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/commonmath.h"
#include "engine/randomsource.h"
#include "gamefiles.h"
#include "world/world.h"

namespace {

constexpr float WORLD_SIZE = 40000.0f;
constexpr float SPAWN_LOW = 2000.0f;
constexpr float SPAWN_HIGH = 38000.0f;
constexpr float THINNEST_WALL = 400.0f;
constexpr float OUTER_WALL_DEPTH = 1000.0f;
constexpr int WALL = 0;
constexpr int BEACON = 1;
constexpr int LINES_PER_OBJECT = 17;

struct MapObject {
    float x[4];
    float y[4];
    float u[4];
    float v[4];
    int type;
    float Left() const { return *std::min_element(x, x + 4); }
    float Right() const { return *std::max_element(x, x + 4); }
    float Top() const { return *std::min_element(y, y + 4); }
    float Bottom() const { return *std::max_element(y, y + 4); }
};

// A reader of the map format: the count, then per object eight corner values, eight image
// coordinates and the type, one value a line.
std::vector<MapObject> ReadMap(const std::string& path)
{
    const std::vector<std::string> lines = gamefiles::Lines(gamefiles::ReadAll(path));
    std::vector<MapObject> objects;
    if (lines.empty()) {
        return objects;
    }
    const int count = std::atoi(lines[0].c_str());
    for (int i = 0; i < count && 1 + (i + 1) * LINES_PER_OBJECT <= static_cast<int>(lines.size()); ++i) {
        const auto value = [&](int k) {
            return static_cast<float>(std::atof(lines[1 + i * LINES_PER_OBJECT + k].c_str()));
        };
        MapObject o;
        for (int c = 0; c < 4; ++c) {
            o.x[c] = value(2 * c);
            o.y[c] = value(2 * c + 1);
            o.u[c] = value(8 + 2 * c);
            o.v[c] = value(9 + 2 * c);
        }
        o.type = std::atoi(lines[1 + i * LINES_PER_OBJECT + 16].c_str());
        objects.push_back(o);
    }
    return objects;
}

// The world laid on a grid of cells; a cell counts as wall only when an object covers all of it.
class Raster {
public:
    static constexpr float CELL = 100.0f;
    static constexpr float MARGIN = 1000.0f;  // room outside the world for the flood to start in

    explicit Raster(const std::vector<MapObject>& objects)
        : size(static_cast<int>((WORLD_SIZE + 2 * MARGIN) / CELL)), solid(static_cast<size_t>(size) * size, false)
    {
        for (const MapObject& o : objects) {
            for (int j = Index(o.Top(), true); j <= Index(o.Bottom(), false); ++j) {
                for (int i = Index(o.Left(), true); i <= Index(o.Right(), false); ++i) {
                    solid[static_cast<size_t>(j) * size + i] = true;
                }
            }
        }
    }

    // Flood from the corner outside the world: the cells reached from there.
    std::vector<bool> Flood() const
    {
        std::vector<bool> seen(solid.size(), false);
        std::queue<int> open;
        open.push(0);
        seen[0] = true;
        while (!open.empty()) {
            const int at = open.front();
            open.pop();
            const int i = at % size;
            const int j = at / size;
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int ni = i + di;
                const int nj = j + dj;
                const int next = nj * size + ni;
                if (ni >= 0 && nj >= 0 && ni < size && nj < size && !seen[next] && !solid[next]) {
                    seen[next] = true;
                    open.push(next);
                }
            }
        }
        return seen;
    }

    // True when the flood reaches a cell of the square from low to high on both axes.
    bool OutsideReaches(float low, float high) const
    {
        const std::vector<bool> seen = Flood();
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                const float x = Edge(i);
                const float y = Edge(j);
                if (seen[static_cast<size_t>(j) * size + i] && x + CELL > low && x < high && y + CELL > low &&
                    y < high) {
                    return true;
                }
            }
        }
        return false;
    }

    // True when the cell of (x, y) is one the flood reached.
    bool Reached(const std::vector<bool>& seen, float x, float y) const
    {
        const int i = static_cast<int>(std::floor((x + MARGIN) / CELL));
        const int j = static_cast<int>(std::floor((y + MARGIN) / CELL));
        return i < 0 || j < 0 || i >= size || j >= size || seen[static_cast<size_t>(j) * size + i];
    }

    float SolidShare(float low, float high) const
    {
        int cells = 0;
        int walls = 0;
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                if (Edge(i) >= low && Edge(i) + CELL <= high && Edge(j) >= low && Edge(j) + CELL <= high) {
                    ++cells;
                    walls += solid[static_cast<size_t>(j) * size + i] ? 1 : 0;
                }
            }
        }
        return cells == 0 ? 1.0f : static_cast<float>(walls) / cells;
    }

    // True when every cell of the world that lies within depth of its edge is wall.
    bool EdgeBandSolid(float depth) const
    {
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                const float x = Edge(i);
                const float y = Edge(j);
                const bool inWorld = x >= 0 && y >= 0 && x + CELL <= WORLD_SIZE && y + CELL <= WORLD_SIZE;
                const bool inBand =
                    x < depth || y < depth || x + CELL > WORLD_SIZE - depth || y + CELL > WORLD_SIZE - depth;
                if (inWorld && inBand && !solid[static_cast<size_t>(j) * size + i]) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // The first cell wholly after a leading edge, or the last wholly before a trailing one.
    int Index(float world, bool leading) const
    {
        const float cells = (world + MARGIN) / CELL;
        return leading ? static_cast<int>(std::ceil(cells)) : static_cast<int>(std::floor(cells)) - 1;
    }
    float Edge(int index) const { return index * CELL - MARGIN; }

    int size;
    std::vector<bool> solid;
};

class ArenaMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        objects = ReadMap(gamefiles::Path("Data/Maps/map2.zvmap"));
        ASSERT_FALSE(objects.empty());
    }

    std::vector<MapObject> objects;
};

}  // namespace

// Corners run top-left, bottom-left, bottom-right, top-right: counter-clockwise on a y-down screen, so
// the renderer's back-face culling keeps them; the picture sits upright on each.
TEST_F(ArenaMap, EveryObjectIsAnAxisAlignedRectangleWoundToBeDrawn)
{
    for (const MapObject& o : objects) {
        const float l = o.Left();
        const float r = o.Right();
        const float t = o.Top();
        const float b = o.Bottom();
        const float expectX[4] = {l, l, r, r};
        const float expectY[4] = {t, b, b, t};
        const float expectU[4] = {0, 0, 1, 1};
        const float expectV[4] = {1, 0, 0, 1};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(o.x[c], expectX[c]);
            EXPECT_EQ(o.y[c], expectY[c]);
            EXPECT_EQ(o.u[c], expectU[c]);
            EXPECT_EQ(o.v[c], expectV[c]);
        }
        EXPECT_TRUE(o.type == WALL || o.type == BEACON) << o.type;
    }
}

// Collisions test corners only, so a thin wall could be crossed between two of them.
TEST_F(ArenaMap, EveryObjectIsThickEnoughToCollideWith)
{
    for (const MapObject& o : objects) {
        EXPECT_GE(std::min(o.Right() - o.Left(), o.Bottom() - o.Top()), THINNEST_WALL) << o.Left() << "," << o.Top();
    }
}

TEST_F(ArenaMap, StaysWithinTheRangeTheMinimapShows)
{
    for (const MapObject& o : objects) {
        EXPECT_GE(o.Left(), 0.0f);
        EXPECT_GE(o.Top(), 0.0f);
        EXPECT_LE(o.Right(), WORLD_SIZE);
        EXPECT_LE(o.Bottom(), WORLD_SIZE);
    }
}

TEST_F(ArenaMap, WallsEncloseTheSpawnSquareAndLeaveItOpen)
{
    const Raster raster(objects);
    EXPECT_FALSE(raster.OutsideReaches(SPAWN_LOW, SPAWN_HIGH));
    EXPECT_LT(raster.SolidShare(SPAWN_LOW, SPAWN_HIGH), 0.1f);
}

// First spawn points are drawn anywhere from 0 to 40000: the outer walls must start at the world's
// edges, or a point between the edge and the walls passes every wall probe.
TEST_F(ArenaMap, OuterWallsReachTheEdgesOfTheWorld)
{
    const Raster raster(objects);
    EXPECT_TRUE(raster.EdgeBandSolid(OUTER_WALL_DEPTH));
}

TEST_F(ArenaMap, HasCoverInsideAndOneOrTwoBeacons)
{
    const auto beacons =
        std::count_if(objects.begin(), objects.end(), [](const MapObject& o) { return o.type == BEACON; });
    EXPECT_GE(beacons, 1);
    EXPECT_LE(beacons, 2);
    const auto cover = std::count_if(objects.begin(), objects.end(), [](const MapObject& o) {
        return o.type == WALL && o.Left() > SPAWN_LOW && o.Right() < SPAWN_HIGH && o.Top() > SPAWN_LOW &&
               o.Bottom() < SPAWN_HIGH;
    });
    EXPECT_GE(cover, 4);
}

// The minimap stretches 0 to 40000 over the picture, its top row at y = 0.
TEST_F(ArenaMap, TheMinimapShowsEveryObjectWhereItIs)
{
    const gamefiles::Picture minimap =
        gamefiles::LoadPicture(gamefiles::Path("Textures/Main Game/World/MapScreenShot2.png"));
    ASSERT_TRUE(minimap.Loaded());
    const auto pixel = [&](float x, float y) {
        return minimap.Sum(std::min(minimap.width - 1, static_cast<int>(x / WORLD_SIZE * minimap.width)),
                           std::min(minimap.height - 1, static_cast<int>(y / WORLD_SIZE * minimap.height)));
    };
    constexpr int BRIGHT = 300;
    constexpr int DARK = 150;
    for (const MapObject& o : objects) {
        EXPECT_GT(pixel((o.Left() + o.Right()) / 2, (o.Top() + o.Bottom()) / 2), BRIGHT) << o.Left() << "," << o.Top();
    }
    // Open space between the obstacles is dark.
    for (const auto& [x, y] : {std::pair{3000.0f, 3000.0f}, std::pair{15000.0f, 12000.0f},
                               std::pair{26000.0f, 26000.0f}, std::pair{37000.0f, 20000.0f}}) {
        EXPECT_LT(pixel(x, y), DARK) << x << "," << y;
    }
}

namespace {

constexpr int SPAWNED_SHIPS = 10000;
constexpr float PROBE = 350.0f;
// The fighter's, bomber's and scout's hulls.
constexpr float HULL_SIZES[] = {128.0f, 196.0f, 96.0f};

// A ship's first spawn point: drawn anywhere in the world until seven probes around it touch no wall.
std::pair<float, float> FirstSpawnPoint(World& world, CommonMath& math, float hull)
{
    const std::pair<float, float> probes[] = {{0, 0},     {PROBE, PROBE}, {-PROBE, -PROBE}, {PROBE, 0},
                                              {0, PROBE}, {-PROBE, 0},    {0, -PROBE}};
    for (;;) {
        const float x = math.RangedRandom(0.0f, WORLD_SIZE);
        const float y = math.RangedRandom(0.0f, WORLD_SIZE);
        const bool free = std::none_of(std::begin(probes), std::end(probes), [&](const auto& probe) {
            return world.RectangleVSWorld(x + probe.first, y + probe.second, hull, hull);
        });
        if (free) {
            return {x, y};
        }
    }
}

}  // namespace

TEST_F(ArenaMap, EveryFirstSpawnPointLiesInsideTheWalls)
{
    World world;
    world.InitMe();
    world.LoadWorld(gamefiles::Path("Data/Maps/map2.zvmap"));
    ASSERT_EQ(world.Objects().size(), objects.size());
    const Raster raster(objects);
    const std::vector<bool> outside = raster.Flood();
    CommonMath math;
    RandomSource::ClearScript();
    RandomSource::Seed(20261214);
    for (int ship = 0; ship < SPAWNED_SHIPS; ++ship) {
        const float hull = HULL_SIZES[ship % 3];
        const auto [x, y] = FirstSpawnPoint(world, math, hull);
        ASSERT_FALSE(raster.Reached(outside, x, y)) << "ship " << ship << " starts outside at " << x << "," << y;
    }
}
