// The camera: screen shake with its random draws and decay, and the visibility tests.
#include "engine/orvaneaudio.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"

#include "renderertest.h"

#include <deque>
#include <ostream>

namespace {

// Scripting the two extreme draws makes a shake predictable: in the cases below DRAW_LOW moves the
// camera by minus the full shake and DRAW_HIGH by plus the full shake.
constexpr int DRAW_LOW = 0;
constexpr int DRAW_HIGH = RandomSource::RANDOM_MAX;

using CameraTest = rendertest::RendererTest;

// The top and bottom world edges of the projection in force.
void ProjectionEdges(double& top, double& bottom)
{
    // OpenGL returns the matrix column by column, so m[5] is the y scale, 2 / (top - bottom), and
    // m[13] the y offset, -(top + bottom) / (top - bottom). Inverting them gives the difference
    // and the sum of the edges. For edges -384 and 384 the span is -768 and the sum 0, which gives
    // back those two edges.
    GLdouble m[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const double span = 2.0 / m[5];
    const double sum = -m[13] * span;
    top = (sum + span) / 2.0;
    bottom = (sum - span) / 2.0;
}

struct ShakeCase {
    float shake;
    std::deque<int> draws;
    // Both cameras of the test stand at the same place, so the movement between them is the shake
    // offset alone.
    float displacement;
    // The edges move by the shake left after the decay: with 20 decayed to 12, a high draw takes
    // the top from -384 to -372 and a low draw takes the bottom from 384 to 372.
    double top;
    double bottom;
    float shakeAfter;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case with it
// when a test fails.
void PrintTo(const ShakeCase& c, std::ostream* out)
{
    *out << "shake " << c.shake << ", draws " << ::testing::PrintToString(c.draws);
}

class ShakeTest : public CameraTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeTest, CameraMovesByTheShakeAndEdgesByTheDecayedShake)
{
    const ShakeCase& c = GetParam();
    // This first camera fixes the position that movement is measured from. It must come before
    // ShakeScreen, or it would use up part of the shake, and before Script, or it would take the
    // three scripted draws.
    graphics.SetCamera(0, 0, 1024, 768);
    graphics.ShakeScreen(c.shake);
    RandomSource::Script(c.draws);
    graphics.SetCamera(0, 0, 1024, 768);
    RandomSource::ClearScript();

    EXPECT_NEAR(graphics.GetCameraMovementY(), c.displacement, 1e-4);
    EXPECT_EQ(graphics.GetCameraMovementX(), 0.0f);
    double top = 0.0;
    double bottom = 0.0;
    ProjectionEdges(top, bottom);
    EXPECT_NEAR(top, c.top, 1e-3);
    EXPECT_NEAR(bottom, c.bottom, 1e-3);
    EXPECT_EQ(graphics.GetShake(), c.shakeAfter);
}

// Draws in order: camera centre (undecayed shake), top edge, bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Shakes, ShakeTest,
    ::testing::Values(ShakeCase{0, {DRAW_HIGH, DRAW_HIGH, DRAW_HIGH}, 0, -384, 384, 0},
                      ShakeCase{5, {DRAW_HIGH, DRAW_HIGH, DRAW_HIGH}, 5, -384, 384, 0},
                      ShakeCase{8, {DRAW_LOW, DRAW_HIGH, DRAW_LOW}, -8, -384, 384, 0},
                      ShakeCase{20, {DRAW_LOW, DRAW_HIGH, DRAW_LOW}, -20, -372, 372, 12},
                      ShakeCase{20, {DRAW_HIGH, DRAW_LOW, DRAW_HIGH}, 20, -396, 396, 12}));

TEST_F(CameraTest, ShakeDecaysByEightPerCameraAndStopsAtZero)
{
    graphics.ShakeScreen(20);
    // 20 - 8 is 12 and 12 - 8 is 4; 4 - 8 would be negative and is held at 0, where it stays.
    const float expected[] = {12, 4, 0, 0};
    for (float shake : expected) {
        graphics.SetCamera(0, 0, 1024, 768);
        EXPECT_EQ(graphics.GetShake(), shake);
    }
}

TEST_F(CameraTest, ShakeScreenKeepsTheLargerAmount)
{
    // Amounts neither add up nor replace each other blindly: 3 after 10 leaves 10, not 13, while
    // 30 after 10 gives 30.
    graphics.ShakeScreen(10);
    graphics.ShakeScreen(3);
    EXPECT_EQ(graphics.GetShake(), 10);
    graphics.ShakeScreen(30);
    EXPECT_EQ(graphics.GetShake(), 30);
}

TEST_F(CameraTest, EverySetCameraDrawsExactlyThreeRandomNumbers)
{
    // The fourth value is a marker. If SetCamera took two draws the next one would be 3, and if it
    // took four the marker would already be gone.
    RandomSource::Script({1, 2, 3, 4444});
    graphics.SetCamera(0, 0, 1024, 768);
    EXPECT_EQ(RandomSource::Draw(), 4444);
    RandomSource::ClearScript();
}

TEST_F(CameraTest, SoundListenerFollowsTheCameraWithoutItsShake)
{
    rendertest::UseNullSoundDevice();
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
    audio.InitMe();
    if (!audio.Voices().IsStarted()) {
        GTEST_SKIP() << "no sound device";
    }
    rendertest::WriteWav(folder.Path("shot.wav"), 0.5);
    const int gun = audio.LoadSound(folder.Path("shot.wav"), 0.15f, 0);
    // The high draw pushes the drawn camera 300 down, to y 2300. A listener that followed it would
    // be 84 from the sound instead of 384, and the volume would no longer be the expected 28.
    graphics.ShakeScreen(300);
    RandomSource::Script({DRAW_HIGH, DRAW_HIGH, DRAW_HIGH});
    graphics.SetCamera(1000, 2000, 1024, 768);
    RandomSource::ClearScript();
    audio.PlaySoundA(gun, 1000, 2000 + 384);

    bool heardAt28 = false;
    // The test does not rely on which voice plays the sound, so it is enough that one playing
    // voice has the expected volume.
    for (int voice = 0; voice < audio.Voices().VoiceCount(); ++voice) {
        heardAt28 = heardAt28 || (audio.Voices().IsVoicePlaying(voice) && audio.Voices().VoiceVolume(voice) == 28);
    }
    EXPECT_TRUE(heardAt28);
}

TEST_F(CameraTest, MovementAndSizeFollowTheLastTwoCameras)
{
    graphics.SetCamera(100, 50, 800, 600);
    graphics.SetCamera(130, 40, 900, 700);
    EXPECT_EQ(graphics.GetCameraMovementX(), 30.0f);
    EXPECT_EQ(graphics.GetCameraMovementY(), -10.0f);
    float width = 0.0f;
    float height = 0.0f;
    graphics.GetCameraSize(width, height);
    EXPECT_EQ(width, 900.0f);
    EXPECT_EQ(height, 700.0f);
}

// With a 100 by 100 camera centred on the origin and a 10 by 10 object, the half sizes add up to
// 50 + 5 = 55, the last position in frame. NearFrame adds the 5 to a reach of 400, so 405 is near
// and 406 is not.
struct VisibilityCase {
    float x;
    float y;
    bool inFrame;
    bool nearFrame;
};

void PrintTo(const VisibilityCase& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ")";
}

class VisibilityTest : public CameraTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTest, TenByTenObjectAgainstAHundredByHundredCamera)
{
    const VisibilityCase& c = GetParam();
    graphics.SetCamera(0, 0, 100, 100);
    EXPECT_EQ(graphics.InFrame(c.x, c.y, 10, 10), c.inFrame);
    EXPECT_EQ(graphics.NearFrame(c.x, c.y, 10, 10), c.nearFrame);
}

// Touching edges overlap; NearFrame reaches four camera sizes either way.
INSTANTIATE_TEST_SUITE_P(
    Positions, VisibilityTest,
    ::testing::Values(VisibilityCase{0, 0, true, true}, VisibilityCase{55, 0, true, true},
                      VisibilityCase{56, 0, false, true}, VisibilityCase{-55, 0, true, true},
                      VisibilityCase{-56, 0, false, true}, VisibilityCase{0, 55, true, true},
                      VisibilityCase{0, -56, false, true}, VisibilityCase{390, 0, false, true},
                      VisibilityCase{405, 0, false, true}, VisibilityCase{406, 0, false, false},
                      VisibilityCase{410, 0, false, false}, VisibilityCase{0, -405, false, true},
                      VisibilityCase{0, 410, false, false}, VisibilityCase{-400, 400, false, true},
                      VisibilityCase{0, -55, true, true}, VisibilityCase{0, 56, false, true},
                      VisibilityCase{0, 405, false, true}, VisibilityCase{0, 406, false, false},
                      VisibilityCase{-405, 0, false, true}, VisibilityCase{-406, 0, false, false}));

TEST_F(CameraTest, LargeObjectAroundTheCameraIsInFrame)
{
    // The object's edges all lie outside the view here, so a check that looked just for its
    // corners or edges inside the camera would miss it.
    graphics.SetCamera(0, 0, 100, 100);
    EXPECT_TRUE(graphics.InFrame(0, 0, 1000, 1000));
}

// The share of a 200 by 100 view that a rectangle covers, clipped to the view.
TEST_F(CameraTest, ViewShareIsTheClippedAreaInWholeViews)
{
    graphics.SetCamera(0, 0, 200, 100);
    // The view spans -100 to 100 by -50 to 50, an area of 20000. The third rectangle spans x 50 to
    // 150, keeps 50 by 100 after clipping, and so has 5000 / 20000 = 0.25.
    const struct {
        float x;
        float y;
        float width;
        float height;
        float share;
    } cases[] = {
        {0, 0, 20, 10, 0.01f},      // wholly inside
        {0, 0, 1000, 1000, 1.0f},   // covers the view and more
        {100, 0, 100, 100, 0.25f},  // half of it past the right edge
        {-100, -50, 40, 40, 0.02f}, // a quarter of it in the top-left corner
        {120, 0, 40, 40, 0.0f},     // touching the right edge from outside
        {0, 300, 50, 50, 0.0f},     // below the view
        {-300, 0, 40, 40, 0.0f},    // left of the view, level with it
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(graphics.ViewShare(c.x, c.y, c.width, c.height), c.share) << c.x << ", " << c.y;
    }
}

}  // namespace
