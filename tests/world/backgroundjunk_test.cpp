// Background objects: placement and clustering, depth order, motion against
// the camera, and parallax drawing through a scaled camera.
#include "world/backgroundjunk.h"

#include "standinimage.h"
#include "support/matchbackdrop.h"
#include "worldrendertest.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

using worldtest::WorldRenderTest;

namespace {

// A scripted draw counts as a fraction of 32767, so this one gives the upper end of a range and 0
// the lower: with an extent of 1000, x becomes 1000 or -1000.
constexpr int TOP = 32767;
// Slightly more than half of TOP, about 0.50002, so a scripted position lands a hair off the
// centre: roughly 0.03 for an extent of 1000.
constexpr int MIDDLE = 16384;
constexpr rendertest::Rgba BLACK{0, 0, 0, 255};

using matchbackdrop::MATCH_TYPES;
using matchbackdrop::TypeRow;

class BackGroundJunkTest : public WorldRenderTest {
protected:
    void TearDown() override
    {
        // The script is static and outlives the fixture, so draws left over here would steer the
        // placement in the next test.
        RandomSource::ClearScript();
        WorldRenderTest::TearDown();
    }

    void AddMatchTypes() { matchbackdrop::AddMatchTypes(junk); }

    // A smaller depth lies further away. Strict less-than accepts equal neighbours, which occur
    // whenever a type's minimum and maximum depth are the same.
    static bool DepthSorted(std::vector<BackGroundJunk::BackGroundObject>::const_iterator begin,
                            std::vector<BackGroundJunk::BackGroundObject>::const_iterator end)
    {
        return std::is_sorted(begin, end, [](const auto& a, const auto& b) { return a.depth < b.depth; });
    }

    // Each object of `count` scripted as (type, depth, angle, x, y) with the given draws.
    static std::deque<int> StrewnDraws(int count, std::deque<int> oneObject)
    {
        std::deque<int> draws;
        for (int i = 0; i < count; ++i) {
            draws.insert(draws.end(), oneObject.begin(), oneObject.end());
        }
        return draws;
    }

    BackGroundJunk junk;
};

}  // namespace

TEST_F(BackGroundJunkTest, TheMatchSetIsPlacedAroundTheArenaDeepestFirst)
{
    AddMatchTypes();
    // No script is set, so positions are random and the checks below can only be ranges.
    junk.CreateObjects(60000, 60000, 450);

    const auto& objects = junk.Objects();
    ASSERT_EQ(objects.size(), 450u);
    EXPECT_TRUE(DepthSorted(objects.begin(), objects.end()));
    std::set<int> textures;
    for (const auto& object : objects) {
        // The texture is the only link from a placed object back to its table row. If two rows
        // shared a texture, the first would supply the expected size and depth range.
        const auto type = std::find_if(std::begin(MATCH_TYPES), std::end(MATCH_TYPES),
                                       [&object](const TypeRow& row) { return row.texture == object.texture; });
        ASSERT_NE(type, std::end(MATCH_TYPES));
        EXPECT_EQ(object.width, type->width);
        EXPECT_EQ(object.height, type->height);
        EXPECT_GE(object.depth, type->minDepth);
        EXPECT_LE(object.depth, type->maxDepth);
        EXPECT_GE(object.angle, 0);
        EXPECT_LE(object.angle, 360);
        EXPECT_FALSE(object.rotates);
        // Objects clustered round a focal point near the edge may end up outside the arena, hence
        // the 6400 units of slack.
        EXPECT_LE(std::fabs(object.x), 60000 + 6400);
        EXPECT_LE(std::fabs(object.y), 60000 + 6400);
        textures.insert(object.texture);
    }
    EXPECT_EQ(textures.size(), 8u);
}

TEST_F(BackGroundJunkTest, ADrawAtTheTopOfTheRangePicksTheLastTypeAndFocalPoint)
{
    junk.AddObjectType(100, 100, TEX_BLOCK_1, 0.5f, 0.5f, false);
    junk.AddObjectType(200, 200, TEX_SPOT, 0.5f, 0.5f, true);

    // 64 objects: 32 strewn, 2 focal points, 32 clustered.
    std::deque<int> draws = StrewnDraws(32, {0, 0, 0, 0, 0});
    // Two draws per focal point, x then y: the first lands at (-1000, -1000), the second at (1000,
    // 1000).
    draws.insert(draws.end(), {0, 0, TOP, TOP});
    // A clustered object takes six draws, one more than a strewn one, because it also picks a
    // focal point. A TOP draw scaled by the number of choices would give 2 for a list of two, one
    // past its end, so it has to fold back to index 1. The two MIDDLE draws leave almost no offset
    // from the focal point.
    draws.insert(draws.end(), {TOP, 0, 0, TOP, MIDDLE, MIDDLE});
    RandomSource::Script(draws);
    junk.CreateObjects(1000, 1000, 64);

    const auto& objects = junk.Objects();
    ASSERT_EQ(objects.size(), 64u);
    EXPECT_EQ(objects[0].texture, TEX_BLOCK_1);
    EXPECT_FLOAT_EQ(objects[0].x, -1000);
    // Both types have the fixed depth 0.5, so the depth sort has no cause to move anything and
    // index 32 is expected to be the first clustered object. The script ends with it, so the 31
    // after it are not checked.
    const BackGroundJunk::BackGroundObject& clustered = objects[32];
    EXPECT_EQ(clustered.texture, TEX_SPOT);
    EXPECT_TRUE(clustered.rotates);
    EXPECT_NEAR(clustered.x, 1000, 1);
    EXPECT_NEAR(clustered.y, 1000, 1);
}

// Without clusters nothing may leave the arena, so the bounds here have no slack. The differing
// extents of 50 and 80 would show up x and y being swapped.
TEST_F(BackGroundJunkTest, FewerThanThirtyTwoObjectsAreAllStrewn)
{
    for (const int count : {1, 2, 31}) {
        // Placement appends and types accumulate, so without this the second round would hold 3
        // objects instead of 2.
        junk.ClearMe();
        junk.AddObjectType(100, 100, TEX_BLOCK_1, 0.5f, 1.0f, false);
        junk.CreateObjects(50, 80, count);
        ASSERT_EQ(junk.Objects().size(), static_cast<size_t>(count));
        for (const auto& object : junk.Objects()) {
            EXPECT_LE(std::fabs(object.x), 50) << count;
            EXPECT_LE(std::fabs(object.y), 80) << count;
        }
    }
}

TEST_F(BackGroundJunkTest, NothingIsPlacedWithoutTypesOrCount)
{
    junk.CreateObjects(60000, 60000, 450);
    EXPECT_TRUE(junk.Objects().empty());
    junk.AddObjectType(100, 100, TEX_BLOCK_1, 0.5f, 1.0f, false);
    junk.CreateObjects(60000, 60000, 0);
    junk.CreateObjects(60000, 60000, -5);
    EXPECT_TRUE(junk.Objects().empty());
}

TEST_F(BackGroundJunkTest, PlacingTwiceAppendsASecondSortedRun)
{
    AddMatchTypes();
    junk.CreateObjects(60000, 60000, 100);
    // This has to be a copy: Objects() gives access to the live list, which the second placement
    // extends.
    const std::vector<BackGroundJunk::BackGroundObject> first = junk.Objects();
    junk.CreateObjects(60000, 60000, 40);

    const auto& objects = junk.Objects();
    ASSERT_EQ(objects.size(), 140u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(objects[i].x, first[i].x);
        EXPECT_EQ(objects[i].depth, first[i].depth);
    }
    // Only the new run is sorted. Its deepest object may lie deeper than the end of the first run,
    // so the list as a whole need not be in order.
    EXPECT_TRUE(DepthSorted(objects.begin() + 100, objects.end()));

    junk.ClearMe();
    EXPECT_TRUE(junk.Objects().empty());
    EXPECT_TRUE(junk.ObjectTypes().empty());
}

TEST_F(BackGroundJunkTest, ObjectsMoveAgainstTheCameraAndRotatingOnesTurn)
{
    junk.AddObjectType(100, 100, TEX_BLOCK_1, 0.5f, 0.5f, true);
    junk.AddObjectType(100, 100, TEX_BLOCK_2, 0.5f, 0.5f, false);
    // Five draws each: the first object takes the rotating type, the second the still one, both at
    // depth 0.5, angle 360 and the centre. As their depths tie, the two assertions below make sure
    // which is which.
    RandomSource::Script({0, 0, TOP, MIDDLE, MIDDLE, TOP, 0, TOP, MIDDLE, MIDDLE});
    junk.CreateObjects(1000, 1000, 2);
    const auto& objects = junk.Objects();
    ASSERT_TRUE(objects[0].rotates);
    ASSERT_FALSE(objects[1].rotates);
    const float startX = objects[0].x;
    const float startY = objects[0].y;

    // Motion is the difference between the last two camera positions, so this first call sets the
    // starting point and the next one makes a move of (70, -30).
    graphics.SetCamera(0, 0, WIDTH, HEIGHT);
    graphics.SetCamera(70, -30, WIDTH, HEIGHT);
    junk.UpdateMe();

    EXPECT_FLOAT_EQ(objects[0].x, startX - 70);
    EXPECT_FLOAT_EQ(objects[0].y, startY + 30);
    EXPECT_FLOAT_EQ(objects[1].x, startX - 70);
    // 360 + 0.25 comes round to 0.25; the still one keeps its angle.
    EXPECT_FLOAT_EQ(objects[0].angle, 0.25f);
    EXPECT_FLOAT_EQ(objects[1].angle, 360);
    junk.UpdateMe();
    EXPECT_FLOAT_EQ(objects[0].angle, 0.5f);
}

TEST_F(BackGroundJunkTest, AnObjectIsDrawnAtItsDepthTimesItsSizeAndItsMotion)
{
    junk.AddObjectType(40, 40, TEX_WALL, 0.5f, 0.5f, false);
    // Depth 0.5, angle 0, at (1000, 0) relative to the camera centre.
    RandomSource::Script({0, 0, 0, TOP, MIDDLE});
    junk.CreateObjects(1000, 0, 1);
    ASSERT_FLOAT_EQ(junk.Objects()[0].x, 1000);

    // As an arena point 500 units right of the centre, at half size.
    graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    junk.RenderMe();
    // Depth 0.5 halves both distance and size: the centre is at 512 + 500 = 1012 and the 40-unit
    // square reaches 10 pixels each way. The probes at 9 and 8 pixels off are inside, those at 12
    // are outside.
    EXPECT_TRUE(rendertest::NearColour(Pixel(1012, 384), WALL_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(1003, 376), WALL_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(1000, 384), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(1012, 372), BLACK));
    // Drawing must leave blending switched off for whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // The camera moves 100 right: now as a point 450 right of the new centre.
    graphics.SetCamera(WIDTH / 2.0f + 100, HEIGHT / 2.0f, WIDTH, HEIGHT);
    junk.UpdateMe();
    // Without clearing, the first picture would still be at 1012 and the last check would fail.
    // The object is now at 900, drawn at 512 + 450 = 962.
    graphics.ClearScreen();
    junk.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(962, 384), WALL_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(1012, 384), BLACK));
}

TEST_F(BackGroundJunkTest, NearerObjectsAreDrawnOverDeeperOnes)
{
    // Placed at the centre: a large red one deep down, a small green one above it.
    junk.AddObjectType(100, 100, TEX_SPACE_BEACON, 1.0f, 1.0f, false);
    junk.AddObjectType(400, 400, TEX_WALL, 0.5f, 0.5f, false);
    // The near object is placed first on purpose, so only the depth sort can bring the wall to the
    // front of the list, where it is drawn first.
    RandomSource::Script({0, 0, 0, MIDDLE, MIDDLE, TOP, 0, 0, MIDDLE, MIDDLE});
    junk.CreateObjects(1, 1, 2);
    ASSERT_EQ(junk.Objects()[0].texture, TEX_WALL);

    graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    junk.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), BEACON_GREEN));
    // The beacon reaches 50 pixels from the centre (100 at depth 1) and the wall 100 (400 at depth
    // 0.5). So 75 shows the wall alone and 120 shows neither.
    EXPECT_TRUE(rendertest::NearColour(Pixel(512 + 75, 384), WALL_RED));
    EXPECT_TRUE(rendertest::NearColour(Pixel(512 + 120, 384), BLACK));
}

// An object's picture keeps its own transparency: the deeper one shows through.
TEST_F(BackGroundJunkTest, ObjectsAreBlendedOverTheOnesBelow)
{
    junk.AddObjectType(100, 100, TEX_SPACE_BEACON, 1.0f, 1.0f, false);
    junk.AddObjectType(400, 400, TEX_WALL, 0.5f, 0.5f, false);
    RandomSource::Script({0, 0, 0, MIDDLE, MIDDLE, TOP, 0, 0, MIDDLE, MIDDLE});
    junk.CreateObjects(1, 1, 2);
    ASSERT_EQ(junk.Objects()[1].texture, TEX_SPACE_BEACON);

    graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    rendertest::Rgba seen;
    {
        // The half-transparent picture stands in only while this object lives, so the drawing has
        // to happen inside the block.
        const worldtest::SeeThroughImage halfSeen(TEX_SPACE_BEACON, 255, 128);
        junk.RenderMe();
        seen = Pixel(512, 384);
    }
    // White at opacity 128 of 255 adds 128 to each channel, and the red beneath keeps just under
    // half its strength, which lifts red alone to about 228.
    EXPECT_TRUE(rendertest::NearColour(seen, {228, 128, 128, 255}, 4)) << "half white over the red one";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(BackGroundJunkTest, WithoutObjectsUpdateAndDrawDoNothing)
{
    graphics.SetCamera(0, 0, WIDTH, HEIGHT);
    junk.UpdateMe();
    junk.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
    EXPECT_TRUE(junk.Objects().empty());
}
