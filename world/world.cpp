/*
 * Keeps the arena's fixed quads and answers collision questions about them through a square grid
 * of buckets. LoadWorld reads the objects and their extents, then CalculateBuckets copies each
 * object into the buckets it can touch, so a collision test searches the one bucket under its
 * point. A successful test stores its hit, which RectangleCollision reads afterwards. Players are
 * listed in a second pair of grids: AddPlayerToBucket fills the next one and ScrollPlayerBuckets
 * makes it current. Drawing a beacon also feeds new glows to GlowFX.
 */
#include "world/world.h"

#include "data/linereader.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/messagebox.h"
#include "world/glowfx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float EXTENT_START_MIN = 1000000.0f;
constexpr float EXTENT_START_MAX = -100000.0f;
// Larger than the coordinates expected on a map, so the first corner compared replaces each side
// of the box.
constexpr float BOX_START = 1.0e13f;
// Four corners and four texture coordinates of two values each make 16 reals, and the type is the
// 17th value.
constexpr int VALUES_PER_OBJECT = 17;
// Beyond this an int cannot hold the truncated quotient.
constexpr float INT_REACH = 2147483648.0f;
constexpr const char* ERROR_CAPTION = "Error";

constexpr float SWEEP_RADIUS = 200.0f;
constexpr float SWEEP_FRAMES = 14.0f;
constexpr float RAY_REACH = 1200.0f;
constexpr float RAY_JITTER = 400.0f;
constexpr float RAY_START_SIZE = 64.0f;
constexpr float RAY_END_SIZE = 16.0f;
constexpr float RAY_END_ALPHA = 0.2f;
constexpr float RAY_FRAMES = 32.0f;
constexpr int RAYS_PER_BEACON = 3;
constexpr int RAY_DIRECTIONS = 4;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979323846f / 180.0f;

// A line longer than the reader takes reads as nothing, like the end of the file.
std::string ReadValue(LineReader& reader)
{
    std::string text = reader.ReadLine();
    if (reader.IsSpent() && static_cast<int>(text.size()) == LineReader::MAX_FIELD_LENGTH) {
        return std::string();
    }
    return text;
}

// "nan" and "inf" read as numbers, but no arena is made of them: they read as 0, like no number.
float ReadReal(LineReader& reader)
{
    // atof gives 0 for text that is no number, and an empty read counts as that too. A file that
    // ends early therefore still yields the announced number of objects, the rest with their
    // corners at 0.
    const float value = static_cast<float>(std::atof(ReadValue(reader).c_str()));
    return std::isfinite(value) ? value : 0.0f;
}

void ComputeBoundingBox(World::WorldObject& object)
{
    // Starting inside out, with left above right, lets each corner pull the sides to itself. Top
    // is the smaller y. The box does not follow later changes to the corners; it has to be
    // computed again.
    object.left = BOX_START;
    object.top = BOX_START;
    object.right = -BOX_START;
    object.bottom = -BOX_START;
    for (const World::Point& corner : object.corners) {
        object.left = std::min(object.left, corner.x);
        object.right = std::max(object.right, corner.x);
        object.top = std::min(object.top, corner.y);
        object.bottom = std::max(object.bottom, corner.y);
    }
}

// Truncation toward zero, or -1 (outside) when the quotient is no number or too large for an int.
int BucketIndex(float offset, float size)
{
    // Because of the truncation a quotient of -0.4 becomes 0, so a point less than one bucket
    // outside the left or top edge still counts as column or row 0.
    const float quotient = offset / size;
    // Written as a negation so that a NaN, which fails both comparisons, ends up here as well.
    if (!(quotient > -INT_REACH && quotient < INT_REACH)) {
        return -1;
    }
    return static_cast<int>(quotient);
}

}  // namespace

void World::InitMe()
{
    // The grid and its object copies stay as they are until CalculateBuckets runs.
    objects.clear();
}

// Appends to the objects already present, so InitMe has to come first for a fresh arena. The
// extents and the grid are computed again even if the file does not open.
void World::LoadWorld(std::string path)
{
    minX = EXTENT_START_MIN;
    minY = EXTENT_START_MIN;
    float maxX = EXTENT_START_MAX;
    float maxY = EXTENT_START_MAX;

    LineReader reader(path);
    if (reader.IsOpen()) {
        int count = LineReader::ParseNumber(ReadValue(reader));
        if (count > MAX_MAP_OBJECTS) {
            platform::ShowMessageBox("The map file " + path + " announces " + std::to_string(count) +
                                         " objects; only the first " + std::to_string(MAX_MAP_OBJECTS) + " are read.",
                                     ERROR_CAPTION);
            count = MAX_MAP_OBJECTS;
        }
        // A negative count reserves nothing here, and the loop below then reads no object.
        objects.reserve(objects.size() + static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            float values[VALUES_PER_OBJECT - 1];
            for (float& value : values) {
                value = ReadReal(reader);
            }
            WorldObject object;
            for (int c = 0; c < 4; ++c) {
                // Corners fill values 0 to 7 and texture coordinates 8 to 15, x before y. Corner 2
                // takes values 4 and 5, and its texture coordinates are values 12 and 13.
                object.corners[c] = {values[2 * c], values[2 * c + 1]};
                object.texCoords[c] = {values[8 + 2 * c], values[9 + 2 * c]};
            }
            object.type = LineReader::ParseNumber(ReadValue(reader));
            objects.push_back(object);
        }
    }

    // Covers the whole list, so objects from before this load count toward the extents too.
    for (WorldObject& object : objects) {
        ComputeBoundingBox(object);
        minX = std::min(minX, object.left);
        minY = std::min(minY, object.top);
        maxX = std::max(maxX, object.right);
        maxY = std::max(maxY, object.bottom);
    }
    width = maxX - minX;
    height = maxY - minY;
    CalculateBuckets(minX, minY, width, height, GRID_COUNT);
}

// Rebuilds both the object grid and the player grids, so listed players are dropped and must be
// added again.
void World::CalculateBuckets(float left, float top, float w, float h, int count)
{
    buckets.clear();
    // A rebuilt grid no longer holds the object the old hit named.
    hitBucketX = hitBucketY = hitObject = -1;
    // The grid begins one margin before the area and, with the doubled margin below, ends one
    // margin after it.
    originX = left - GRID_MARGIN;
    originY = top - GRID_MARGIN;
    bucketCount = std::max(count, 0);
    // With a count of 0 no bucket exists and InGrid refuses each position, so this quotient is
    // never used to reach a bucket.
    bucketWidth = (w + 2 * GRID_MARGIN) / bucketCount;
    bucketHeight = (h + 2 * GRID_MARGIN) / bucketCount;

    const size_t side = static_cast<size_t>(bucketCount);
    buckets.assign(side, std::vector<Bucket>(side));
    // One bit per bucket, rounded up so that a partly used last word gets its place.
    bucketsWithObjects.assign((side * side + BITS_PER_WORD - 1) / BITS_PER_WORD, 0);
    bucketsNearPlayers.assign(bucketsWithObjects.size(), 0);
    playerBuckets.assign(side, std::vector<std::vector<int>>(side));
    nextPlayerBuckets.assign(side, std::vector<std::vector<int>>(side));
    filledCells.clear();
    nextFilledCells.clear();
    // Needs the origin, bucket size and count set above, and must come before the copying below,
    // whose memory it limits. Objects cut here do not shrink the grid.
    KeepObjectsWithinBudget();

    // These pointers hold because the object list does not change during the loops.
    std::vector<const WorldObject*> inColumn;
    for (int i = 0; i < bucketCount; ++i) {
        // The column's test first, so each bucket tests only the objects its column can hold.
        inColumn.clear();
        for (const WorldObject& object : objects) {
            if (ReachesColumn(object, i)) {
                inColumn.push_back(&object);
            }
        }
        for (int j = 0; j < bucketCount; ++j) {
            const auto reaches = [this, j](const WorldObject* object) { return ReachesRow(*object, j); };
            std::vector<WorldObject>& list = buckets[i][j].objects;
            // Counting first gives each list its exact room, which avoids regrowing while copying
            // and spare memory across the whole grid.
            list.reserve(static_cast<size_t>(std::count_if(inColumn.begin(), inColumn.end(), reaches)));
            for (const WorldObject* object : inColumn) {
                if (reaches(object)) {
                    list.push_back(*object);
                }
            }
            if (!list.empty()) {
                // Bits are numbered column by column: with 10 buckets a side, column 2, row 3 is
                // bit 23. HoldsObjects must use the same numbering; the player bits follow it too.
                const size_t bucket = static_cast<size_t>(i) * side + static_cast<size_t>(j);
                bucketsWithObjects[bucket / BITS_PER_WORD] |= uint64_t{1} << (bucket % BITS_PER_WORD);
            }
        }
    }
}

// Every bucket holds its own copy of each object it reaches, so a map of many
// objects spanning the whole grid would fill memory: such a map is cut.
void World::KeepObjectsWithinBudget()
{
    size_t copies = 0;
    for (size_t k = 0; k < objects.size(); ++k) {
        size_t columns = 0;
        size_t rows = 0;
        for (int i = 0; i < bucketCount; ++i) {
            // Columns and rows are tested independently, so their product is the number of copies:
            // an object reaching 4 columns and 3 rows costs 12. This finds the total without
            // building a bucket.
            columns += ReachesColumn(objects[k], i) ? 1 : 0;
            rows += ReachesRow(objects[k], i) ? 1 : 0;
        }
        copies += columns * rows;
        if (copies > MAX_BUCKET_COPIES) {
            platform::ShowMessageBox("The map reaches too far into the grid; only its first " + std::to_string(k) +
                                         " objects are used.",
                                     ERROR_CAPTION);
            // The object that broke the budget goes, together with all that follow it.
            objects.resize(k);
            return;
        }
    }
}

// Whether the box meets the three columns centred on column i (touching counts).
bool World::ReachesColumn(const WorldObject& object, int i) const
{
    // The block is the column itself plus one neighbour on each side. With origin 0 and width 100,
    // column 5 covers 400 to 700, so a box from 650 to 660 belongs to columns 5, 6 and 7. This
    // lets a collision test look into one bucket although its rectangle may reach into the next.
    const float blockLeft = originX + (i - 1) * bucketWidth;
    const float blockRight = originX + (i + 2) * bucketWidth;
    return !(blockLeft > object.right) && !(object.left > blockRight);
}

bool World::ReachesRow(const WorldObject& object, int j) const
{
    // The same three-bucket reach as in ReachesColumn, along y.
    const float blockTop = originY + (j - 1) * bucketHeight;
    const float blockBottom = originY + (j + 2) * bucketHeight;
    return !(blockTop > object.bottom) && !(object.top > blockBottom);
}

void World::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    for (size_t i = 0; i < objects.size(); ++i) {
        const WorldObject& object = objects[i];
        if (object.type == MAP_WALL) {
            graphics.BindTexture(TEX_WALL);
        } else if (object.type == MAP_BEACON) {
            graphics.BindTexture(TEX_SPACE_BEACON);
            // Each call adds one sweep and tries three rays, so a beacon gives two sweeps and up
            // to six rays per drawn frame. The glows thus come at the pace of RenderMe.
            MakeBeacon(static_cast<int>(i));
            MakeBeacon(static_cast<int>(i));
        }
        const Point* c = object.corners;
        const Point* t = object.texCoords;
        graphics.DrawRotatedQuad(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, t[0].x, t[0].y, t[1].x,
                                 t[1].y, t[2].x, t[2].y, t[3].x, t[3].y, object.top, object.bottom, object.left,
                                 object.right);
    }
    graphics.TransparencyOff();
}

void World::MakeBeacon(int objectIndex)
{
    // The index refers to the whole object list, not to a bucket's copies.
    if (objectIndex < 0 || objectIndex >= static_cast<int>(objects.size())) {
        return;
    }
    const WorldObject& object = objects[static_cast<size_t>(objectIndex)];
    const float centreX = object.left + (object.right - object.left) / 2;
    const float centreY = object.top + (object.bottom - object.top) / 2;

    // The glow starts on a circle of radius 200 and ends at the opposite point, so its path of 400
    // units crosses the beacon's centre.
    const float angle = math.RangedRandom(0.0f, 360.0f) * DEGREES_TO_RADIANS;
    const float dx = SWEEP_RADIUS * std::cos(angle);
    const float dy = SWEEP_RADIUS * std::sin(angle);
    const float startSize = math.RangedRandom(32.0f, 48.0f);
    const float endSize = math.RangedRandom(8.0f, 24.0f);
    // The value after each size is the alpha, so the glow fades from 1.0 to 0.1 while it shrinks.
    Singleton<GlowFX>::Instance().AddGlow(centreX + dx, centreY - dy, startSize, 1.0f, 1.0f, 0.5f, 0.0f, centreX - dx,
                                          centreY + dy, endSize, 0.1f, 0.0f, 0.5f, 1.0f, SWEEP_FRAMES);

    for (int ray = 0; ray < RAYS_PER_BEACON; ++ray) {
        AddGlowRay(centreX, centreY);
    }
}

// One try at a ray: four directions and a fifth draw that gives none.
void World::AddGlowRay(float centreX, float centreY)
{
    // Truncation turns a draw of 3.7 into direction 3; a draw of exactly 4 is the one without a
    // ray.
    const int direction = static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(RAY_DIRECTIONS)));
    if (direction >= RAY_DIRECTIONS) {
        return;
    }
    // The jitter applies to both axes and the reach to one. A ray in direction 0 ends 800 to 1600
    // units to the right and up to 400 above or below.
    float endX = centreX + math.RangedRandom(-RAY_JITTER, RAY_JITTER);
    float endY = centreY + math.RangedRandom(-RAY_JITTER, RAY_JITTER);
    switch (direction) {
    case 0:
        endX += RAY_REACH;
        break;
    case 1:
        endX -= RAY_REACH;
        break;
    case 2:
        endY += RAY_REACH;
        break;
    default:
        endY -= RAY_REACH;
        break;
    }
    Singleton<GlowFX>::Instance().AddGlow(centreX, centreY, RAY_START_SIZE, 1.0f, 0.0f, 0.5f, 1.0f, endX, endY,
                                          RAY_END_SIZE, RAY_END_ALPHA, 0.0f, 0.5f, 1.0f, RAY_FRAMES);
}

bool World::RectangleVSWorld(float x, float y, float w, float h)
{
    int column = 0;
    int row = 0;
    // x and y are the rectangle's centre, and its bucket alone is searched. That finds all objects
    // touched as long as half the width and half the height are no larger than a bucket, since the
    // lists reach one bucket further on each side.
    FindBucket(x, y, column, row);
    if (!InGrid(column, row)) {
        return false;
    }
    // Must follow the InGrid test, because the bit lookup does not check its position.
    if (!HoldsObjects(column, row)) {
        return false;
    }
    const float top = y - h / 2;
    const float bottom = y + h / 2;
    const float left = x - w / 2;
    const float right = x + w / 2;
    const std::vector<WorldObject>& list = buckets[column][row].objects;
    for (size_t k = 0; k < list.size(); ++k) {
        const WorldObject& o = list[k];
        // The cheap test of the upright boxes spares most objects the costlier test of the turned
        // quad.
        if (!math.RectRect(o.top, o.bottom, o.left, o.right, top, bottom, left, right)) {
            continue;
        }
        const Point* c = o.corners;
        if (math.SimpleRotatedQuadRectangle(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, top, bottom,
                                            left, right)) {
            // The first match in list order is kept, not the nearest. A miss leaves the earlier
            // hit in place, so RectangleCollision belongs directly after a test that returned
            // true.
            hitBucketX = column;
            hitBucketY = row;
            hitObject = static_cast<int>(k);
            return true;
        }
    }
    return false;
}

void World::RectangleCollision(float x, float y, float w, float h, float& heading)
{
    // With no hit since the grid was built the heading stays unchanged.
    if (hitObject < 0) {
        return;
    }
    // The hit is read from shared fields that PointVSWorld also writes, so a point test in between
    // would replace the object used here. The rectangle passed in should be the one that was
    // tested.
    const WorldObject& o = buckets[hitBucketX][hitBucketY].objects[static_cast<size_t>(hitObject)];
    const Point* c = o.corners;
    heading = math.RotatedQuadRectangleCollisionAngle(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y,
                                                      y - h / 2, y + h / 2, x - w / 2, x + w / 2, heading);
}

bool World::PointVSWorld(float x, float y)
{
    int column = 0;
    int row = 0;
    // The bucket's list holds whatever reaches this bucket or its neighbours, so it contains any
    // object that covers the point.
    FindBucket(x, y, column, row);
    if (!InGrid(column, row)) {
        return false;
    }
    const std::vector<WorldObject>& list = buckets[column][row].objects;
    for (size_t k = 0; k < list.size(); ++k) {
        const Point* c = list[k].corners;
        if (math.PointInRotatedQuad(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, x, y)) {
            hitBucketX = column;
            hitBucketY = row;
            hitObject = static_cast<int>(k);
            return true;
        }
    }
    return false;
}

void World::PointCollision(float, float, float&) {}

void World::FindBucket(float x, float y, int& column, int& row) const
{
    // The results may lie outside the grid, so callers check them with InGrid before indexing.
    column = BucketIndex(x - originX, bucketWidth);
    row = BucketIndex(y - originY, bucketHeight);
}

void World::FindClampedBucket(float x, float y, int& column, int& row) const
{
    FindBucket(x, y, column, row);
    // A point outside on either axis gets bucket 0, 0 and not the nearest edge bucket: column 5,
    // row -3 becomes 0, 0.
    if (!InGrid(column, row)) {
        column = 0;
        row = 0;
    }
}

void World::AddPlayerToBucket(float x, float y, int playerIndex)
{
    int column = 0;
    int row = 0;
    FindBucket(x, y, column, row);
    if (InGrid(column, row)) {
        // The player goes into the grid being filled and appears in the current one after the next
        // ScrollPlayerBuckets. A player outside the grid is not listed.
        std::vector<int>& bucket = nextPlayerBuckets[column][row];
        // Noting the cell with its first player keeps it from being listed twice.
        if (bucket.empty()) {
            nextFilledCells.push_back({column, row});
        }
        bucket.push_back(playerIndex);
    }
}

// A frame fills a few dozen of the grid's buckets: only those noted as filled
// are emptied and exchanged, and the two grids end exactly as if every bucket
// had been exchanged and the filling one emptied.
void World::ScrollPlayerBuckets()
{
    const auto held = [](const PlayerGrid& grid, const Cell& cell) {
        return static_cast<size_t>(cell.column) < grid.size() &&
               static_cast<size_t>(cell.row) < grid[static_cast<size_t>(cell.column)].size();
    };
    // All old marks must be cleared before the next loop sets new ones: neighbouring cells share
    // bits, so clearing an old cell later would wipe marks that a new cell beside it needs.
    for (const Cell& cell : filledCells) {
        if (held(playerBuckets, cell)) {
            playerBuckets[cell.column][cell.row].clear();
        }
        MarkNearPlayers(cell, false);
    }
    for (const Cell& cell : nextFilledCells) {
        if (held(playerBuckets, cell) && held(nextPlayerBuckets, cell)) {
            std::vector<int>& next = nextPlayerBuckets[cell.column][cell.row];
            // Swapping hands the filled list over without copying, and the emptied list keeps its
            // memory for later frames.
            playerBuckets[cell.column][cell.row].swap(next);
            next.clear();
        }
        MarkNearPlayers(cell, true);
    }
    // The cells just made current are the ones to empty at the next call.
    filledCells.swap(nextFilledCells);
    nextFilledCells.clear();
}

void World::ClearPlayerBuckets()
{
    // Empties both grids, so players added since the last scroll are dropped as well. It walks
    // each bucket, unlike the scroll, which touches noted cells.
    for (PlayerGrid* grid : {&playerBuckets, &nextPlayerBuckets}) {
        for (std::vector<std::vector<int>>& column : *grid) {
            for (std::vector<int>& bucket : column) {
                bucket.clear();
            }
        }
    }
    filledCells.clear();
    nextFilledCells.clear();
    std::fill(bucketsNearPlayers.begin(), bucketsNearPlayers.end(), 0);
}

// Most projectiles fly where no ship is: one bit spares them the walk
// through nine bucket lists.
bool World::PlayersListedAround(int column, int row) const
{
    // No bit exists outside the grid, so the answer is the cautious one that does not rule players
    // out.
    if (!InGrid(column, row)) {
        return true;
    }
    const size_t bucket = static_cast<size_t>(column) * static_cast<size_t>(bucketCount) + static_cast<size_t>(row);
    return (bucketsNearPlayers[bucket / BITS_PER_WORD] >> (bucket % BITS_PER_WORD)) & 1u;
}

void World::MarkNearPlayers(const Cell& cell, bool near)
{
    // Covers the cell and its neighbours, cut at the grid's edge: nine buckets in the interior,
    // four in a corner. A bucket's own bit therefore tells whether a player is listed in it or
    // next to it.
    for (int column = std::max(cell.column - 1, 0); column <= std::min(cell.column + 1, bucketCount - 1); ++column) {
        for (int row = std::max(cell.row - 1, 0); row <= std::min(cell.row + 1, bucketCount - 1); ++row) {
            const size_t bucket =
                static_cast<size_t>(column) * static_cast<size_t>(bucketCount) + static_cast<size_t>(row);
            const uint64_t bit = uint64_t{1} << (bucket % BITS_PER_WORD);
            if (near) {
                bucketsNearPlayers[bucket / BITS_PER_WORD] |= bit;
            } else {
                bucketsNearPlayers[bucket / BITS_PER_WORD] &= ~bit;
            }
        }
    }
}

void World::AddObject(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int type,
                      float u1, float v1, float u2, float v2, float u3, float v3, float u4, float v4)
{
    WorldObject object;
    object.corners[0] = {x1, y1};
    object.corners[1] = {x2, y2};
    object.corners[2] = {x3, y3};
    object.corners[3] = {x4, y4};
    object.type = type;
    object.texCoords[0] = {u1, v1};
    object.texCoords[1] = {u2, v2};
    object.texCoords[2] = {u3, v3};
    object.texCoords[3] = {u4, v4};
    ComputeBoundingBox(object);
    // RenderMe draws the object from now on, but the collision tests miss it until
    // CalculateBuckets copies it into the grid.
    objects.push_back(object);
}

const std::vector<World::WorldObject>& World::Objects() const
{
    return objects;
}

const std::vector<World::WorldObject>& World::BucketObjects(int column, int row) const
{
    // The shared empty list gives a valid reference for a position outside the grid. A reference
    // to a real bucket holds only until the grid is rebuilt.
    static const std::vector<WorldObject> none;
    return InGrid(column, row) ? buckets[column][row].objects : none;
}

int World::BucketCount() const
{
    return bucketCount;
}

void World::GetOrigin(float& x, float& y) const
{
    // This is the grid's corner; after LoadWorld it lies one margin outside the left and top that
    // GetExtents gives.
    x = originX;
    y = originY;
}

void World::GetBucketSize(float& w, float& h) const
{
    w = bucketWidth;
    h = bucketHeight;
}

void World::GetExtents(float& left, float& top, float& w, float& h) const
{
    left = minX;
    top = minY;
    w = width;
    h = height;
}

void World::GetHit(int& column, int& row, int& object) const
{
    column = hitBucketX;
    row = hitBucketY;
    // An index into that bucket's list, not into Objects(); -1 means no hit since the grid was
    // built.
    object = hitObject;
}

bool World::InGrid(int column, int row) const
{
    return column >= 0 && row >= 0 && column < bucketCount && row < bucketCount;
}

// Most of the arena is open space: one bit per bucket answers for an empty
// bucket without reaching into its list, which a cold cache makes slow.
bool World::HoldsObjects(int column, int row) const
{
    // The position must already have passed InGrid, since an outside one would name another
    // bucket's bit or run past the words.
    const size_t bucket = static_cast<size_t>(column) * static_cast<size_t>(bucketCount) + static_cast<size_t>(row);
    return (bucketsWithObjects[bucket / BITS_PER_WORD] >> (bucket % BITS_PER_WORD)) & 1u;
}
