#pragma once

#include <string>
#include <vector>

// The arena the game loads: axis-aligned walls around the spawn square, cover inside it, and a beacon.
class ArenaMap {
public:
    enum Type { WALL = 0, BEACON = 1 };

    struct Block {
        float left;
        float top;
        float right;
        float bottom;
        Type type;
    };

    static constexpr float WORLD_SIZE = 40000.0f;

    static ArenaMap Standard();

    const std::vector<Block>& Blocks() const { return blocks; }
    // The map file: a count, then per object four corners, their image coordinates and the type.
    std::string FileText() const;

private:
    // Long walls are cut into near-square pieces, so the wall picture keeps its proportions.
    void AddWall(float left, float top, float right, float bottom);
    void AddBeacon(float centreX, float centreY, float size);
    void AddFortCorner(float cornerX, float cornerY, float directionX, float directionY);

    std::vector<Block> blocks;
};
