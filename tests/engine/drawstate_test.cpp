// Every draw call leaves the matrices as it found them, so what is drawn
// next lands where it is asked to.
#include "renderertest.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Holds all three matrices and the current matrix mode. The mode counts too: a draw that returned
// with another mode set would send the next matrix call to the wrong matrix.
struct MatrixState {
    std::array<GLfloat, 16> modelview{};
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 16> texture{};
    GLint mode = 0;

    // Compares floats exactly, with no tolerance, so a draw has to bring back the very same
    // values. Undoing a turn by turning back could leave rounding errors and fail here.
    bool operator==(const MatrixState& other) const
    {
        return modelview == other.modelview && projection == other.projection && texture == other.texture &&
               mode == other.mode;
    }
};

MatrixState ReadMatrices()
{
    // Needs a current GL context. Each matrix query gives the top of its stack, so the state holds
    // the matrices in force and not the stack depths.
    MatrixState state;
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.data());
    glGetFloatv(GL_TEXTURE_MATRIX, state.texture.data());
    glGetIntegerv(GL_MATRIX_MODE, &state.mode);
    return state;
}

struct DrawCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<void(OrvaneGraphics&)> draw;
};

void PrintTo(const DrawCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawStateTest : public rendertest::RendererTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawStateTest, DrawCallLeavesTheMatricesAsItFoundThem)
{
    // Selected before the first reading, so that only the case's own call lies between the two
    // readings. The white quad drawn after it relies on this selection.
    graphics.BindTexture(WHITE_SLOT);
    const MatrixState before = ReadMatrices();

    GetParam().draw(graphics);

    EXPECT_TRUE(ReadMatrices() == before);
    // A quad drawn next sits where it is asked to, and nothing else is drawn there.
    graphics.ClearScreen();
    // Centred on (100, 100), the quad covers 90 to 110 both ways. The two black checks at 125 lie
    // 15 pixels beyond its edges, so a leftover shift, turn or scale shows up.
    graphics.DrawQuad(100, 100, 20, 20, 0);
    EXPECT_EQ(Pixel(100, 100), (rendertest::Rgba{255, 255, 255}));
    EXPECT_EQ(Pixel(100, 125), (rendertest::Rgba{0, 0, 0}));
    EXPECT_EQ(Pixel(125, 100), (rendertest::Rgba{0, 0, 0}));
}

// One quad as x, y, z for each corner, from top left by bottom left and bottom right to top right.
// The texture pairs below follow the same order, with 1 as the upper v.
const float RAW_VERTICES[] = {500, 300, 0, 500, 340, 0, 540, 340, 0, 540, 300, 0};
const float RAW_TEX_COORDS[] = {0, 1, 0, 0, 1, 0, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Calls, DrawStateTest,
    ::testing::Values(
        DrawCase{"Quad", [](OrvaneGraphics& g) { g.DrawQuad(512, 384, 40, 30, 30); }},
        DrawCase{"Fading", [](OrvaneGraphics& g) { g.DrawQuadFading(512, 384, 40, 30, 30); }},
        DrawCase{"SemiTransparent", [](OrvaneGraphics& g) { g.DrawQuadSemiTransparent(512, 384, 40, 30, 30, 0.5f); }},
        DrawCase{"Colored", [](OrvaneGraphics& g) { g.DrawQuadColored(512, 384, 40, 30, 30, 1, 0, 0, 1); }},
        DrawCase{"ColoredNoCheck",
                 [](OrvaneGraphics& g) { g.DrawQuadColoredNoCheck(512, 384, 40, 30, 30, 1, 0, 0, 1); }},
        DrawCase{"BatchedColored",
                 [](OrvaneGraphics& g) {
                     g.SetBatching(true);
                     g.DrawQuadsColored({{512, 384, 40, 30, 1, 0, 0, 1}, {600, 384, 40, 30, 0, 1, 0, 1}});
                 }},
        DrawCase{"Moved", [](OrvaneGraphics& g) { g.DrawMovedQuad(512, 384, 40, 30, 30, 10, 20); }},
        DrawCase{"Tiled", [](OrvaneGraphics& g) { g.DrawQuad(512, 384, 40, 30, 0, 10, 10, 40, 30); }},
        DrawCase{"Rotated",
                 [](OrvaneGraphics& g) {
                     // Four corners, their four texture pairs, then the bounds: top 300, bottom
                     // 340, left 500, right 540.
                     g.DrawRotatedQuad(500, 300, 500, 340, 540, 340, 540, 300, 0, 1, 0, 0, 1, 0, 1, 1, 300, 340, 500,
                                       540);
                 }},
        DrawCase{"Triangle",
                 [](OrvaneGraphics& g) { g.DrawTriangle(500, 300, 500, 340, 540, 340, 0, 1, 0, 0, 1, 0); }},
        DrawCase{"MovedTriangle",
                 [](OrvaneGraphics& g) { g.DrawTriangle(0, -20, 0, 20, 40, 20, 0, 1, 0, 0, 1, 0, 30, 512, 384); }},
        DrawCase{"Raw", [](OrvaneGraphics& g) { g.RawDraw(RAW_VERTICES, RAW_TEX_COORDS, 1); }},
        DrawCase{"Overlay",
                 [](OrvaneGraphics& g) {
                     // The overlay camera has to be closed within the case, since the matrices are
                     // compared as soon as the case returns.
                     g.SpecialCameraSet(0, 0, 512, 384);
                     g.DrawQuadColoredNoCheck(0, 0, 40, 30, 0, 1, 0, 0, 1);
                     g.ResetCamera();
                 }}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

}  // namespace
