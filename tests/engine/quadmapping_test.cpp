// Every quad call, and two triangles drawn as one square, lay the selected
// image corner to corner: each point shows the texel at the same place in the
// image, read back from an image whose red and green give each texel's column
// and row.
#include "renderertest.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

// Red is the column and green the row from the top; blue keeps every texel
// clear of pure black, which would be transparent.
Rgba WhereInTheImage(int x, int y)
{
    return {x, y, 128};
}

struct QuadCall {
    std::string name;
    std::function<void(OrvaneGraphics&, float x, float y, float size)> draw;
};

void PrintTo(const QuadCall& c, std::ostream* out)
{
    *out << c.name;
}

class QuadMappingTest : public rendertest::RendererTest, public ::testing::WithParamInterface<QuadCall> {};

TEST_P(QuadMappingTest, EachPointShowsTheTexelAtTheSamePlaceInTheImage)
{
    LoadAndBind("where.png", 256, 256, WhereInTheImage);
    // Another image bound in the GL: each call binds the selected one itself.
    rendertest::WriteImage(folder.Path("other.png"), 4, 4, [](int, int) { return Rgba{255, 255, 255}; });
    graphics.DefiniteBind(graphics.LoadTexture(folder.Path("other.png")));

    GetParam().draw(graphics, 512, 384, 256);

    // The quad covers pixels 384 to 639 across and 256 to 511 down.
    for (int row = 4; row < 256; row += 31) {
        for (int column = 4; column < 256; column += 31) {
            EXPECT_TRUE(rendertest::NearColour(Pixel(384 + column, 256 + row), {column, row, 128}, 2))
                << "image column " << column << ", row " << row;
        }
    }
}

// The edges of the square of side `size` around (x, y). Its corners go upper
// left, lower left, lower right, upper right (counter-clockwise on screen),
// with the texture coordinates the unit quad gives them.
struct Square {
    float left, top, right, bottom;
};

Square Around(float x, float y, float size)
{
    return {x - size / 2, y - size / 2, x + size / 2, y + size / 2};
}

// Two triangles, upper-left, lower-left, lower-right and upper-left,
// lower-right, upper-right, cover the square; `moved` draws them about (x, y).
void Triangles(OrvaneGraphics& g, float x, float y, float size, bool moved)
{
    const Square q = Around(moved ? 0 : x, moved ? 0 : y, size);
    if (moved) {
        g.DrawTriangle(q.left, q.top, q.left, q.bottom, q.right, q.bottom, 0, 1, 0, 0, 1, 0, 0, x, y);
        g.DrawTriangle(q.left, q.top, q.right, q.bottom, q.right, q.top, 0, 1, 1, 0, 1, 1, 0, x, y);
    } else {
        g.DrawTriangle(q.left, q.top, q.left, q.bottom, q.right, q.bottom, 0, 1, 0, 0, 1, 0);
        g.DrawTriangle(q.left, q.top, q.right, q.bottom, q.right, q.top, 0, 1, 1, 0, 1, 1);
    }
}

void RotatedQuad(OrvaneGraphics& g, float x, float y, float size)
{
    const Square q = Around(x, y, size);
    g.DrawRotatedQuad(q.left, q.top, q.left, q.bottom, q.right, q.bottom, q.right, q.top, 0, 1, 0, 0, 1, 0, 1, 1,
                      q.top, q.bottom, q.left, q.right);
}

void Raw(OrvaneGraphics& g, float x, float y, float size)
{
    const Square q = Around(x, y, size);
    const float vertices[] = {q.left, q.top, 0, q.left, q.bottom, 0, q.right, q.bottom, 0, q.right, q.top, 0};
    const float texCoords[] = {0, 1, 0, 0, 1, 0, 1, 1};
    g.RawDraw(vertices, texCoords, 1);
}

std::function<void(OrvaneGraphics&, float, float, float)> Batched(bool on)
{
    return [on](OrvaneGraphics& g, float x, float y, float size) {
        g.SetBatching(on);
        g.DrawQuadsColored({{x, y, size, size, 1, 1, 1, 1}});
    };
}

INSTANTIATE_TEST_SUITE_P(
    Calls, QuadMappingTest,
    ::testing::Values(
        QuadCall{"DrawQuad", [](OrvaneGraphics& g, float x, float y, float size) { g.DrawQuad(x, y, size, size, 0); }},
        QuadCall{"DrawQuadFading",
                 [](OrvaneGraphics& g, float x, float y, float size) { g.DrawQuadFading(x, y, size, size, 0); }},
        QuadCall{"DrawQuadSemiTransparent",
                 [](OrvaneGraphics& g, float x, float y, float size) {
                     g.DrawQuadSemiTransparent(x, y, size, size, 0, 1);
                 }},
        QuadCall{"DrawQuadColored",
                 [](OrvaneGraphics& g, float x, float y, float size) {
                     g.DrawQuadColored(x, y, size, size, 0, 1, 1, 1, 1);
                 }},
        QuadCall{"DrawQuadColoredNoCheck",
                 [](OrvaneGraphics& g, float x, float y, float size) {
                     g.DrawQuadColoredNoCheck(x, y, size, size, 0, 1, 1, 1, 1);
                 }},
        QuadCall{"DrawMovedQuad",
                 [](OrvaneGraphics& g, float x, float y, float size) {
                     g.DrawMovedQuad(x - 10, y, size, size, 0, 10, 0);
                 }},
        QuadCall{"DrawQuadsColoredBatched", Batched(true)}, QuadCall{"DrawQuadsColoredOneByOne", Batched(false)},
        // One tile as large as the cover: the image once over the whole quad.
        QuadCall{"DrawQuadTiled",
                 [](OrvaneGraphics& g, float x, float y, float size) {
                     g.DrawQuad(x, y, size, size, 0, size, size, size, size);
                 }},
        QuadCall{"DrawRotatedQuad", RotatedQuad}, QuadCall{"RawDraw", Raw},
        QuadCall{"DrawTriangle",
                 [](OrvaneGraphics& g, float x, float y, float size) { Triangles(g, x, y, size, false); }},
        QuadCall{"DrawTriangleMoved",
                 [](OrvaneGraphics& g, float x, float y, float size) { Triangles(g, x, y, size, true); }}),
    [](const ::testing::TestParamInfo<QuadCall>& info) { return info.param.name; });

}  // namespace
