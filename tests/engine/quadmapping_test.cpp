// Every quad call lays its image corner to corner over the quad: each point
// of the quad shows the texel at the same place in the image, read back from
// an image whose red and green give each texel's column and row.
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

    GetParam().draw(graphics, 512, 384, 256);

    // The quad covers pixels 384 to 639 across and 256 to 511 down.
    for (int row = 4; row < 256; row += 31) {
        for (int column = 4; column < 256; column += 31) {
            EXPECT_TRUE(rendertest::NearColour(Pixel(384 + column, 256 + row), {column, row, 128}, 2))
                << "image column " << column << ", row " << row;
        }
    }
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
        QuadCall{"DrawQuadsColoredBatched", Batched(true)}, QuadCall{"DrawQuadsColoredOneByOne", Batched(false)}),
    [](const ::testing::TestParamInfo<QuadCall>& info) { return info.param.name; });

}  // namespace
