/*
 * Checks CommonMath's overlap, angle, reflection and random helpers, mostly by running tables of
 * worked cases through a fresh object and naming the failing row. Coordinates have y growing
 * downwards, so a rectangle's top is its smaller y, and rectangles are passed as top, bottom,
 * left, right. The random tests steer the draws through RandomSource, whose script and seed
 * outlive a single call, so their fixture clears the script after each test. Several tables pin
 * down limits that callers have to know, such as collinear segments not meeting and reflected
 * headings leaving the 0 to 360 range.
 */
#include "engine/commonmath.h"
#include "engine/randomsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

// The largest size of a GUID in either direction. A draw of 0 scaled onto this range would give
// exactly -GUID_LIMIT, which the test of the untouched game draws relies on.
constexpr double GUID_LIMIT = 3200000.0;

struct RectanglePair {
    float top1, bottom1, left1, right1;
    float top2, bottom2, left2, right2;
    bool overlap;
};

TEST(CommonMath, RectRectCountsTouchingEdgesAsOverlap)
{
    // The first pair shares just the corner (10, 10) and still overlaps. The 0.5 gaps are tried
    // below, above, right and left in turn, with the other axis overlapping fully, so each of the
    // four comparisons has to work by itself.
    const RectanglePair cases[] = {
        {0, 10, 0, 10, 10, 20, 10, 20, true},
        {0, 10, 0, 10, 10.5f, 20, 0, 10, false},
        {0, 10, 0, 10, 2, 4, 2, 4, true},
        {0, 10, 0, 10, -20, -0.5f, 0, 10, false},
        {0, 10, 0, 10, 0, 10, 10.5f, 20, false},
        {0, 10, 0, 10, 0, 10, -20, -0.5f, false},
        {0, 10, 0, 10, -5, 15, -5, 15, true},
    };
    CommonMath math;
    for (const RectanglePair& c : cases) {
        EXPECT_EQ(math.RectRect(c.top1, c.bottom1, c.left1, c.right1, c.top2, c.bottom2, c.left2, c.right2),
                  c.overlap)
            << "second rectangle top " << c.top2 << " left " << c.left2;
    }
}

TEST(CommonMath, PointRectCountsTheBorderAsInside)
{
    struct Case {
        float x, y;
        bool inside;
    };
    // The rectangle is 0 to 10 both ways. Two points leave it by 0.01 on a single axis, and the
    // last one is outside on both.
    const Case cases[] = {
        {10, 10, true}, {0, 0, true}, {5, 5, true}, {10.01f, 5, false}, {5, -0.01f, false}, {-1, 11, false},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.PointRect(0, 10, 0, 10, c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST(CommonMath, LerpDoesNotClamp)
{
    struct Case {
        float a, b, t, expected;
    };
    // The result follows a + (b - a) * t beyond the ends as well: from 2 to 6, t = 2 gives 2 + 4 *
    // 2 = 10 and t = -1 gives -2. A caller that needs a value between a and b must limit t itself.
    const Case cases[] = {{2, 6, 0, 2}, {2, 6, 1, 6}, {2, 6, 0.25f, 3}, {2, 6, 2, 10}, {2, 6, -1, -2}};
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(math.Lerp(c.a, c.b, c.t), c.expected) << "t " << c.t;
    }
}

TEST(CommonMath, FindAngleToIsABearingClockwiseFromUp)
{
    struct Case {
        float x1, y1, x2, y2, bearing;
    };
    // The bearings do not run from 0 to 360: due left is -90, not 270, while down-left is 225, not
    // -135. Code that compares or subtracts bearings has to allow for this jump. Two equal points
    // give 90.
    const Case cases[] = {
        {0, 0, 0, -10, 0}, {0, 0, 10, 0, 90},   {0, 0, 0, 10, 180},   {0, 0, -10, 0, -90},
        {0, 0, -1, 1, 225}, {0, 0, -1, -1, -45}, {5, 5, 5, 5, 90},     {0, 0, 1, -1, 45},
        {0, 0, 1, 1, 135},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(math.FindAngleTo(c.x1, c.y1, c.x2, c.y2), c.bearing)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

class CommonMathRandom : public ::testing::Test {
protected:
    // The script belongs to RandomSource and not to the fixture, so leftover draws would reach the
    // next test. TearDown also runs when an ASSERT ends a test early.
    void TearDown() override { RandomSource::ClearScript(); }
    CommonMath math;
};

TEST_F(CommonMathRandom, RangedRandomScalesTheDrawOntoTheRangeBothEndsIncluded)
{
    struct Case {
        float a, b;
        int draw;
        float expected;
    };
    // The draw is scaled as a + (b - a) * draw / RANDOM_MAX. Equal bounds give that bound for any
    // of the three draws, and bounds in reverse order are accepted: for (10, 0) a draw of 0 gives
    // 10 and the highest draw gives 0.
    const Case cases[] = {
        {0, 10, 0, 0},        {0, 10, RandomSource::RANDOM_MAX, 10}, {5, 5, 0, 5},
        {5, 5, 16384, 5},     {5, 5, RandomSource::RANDOM_MAX, 5},   {10, 0, 0, 10},
        {10, 0, RandomSource::RANDOM_MAX, 0}, {-1, 1, RandomSource::RANDOM_MAX, 1}, {-1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        RandomSource::Script({c.draw});
        EXPECT_FLOAT_EQ(math.RangedRandom(c.a, c.b), c.expected)
            << "RangedRandom(" << c.a << ", " << c.b << ") with draw " << c.draw;
    }
}

TEST_F(CommonMathRandom, RangedRandomTakesOneDrawPerCall)
{
    // If a call took two draws, the first would use up both values and the second could not count
    // on RANDOM_MAX to reach 1.
    RandomSource::Script({0, RandomSource::RANDOM_MAX});
    EXPECT_FLOAT_EQ(math.RangedRandom(0, 1), 0);
    EXPECT_FLOAT_EQ(math.RangedRandom(0, 1), 1);
}

TEST_F(CommonMathRandom, RangedRandomStaysWithinItsBounds)
{
    // A fixed seed makes the 10000 values the same on each run, and ASSERT stops at the first
    // value out of bounds instead of reporting thousands.
    RandomSource::Seed(99);
    for (int i = 0; i < 10000; ++i) {
        const float value = math.RangedRandom(2000, 38000);
        ASSERT_GE(value, 2000);
        ASSERT_LE(value, 38000);
    }
}

TEST_F(CommonMathRandom, CreateGUIDLiesInRangeAndDiffersBetweenCalls)
{
    const double first = math.CreateGUID();
    const double second = math.CreateGUID();
    for (double guid : {first, second}) {
        EXPECT_GE(guid, -GUID_LIMIT);
        EXPECT_LE(guid, GUID_LIMIT);
    }
    // Two GUIDs name the same player when they are less than 0.5 apart.
    EXPECT_GE(std::abs(first - second), 0.5);
}

TEST_F(CommonMathRandom, CreateGUIDLeavesTheGameRandomDrawsAlone)
{
    // A GUID made from these draws would sit at the bottom of its range. The two zeros must still
    // be there afterwards, so that making a GUID does not shift the game's random sequence.
    RandomSource::Script({0, 0});
    const double guid = math.CreateGUID();
    EXPECT_NE(guid, -GUID_LIMIT);
    EXPECT_EQ(RandomSource::Draw(), 0);
    EXPECT_EQ(RandomSource::Draw(), 0);
}

TEST_F(CommonMathRandom, NewRandomsSeedsFromTheCalendarTime)
{
    const auto drawsAfterSeed = [](uint32_t seed) {
        RandomSource::Seed(seed);
        // Braces evaluate their elements from left to right, so the vector keeps the order of the
        // draws.
        return std::vector<int>{RandomSource::Draw(), RandomSource::Draw(), RandomSource::Draw()};
    };
    // The clock may pass to the next second around NewRandoms, so the time is read on both sides
    // and either seed is accepted. The draws after NewRandoms must be stored before drawsAfterSeed
    // runs, because that reseeds the same generator.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    math.NewRandoms();
    const std::vector<int> drawn{RandomSource::Draw(), RandomSource::Draw(), RandomSource::Draw()};
    const auto after = static_cast<uint32_t>(std::time(nullptr));

    EXPECT_TRUE(drawn == drawsAfterSeed(before) || drawn == drawsAfterSeed(after));
}

// The outcomes agree with the sign of the product of the two distances from the line: 1 * 3 is
// positive and the same side, 1 * -3 is negative and not, and 0 * -3 is 0, which counts as the
// same.
TEST(CommonMath, SameSideCountsAPointOnTheLineAsEitherSide)
{
    struct Case {
        float px, py, qx, qy;
        bool same;
    };
    // The line is the x axis.
    const Case cases[] = {
        {1, 1, 5, 3, true}, {1, -1, 5, -3, true}, {1, 1, 5, -3, false}, {1, 0, 5, -3, true}, {-4, 0, 5, 0, true},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.SameSide({c.px, c.py, 0}, {c.qx, c.qy, 0}, {0, 0, 0}, {10, 0, 0}), c.same)
            << "(" << c.px << ", " << c.py << ") and (" << c.qx << ", " << c.qy << ")";
    }
}

TEST(CommonMath, PointInRotatedQuadIncludesTheBorderInEitherWinding)
{
    struct Case {
        float px, py;
        bool inside;
    };
    // The quad is a diamond holding the points where |x| + |y| is at most 10. (5, 5) lies on its
    // edge, while (6, 6) adds up to 12 and is outside, though it is within the diamond's bounding
    // box.
    const Case cases[] = {{0, 0, true}, {5, 5, true}, {6, 6, false}, {0, -10, true}, {0, -10.5f, false}, {-9, 0, true}};
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.PointInRotatedQuad(0, -10, 10, 0, 0, 10, -10, 0, c.px, c.py), c.inside)
            << "clockwise, (" << c.px << ", " << c.py << ")";
        EXPECT_EQ(math.PointInRotatedQuad(-10, 0, 0, 10, 10, 0, 0, -10, c.px, c.py), c.inside)
            << "anticlockwise, (" << c.px << ", " << c.py << ")";
    }
}

TEST(CommonMath, HitTestMeetsCrossingAndTouchingSegmentsButNotCollinearOnes)
{
    struct Case {
        Vector2<float> p1, p2, q1, q2;
        bool meet;
        const char* what;
    };
    // A shared end point counts as meeting, but segments lying on one line do not, even where they
    // overlap. The last row stops 0.03125 short, which rules out a tolerance that wide; both of
    // its fractions are exact in binary, so rounding plays no part.
    Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, "crossing"},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true, "touching ends"},
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false, "collinear, overlapping"},
        {{0, 0}, {10, 0}, {5, -5}, {5, 0}, true, "end on the other segment"},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, "parallel"},
        {{0, 0}, {10, 0}, {12, -5}, {12, 5}, false, "lines cross beyond an end"},
        {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false, "both ends on one side"},
        {{0, 0}, {10, 0}, {5, 0.0625f}, {5, 0.03125f}, false, "ending a hair short of the other"},
    };
    CommonMath math;
    for (Case& c : cases) {
        EXPECT_EQ(math.HitTest(c.p1, c.p2, c.q1, c.q2), c.meet) << c.what;
    }
}

struct QuadRectangleCase {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    float top, bottom, left, right;
    // The simple test looks for corners of one shape inside the other, while the full one also
    // finds edges that cross. They differ for the cross, where the rectangle passes right through
    // the quad and no corner of either is inside the other.
    bool simple;
    bool overlap;
    const char* what;
};

TEST(CommonMath, QuadRectangleTestsFindCornersAndCrossingEdges)
{
    const QuadRectangleCase cases[] = {
        {0, 0, 10, 0, 10, 10, 0, 10, 5, 20, 5, 20, true, true, "quad corner in the rectangle"},
        {-10, -10, 10, -10, 10, 10, -10, 10, -1, 1, -1, 1, true, true, "rectangle inside the quad"},
        {0, 0, 10, 0, 10, 10, 0, 10, 4, 6, -5, 15, false, true, "a cross: edges meet, no corner inside"},
        {0, 0, 10, 0, 10, 10, 0, 10, 20, 30, 20, 30, false, false, "apart"},
        {0, -10, 10, 0, 0, 10, -10, 0, 6, 20, 6, 20, false, false, "beside a diamond's edge"},
    };
    CommonMath math;
    for (const QuadRectangleCase& c : cases) {
        EXPECT_EQ(math.SimpleRotatedQuadRectangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.top,
                                                  c.bottom, c.left, c.right),
                  c.simple)
            << c.what;
        EXPECT_EQ(math.RotatedQuadRectangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.top, c.bottom,
                                            c.left, c.right),
                  c.overlap)
            << c.what;
    }
}

TEST(CommonMath, AngleRotatedQuadRectangleUsesTheOffCentreHitBox)
{
    struct Case {
        float heading, rectX, rectY;
        bool hit;
    };
    // A 30 by 32 hull at the origin. Heading 90: x from -2 to 11, y from -12
    // to 17. Heading 270 turns that half round; heading 0 a quarter. A square
    // reaching 0.1 over an edge hits.
    const Case cases[] = {
        {90, 10, 16, true},    {90, 13, 16, false},    {90, -2.5f, 0, true},  {90, -3.5f, 0, false},
        {90, 0, -12.5f, true}, {90, 0, -13.5f, false}, {90, 0, 17.5f, true}, {90, 0, 18.5f, false},
        {270, -10, -16, true}, {270, 10, 16, false},   {0, -16, 10, true},   {0, 10, 16, false},
        {90, 0, 17.9f, true},  {90, 0, -12.9f, true},  {90, 11.9f, 0, true}, {90, -2.9f, 0, true},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.AngleRotatedQuadRectangle(0, 0, 30, 32, c.heading, c.rectX, c.rectY, 2, 2), c.hit)
            << "heading " << c.heading << ", rectangle at (" << c.rectX << ", " << c.rectY << ")";
    }
}

TEST(CommonMath, RotatedQuadRectangleCollisionAngleReflectsOffEachEdgeCrossed)
{
    struct Case {
        float centreX, centreY, heading, expected;
        const char* what;
    };
    // The quad (0, 0), (100, 0), (100, 10), (0, 10); the rectangle is 2 by 2.
    const Case cases[] = {
        {50, -5, 300, 420, "above the top edge"},
        {50, 15, 60, 300, "below the bottom edge"},
        {105, 5, 30, 510, "right of the right edge"},
        {-5, 5, 200, -20, "left of the left edge"},
        {105, -5, 300, 480, "at a corner: right edge, then top edge"},
        {50, 5, 300, 300, "inside"},
        {50, 5, -30, 330, "inside, heading brought up into range"},
        {50, 5, 750, 30, "inside, heading brought down twice"},
        {50, 5, -400, 320, "inside, heading brought up twice"},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(math.RotatedQuadRectangleCollisionAngle(0, 0, 100, 0, 100, 10, 0, 10, c.centreY - 1,
                                                                c.centreY + 1, c.centreX - 1, c.centreX + 1,
                                                                c.heading),
                        c.expected)
            << c.what;
    }
}

TEST(CommonMath, PointInTriangleIgnoresPointsFarFromTheFirstCorner)
{
    struct Case {
        float x1, y1, x2, y2, x3, y3, px, py;
        bool inside;
        const char* what;
    };
    // The reach is |dx| + |dy| from the first corner, at most 2000: (1000, 1000) is about 1414
    // away in a straight line but counts as 2000. The point (1001, 1000) is inside the triangle
    // and still rejected, so in large triangles it matters which corner comes first.
    const Case cases[] = {
        {0, 0, 10000, 0, 0, 10000, 1000, 1000, true, "2000 from the first corner"},
        {0, 0, 10000, 0, 0, 10000, 1001, 1000, false, "2001 from the first corner"},
        {0, 0, 10, 0, 0, 10, 2, 2, true, "inside"},
        {0, 0, 10, 0, 0, 10, 6, 6, false, "outside"},
        {0, 0, 10, 0, 0, 10, 5, 5, true, "on an edge"},
        {10, 0, 0, 10, 0, 0, 2, 2, true, "corners in another order"},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.PointInTriangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.px, c.py), c.inside) << c.what;
    }
}

TEST(CommonMath, RectangleTriangleChecksCornersOfBoth)
{
    struct Case {
        float x1, y1, x2, y2, x3, y3;
        bool overlap;
        const char* what;
    };
    // The rectangle is (0, 0) to (10, 10).
    const Case cases[] = {
        {5000, 5000, 5001, 5000, 5, 5, true, "third corner inside, first corner far away"},
        {5, 5, 100, 100, 100, 200, true, "first corner inside"},
        {20, 0, -20, -20, -20, 20, true, "rectangle corner inside the triangle"},
        {20, 20, 30, 20, 20, 30, false, "apart"},
        {3001, 0, -3000, -3000, -3000, 3000, false, "first corner beyond reach"},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_EQ(math.RectangleTriangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, 10, 0, 10), c.overlap) << c.what;
    }
}

TEST(CommonMath, CollisionAngleReflectsOffTheTriangleEdgesCrossed)
{
    struct Case {
        float px, py, heading, expected;
        const char* what;
    };
    // The triangle (0, 0), (100, 0), (0, 100).
    const Case cases[] = {
        {50, -10, 300, 420, "outside edge AB"},
        {60, 60, 0, 450, "outside edge BC"},
        {-10, 50, 180, 360, "outside edge AC"},
        {10, 10, 123, 123, "inside"},
    };
    CommonMath math;
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(math.CollisionAngle(0, 0, 100, 0, 0, 100, c.px, c.py, c.heading), c.expected) << c.what;
        // The 4 by 4 rectangle is centred on the point and must give the same angle as the point
        // itself. Its y bounds come before its x bounds.
        EXPECT_FLOAT_EQ(math.RectangleTriangleCollisionAngle(0, 0, 100, 0, 0, 100, c.py - 2, c.py + 2, c.px - 2,
                                                             c.px + 2, c.heading),
                        c.expected)
            << c.what << ", rectangle centred there";
    }
}

}  // namespace
