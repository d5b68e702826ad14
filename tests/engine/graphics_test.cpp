// Draw calls put images where and how the game asks, read back from the framebuffer.
#include "platform/messagebox.h"

#include "renderertest.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

// Pure channel values survive an unblended draw unchanged, so they can be compared exactly. BLACK
// is also what an untouched pixel reads as, and the tests use it to show that nothing was drawn.
constexpr Rgba RED{255, 0, 0};
constexpr Rgba BLUE{0, 0, 255};
constexpr Rgba WHITE{255, 255, 255};
constexpr Rgba BLACK{0, 0, 0};

// The channel that clearly dominates a pixel: 'r', 'g', 'b', 'w' (white) or 'k' (black).
char Dominant(const Rgba& c)
{
    // The limits leave gaps on purpose: a blend such as (200, 120, 0) is neither red nor green and
    // ends as '?', which matches no expected letter. Sampling too near a colour border therefore
    // fails instead of passing by luck.
    const bool r = c.r > 150;
    const bool g = c.g > 150;
    const bool b = c.b > 150;
    if (r && g && b) {
        return 'w';
    }
    if (c.r < 60 && c.g < 60 && c.b < 60) {
        return 'k';
    }
    if (r && c.g < 100 && c.b < 100) {
        return 'r';
    }
    if (g && c.r < 100 && c.b < 100) {
        return 'g';
    }
    if (b && c.r < 100 && c.g < 100) {
        return 'b';
    }
    return '?';
}

// The image's top quarter is red, the rest blue: the red edge is the front.
Rgba RedFront(int, int y)
{
    // Rows count from the top of the image, and two rows are a quarter only in an image 8 rows
    // high, as its users load it.
    return y < 2 ? RED : BLUE;
}

using GraphicsTest = rendertest::RendererTest;

TEST_F(GraphicsTest, TexturedQuadCoversItsRectangle)
{
    LoadAndBind("red.png", 4, 4, [](int, int) { return RED; });
    // The position is the centre: 80 by 40 around (300, 200) covers x 260 to 339 and y 180 to 219.
    // The checks read the first and last pixels inside and their neighbours outside, so a shift of
    // one pixel fails.
    graphics.DrawQuad(300, 200, 80, 40, 0);

    EXPECT_EQ(Pixel(260, 180), RED);
    EXPECT_EQ(Pixel(339, 219), RED);
    EXPECT_EQ(Pixel(259, 200), BLACK);
    EXPECT_EQ(Pixel(340, 200), BLACK);
    EXPECT_EQ(Pixel(300, 179), BLACK);
    EXPECT_EQ(Pixel(300, 220), BLACK);
}

TEST_F(GraphicsTest, ImageTopEdgeAppearsAtTheTopOfTheScreen)
{
    LoadAndBind("front.png", 8, 8, RedFront);
    graphics.DrawQuad(512, 384, 256, 256, 0);

    // The quad spans y 256 to 512 and its red quarter is 64 pixels high. Both samples lie 16
    // pixels inside an edge, and an image loaded upside down would swap their colours.
    EXPECT_EQ(Dominant(Pixel(512, 256 + 16)), 'r');
    EXPECT_EQ(Dominant(Pixel(512, 512 - 16)), 'b');
}

struct HeadingCase {
    float heading;
    int frontX;
    int frontY;
};

void PrintTo(const HeadingCase& c, std::ostream* out)
{
    *out << "heading " << c.heading;
}

class HeadingTest : public GraphicsTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingTest, SpriteFrontFacesAlongTheHeading)
{
    const HeadingCase& c = GetParam();
    LoadAndBind("front.png", 8, 8, RedFront);
    // Angles turn clockwise on the screen and an unturned image has its front up, hence 450 minus
    // the heading. Heading 90 gives 360, which is upright; heading 0 gives 450, a quarter turn
    // that brings the front to the right.
    graphics.DrawQuad(512, 384, 128, 128, 450 - c.heading);

    // The red band lies 32 to 64 pixels from the centre, so the sample at 48 falls in its middle.
    // The diagonal cases use 38 both ways, about 54 from the centre. The mirrored point must be
    // blue.
    EXPECT_EQ(Dominant(Pixel(512 + c.frontX, 384 + c.frontY)), 'r');
    EXPECT_EQ(Dominant(Pixel(512 - c.frontX, 384 - c.frontY)), 'b');
}

// Heading 0 points to +x and 90 up the screen.
INSTANTIATE_TEST_SUITE_P(Headings, HeadingTest,
                         ::testing::Values(HeadingCase{90, 0, -48}, HeadingCase{0, 48, 0}, HeadingCase{180, -48, 0},
                                           HeadingCase{270, 0, 48}, HeadingCase{45, 38, -38},
                                           HeadingCase{-45, 38, 38}));

// The OFF_AFTER cases switch blending on and then off again before the draw.
enum class Blend { OFF, ALPHA, ADDITIVE, OFF_AFTER_ALPHA, OFF_AFTER_ADDITIVE };

// The colour expected after green of this alpha is drawn over opaque red.
struct BlendCase {
    Blend blend;
    float alpha;
    Rgba result;
};

void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << "mode " << static_cast<int>(c.blend) << ", alpha " << c.alpha;
}

class BlendTest : public GraphicsTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, GreenOverRedMixesByTheBlendMode)
{
    graphics.BindTexture(WHITE_SLOT);
    // The red ground is drawn before the switch sets the blend mode, with alpha 1, so it is the
    // same in all cases.
    graphics.DrawQuadColoredNoCheck(512, 384, 100, 100, 0, 1, 0, 0, 1);
    switch (GetParam().blend) {
    case Blend::OFF:
        graphics.TransparencyOff();
        break;
    case Blend::ALPHA:
        graphics.TransparencyOn();
        break;
    case Blend::ADDITIVE:
        graphics.AdditiveTransparencyOn();
        break;
    // Switching off must undo either mode in full: if anything of the earlier blending stayed on,
    // red would remain in the result.
    case Blend::OFF_AFTER_ALPHA:
        graphics.TransparencyOn();
        graphics.TransparencyOff();
        break;
    case Blend::OFF_AFTER_ADDITIVE:
        graphics.AdditiveTransparencyOn();
        graphics.TransparencyOff();
        break;
    }
    graphics.DrawQuadColored(512, 384, 100, 100, 0, 0, 1, 0, GetParam().alpha);
    graphics.TransparencyOff();

    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), GetParam().result));
}

// Alpha blending weighs both colours: half green and half red give (128, 128, 0). Additive
// blending keeps all the red and adds green times alpha: 0.25 * 255 is about 64, so (255, 64, 0).
INSTANTIATE_TEST_SUITE_P(Modes, BlendTest,
                         ::testing::Values(BlendCase{Blend::OFF, 0.5f, {0, 255, 0}},
                                           BlendCase{Blend::ALPHA, 0.5f, {128, 128, 0}},
                                           BlendCase{Blend::ALPHA, 1.0f, {0, 255, 0}},
                                           BlendCase{Blend::ADDITIVE, 0.5f, {255, 128, 0}},
                                           BlendCase{Blend::ADDITIVE, 0.25f, {255, 64, 0}},
                                           BlendCase{Blend::OFF_AFTER_ALPHA, 0.5f, {0, 255, 0}},
                                           BlendCase{Blend::OFF_AFTER_ADDITIVE, 0.25f, {0, 255, 0}}));

TEST_F(GraphicsTest, SemiTransparentQuadFadesTheImage)
{
    graphics.BindTexture(WHITE_SLOT);
    graphics.DrawQuadColoredNoCheck(512, 384, 100, 100, 0, 1, 0, 0, 1);
    graphics.TransparencyOn();
    // White at a quarter over red leaves red at 255 and lifts green and blue to 0.25 * 255, about
    // 64.
    graphics.DrawQuadSemiTransparent(512, 384, 100, 100, 0, 0.25f);
    graphics.TransparencyOff();

    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 384), {255, 64, 64}));
}

TEST_F(GraphicsTest, FadingQuadIsOpaqueAtTheFrontAndClearAtTheBack)
{
    graphics.BindTexture(WHITE_SLOT);
    graphics.TransparencyOn();
    // Heading 0, so the front faces right. Alpha rises from 0 at x = 412 to 1 at x = 612: the
    // samples at 607, 417 and 512 come to about 249, 7 and 128.
    graphics.DrawQuadFading(512, 384, 200, 200, 450 - 0.0f);
    graphics.TransparencyOff();

    EXPECT_GT(Pixel(512 + 95, 384).r, 240) << "front, facing +x";
    EXPECT_LT(Pixel(512 - 95, 384).r, 15) << "back";
    EXPECT_NEAR(Pixel(512, 384).r, 128, 3);
    // GL keeps the last colour set. If the clear back's alpha stayed current, a later blended draw
    // that sets no colour of its own would be invisible.
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[3], 1.0f) << "opaque white is current after the fading quad";
}

TEST_F(GraphicsTest, MovedQuadShiftsInItsTurnedFrame)
{
    graphics.BindTexture(WHITE_SLOT);
    // The shift of 100 along x is turned by the same 90 degrees as the quad and so points down, to
    // (512, 484). A shift along the screen's axes would land on (612, 384), which is checked to be
    // black.
    graphics.DrawMovedQuad(512, 384, 40, 40, 90, 100, 0);

    EXPECT_EQ(Pixel(512, 484), WHITE);
    EXPECT_EQ(Pixel(612, 384), BLACK);
    EXPECT_EQ(Pixel(512, 384), BLACK);
}

TEST_F(GraphicsTest, TiledQuadRepeatsTheImage)
{
    LoadAndBind("halves.png", 8, 2, [](int x, int) { return x < 4 ? RED : BLUE; });
    // The last four numbers are the tile's size, 50 by 100, and the whole area's, 200 by 100,
    // which makes four tiles in one row.
    graphics.DrawQuad(512, 384, 200, 100, 0, 50, 100, 200, 100);

    for (int tile = 0; tile < 4; ++tile) {
        // The area starts at 512 - 100 = 412. Each tile is red for 25 pixels and then blue for 25,
        // so offsets 12 and 37 are the middles of the halves.
        const int left = 412 + tile * 50;
        EXPECT_EQ(Dominant(Pixel(left + 12, 384)), 'r') << "tile " << tile;
        EXPECT_EQ(Dominant(Pixel(left + 37, 384)), 'b') << "tile " << tile;
    }
}

TEST_F(GraphicsTest, TriangleIsDrawnInWorldCoordinates)
{
    graphics.BindTexture(WHITE_SLOT);
    graphics.DrawTriangle(400, 300, 400, 400, 500, 400, 0, 1, 0, 0, 1, 0);
    // This form takes corners around the origin, turns them by 90 degrees and then moves them to
    // (700, 300). They end at (750, 300), (650, 300) and (650, 400).
    graphics.DrawTriangle(0, -50, 0, 50, 100, 50, 0, 1, 0, 0, 1, 0, 90, 700, 300);

    EXPECT_EQ(Pixel(420, 390), WHITE);
    EXPECT_EQ(Pixel(480, 320), BLACK);
    // Turned a quarter clockwise about (700, 300): the corner at +x now lies below.
    EXPECT_EQ(Pixel(680, 320), WHITE);
    // Without the turn this point would lie inside the triangle and (680, 320) outside it, so the
    // pair tells the two apart.
    EXPECT_EQ(Pixel(720, 280), BLACK);
}

TEST_F(GraphicsTest, RawDrawDrawsEveryQuadAndSwitchesTheArraysOff)
{
    graphics.BindTexture(WHITE_SLOT);
    // Twelve floats for each quad here and eight in the texture array; the count passed to RawDraw
    // is in quads, not in vertices or floats.
    const float vertices[] = {100, 100, 0, 100, 140, 0, 140, 140, 0, 140, 100, 0,
                              300, 100, 0, 300, 140, 0, 340, 140, 0, 340, 100, 0};
    const float texCoords[] = {0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1};
    graphics.RawDraw(vertices, texCoords, 2);

    EXPECT_EQ(Pixel(120, 120), WHITE);
    EXPECT_EQ(Pixel(320, 120), WHITE);
    EXPECT_EQ(Pixel(220, 120), BLACK);
    // An array left switched on would still point at these local arrays, and a later array draw
    // could read them after they are gone.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

// A long array, with quads over the window's edges that the GL must clip,
// is drawn whole, however it is split into draws.
TEST_F(GraphicsTest, RawDrawOfALongArrayDrawsEveryQuad)
{
    constexpr int COLUMNS = 25;
    // Four full rows of 25 and a single quad in the fifth, so the last row is incomplete.
    constexpr int QUADS = 101;
    constexpr float SPACING = 40.0f;
    constexpr float HALF = 8.0f;
    std::vector<float> vertices;
    std::vector<float> texCoords;
    for (int quad = 0; quad < QUADS; ++quad) {
        // The first and last column straddle the left and right edges.
        const float x = SPACING * static_cast<float>(quad % COLUMNS) + (quad % COLUMNS == COLUMNS - 1 ? 64.0f : 0.0f);
        // Integer division gives the row: quad 100 is in row 4, at y = 20 + 160 = 180.
        const float y = 20.0f + SPACING * static_cast<float>(quad / COLUMNS);
        const float corners[] = {x - HALF, y - HALF, 0, x - HALF, y + HALF, 0,
                                 x + HALF, y + HALF, 0, x + HALF, y - HALF, 0};
        const float images[] = {0, 1, 0, 0, 1, 0, 1, 1};
        vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
        texCoords.insert(texCoords.end(), std::begin(images), std::end(images));
    }
    graphics.BindTexture(WHITE_SLOT);
    graphics.RawDraw(vertices.data(), texCoords.data(), QUADS);

    for (int quad = 0; quad < QUADS; ++quad) {
        // Works out the same centres as the loop above, in whole pixels; a change to one layout
        // must be made in the other.
        const int x = static_cast<int>(SPACING) * (quad % COLUMNS) + (quad % COLUMNS == COLUMNS - 1 ? 64 : 0);
        const int y = 20 + static_cast<int>(SPACING) * (quad / COLUMNS);
        // The outer columns are centred on x = 0 and x = 1024, and the latter is outside the
        // window. The limits move the reading to 2 and 1021, within the visible halves of those
        // quads.
        const int seenX = std::min(std::max(x, 2), 1021);
        EXPECT_EQ(Pixel(seenX, y), WHITE) << "quad " << quad;
    }
    // Column 2 of the fifth row, where a quad would stand if the row went on past quad 100.
    EXPECT_EQ(Pixel(80, 180), BLACK) << "no quad beyond the count";
    EXPECT_EQ(Pixel(20, 20), BLACK) << "between quads";
}

TEST_F(GraphicsTest, MirroredQuadFacesAwayAndIsNotDrawn)
{
    graphics.BindTexture(WHITE_SLOT);
    // A negative width swaps the left and right corners, which reverses the order they run in on
    // the screen, so the quad shows its back.
    graphics.DrawQuad(512, 384, -100, 100, 0);

    EXPECT_TRUE(surface.IsBlank());
}

struct CulledCase {
    const char* name;
    std::function<void(OrvaneGraphics&)> draw;
};

// Each case calls one kind of draw at a place outside the camera's view.
class CulledDrawTest : public GraphicsTest, public ::testing::WithParamInterface<CulledCase> {};

TEST_P(CulledDrawTest, OffScreenCallTouchesNoPixelAndNoState)
{
    graphics.BindTexture(WHITE_SLOT);
    // Sets the binding and the colour behind the renderer's back as markers. White is selected but
    // not bound, so a draw that got past the view check would bind it or set its colour and be
    // noticed even with no pixel on the screen.
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);

    GetParam().draw(graphics);

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // One is the depth with nothing pushed, so a call that pushed the matrix and returned early
    // would leave 2.
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(surface.IsBlank());
}

// The cases leave the view on different sides. SemiTransparent is the closest: centred on -60 and
// 100 wide, it ends at x = -10. Colored starts at y = 875, below the 768 rows of the view.
INSTANTIATE_TEST_SUITE_P(
    Calls, CulledDrawTest,
    ::testing::Values(
        CulledCase{"Quad", [](OrvaneGraphics& g) { g.DrawQuad(5000, 300, 50, 50, 0); }},
        CulledCase{"Fading", [](OrvaneGraphics& g) { g.DrawQuadFading(300, -500, 50, 50, 0); }},
        CulledCase{"SemiTransparent", [](OrvaneGraphics& g) { g.DrawQuadSemiTransparent(-60, 300, 100, 50, 0, 1); }},
        CulledCase{"Colored", [](OrvaneGraphics& g) { g.DrawQuadColored(300, 900, 50, 50, 0, 1, 1, 1, 1); }},
        CulledCase{"Tiled", [](OrvaneGraphics& g) { g.DrawQuad(5000, 300, 50, 50, 0, 10, 10, 50, 50); }},
        CulledCase{"RotatedQuad",
                   [](OrvaneGraphics& g) {
                       // The corners themselves are on the screen; only the bounds passed at the
                       // end, top 2000 and bottom 2100, are outside. The call is skipped because
                       // of those bounds, so callers must pass ones that match the corners.
                       g.DrawRotatedQuad(10, 10, 10, 50, 50, 50, 50, 10, 0, 1, 0, 0, 1, 0, 1, 1, 2000, 2100, 10, 50);
                   }},
        CulledCase{"Triangle",
                   [](OrvaneGraphics& g) { g.DrawTriangle(2000, 0, 2000, 50, 2050, 50, 0, 1, 0, 0, 1, 0); }},
        CulledCase{"WorldText", [](OrvaneGraphics& g) { g.DrawTextWithCamera(300, -40, "Far away"); }}),
    [](const ::testing::TestParamInfo<CulledCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, QuadTouchingTheCameraEdgeIsDrawn)
{
    graphics.BindTexture(WHITE_SLOT);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    // The left edge is 1074 - 50 = 1024, exactly the view's right edge. No pixel can show that it
    // was drawn, so the test looks for the current colour changing from 0.1 to 1.
    graphics.DrawQuad(1074, 384, 100, 100, 0);

    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
}

TEST_F(GraphicsTest, OverlayCameraDrawsOnlyUnculledCalls)
{
    graphics.BindTexture(WHITE_SLOT);
    // Moves the world's view far from (512, 384), so that the overlay and the world disagree about
    // what is visible there.
    graphics.SetCamera(5000, 5000, 1024, 768);
    GLdouble worldProjection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, worldProjection);

    graphics.SpecialCameraSet(512, 384, 1024, 768);
    // The overlay camera changes what is shown but not what the view check compares with, so
    // overlays need the calls without that check.
    graphics.DrawQuad(512, 384, 100, 100, 0);
    EXPECT_TRUE(surface.IsBlank()) << "culled against the ship camera";
    graphics.DrawQuadColoredNoCheck(512, 384, 100, 100, 0, 1, 1, 1, 1);
    EXPECT_EQ(Pixel(512, 384), WHITE);
    graphics.ResetCamera();

    GLdouble restored[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, restored);
    // Without the reset, world draws would go on using the overlay's projection. The values must
    // come back exactly.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(restored[i], worldProjection[i]);
    }
}

TEST_F(GraphicsTest, AnimationFrameStaysSelectedUntilTheNextBindTexture)
{
    rendertest::WriteSolidImage(folder.Path("boom_0000.png"), 2, 2, RED);
    rendertest::WriteSolidImage(folder.Path("boom_0001.png"), 2, 2, BLUE);
    // Takes the start of the path and the number of frames; the files are numbered from 0000 with
    // four digits.
    const int animation = graphics.LoadAnimation(folder.Path("boom_"), 2);
    ASSERT_EQ(graphics.AnimationFrames(animation), 2);

    graphics.BindTexture(WHITE_SLOT);
    graphics.DrawQuad(100, 100, 20, 20, 0);
    graphics.BindAnimation(animation, 1);
    graphics.DrawQuad(200, 100, 20, 20, 0);
    // Drawn without a new bind, to show that the frame is not dropped after one draw.
    graphics.DrawQuad(300, 100, 20, 20, 0);
    // The same slot number as before the animation. If binding were skipped because the number had
    // not changed, the last quad would be blue.
    graphics.BindTexture(WHITE_SLOT);
    graphics.DrawQuad(400, 100, 20, 20, 0);

    EXPECT_EQ(Pixel(100, 100), WHITE);
    EXPECT_EQ(Pixel(200, 100), BLUE);
    EXPECT_EQ(Pixel(300, 100), BLUE);
    EXPECT_EQ(Pixel(400, 100), WHITE) << "the slot bound before the frame is bound again";
}

TEST_F(GraphicsTest, SelectionOutOfRangeDrawsWithTheTextureAlreadyBound)
{
    const int red = LoadAndBind("red.png", 2, 2, [](int, int) { return RED; });
    graphics.DrawQuad(100, 100, 20, 20, 0);
    // The newest slot plus one is the first number out of range, and -1 below is the nearest on
    // the other side. No animation is loaded here, so (0, 0) is out of range as well.
    graphics.BindTexture(red + 1);
    graphics.DrawQuad(200, 100, 20, 20, 0);
    graphics.BindTexture(-1);
    graphics.DrawQuad(300, 100, 20, 20, 0);
    graphics.BindAnimation(0, 0);
    graphics.DrawQuad(400, 100, 20, 20, 0);

    for (int x : {100, 200, 300, 400}) {
        EXPECT_EQ(Pixel(x, 100), RED) << "x = " << x;
    }
}

TEST_F(GraphicsTest, DefiniteBindLeavesTheSelectionAlone)
{
    const int red = LoadAndBind("red.png", 2, 2, [](int, int) { return RED; });
    graphics.BindTexture(WHITE_SLOT);
    // Binds in GL at once, while the selected slot stays white. The next quad binds the selection
    // again and so comes out white, not red.
    graphics.DefiniteBind(red);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), graphics.Textures().TextureName(red));

    graphics.DrawQuad(100, 100, 20, 20, 0);
    EXPECT_EQ(Pixel(100, 100), WHITE);
}

struct LoaderCase {
    const char* name;
    std::function<int(OrvaneGraphics&, const std::string&)> load;
    // What a loader must make of a texel of (76, 0, 0).
    Rgba texel;
};

void PrintTo(const LoaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoaderTest : public GraphicsTest, public ::testing::WithParamInterface<LoaderCase> {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // Takes the place of real message boxes, so a failed load can be counted by its caption.
        platform::SetMessageBoxRecorder(
            [this](const std::string&, const std::string& caption) { captions.push_back(caption); });
    }

    // The recorder holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { platform::SetMessageBoxRecorder(nullptr); }

    std::vector<std::string> captions;
};

TEST_P(LoaderTest, EachLoaderAppliesItsAlphaRuleAndTakesTheNextSlot)
{
    rendertest::WriteSolidImage(folder.Path("dim.png"), 4, 4, {76, 0, 0});
    const int slot = GetParam().load(graphics, folder.Path("dim.png"));

    // The fixture's white texture is the last one loaded before the test, so the first load here
    // gets the slot after it.
    EXPECT_EQ(slot, WHITE_SLOT + 1);
    EXPECT_EQ(rendertest::ReadTexture(graphics.Textures().TextureName(slot)).At(1, 1), GetParam().texel);
    EXPECT_TRUE(captions.empty());
}

TEST_P(LoaderTest, FailedLoadShowsAnErrorAndStillTakesItsSlot)
{
    const int slot = GetParam().load(graphics, folder.Path("absent.png"));
    const int next = GetParam().load(graphics, folder.Path("white.png"));

    // One box for two loads: the missing file reports once and the good one stays silent.
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Error");
    EXPECT_EQ(slot, WHITE_SLOT + 1);
    // Zero is GL's name for no texture. The failed load still uses up its slot, so the numbers of
    // later loads do not depend on whether earlier files were found.
    EXPECT_EQ(graphics.Textures().TextureName(slot), 0u);
    EXPECT_EQ(next, slot + 1);
    EXPECT_NE(graphics.Textures().TextureName(next), 0u);
}

// A pixel sum of 76: black-only alpha, the brightness ramp, white glow.
INSTANTIATE_TEST_SUITE_P(
    Loaders, LoaderTest,
    ::testing::Values(
        LoaderCase{"Plain", [](OrvaneGraphics& g, const std::string& p) { return g.LoadTexture(p); }, {76, 0, 0, 255}},
        LoaderCase{"BlendOut", [](OrvaneGraphics& g, const std::string& p) { return g.LoadTextureBlendOut(p); },
                   {76, 0, 0, 63}},
        LoaderCase{"Glow", [](OrvaneGraphics& g, const std::string& p) { return g.LoadGlowTexture(p); },
                   {255, 255, 255, 25}}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

}  // namespace
