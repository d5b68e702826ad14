// The star field: creation, drift against the camera, wrap at the edges,
// re-scatter on camera jumps, trails, and the one screen-space draw.
#include "world/starfield.h"

#include "standinimage.h"
#include "worldrendertest.h"

#include <deque>
#include <utility>
#include <vector>

using worldtest::WorldRenderTest;

namespace {

// Scripted draws run from 0 to 32767, so TOP lands exactly on the upper end of a range. MIDDLE is
// half of 32768 and lands a hair past the centre: over 1024 units it gives about 512.016, not 512.
constexpr int TOP = 32767;
constexpr int MIDDLE = 16384;
constexpr int FLOATS_PER_QUAD = Starfield::QUAD_CORNERS * Starfield::CORNER_POSITION_FLOATS;

// The value a scripted draw r must give in a range: 0 gives low and 32767 gives high, so both ends
// can be reached.
float Drawn(float low, float high, int r)
{
    return low + static_cast<float>(r) * (high - low) / 32767.0f;
}

struct Corner {
    float x;
    float y;
    float z;
};

// Quads lie in the buffer in blocks of one per star: first the stars themselves, then one block
// for each trail copy. With n stars, copy c of star s is quad c * n + s. The quad must exist,
// since the index goes straight into the buffer.
Corner CornerOf(const Starfield& stars, int quad, int corner)
{
    const float* at = stars.Vertices().data() + quad * FLOATS_PER_QUAD + corner * Starfield::CORNER_POSITION_FLOATS;
    return {at[0], at[1], at[2]};
}

// The centre of a quad, from its first and third corners.
Corner CentreOf(const Starfield& stars, int quad)
{
    // Corners 0 and 2 are diagonal opposites, (x - s, y - s) and (x + s, y + s), so the half-size
    // cancels out of their mean.
    const Corner first = CornerOf(stars, quad, 0);
    const Corner third = CornerOf(stars, quad, 2);
    return {(first.x + third.x) / 2, (first.y + third.y) / 2, 0};
}

class StarfieldTest : public WorldRenderTest {
protected:
    void TearDown() override
    {
        // The script is shared by whatever draws random numbers, so draws a test left unused must
        // not reach the next one.
        RandomSource::ClearScript();
        WorldRenderTest::TearDown();
    }

    // Moves the camera by (dx, dy); the stars read the move at their next update.
    void MoveCamera(float dx, float dy)
    {
        // The position adds up over a test, so a loop can call this again and each move still
        // counts from where the camera last stood.
        cameraX += dx;
        cameraY += dy;
        graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
    }

    // One star, placed and sized by scripted draws.
    void MakeOneStar(int rx, int ry, int rSize, int rJitter)
    {
        // Placing the camera first gives the next MoveCamera a known start; otherwise the step
        // from an earlier position could itself count as a jump.
        graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
        // The draws are taken in this order: x, y, half-size from 0.35 to 1.4, then a jitter from
        // -0.4 to 0.4. Speed is (half-size + jitter) / 5, so TOP, TOP gives (1.4 + 0.4) / 5 = 0.36
        // and 0, TOP gives 0.15.
        RandomSource::Script({rx, ry, rSize, rJitter});
        stars.InitMe(1, TEX_STAR);
    }

    float cameraX = 5000;
    float cameraY = 5000;
    Starfield stars;
};

}  // namespace

TEST_F(StarfieldTest, StarsStartOnScreenWithSquareQuadsAndFullImages)
{
    stars.InitMe(300, TEX_STAR);

    ASSERT_EQ(stars.StarCount(), 300);
    // Six quads a star: the star and its five trail copies.
    ASSERT_EQ(stars.Vertices().size(), 300u * 6 * FLOATS_PER_QUAD);
    ASSERT_EQ(stars.TexCoords().size(), 300u * 6 * 4 * 2);
    // Texture coordinates in corner order. The corner with the smallest screen y takes v = 1,
    // because screen y grows downward while v grows up the image.
    const std::vector<float> image = {0, 1, 0, 0, 1, 0, 1, 1};
    for (size_t quad = 0; quad < 300u * 6; ++quad) {
        const std::vector<float> coords(stars.TexCoords().begin() + quad * 8, stars.TexCoords().begin() + quad * 8 + 8);
        ASSERT_EQ(coords, image) << "quad " << quad;
    }
    for (int star = 0; star < 300; ++star) {
        const float x = stars.StarX(star);
        const float y = stars.StarY(star);
        const float s = stars.StarHalfSize(star);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 1024);
        ASSERT_GE(y, 0);
        ASSERT_LE(y, 768);
        ASSERT_GE(s, 0.35f);
        ASSERT_LE(s, 1.4f);
        // The jitter is hidden in the speed, so only its bound can be checked: at most 0.4 either
        // way before the division by 5.
        ASSERT_NEAR(stars.StarSpeed(star), s / 5, 0.4f / 5 + 1e-6f);
        const Corner expected[4] = {{x - s, y - s, 0}, {x - s, y + s, 0}, {x + s, y + s, 0}, {x + s, y - s, 0}};
        for (int corner = 0; corner < 4; ++corner) {
            const Corner actual = CornerOf(stars, star, corner);
            ASSERT_FLOAT_EQ(actual.x, expected[corner].x);
            ASSERT_FLOAT_EQ(actual.y, expected[corner].y);
            ASSERT_EQ(actual.z, 0.0f);
        }
    }
}

TEST_F(StarfieldTest, ScriptedDrawsGivePositionSizeAndSpeed)
{
    MakeOneStar(0, TOP, TOP, 0);

    // Draws of 0 and TOP put the star exactly on the screen's edges, which still count as on
    // screen.
    EXPECT_FLOAT_EQ(stars.StarX(0), 0);
    EXPECT_FLOAT_EQ(stars.StarY(0), 768);
    EXPECT_FLOAT_EQ(stars.StarHalfSize(0), 1.4f);
    EXPECT_NEAR(stars.StarSpeed(0), (1.4f - 0.4f) / 5, 1e-6f);
}

TEST_F(StarfieldTest, AStillCameraDrawsEveryTrailCopyOnItsStar)
{
    stars.InitMe(50, TEX_STAR);
    // The camera is set twice to the same place so that the latest step is zero; the first call
    // alone might still be a move from somewhere else.
    graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
    graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
    stars.UpdateMe();

    for (int star = 0; star < 50; ++star) {
        for (int copy = 1; copy <= Starfield::TRAIL_COPIES; ++copy) {
            for (int corner = 0; corner < 4; ++corner) {
                const Corner onStar = CornerOf(stars, star, corner);
                const Corner trail = CornerOf(stars, copy * 50 + star, corner);
                // Exact equality is right here: with no camera move the trail offset is zero, not
                // merely small.
                ASSERT_EQ(trail.x, onStar.x);
                ASSERT_EQ(trail.y, onStar.y);
            }
        }
    }
}

TEST_F(StarfieldTest, StarsDriftAgainstTheCameraAndTrailBackToWhereTheyWere)
{
    MakeOneStar(MIDDLE, MIDDLE, 0, TOP);
    const float startX = stars.StarX(0);
    const float startY = stars.StarY(0);
    const float speed = stars.StarSpeed(0);
    ASSERT_NEAR(speed, (0.35f + 0.4f) / 5, 1e-6f);

    MoveCamera(100, -60);
    stars.UpdateMe();

    // A star drifts by half of speed times camera move, against the move. With speed 0.15, a step
    // of (100, -60) shifts it by (-7.5, +4.5).
    EXPECT_NEAR(stars.StarX(0), startX - 100 * speed * 0.5f, 1e-3f);
    EXPECT_NEAR(stars.StarY(0), startY + 60 * speed * 0.5f, 1e-3f);
    for (int copy = 0; copy <= Starfield::TRAIL_COPIES; ++copy) {
        const Corner centre = CentreOf(stars, copy);
        // Each copy lies a further tenth of speed times move back along the path, here 1.5 units
        // in x. The fifth is 7.5 back, exactly the drift, so the streak ends where the star stood
        // before the update.
        EXPECT_NEAR(centre.x, stars.StarX(0) + copy * 0.1f * speed * 100, 1e-3f) << "copy " << copy;
        EXPECT_NEAR(centre.y, stars.StarY(0) - copy * 0.1f * speed * 60, 1e-3f) << "copy " << copy;
        EXPECT_NEAR(CornerOf(stars, copy, 2).x - centre.x, stars.StarHalfSize(0), 1e-4f);
    }
    const Corner last = CentreOf(stars, Starfield::TRAIL_COPIES);
    EXPECT_NEAR(last.x, startX, 1e-3f);
    EXPECT_NEAR(last.y, startY, 1e-3f);
}

// A camera move of exactly 300 units on either axis is still flight: the
// star drifts and streaks, and nothing is drawn anew.
TEST_F(StarfieldTest, AMoveOfExactlyThreeHundredIsFlightNotAJump)
{
    for (const auto& [dx, dy] : {std::pair{300.0f, 0.0f}, std::pair{0.0f, -300.0f}, std::pair{-300.0f, 300.0f}}) {
        MakeOneStar(MIDDLE, MIDDLE, 0, TOP);
        const float startX = stars.StarX(0);
        const float startY = stars.StarY(0);
        const float speed = stars.StarSpeed(0);
        MoveCamera(dx, dy);
        // These draws are a tripwire: if a move of 300 were taken for a jump, the star would be
        // scattered to the corner (0, 0) and the checks below would fail. As flight, 300 units at
        // speed 0.15 drift it 22.5.
        RandomSource::Script({0, 0, 0, 0});
        stars.UpdateMe();

        EXPECT_NEAR(stars.StarX(0), startX - dx * speed * 0.5f, 1e-3f) << dx << ", " << dy;
        EXPECT_NEAR(stars.StarY(0), startY - dy * speed * 0.5f, 1e-3f) << dx << ", " << dy;
        const Corner last = CentreOf(stars, Starfield::TRAIL_COPIES);
        EXPECT_NEAR(last.x, startX, 1e-3f) << dx << ", " << dy;
        EXPECT_NEAR(last.y, startY, 1e-3f) << dx << ", " << dy;
    }
}

// One row for each screen edge. The crossed axis names the opposite edge as its result; the other
// axis holds -1 and takes the first scripted draw.
struct EdgeCase {
    const char* edge;
    int rx;
    int ry;
    float cameraDx;
    float cameraDy;
    float wrappedX;  // negative: drawn anew
    float wrappedY;
};

TEST_F(StarfieldTest, AStarLeavingAnEdgeComesBackAtTheOppositeOneAsANewStar)
{
    // Each star starts 4 units inside an edge; speed 0.36 drifts it 18 units out.
    const int nearLow = static_cast<int>(4.0f / 1024 * 32767);
    // The camera moves opposite to the edge under test: a step of -100 in x pushes the star right
    // by 100 * 0.36 * 0.5 = 18, past 1024, and it returns at 0.
    const EdgeCase cases[] = {
        {"right", TOP - nearLow, MIDDLE, -100, 0, 0, -1},
        {"left", nearLow, MIDDLE, 100, 0, 1024, -1},
        {"bottom", MIDDLE, TOP - static_cast<int>(4.0f / 768 * 32767), 0, -100, -1, 0},
        {"top", MIDDLE, static_cast<int>(4.0f / 768 * 32767), 0, 100, -1, 768},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.edge);
        MakeOneStar(c.rx, c.ry, TOP, TOP);
        ASSERT_NEAR(stars.StarSpeed(0), 0.36f, 1e-6f);
        MoveCamera(c.cameraDx, c.cameraDy);
        // The new star: the free coordinate, then its half-size and speed.
        RandomSource::Script({MIDDLE, TOP, 0});
        stars.UpdateMe();

        // Only three draws are scripted, because the crossed coordinate is set and not drawn. The
        // free one gets MIDDLE, about 512.016 in x or 384.012 in y.
        EXPECT_FLOAT_EQ(stars.StarX(0), c.wrappedX >= 0 ? c.wrappedX : Drawn(0, 1024, MIDDLE));
        EXPECT_FLOAT_EQ(stars.StarY(0), c.wrappedY >= 0 ? c.wrappedY : Drawn(0, 768, MIDDLE));
        // A returning star draws its half-size from a range that ends at 1.8, not at the 1.4 of
        // creation. The lowest jitter then makes its speed (1.8 - 0.4) / 5 = 0.28.
        EXPECT_FLOAT_EQ(stars.StarHalfSize(0), 1.8f);
        EXPECT_NEAR(stars.StarSpeed(0), (1.8f - 0.4f) / 5, 1e-6f);
        // The vertices must follow the wrap in the same update, or the star would be drawn once at
        // its old place off the screen.
        const Corner centre = CentreOf(stars, 0);
        EXPECT_NEAR(centre.x, stars.StarX(0), 1e-3f);
        EXPECT_NEAR(centre.y, stars.StarY(0), 1e-3f);
    }
}

TEST_F(StarfieldTest, ACameraJumpScattersEveryStarAndDrawsNoStreakAlongIt)
{
    stars.InitMe(3, TEX_STAR);
    std::vector<float> speeds;
    std::vector<float> sizes;
    for (int star = 0; star < 3; ++star) {
        speeds.push_back(stars.StarSpeed(star));
        sizes.push_back(stars.StarHalfSize(star));
    }
    graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
    MoveCamera(-2000, 10);
    // A scatter takes two draws a star, x then y, so the three stars get x at 0, the middle and
    // the right edge. Size and speed are not drawn again.
    RandomSource::Script({0, MIDDLE, MIDDLE, MIDDLE, TOP, MIDDLE});
    stars.UpdateMe();

    const float expectedX[3] = {0, Drawn(0, 1024, MIDDLE), 1024};
    const float expectedY[3] = {Drawn(0, 768, MIDDLE), Drawn(0, 768, MIDDLE), Drawn(0, 768, MIDDLE)};
    for (int star = 0; star < 3; ++star) {
        EXPECT_FLOAT_EQ(stars.StarX(star), expectedX[star]);
        // Only the axis that jumped loses its motion. The 10 units in y are below the limit and
        // still drift the scattered stars and stretch their trails, while in x every copy sits on
        // its star.
        EXPECT_NEAR(stars.StarY(star), expectedY[star] - 10 * speeds[star] * 0.5f, 1e-3f);
        EXPECT_EQ(stars.StarSpeed(star), speeds[star]);
        EXPECT_EQ(stars.StarHalfSize(star), sizes[star]);
        for (int copy = 1; copy <= Starfield::TRAIL_COPIES; ++copy) {
            const Corner centre = CentreOf(stars, copy * 3 + star);
            EXPECT_NEAR(centre.x, stars.StarX(star), 1e-3f);
            EXPECT_NEAR(centre.y, stars.StarY(star) + copy * 0.1f * speeds[star] * 10, 1e-3f);
        }
    }
}

TEST_F(StarfieldTest, JumpsOnBothAxesScatterTwiceAndLeaveTheStarsStill)
{
    stars.InitMe(2, TEX_STAR);
    graphics.SetCamera(cameraX, cameraY, WIDTH, HEIGHT);
    MoveCamera(400, -400);
    // Each axis that jumps scatters all the stars, so two stars use 2 * 2 * 2 = 8 draws. The
    // second scatter overwrites the first, which is why the stars end at TOP and not at 0.
    RandomSource::Script({0, 0, 0, 0, TOP, TOP, TOP, TOP});
    stars.UpdateMe();

    for (int star = 0; star < 2; ++star) {
        // Stars exactly on the right and bottom edges stay there: wrapping starts only beyond the
        // edge.
        EXPECT_FLOAT_EQ(stars.StarX(star), 1024);
        EXPECT_FLOAT_EQ(stars.StarY(star), 768);
        for (int copy = 1; copy <= Starfield::TRAIL_COPIES; ++copy) {
            EXPECT_EQ(CornerOf(stars, copy * 2 + star, 0).x, CornerOf(stars, star, 0).x);
            EXPECT_EQ(CornerOf(stars, copy * 2 + star, 0).y, CornerOf(stars, star, 0).y);
        }
    }
}

TEST_F(StarfieldTest, StarsAreDrawnInScreenSpaceWithTheirStreak)
{
    MakeOneStar(MIDDLE, MIDDLE, TOP, TOP);
    // A fast camera: the star moves 45 units left and its last trail copy stays behind.
    MoveCamera(250, 0);
    stars.UpdateMe();
    const int x = static_cast<int>(stars.StarX(0));
    const int y = static_cast<int>(stars.StarY(0));

    // The world camera is sent far away and zoomed out before drawing. Stars drawn through it
    // would miss the pixels read below.
    graphics.SetCamera(-30000, 12000, 4000, 3000);
    stars.RenderMe();

    // The star, now near x = 467, and its last copy near 512 must both show. The points 20 left of
    // the star and 20 below the streak must stay black, which fixes the streak's direction.
    EXPECT_TRUE(rendertest::NearColour(Pixel(x, y), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(x + 45, y), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(x - 20, y), {0, 0, 0, 255}));
    EXPECT_TRUE(rendertest::NearColour(Pixel(x + 20, y + 20), {0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // The world camera is back: a world quad lands where that camera puts it.
    graphics.BindTexture(TEX_WALL);
    // The quad is centred on the camera, so it must cover the middle of the 1024 by 768 screen.
    graphics.DrawQuad(-30000, 12000, 400, 300, 0);
    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), WALL_RED));
}

// The star picture's clear parts let the backdrop through: a faint star with
// its five trail copies on it, over blue, leaves the blue showing.
TEST_F(StarfieldTest, StarsAreBlendedOverWhatLiesBelow)
{
    MakeOneStar(MIDDLE, MIDDLE, TOP, TOP);
    // A zero move keeps all the trail copies exactly on the star, so the pixel in the middle gets
    // all six layers.
    MoveCamera(0, 0);
    stars.UpdateMe();
    ClearToBlue();
    rendertest::Rgba seen;
    {
        // The faint picture must outlive the draw, so the block ends only after the pixel is read;
        // its destructor then puts the slot's own picture back.
        const worldtest::SeeThroughImage faint(TEX_STAR, 255, 32);
        stars.RenderMe();
        seen = Pixel(512, 384);
    }
    // Six layers each an eighth white: about 141 of white and 230 of blue.
    EXPECT_TRUE(rendertest::NearColour(seen, {141, 141, 230, 255}, 8)) << seen;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(StarfieldTest, CleanUpReleasesTheStarsAndLeavesNothingToDraw)
{
    stars.InitMe(300, TEX_STAR);
    stars.InitMe(20, TEX_STAR);
    // A second InitMe replaces the first field and does not add to it: 20 stars remain, not 320.
    EXPECT_EQ(stars.StarCount(), 20);
    EXPECT_EQ(stars.Vertices().size(), 20u * 6 * FLOATS_PER_QUAD);

    stars.CleanUp();
    EXPECT_EQ(stars.StarCount(), 0);
    EXPECT_TRUE(stars.Vertices().empty());
    // The capacity must be zero too: clearing the vector alone would empty it but keep its memory.
    EXPECT_EQ(stars.Vertices().capacity(), 0u);
    MoveCamera(50, 50);
    stars.UpdateMe();
    stars.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}
