// The map reader, the bucket grid and the wall queries, on small maps written by the tests.
#include "platform/messagebox.h"
#include "support/mapfixture.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using worldtest::Box;
using worldtest::MapText;
using worldtest::ObjectLines;
using worldtest::WriteMap;

namespace {

// Left, top, right and bottom of the wall that most of these maps hold. With the 500 units of
// margin on each side, its grid runs from 500 to 2500 on both axes, so a bucket is 2000 / 196,
// about 10.2 units.
constexpr Box SQUARE{1000, 1000, 2000, 2000};

// GoogleTest builds a new fixture for every test, so each starts with a World on which neither
// InitMe nor LoadWorld has run. Tests that need a map go through Load. The others use the
// untouched world on purpose, to pin what it answers before there is a grid.
class WorldMap : public ::testing::Test {
protected:
    // Writes the text as a map file in the test's own folder and reads it back through the real
    // loader. It may be called again within one test: InitMe runs first each time, so the next map
    // starts from a reset world.
    void Load(const std::string& text)
    {
        world.InitMe();
        world.LoadWorld(WriteMap(folder, text));
    }

    // Adds up the bucket lengths of both player grids. It counts entries, not different players:
    // one player number added at four places counts as 4. A point that was turned away shows up as
    // a missing entry.
    int PlayersListed() const
    {
        int listed = 0;
        for (const auto* grid : {&world.playerBuckets, &world.nextPlayerBuckets}) {
            for (const auto& column : *grid) {
                for (const auto& bucket : column) {
                    listed += static_cast<int>(bucket.size());
                }
            }
        }
        return listed;
    }

    TempFolder folder;
    World world;
};

}  // namespace

// Pins the grid's arithmetic: the origin is the wall's corner less 500, and the bucket size is
// (1000 + 2 * 500) / 196. Many later tests take their bucket numbers from these values.
TEST_F(WorldMap, OneSquareWallLaysTheGridFiveHundredUnitsBeyondIt)
{
    Load(MapText({SQUARE}));
    float x = 0;
    float y = 0;
    world.GetOrigin(x, y);
    EXPECT_FLOAT_EQ(x, 500.0f);
    EXPECT_FLOAT_EQ(y, 500.0f);
    world.GetBucketSize(x, y);
    EXPECT_FLOAT_EQ(x, 2000.0f / 196);
    EXPECT_FLOAT_EQ(y, 2000.0f / 196);
    EXPECT_EQ(world.BucketCount(), 196);
    ASSERT_EQ(world.Objects().size(), 1u);
    const World::WorldObject& wall = world.Objects()[0];
    EXPECT_EQ(wall.left, 1000.0f);
    EXPECT_EQ(wall.top, 1000.0f);
    EXPECT_EQ(wall.right, 2000.0f);
    EXPECT_EQ(wall.bottom, 2000.0f);
    EXPECT_EQ(wall.texCoords[2].x, 1.0f);
    EXPECT_EQ(wall.texCoords[0].y, 1.0f);
}

TEST_F(WorldMap, RectanglesHitTheWallOnlyWhereTheyTouchIt)
{
    Load(MapText({SQUARE}));
    struct Case {
        float x, y, size;
        bool hits;
    };
    // x and y are the rectangle's centre, so a size of 64 reaches 32 units each way. In the last
    // case the left edge, 1999, is inside the wall, yet the centre 2031 falls in column 150, whose
    // block of three columns starts at about 2020, past the wall's edge at 2000.
    const Case cases[] = {
        {990, 1500, 64, true},     // its corner (1022, 1468) lies in the wall
        {950, 1500, 64, false},    // its right edge, 982, stops short
        {1500, 1500, 64, true},    // wholly inside
        {2005, 1500, 64, true},    // from the right
        {1500, 995, 64, true},     // from above
        {1500, 960, 64, false},    // bottom edge 992
        {1500, 1500, 4000, true},  // the wall's corners inside the rectangle
        // Buckets are 10 units here: a centre more than a bucket from the wall reads a bucket without it.
        {2031, 1500, 64, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.RectangleVSWorld(c.x, c.y, c.size, c.size), c.hits) << c.x << "," << c.y;
    }
}

// A square wall turned by 45 degrees: its bounding box, 1000 to 2000 on both
// axes, holds four corner triangles of open space that must not stop anything.
TEST_F(WorldMap, ATurnedWallIsHitOnlyWhereItReallyIs)
{
    Load(worldtest::QuadMapText({{{1500, 1000, 2000, 1500, 1500, 2000, 1000, 1500}}}));
    ASSERT_EQ(world.Objects().size(), 1u);
    ASSERT_EQ(world.Objects()[0].left, 1000.0f);
    ASSERT_EQ(world.Objects()[0].bottom, 2000.0f);
    struct Case {
        float x, y, w, h;
        bool hits;
        const char* why;
    };
    // A hit needs a corner of one shape inside the other. The turned wall is the set of points
    // whose distances from (1500, 1500) along x and y add up to at most 500: corner (1282, 1282)
    // gives 218 + 218 = 436 and hits.
    const Case cases[] = {
        {1100, 1100, 64, 64, false, "inside the box, nearest corner (1132, 1132) outside the wall"},
        {1900, 1100, 64, 64, false, "top-right triangle of the box"},
        {1900, 1900, 64, 64, false, "bottom-right triangle of the box"},
        {1100, 1900, 64, 64, false, "bottom-left triangle of the box"},
        {1140, 1140, 64, 64, false, "corner (1172, 1172) is 328 + 328 from the centre, beyond 500"},
        {1250, 1250, 64, 64, true, "corner (1282, 1282) lies in the wall"},
        {1010, 1500, 64, 64, true, "corner (1042, 1468) lies in the wall"},
        {1500, 980, 64, 64, true, "the wall's top corner (1500, 1000) lies in the rectangle"},
        {1500, 1500, 64, 64, true, "wholly inside"},
        // Neither holds a corner of the other, so the rectangle crossing the tip passes.
        {1500, 1030, 400, 4, false, "a thin bar across the top corner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.RectangleVSWorld(c.x, c.y, c.w, c.h), c.hits) << c.why;
    }
    EXPECT_FALSE(world.PointVSWorld(1100, 1100));
    // These two points straddle the slanted edge: 260 + 260 = 520 is outside, 240 + 240 = 480 is
    // inside.
    EXPECT_FALSE(world.PointVSWorld(1240, 1240));
    EXPECT_TRUE(world.PointVSWorld(1260, 1260));
}

// The same turned wall for a point, as a projectile tests it: each tip is wall,
// each corner of the box around it open space.
TEST_F(WorldMap, APointHitsATurnedWallOnlyWhereItReallyIs)
{
    Load(worldtest::QuadMapText({{{1500, 1000, 2000, 1500, 1500, 2000, 1000, 1500}}}));
    struct Case {
        float x, y;
        bool hits;
    };
    // By the sum of distances from the centre, each tip point gives 470, within the wall's 500,
    // and each box corner point gives 800.
    const Case cases[] = {
        {1500, 1030, true},  {1970, 1500, true},  {1500, 1970, true},  {1030, 1500, true}, {1500, 1500, true},
        {1900, 1100, false}, {1900, 1900, false}, {1100, 1900, false}, {1100, 1100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.PointVSWorld(c.x, c.y), c.hits) << c.x << ", " << c.y;
    }
}

// Buckets 13 units wide from -500 on both axes: the wall from 7 to 20 only
// touches the three-bucket blocks of columns and rows 37 and 41 (the block of
// 37 ends at 7, that of 41 starts at 20), and touching counts.
TEST_F(WorldMap, ABucketHoldsAWallThatOnlyTouchesItsBlock)
{
    // The two slivers only set the extents, 0 to 1548 on both axes, which makes the grid 2548
    // units wide and a bucket exactly 13. Changing them moves every bucket border the test relies
    // on.
    Load(MapText({{0, 1540, 1, 1548}, {1540, 0, 1548, 1}, {7, 7, 20, 20}}));
    ASSERT_EQ(world.BucketCount(), 196);
    for (int column = 36; column <= 42; ++column) {
        for (int row = 36; row <= 42; ++row) {
            const bool held = column >= 37 && column <= 41 && row >= 37 && row <= 41;
            const auto& list = world.BucketObjects(column, row);
            // The right edge tells the walls apart: only the third one ends at 20, the slivers end
            // at 1 and 1548.
            const bool holds = std::any_of(list.begin(), list.end(), [](const auto& o) { return o.right == 20.0f; });
            EXPECT_EQ(holds, held) << column << ", " << row;
        }
    }
}

TEST_F(WorldMap, ARectangleCentredOutsideTheGridNeverHits)
{
    // Buckets of about 209 units; the grid starts at 500.
    Load(MapText({SQUARE, {40000, 40000, 41000, 41000}}));
    // The rectangle reaches from -700 to 1100 and so overlaps the wall, but only its centre picks
    // the bucket: (200 - 500) / 209 truncates to -1, which is off the grid.
    EXPECT_FALSE(world.RectangleVSWorld(200, 1500, 1800, 64));
    // Column 1 starts at about 709, so 710 is just inside it. Its block of three columns ends near
    // 1128 and so holds the wall, which the right edge at 1010 then touches.
    EXPECT_TRUE(world.RectangleVSWorld(710, 1500, 600, 64));
}

TEST_F(WorldMap, CarriageReturnsBeforeLineFeedsDoNoHarm)
{
    Load(MapText({SQUARE, {3000, 500, 3500, 4000, 1}}, "\r\n"));
    ASSERT_EQ(world.Objects().size(), 2u);
    EXPECT_EQ(world.Objects()[1].type, MAP_BEACON);
    EXPECT_EQ(world.Objects()[1].bottom, 4000.0f);
    // A beacon stops a rectangle just as a wall does.
    EXPECT_TRUE(world.RectangleVSWorld(3200, 3900, 10, 10));
}

TEST_F(WorldMap, ALineOfNinetyNineCharactersIsReadAndALongerOneEndsTheFile)
{
    const std::string objectLines = ObjectLines(SQUARE);
    // Everything after the first value, so that the padded line can stand in for the first
    // corner's x.
    const std::string rest = objectLines.substr(objectLines.find('\n') + 1);
    // 95 spaces and four digits make 99 characters. The leading spaces must not change the number
    // read.
    const std::string value99 = std::string(95, ' ') + "1000";
    Load("1\n" + value99 + "\n" + rest);
    ASSERT_EQ(world.Objects().size(), 1u);
    EXPECT_EQ(world.Objects()[0].left, 1000.0f);
    EXPECT_EQ(world.Objects()[0].bottom, 2000.0f);

    // One character more: that value and every later one read as 0.
    Load("1\n " + value99 + "\n" + rest);
    ASSERT_EQ(world.Objects().size(), 1u);
    for (const World::Point& corner : world.Objects()[0].corners) {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.0f);
    }
}

// With no objects, the extents keep start values that lie the wrong way round, so the bucket size
// comes out negative. Dividing by it still gives usable indices: for 0, (0 - 999500) / (-1099000 /
// 196) is about 178.3, column 178.
TEST_F(WorldMap, AMissingFileLeavesAnEmptyArenaWhosePlayerGridStillWorks)
{
    world.InitMe();
    world.LoadWorld(folder.Path("no such map.zvmap"));
    EXPECT_TRUE(world.Objects().empty());
    float x = 0;
    float y = 0;
    world.GetOrigin(x, y);
    EXPECT_FLOAT_EQ(x, 999500.0f);
    EXPECT_FLOAT_EQ(y, 999500.0f);
    world.GetBucketSize(x, y);
    EXPECT_FLOAT_EQ(x, -1099000.0f / 196);
    EXPECT_FLOAT_EQ(y, -1099000.0f / 196);
    EXPECT_FALSE(world.RectangleVSWorld(20000, 20000, 100, 100));
    // The outer two values lie near the ends of that reversed grid: -99000 gives column 195, and
    // 1000000 gives about -0.09, which truncates to 0.
    for (const float at : {-99000.0f, 0.0f, 20000.0f, 1000000.0f}) {
        world.AddPlayerToBucket(at, at, 3);
    }
    EXPECT_EQ(PlayersListed(), 4);
}

TEST_F(WorldMap, AShortFileStillGivesTheAnnouncedCountCollapsedAtTheOrigin)
{
    // Three objects announced, lines for one. The values that are absent read as 0, which is also
    // the number of MAP_WALL.
    Load("3\n" + ObjectLines(SQUARE));
    ASSERT_EQ(world.Objects().size(), 3u);
    EXPECT_EQ(world.Objects()[0].right, 2000.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(world.Objects()[i].left, 0.0f);
        EXPECT_EQ(world.Objects()[i].bottom, 0.0f);
        EXPECT_EQ(world.Objects()[i].type, MAP_WALL);
    }
    float left = 0;
    float top = 0;
    float w = 0;
    float h = 0;
    world.GetExtents(left, top, w, h);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(w, 2000.0f);
    // The collapsed walls are still solid: the rectangle from -6 to 26 contains their corners at
    // the origin.
    EXPECT_TRUE(world.RectangleVSWorld(10, 10, 32, 32));
}

TEST_F(WorldMap, ACountOfZeroOrLessOrNoNumberReadsNoObjects)
{
    // An empty line and a word both count as zero, and the object lines that follow are left
    // unread.
    for (const std::string count : {"0", "-5", "walls", ""}) {
        Load(count + "\n" + ObjectLines(SQUARE));
        EXPECT_TRUE(world.Objects().empty()) << count;
    }
}

TEST_F(WorldMap, AnAnnouncedCountAboveTheLimitIsCutAndSaidSo)
{
    std::vector<std::string> boxes;
    // The recorder receives the message in place of a dialog. It holds a reference to the local
    // list, so it must be taken off again before the test returns.
    platform::SetMessageBoxRecorder(
        [&boxes](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    // The announced number still fits a 32-bit int, so it is the limit and not an overflow that
    // cuts it. Only the first object has lines; the others collapse at the origin.
    Load("2000000000\n" + ObjectLines(SQUARE));
    platform::SetMessageBoxRecorder(nullptr);

    EXPECT_EQ(world.Objects().size(), static_cast<size_t>(World::MAX_MAP_OBJECTS));
    EXPECT_EQ(world.Objects()[0].right, 2000.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error: "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("2000000000"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("10000"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0], "Error: The map file " + folder.Path("map.zvmap") +
                            " announces 2000000000 objects; only the first 10000 are read.");

    // Exactly the limit is allowed: all 10000 objects are made and nothing is said.
    boxes.clear();
    platform::SetMessageBoxRecorder([&boxes](const std::string& text, const std::string&) { boxes.push_back(text); });
    Load("10000\n");
    platform::SetMessageBoxRecorder(nullptr);
    EXPECT_EQ(world.Objects().size(), 10000u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorldMap, PointsOutsideTheGridGetNoBucketAndClampToTheFirst)
{
    Load(MapText({SQUARE}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        bool inside;
        int column, row;
    };
    // One axis off the grid sends both indices to 0: (1500, 5000) gives 0 and 0, not column 98.
    // NaN, the infinities and 1e30 have to be caught as floating-point values, because converting
    // them to int is undefined in C++.
    const Case cases[] = {
        {499, 1500, true, 0, 98},  // less than a bucket before the origin truncates to 0
        {500, 500, true, 0, 0},
        {2499, 2499, true, 195, 195},
        {2500 + 2000.0f / 196, 1500, false, 0, 0},  // a bucket beyond the right edge
        {1500, 5000, false, 0, 0},
        {-1000, 1500, false, 0, 0},
        {nan, 1500, false, 0, 0},
        {1500, nan, false, 0, 0},
        {inf, 1500, false, 0, 0},
        {-inf, -inf, false, 0, 0},
        {1e30f, 1500, false, 0, 0},
        {1500, -1e30f, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Start values that no bucket has, so an index left unwritten would show.
        int column = -7;
        int row = -7;
        world.FindClampedBucket(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        // Emptied on every round so the count is for this point alone. Outside the grid the two
        // calls differ: FindClampedBucket falls back to bucket 0, 0, while AddPlayerToBucket drops
        // the player.
        world.ClearPlayerBuckets();
        world.AddPlayerToBucket(c.x, c.y, 5);
        EXPECT_EQ(PlayersListed(), c.inside ? 1 : 0) << c.x << "," << c.y;
        if (!c.inside) {
            EXPECT_FALSE(world.RectangleVSWorld(c.x, c.y, 64, 64));
        }
    }
}

// Here neither InitMe nor LoadWorld has run, so there is no grid to divide by and the player is
// dropped. After a failed load, by contrast, players are still listed.
TEST_F(WorldMap, BeforeTheFirstLoadEveryPointIsOutside)
{
    int column = -7;
    int row = -7;
    world.FindClampedBucket(100, 100, column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(world.RectangleVSWorld(100, 100, 64, 64));
    world.AddPlayerToBucket(100, 100, 1);
    EXPECT_EQ(PlayersListed(), 0);
}

TEST_F(WorldMap, RowsUseTheBucketHeightAndColumnsTheBucketWidth)
{
    // Wide and flat: 40000 across, 2000 down.
    Load(MapText({{0, 0, 1000, 1000}, {39000, 1000, 40000, 2000}}));
    float w = 0;
    float h = 0;
    world.GetBucketSize(w, h);
    EXPECT_FLOAT_EQ(w, 41000.0f / 196);
    EXPECT_FLOAT_EQ(h, 3000.0f / 196);
    // Beside the bottom wall, touching it from the left.
    EXPECT_TRUE(world.RectangleVSWorld(38980, 1500, 64, 64));
    EXPECT_FALSE(world.RectangleVSWorld(38960, 1500, 64, 64));
    world.AddPlayerToBucket(39500, 1500, 2);
    int column = 0;
    int row = 0;
    world.FindBucket(39500, 1500, column, row);
    // The origin is -500 on both axes, hence 40000 and 2000. The row is 2000 / 15.3 = 130; with
    // the width in place of the height it would be 9.
    EXPECT_EQ(column, static_cast<int>(40000.0f / w));
    EXPECT_EQ(row, static_cast<int>(2000.0f / h));
    // New players go into the next grid, not the current one.
    EXPECT_EQ(world.nextPlayerBuckets[column][row], std::vector<int>{2});
}

TEST_F(WorldMap, EachBucketListsTheObjectsWithinOneBucketOfItInFileOrder)
{
    // The beacon moves the right and bottom extents to 2010, so this grid is 2010 units wide and
    // its buckets are slightly larger than 10.2.
    Load(MapText({{1000, 1000, 1100, 1100}, SQUARE, {2000, 2000, 2010, 2010, 1}}));
    int column = 0;
    int row = 0;
    world.FindBucket(1050, 1050, column, row);
    const auto& here = world.BucketObjects(column, row);
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[0].right, 1100.0f);
    EXPECT_EQ(here[1].right, 2000.0f);
    // The beacon's box reaches into the buckets next to its own, not two away.
    const float step = 2000.0f / 196;
    world.FindBucket(2010 + step * 0.5f, 2005, column, row);
    // The two are the square and the beacon: the point is in column 147, and the block around it
    // starts at about 1997, before the square's edge at 2000.
    EXPECT_EQ(world.BucketObjects(column, row).size(), 2u);
    world.FindBucket(2010 + step * 2.5f, 2005, column, row);
    EXPECT_TRUE(world.BucketObjects(column, row).empty());
}

TEST_F(WorldMap, TheEarlierOfTwoTouchedObjectsIsTheRecordedHit)
{
    Load(MapText({{1000, 1000, 1100, 1100}, SQUARE}));
    ASSERT_TRUE(world.RectangleVSWorld(1050, 1050, 64, 64));
    int column = 0;
    int row = 0;
    int object = 0;
    // The hit is a bucket and an index into that bucket's list, not into Objects(). It has to be
    // looked up through BucketObjects with the same column and row.
    world.GetHit(column, row, object);
    EXPECT_EQ(object, 0);
    EXPECT_EQ(world.BucketObjects(column, row)[static_cast<size_t>(object)].right, 1100.0f);

    // A miss keeps the recorded hit.
    EXPECT_FALSE(world.RectangleVSWorld(700, 700, 10, 10));
    int again = -1;
    world.GetHit(column, row, again);
    EXPECT_EQ(again, 0);
}

TEST_F(WorldMap, AHeadingReflectsOffTheFaceItStruck)
{
    Load(MapText({SQUARE}));
    struct Case {
        float fromX, fromY, toX, toY, heading, reflected;
    };
    // Headings are in degrees with 0 to the right and 90 up, while y grows downwards. A left or
    // right face turns h into 180 - h, a top or bottom face into -h. The last case takes both: 330
    // becomes 210, then 150.
    const Case cases[] = {
        {900, 1500, 990, 1500, 0, 180},     // flying right into the left face
        {2100, 1500, 2010, 1500, 180, 0},   // flying left into the right face
        {1500, 900, 1500, 990, 270, 90},    // flying down into the top face
        {1500, 2100, 1500, 2010, 90, 270},  // flying up into the bottom face
        {900, 1300, 990, 1350, 330, 210},   // glancing off the left face
        // From a box already pressed against a face: its centre decides.
        {980, 1500, 990, 1500, 0, 180},
        {2020, 1500, 2010, 1500, 180, 0},
        {1500, 980, 1500, 990, 270, 90},
        {1500, 2020, 1500, 2010, 90, 270},
        // Centre 3 above the top face's line, off the corner: the left face, then the top.
        {960, 997, 990, 1010, 330, 150},
    };
    for (const Case& c : cases) {
        // This call must come first: it records the wall that RectangleCollision then bounces off.
        // The earlier position passed to the bounce decides which face was struck.
        ASSERT_TRUE(world.RectangleVSWorld(c.toX, c.toY, 64, 64));
        float heading = c.heading;
        world.RectangleCollision(c.fromX, c.fromY, 64, 64, heading);
        // Sine and cosine are compared because one direction has many values: 180 - 330 is -150,
        // the same heading as 210.
        const float radians = heading * 3.14159265f / 180;
        const float expected = c.reflected * 3.14159265f / 180;
        EXPECT_NEAR(std::cos(radians), std::cos(expected), 1e-4) << c.heading << " -> " << heading;
        EXPECT_NEAR(std::sin(radians), std::sin(expected), 1e-4) << c.heading << " -> " << heading;
    }
}

TEST_F(WorldMap, ABounceWithoutARecordedHitLeavesTheHeading)
{
    float heading = 45;
    world.RectangleCollision(0, 0, 64, 64, heading);
    EXPECT_EQ(heading, 45);

    // A hit recorded on the previous map names nothing on the next one.
    Load(MapText({{1000, 1000, 1100, 1100}, SQUARE}));
    ASSERT_TRUE(world.RectangleVSWorld(1050, 1050, 64, 64));
    // The old hit, column and row 53 with index 0, would fit the new map too: there bucket 53 lies
    // near 5041, inside the new wall. An index check alone would not notice the stale hit; the
    // load has to void it.
    Load(MapText({{5000, 5000, 6000, 6000}}));
    world.RectangleCollision(1050, 1050, 64, 64, heading);
    EXPECT_EQ(heading, 45);
}

TEST_F(WorldMap, ClearingThePlayerGridsEmptiesBoth)
{
    Load(MapText({SQUARE}));
    world.AddPlayerToBucket(1500, 1500, 4);
    world.AddPlayerToBucket(1500, 1500, 9);
    // Adding fills only the next grid, so the swap is what puts players into the current one. The
    // add after it leaves entries in both, 2 + 1.
    std::swap(world.playerBuckets, world.nextPlayerBuckets);
    world.AddPlayerToBucket(800, 800, 1);
    ASSERT_EQ(PlayersListed(), 3);
    world.ClearPlayerBuckets();
    EXPECT_EQ(PlayersListed(), 0);
    // Clearing empties the buckets but keeps all 196 by 196 of them, so that indexing stays valid
    // without a new load.
    EXPECT_EQ(world.playerBuckets.size(), 196u);
    EXPECT_EQ(world.nextPlayerBuckets[195].size(), 196u);
}

TEST_F(WorldMap, APointInsideAnObjectIsAHit)
{
    Load(MapText({SQUARE}));
    // The edge itself belongs to the wall.
    EXPECT_TRUE(world.PointVSWorld(1000, 1500));
    EXPECT_TRUE(world.PointVSWorld(1999, 1999));
    EXPECT_FALSE(world.PointVSWorld(999, 1500));
}

TEST_F(WorldMap, APointCollisionLeavesTheHeadingAndTheRecordedHit)
{
    Load(MapText({SQUARE}));
    ASSERT_TRUE(world.PointVSWorld(1500, 1500));
    int column = 0;
    int row = 0;
    int object = 0;
    world.GetHit(column, row, object);
    // The values outside 0 to 360 show that the heading is not even brought back into range.
    for (const float start : {0.0f, 45.0f, 270.0f, -30.0f, 725.0f}) {
        float heading = start;
        world.PointCollision(1500, 1500, heading);
        EXPECT_EQ(heading, start);
        world.PointCollision(990, 1500, heading);
        EXPECT_EQ(heading, start);
    }
    int afterColumn = -1;
    int afterRow = -1;
    int afterObject = -1;
    world.GetHit(afterColumn, afterRow, afterObject);
    EXPECT_EQ(std::make_tuple(afterColumn, afterRow, afterObject), std::make_tuple(column, row, object));
}

TEST_F(WorldMap, ValuesThatAreNoFiniteNumberReadAsZero)
{
    std::string text = "1\n";
    // Four corners as x, y pairs: (nan, 1500), (inf, 1500), (-inf, 1e39), (2000, 2000). 1e39 is
    // too large for a float. Each bad value becomes 0 and the good ones keep their place, so the
    // box runs from 0 to 2000 on both axes.
    for (const std::string value : {"nan", "1500", "inf", "1500", "-inf", "1e39", "2000", "2000"}) {
        text += value + "\n";
    }
    // Eight blank lines fill the image coordinates, which keeps the type on its own line.
    text += std::string(8, '\n') + "0\n";
    Load(text);
    ASSERT_EQ(world.Objects().size(), 1u);
    const World::WorldObject& wall = world.Objects()[0];
    EXPECT_EQ(wall.left, 0.0f);
    EXPECT_EQ(wall.right, 2000.0f);
    EXPECT_EQ(wall.top, 0.0f);
    EXPECT_EQ(wall.bottom, 2000.0f);
}

TEST_F(WorldMap, AMapWhoseCopiesWouldOverfillTheGridIsCutAndSaidSo)
{
    std::vector<std::string> boxes;
    platform::SetMessageBoxRecorder(
        [&boxes](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    // Every object reaches every bucket: 38416 copies each.
    Load(MapText(std::vector<Box>(60, Box{-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f})));
    platform::SetMessageBoxRecorder(nullptr);
    // Whole objects that fit under the copy limit: 52 * 38416 copies do, 53 would not. The object
    // list is cut to the same number as the buckets.
    const size_t kept = World::MAX_BUCKET_COPIES / (196 * 196);
    EXPECT_EQ(world.Objects().size(), kept);
    EXPECT_EQ(world.BucketObjects(0, 0).size(), kept);
    EXPECT_EQ(world.BucketObjects(195, 195).size(), kept);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error: "), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0], "Error: The map reaches too far into the grid; only its first 52 objects are used.");
}

TEST_F(WorldMap, AnAddedObjectJoinsTheGridWhenItIsLaidAgain)
{
    // The corners go round from the top left through the bottom left. Unlike in the map file, the
    // type stands before the image coordinates.
    world.AddObject(1000, 1000, 1000, 2000, 2000, 2000, 2000, 1000, MAP_BEACON, 0, 1, 0, 0, 1, 0, 1, 1);
    ASSERT_EQ(world.Objects().size(), 1u);
    EXPECT_EQ(world.Objects()[0].bottom, 2000.0f);
    // AddObject only extends the list of objects. The wall queries read the buckets, so the beacon
    // stops nothing until CalculateBuckets has run.
    EXPECT_FALSE(world.RectangleVSWorld(1500, 1500, 64, 64));
    world.CalculateBuckets(1000, 1000, 1000, 1000, World::GRID_COUNT);
    EXPECT_TRUE(world.RectangleVSWorld(1500, 1500, 64, 64));
}
