#pragma once

#include "engine/commonmath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum MapObjectType {
    MAP_WALL = 0,
    MAP_BEACON = 1,
};

// The arena: the walls and beacons of the map file and a square grid of
// buckets over them. The object grid answers wall tests; the two player
// grids tell projectiles which ships were near them last frame.
class World {
public:
    static constexpr int GRID_COUNT = 196;
    // A map file announcing more objects than this is cut to this many.
    static constexpr int MAX_MAP_OBJECTS = 10000;
    static constexpr float GRID_MARGIN = 500.0f;
    // Copies of objects all buckets together may hold; a map beyond it is cut.
    static constexpr size_t MAX_BUCKET_COPIES = 2000000;

    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    // One convex quadrilateral of the map with its image mapping; the
    // bounding box is computed on load.
    struct WorldObject {
        Point corners[4];
        int type = MAP_WALL;
        Point texCoords[4];
        float top = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // Copies, not references, so a query walks one contiguous list.
    struct Bucket {
        std::vector<WorldObject> objects;
    };

    using PlayerGrid = std::vector<std::vector<std::vector<int>>>;

    void InitMe();
    void LoadWorld(std::string path);
    void CalculateBuckets(float minX, float minY, float width, float height, int count);
    void RenderMe();
    void MakeBeacon(int objectIndex);

    bool RectangleVSWorld(float x, float y, float w, float h);
    void RectangleCollision(float x, float y, float w, float h, float& heading);
    bool PointVSWorld(float x, float y);
    // Leaves the heading as it is: a point has no face to bounce off.
    void PointCollision(float x, float y, float& heading);

    void FindBucket(float x, float y, int& column, int& row) const;
    void FindClampedBucket(float x, float y, int& column, int& row) const;
    void AddPlayerToBucket(float x, float y, int playerIndex);
    // The frame's turn of the player grids: the grid filled since the last
    // turn becomes the one read, and the filling grid is empty again.
    void ScrollPlayerBuckets();
    // False when no bucket of the 3 x 3 block around this bucket of the grid
    // projectiles read lists a player; true when one may, or off the grid.
    bool PlayersListedAround(int column, int row) const;
    // Empties every bucket of both player grids, keeping their shape.
    void ClearPlayerBuckets();

    void AddObject(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int type, float u1,
                   float v1, float u2, float v2, float u3, float v3, float u4, float v4);

    const std::vector<WorldObject>& Objects() const;
    const std::vector<WorldObject>& BucketObjects(int column, int row) const;
    int BucketCount() const;
    void GetOrigin(float& x, float& y) const;
    void GetBucketSize(float& w, float& h) const;
    void GetExtents(float& left, float& top, float& w, float& h) const;
    // Column, row and list position of the last recorded hit; -1 for none.
    void GetHit(int& column, int& row, int& object) const;

    // Read freely; filled only through AddPlayerToBucket, which keeps note
    // of the buckets it fills so that a turn touches those buckets alone.
    PlayerGrid playerBuckets;
    PlayerGrid nextPlayerBuckets;

private:
    struct Cell {
        int column = 0;
        int row = 0;
    };

    bool InGrid(int column, int row) const;
    // Whether the bucket's object list holds anything; the bucket lies in the grid.
    bool HoldsObjects(int column, int row) const;
    // Sets or clears the bits of the 3 x 3 block around a bucket.
    void MarkNearPlayers(const Cell& cell, bool near);
    void KeepObjectsWithinBudget();
    bool ReachesColumn(const WorldObject& object, int i) const;
    bool ReachesRow(const WorldObject& object, int j) const;
    void AddGlowRay(float centreX, float centreY);

    static constexpr size_t BITS_PER_WORD = 64;

    std::vector<std::vector<Bucket>> buckets;
    // One bit per bucket, column by column: set when its object list is not empty.
    std::vector<uint64_t> bucketsWithObjects;
    int hitObject = -1;
    int bucketCount = 0;
    int hitBucketX = -1;
    int hitBucketY = -1;
    float originX = 0.0f;
    float originY = 0.0f;
    float bucketWidth = 0.0f;
    float bucketHeight = 0.0f;
    float minX = 0.0f;
    float minY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<WorldObject> objects;
    CommonMath math;
    // The buckets that hold players in playerBuckets and in nextPlayerBuckets;
    // every other bucket of the two grids is empty.
    std::vector<Cell> filledCells;
    std::vector<Cell> nextFilledCells;
    // One bit per bucket, as for the objects: set when a bucket of its 3 x 3
    // block in playerBuckets lists a player.
    std::vector<uint64_t> bucketsNearPlayers;
};
