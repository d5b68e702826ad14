// Wrapped text: words keep their leading space, a line takes words while they
// fit, and text is measured as the renderer draws it.
#include "ui/textsection.h"
#include "widgettest.h"

#include <array>
#include <string>
#include <vector>

namespace {

using uitest::WidgetRenderTest;

// Every code is 8 wide, so each drawn character advances 6.
class TextSectionTest : public ::testing::Test {
protected:
    // The width table belongs to a singleton shared with other tests, so it is saved here and put
    // back in TearDown.
    void SetUp() override
    {
        savedWidths = Widths();
        Widths().fill(8);
        // Codes without a glyph get widths that would break every line if counted.
        for (int code : {0, 1, 10, 31, 128, 200, 255}) {
            // At three quarters of the width, one such code would add 75 if it were counted.
            Widths()[code] = 100;
        }
    }

    void TearDown() override { Widths() = savedWidths; }

    // Returned by reference, so writing through it changes the table that TextSection measures
    // with.
    static std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& Widths()
    {
        return Singleton<GlobalGameData>::Instance().fontWidths;
    }

    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> savedWidths{};
};

struct WrapCase {
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WrapCase.
void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.text) << " in " << c.maxWidth;
}

class TextSectionWrap : public TextSectionTest, public ::testing::WithParamInterface<WrapCase> {};

// A line may fill the width exactly: 72 holds " Hello world", 71 does not. A word too wide for any
// line is kept whole, and as even the first line can't take it, that line stays empty. The break
// word ends a line and isn't kept, so two in a row leave an empty line.
TEST_P(TextSectionWrap, WrapsWordsToTheWidth)
{
    TextSection section;
    section.InitMe(20, 505, GetParam().maxWidth, 50, GetParam().text);

    EXPECT_EQ(section.GetLines(), GetParam().lines);
}

// " Hello world" measures 72; code 200 is written \310.
INSTANTIATE_TEST_SUITE_P(Texts, TextSectionWrap,
                         ::testing::Values(WrapCase{"Hello world", 72, {" Hello world"}},
                                           WrapCase{"Hello world", 71, {" Hello", " world"}},
                                           WrapCase{"Enormous word", 30, {"", " Enormous", " word"}},
                                           WrapCase{"First OGLLineBreak Second", 100, {" First", " Second"}},
                                           WrapCase{"One OGLLineBreak OGLLineBreak Two", 100, {" One", "", " Two"}},
                                           WrapCase{"End OGLLineBreak", 100, {" End", ""}},
                                           WrapCase{"Lead  gap", 100, {" Lead  gap"}},
                                           WrapCase{" Lead", 100, {"  Lead"}}, WrapCase{"", 100, {" "}},
                                           WrapCase{"A\x01\n\310B C", 18, {" A\x01\n\310B", " C"}}));

TEST_F(TextSectionTest, WidthCountsOnlyCharactersThatAreDrawn)
{
    EXPECT_FLOAT_EQ(TextSection::TextWidth("AB"), 12.0f);
    EXPECT_FLOAT_EQ(TextSection::TextWidth("A\x01\x1f\n\x80\xc8\xff"), 6.0f);
    // Code 127 and the space both count, 6 each.
    EXPECT_FLOAT_EQ(TextSection::TextWidth("\x7f "), 12.0f);
    // The explicit length gets the null and the B into the string. Measuring stops at the null, so
    // the result is 6 and not 12.
    EXPECT_FLOAT_EQ(TextSection::TextWidth(std::string("A\0B", 3)), 6.0f);
}

TEST_F(TextSectionTest, InitMeReplacesTheLines)
{
    TextSection section;
    section.InitMe(20, 505, 100, 50, "Old OGLLineBreak text");
    // The first text made two lines; none of them may remain.
    section.InitMe(20, 505, 100, 50, "New");

    EXPECT_EQ(section.GetLines(), std::vector<std::string>{" New"});
}

class TextSectionDrawing : public WidgetRenderTest {};

TEST_F(TextSectionDrawing, DrawsAtMostMaxLinesSixteenUnitsApart)
{
    TextSection section;
    section.InitMe(50, 500, 1000, 2, "A OGLLineBreak Longer line OGLLineBreak Third");
    // All three lines are stored, so the limit of 2 applies to drawing alone.
    ASSERT_EQ(section.GetLines().size(), 3u);
    section.RenderMe();

    // Line 0 covers screen rows 244 to 268 over x 50 to 98, line 1 rows 260 to 284 over x 50 to 338.
    EXPECT_TRUE(rendertest::NearColour(Pixel(60, 250), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 250), BLACK));
    EXPECT_TRUE(rendertest::NearColour(Pixel(200, 278), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(60, 294), BLACK));
}

}  // namespace
