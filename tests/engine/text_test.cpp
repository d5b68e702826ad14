// Bitmap text: glyphs from the font image, advancing by the font widths.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include "renderertest.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

constexpr int CELL = 16;
constexpr int TEXT_X = 100;
constexpr int TEXT_Y = 400;
// Screen text is y up: the glyph box's middle row, counted from the top.
constexpr int GLYPH_ROW = 768 - TEXT_Y - 12;

// A font image with only the cells of 'A', 'B' and code 127 lit.
Rgba FontPixel(int x, int y)
{
    const int glyph = (y / CELL) * 16 + x / CELL;
    const int code = glyph + 32;
    return (code == 'A' || code == 'B' || code == 127) ? Rgba{255, 255, 255} : Rgba{0, 0, 0};
}

class TextTest : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        rendertest::WriteImage(folder.Path("font.png"), 256, 256, FontPixel);
        while (graphics.Textures().TextureCount() < TEX_FONT) {
            graphics.LoadTexture(folder.Path("white.png"));
        }
        ASSERT_EQ(graphics.LoadTexture(folder.Path("font.png")), TEX_FONT);
        savedWidths = Widths();
    }

    void TearDown() override { Widths() = savedWidths; }

    static std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& Widths()
    {
        return Singleton<GlobalGameData>::Instance().fontWidths;
    }

    void BuildFont(int widthA, int widthB)
    {
        Widths().fill(0);
        Widths()['A'] = widthA;
        Widths()['B'] = widthB;
        Widths()[' '] = 16;
        Widths()[127] = 20;
        // Codes that draw nothing must not move the pen, whatever their width.
        Widths()[1] = 50;
        Widths()[10] = 50;
        Widths()[233] = 50;
        graphics.SetUpText();
        graphics.DefiniteBind(TEX_FONT);
    }

    bool Lit(int x, int y = GLYPH_ROW) const { return Pixel(x, y).r > 200; }

    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> savedWidths{};
};

struct TextCase {
    std::string text;
    std::vector<int> lit;
    std::vector<int> dark;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.text);
}

class TextLayoutTest : public TextTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextLayoutTest, GlyphsAdvanceByThreeQuartersOfTheirWidth)
{
    BuildFont(40, 60);
    graphics.DrawTextA(TEXT_X, TEXT_Y, GetParam().text);

    for (int x : GetParam().lit) {
        EXPECT_TRUE(Lit(x)) << "x = " << x;
    }
    for (int x : GetParam().dark) {
        EXPECT_FALSE(Lit(x)) << "x = " << x;
    }
}

// 'A' advances 30, a blank 12, code 127 15; its box is 24 wide. Codes
// outside 32 to 127 draw nothing and stay put; text ends at its first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextLayoutTest,
    ::testing::Values(TextCase{"AB", {112, 142}, {90, 127, 160}}, TextCase{"A B", {112, 154}, {127, 136, 172}},
                      TextCase{"A\xe9" "B", {112, 142}, {127, 160}}, TextCase{"A\x01" "B", {112, 142}, {127, 160}},
                      TextCase{"A\nB", {112, 142}, {127, 160}}, TextCase{"\x7f" "A", {112, 127}, {145}},
                      TextCase{std::string("A\0B", 3), {112}, {142}}, TextCase{"\xe9\x01", {}, {112}}));

// Wrapped text measures a line by the pen moves its glyphs would make.
TEST_F(TextTest, TextWidthIsThePenMoveOfTheDrawnGlyphs)
{
    BuildFont(40, 60);

    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth("AB"), 75.0f);
    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth("A B"), 87.0f);
    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth("\x7f" "A"), 45.0f);
    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth("A\xe9\x01\n" "B"), 75.0f);
    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth(std::string("A\0B", 3)), 30.0f);
    EXPECT_FLOAT_EQ(OrvaneGraphics::TextWidth(""), 0.0f);
}

TEST_F(TextTest, GlyphBoxIsTwentyFourUnitsAboveThePen)
{
    BuildFont(40, 60);
    graphics.DrawTextA(TEXT_X, TEXT_Y, "A");

    EXPECT_TRUE(Lit(112, 768 - TEXT_Y - 2));
    EXPECT_TRUE(Lit(112, 768 - TEXT_Y - 22));
    EXPECT_FALSE(Lit(112, 768 - TEXT_Y + 2));
    EXPECT_FALSE(Lit(112, 768 - TEXT_Y - 26));
}

TEST_F(TextTest, ZeroWidthsDrawEveryGlyphOnTheFirst)
{
    BuildFont(0, 0);
    graphics.DrawTextA(TEXT_X, TEXT_Y, "AB");

    EXPECT_TRUE(Lit(112));
    EXPECT_FALSE(Lit(142));
}

TEST_F(TextTest, ScreenTextIgnoresTheCameraAndTheModelView)
{
    BuildFont(40, 60);
    graphics.SetCamera(5000, 5000, 300, 200);
    glTranslatef(77, 55, 0);
    graphics.DrawTextA(TEXT_X, TEXT_Y, "A", 1, 0, 0, 1);

    EXPECT_EQ(Pixel(112, GLYPH_ROW), (Rgba{255, 0, 0}));
}

TEST_F(TextTest, TextLeavesTheMatricesAsItFoundThem)
{
    BuildFont(40, 60);
    graphics.DrawTextA(TEXT_X, TEXT_Y, "AB");
    graphics.DrawTextWithCamera(100, 400, "AB");

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat texture[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << "texture matrix entry " << i;
    }
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_F(TextTest, WorldTextIsAnchoredAtItsLowerLeftCornerAtDoubleSize)
{
    BuildFont(40, 60);
    glColor4f(0, 1, 0, 1);
    graphics.DrawTextWithCamera(100, 400, "AB");

    EXPECT_EQ(Pixel(124, 376), (Rgba{0, 255, 0}));
    EXPECT_EQ(Pixel(124, 356), (Rgba{0, 255, 0}));
    EXPECT_EQ(Pixel(124, 404), (Rgba{0, 0, 0}));
    EXPECT_EQ(Pixel(184, 376), (Rgba{0, 255, 0})) << "B advanced by 1.5 times the width of A";
    EXPECT_EQ(Pixel(152, 376), (Rgba{0, 0, 0}));
}

TEST_F(TextTest, WorldTextEndsAtItsFirstNul)
{
    BuildFont(40, 60);
    glColor4f(0, 1, 0, 1);
    graphics.DrawTextWithCamera(100, 400, std::string("A\0B", 3));

    EXPECT_EQ(Pixel(124, 376), (Rgba{0, 255, 0}));
    EXPECT_EQ(Pixel(184, 376), (Rgba{0, 0, 0})) << "B lies after the NUL";
}

struct WorldCullCase {
    float x;
    float y;
    bool drawn;
};

void PrintTo(const WorldCullCase& c, std::ostream* out)
{
    *out << "\"AB\" at (" << c.x << ", " << c.y << ")";
}

class WorldTextCullTest : public TextTest, public ::testing::WithParamInterface<WorldCullCase> {};

TEST_P(WorldTextCullTest, TextIsTestedAsTwentyUnitsPerCharacterAcrossAndThirtyTwoHigh)
{
    BuildFont(40, 60);
    const WorldCullCase& c = GetParam();
    glColor4f(1, 1, 1, 1);
    graphics.DrawTextWithCamera(c.x, c.y, "AB");

    // The middle of the first glyph or, where that is above the screen, a row
    // of it that is on screen.
    const int row = std::max(static_cast<int>(c.y) - 24, static_cast<int>(c.y) / 2);
    EXPECT_EQ(Lit(static_cast<int>(c.x) + 24, row), c.drawn);
}

// The camera spans 0 to 1024 across and 0 to 768 down; the glyphs reach 48
// right of and 48 above the anchor, beyond the tested rectangle. Text just
// below the top edge shows the bottom rows of its glyphs.
INSTANTIATE_TEST_SUITE_P(Anchors, WorldTextCullTest,
                         ::testing::Values(WorldCullCase{-20, 400, true}, WorldCullCase{-21, 400, false},
                                           WorldCullCase{500, 784, true}, WorldCullCase{500, 785, false},
                                           WorldCullCase{500, 15, true}));

}  // namespace
