// Image files become GL textures under slot and animation numbers.
#include "engine/texturelibrary.h"

#include "support/givendisplay.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rendertest::Rgba;

// Generated images go through TextureLibrary on a small GL surface, and what GL then holds is read
// back and compared with a table of expected values. The static helpers for sizes, alpha and frame
// names are called directly, some with no surface at all. The load tests write a file to the
// temporary folder, load it and inspect the texture's size, rows and alpha. The remaining tests
// treat the library as a store with state: numbered slots, animations and a remembered bind, which
// they expose by changing or asking GL behind the library's back.
class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GL calls below need the surface. A display that was given but cannot be used is a
        // failure, while having none only skips. Both macros return from SetUp, so nothing after
        // them runs.
        if (!surface.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        glEnable(GL_TEXTURE_2D);
        library.InitMe();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // load the caller gets the initial 0, which is no texture.
    GLuint Load(const std::string& path)
    {
        GLuint name = 0;
        EXPECT_TRUE(library.LoadTexture(path, name)) << path;
        return name;
    }

    // Asks GL itself rather than the library, so a test can tell a bind that reached the driver
    // from one the library skipped.
    static GLuint BoundName()
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<GLuint>(name);
    }

    // Members are destroyed in reverse order of declaration, so the surface must stay first to
    // outlive the library that was used on it.
    rendertest::GlSurface surface{64, 64};
    TempFolder folder;
    TextureLibrary library;
};

struct SizeCase {
    int size;
    int target;
};

class TargetSizeTest : public ::testing::TestWithParam<SizeCase> {};

// A side grows to the next power of two, at least 2: 0 becomes 2 and 513 becomes 1024. An exact
// power stays, and past 1024 the size is returned unchanged, so 1025 is not rounded to 2048.
TEST_P(TargetSizeTest, SidesBecomePowersOfTwoUpTo1024)
{
    EXPECT_EQ(TextureLibrary::TargetSize(GetParam().size), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TargetSizeTest,
                         ::testing::Values(SizeCase{0, 2}, SizeCase{1, 2}, SizeCase{2, 2}, SizeCase{3, 4},
                                           SizeCase{200, 256}, SizeCase{256, 256}, SizeCase{300, 512},
                                           SizeCase{513, 1024}, SizeCase{600, 1024}, SizeCase{1024, 1024},
                                           SizeCase{1025, 1025}, SizeCase{1500, 1500}));

struct ImageSizeCase {
    int width;
    int height;
    int textureWidth;
    int textureHeight;
};

void PrintTo(const ImageSizeCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height;
}

class LoadedSizeTest : public TextureLibraryTest, public ::testing::WithParamInterface<ImageSizeCase> {};

// Each side is rounded on its own, as 1500 x 600 shows: the width is past 1024 and stays, while
// the height grows to 1024. The sizes come from GL, so this covers the upload and not just the
// arithmetic.
TEST_P(LoadedSizeTest, UploadsTheRescaledSize)
{
    const ImageSizeCase& c = GetParam();
    const std::string path = folder.Path("image.png");
    rendertest::WriteSolidImage(path, c.width, c.height, {90, 90, 90});
    const rendertest::TextureImage texture = rendertest::ReadTexture(Load(path));
    EXPECT_EQ(texture.width, c.textureWidth);
    EXPECT_EQ(texture.height, c.textureHeight);
}

// A 24-bit line 7 pixels wide is padded to 24 bytes, so it counts as 8.
INSTANTIATE_TEST_SUITE_P(Images, LoadedSizeTest,
                         ::testing::Values(ImageSizeCase{300, 200, 512, 256}, ImageSizeCase{1, 1, 2, 2},
                                           ImageSizeCase{1500, 600, 1500, 1024}, ImageSizeCase{256, 256, 256, 256},
                                           ImageSizeCase{7, 4, 8, 4}));

// The format is what the bytes are really written as, whatever the file name says, so a case can
// make the two disagree.
struct ExtensionCase {
    const char* fileName;
    FREE_IMAGE_FORMAT format;
    bool loads;
};

void PrintTo(const ExtensionCase& c, std::ostream* out)
{
    *out << c.fileName;
}

class ExtensionTest : public TextureLibraryTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTest, DecoderIsChosenByTheExactExtension)
{
    const ExtensionCase& c = GetParam();
    const std::string path = folder.Path(c.fileName);
    rendertest::WriteImage(path, 4, 4, [](int, int) { return Rgba{200, 10, 10}; }, 24, c.format);
    // An arbitrary non-zero marker: had it started at 0, a failed load that wrote 0 would look the
    // same as one that left the name alone.
    GLuint name = 1234;
    EXPECT_EQ(library.LoadTexture(path, name), c.loads);
    if (!c.loads) {
        EXPECT_EQ(name, 1234u) << "a failed load writes no name";
    }
}

// Only the text after the last dot counts, so my.ship.png loads. Case matters: png and PNG are
// accepted but Png is not, and JPG is refused although jpg works. In png.bmp the bytes are PNG,
// and the load fails because the extension, not the content, picks the decoder.
INSTANTIATE_TEST_SUITE_P(
    Files, ExtensionTest,
    ::testing::Values(ExtensionCase{"a.png", FIF_PNG, true}, ExtensionCase{"a.PNG", FIF_PNG, true},
                      ExtensionCase{"a.bmp", FIF_BMP, true}, ExtensionCase{"a.BMP", FIF_BMP, true},
                      ExtensionCase{"a.jpg", FIF_JPEG, true}, ExtensionCase{"a.jpeg", FIF_JPEG, true},
                      ExtensionCase{"a.tga", FIF_TARGA, true}, ExtensionCase{"my.ship.png", FIF_PNG, true},
                      ExtensionCase{"a.Png", FIF_PNG, false}, ExtensionCase{"a.JPG", FIF_JPEG, false},
                      ExtensionCase{"a.jpe", FIF_JPEG, false}, ExtensionCase{"noextension", FIF_PNG, false},
                      ExtensionCase{"png.bmp", FIF_PNG, false}));

// One variable passes through all three loaders, so the final check catches any of them writing to
// it on failure.
TEST_F(TextureLibraryTest, MissingFileFailsAndCreatesNothing)
{
    GLuint name = 1234;
    EXPECT_FALSE(library.LoadTexture(folder.Path("absent.png"), name));
    EXPECT_FALSE(library.LoadBlendOutTexture(folder.Path("absent.png"), name));
    EXPECT_FALSE(library.LoadGlowTexture(folder.Path("absent.png"), name));
    EXPECT_EQ(name, 1234u);
}

TEST_F(TextureLibraryTest, ImageTopRowLandsAtTextureTopEdge)
{
    const std::string path = folder.Path("marked.png");
    // Both sides are already powers of two, so no rescaling can blend red into blue at the border
    // between the halves.
    rendertest::WriteImage(path, 4, 8, [](int, int y) { return y < 4 ? Rgba{255, 0, 0} : Rgba{0, 0, 255}; });
    const rendertest::TextureImage texture = rendertest::ReadTexture(Load(path));
    ASSERT_EQ(texture.height, 8);
    EXPECT_EQ(texture.At(1, 7), (Rgba{255, 0, 0, 255})) << "row t = 1 is the image's top";
    EXPECT_EQ(texture.At(1, 0), (Rgba{0, 0, 255, 255})) << "row t = 0 is the image's bottom";
}

struct AlphaCase {
    Rgba colour;
    int bitsPerPixel;
    Rgba texel;
};

void PrintTo(const AlphaCase& c, std::ostream* out)
{
    // Hands over to the PrintTo overload for Rgba, so the colour is printed the same way in each
    // table that holds one.
    PrintTo(c.colour, out);
    *out << " at " << c.bitsPerPixel << " bits";
}

class PlainAlphaTest : public TextureLibraryTest, public ::testing::WithParamInterface<AlphaCase> {};

// Black must be exact: a single step of blue, (0, 0, 1), already gives alpha 255. The stored alpha
// plays no part, so a 32-bit pixel with alpha 0 turns opaque and a black one with alpha 255 turns
// transparent.
TEST_P(PlainAlphaTest, OnlyPureBlackIsTransparent)
{
    const std::string path = folder.Path("plain.png");
    const Rgba colour = GetParam().colour;
    rendertest::WriteImage(path, 4, 4, [colour](int, int) { return colour; }, GetParam().bitsPerPixel);
    EXPECT_EQ(rendertest::ReadTexture(Load(path)).At(2, 2), GetParam().texel);
}

// A 32-bit image loses its own alpha; an 8-bit palette image is read as 24 bits.
INSTANTIATE_TEST_SUITE_P(Pixels, PlainAlphaTest,
                         ::testing::Values(AlphaCase{{0, 0, 0}, 24, {0, 0, 0, 0}},
                                           AlphaCase{{0, 0, 1}, 24, {0, 0, 1, 255}},
                                           AlphaCase{{10, 20, 30, 0}, 32, {10, 20, 30, 255}},
                                           AlphaCase{{0, 0, 0, 255}, 32, {0, 0, 0, 0}},
                                           AlphaCase{{77, 0, 0}, 8, {77, 77, 77, 255}}));

struct BrightnessCase {
    Rgba colour;
    int alpha;
};

void PrintTo(const BrightnessCase& c, std::ostream* out)
{
    PrintTo(c.colour, out);
}

class BlendOutTest : public TextureLibraryTest, public ::testing::WithParamInterface<BrightnessCase> {};

// The formula is checked on its own first and then through a loaded file, so a failure shows
// whether the arithmetic or the pixel loop is at fault. One fifth of the largest sum, 765, is 153.
// Up to there alpha climbs by about 5/6 per unit, so (10, 20, 40) sums to 70 and gives 58, and
// from 154 on it is 255.
TEST_P(BlendOutTest, AlphaFollowsBrightnessUpToOneFifth)
{
    const Rgba colour = GetParam().colour;
    EXPECT_EQ(TextureLibrary::BlendOutAlpha(colour.r, colour.g, colour.b), GetParam().alpha);

    const std::string path = folder.Path("spot.png");
    rendertest::WriteSolidImage(path, 4, 4, colour);
    GLuint name = 0;
    ASSERT_TRUE(library.LoadBlendOutTexture(path, name));
    EXPECT_EQ(rendertest::ReadTexture(name).At(1, 1), (Rgba{colour.r, colour.g, colour.b, GetParam().alpha}));
}

// Pixel sums 0, 76, 153 and 154; the ramp tops out at 127 before the jump.
// Unequal channels keep their own places, on the ramp and above it.
INSTANTIATE_TEST_SUITE_P(Sums, BlendOutTest,
                         ::testing::Values(BrightnessCase{{0, 0, 0}, 0}, BrightnessCase{{76, 0, 0}, 63},
                                           BrightnessCase{{51, 51, 51}, 127}, BrightnessCase{{52, 51, 51}, 255},
                                           BrightnessCase{{255, 255, 255}, 255}, BrightnessCase{{10, 20, 40}, 58},
                                           BrightnessCase{{200, 100, 30}, 255}));

// The channels sum to 300, which the brightness rule would turn into alpha 255. Reading back 40
// proves that the rule is not applied to images that bring their own alpha.
TEST_F(TextureLibraryTest, BlendOutKeepsTheAlphaOf32BitImages)
{
    const std::string path = folder.Path("alpha.png");
    rendertest::WriteImage(path, 4, 4, [](int, int) { return Rgba{200, 100, 0, 40}; }, 32);
    GLuint name = 0;
    ASSERT_TRUE(library.LoadBlendOutTexture(path, name));
    EXPECT_EQ(rendertest::ReadTexture(name).At(0, 0), (Rgba{200, 100, 0, 40}));
}

struct GlowCase {
    Rgba colour;
    int alpha;
};

void PrintTo(const GlowCase& c, std::ostream* out)
{
    PrintTo(c.colour, out);
}

class GlowTest : public TextureLibraryTest, public ::testing::WithParamInterface<GlowCase> {};

// The colour survives only as alpha, the channel sum divided by three and rounded down: (100, 0,
// 0) gives 33. Black therefore becomes white with alpha 0, not a black texel.
TEST_P(GlowTest, PixelsTurnWhiteWithBrightnessAsAlpha)
{
    const Rgba colour = GetParam().colour;
    EXPECT_EQ(TextureLibrary::GlowAlpha(colour.r, colour.g, colour.b), GetParam().alpha);

    const std::string path = folder.Path("glow.png");
    rendertest::WriteSolidImage(path, 4, 4, colour);
    GLuint name = 0;
    ASSERT_TRUE(library.LoadGlowTexture(path, name));
    EXPECT_EQ(rendertest::ReadTexture(name).At(3, 3), (Rgba{255, 255, 255, GetParam().alpha}));
}

// Every channel counts once: (30, 60, 120) sums to 210 of 765.
INSTANTIATE_TEST_SUITE_P(Pixels, GlowTest,
                         ::testing::Values(GlowCase{{100, 0, 0}, 33}, GlowCase{{255, 255, 255}, 255},
                                           GlowCase{{0, 0, 0}, 0}, GlowCase{{0, 90, 0}, 30},
                                           GlowCase{{30, 60, 120}, 70}));

TEST_F(TextureLibraryTest, GlowTextureIsNotRescaledButMipmapped)
{
    const std::string path = folder.Path("glow.png");
    rendertest::WriteSolidImage(path, 8, 4, {255, 255, 255});
    GLuint name = 0;
    ASSERT_TRUE(library.LoadGlowTexture(path, name));
    const rendertest::TextureImage texture = rendertest::ReadTexture(name);
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 4);
    GLint smallestWidth = 0;
    // Level widths halve from 8 to 4, 2 and 1, so level 3 is the last of a full chain and would
    // report 0 if it did not exist. The query reads the currently bound texture, so the glow
    // texture must still be bound here.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &smallestWidth);
    EXPECT_EQ(smallestWidth, 1);
}

// The names are plain numbers, as no GL texture is needed for bookkeeping. Duplicates get slots of
// their own, and a 0 takes up a slot too. Since a number out of range also yields 0, that result
// alone does not tell an empty slot from one that does not exist.
TEST_F(TextureLibraryTest, AddTextureNumbersSlotsInOrder)
{
    EXPECT_EQ(library.AddTexture(11), 0);
    EXPECT_EQ(library.AddTexture(0), 1);
    EXPECT_EQ(library.AddTexture(11), 2);
    EXPECT_EQ(library.TextureCount(), 3);
    EXPECT_EQ(library.TextureName(2), 11u);
    EXPECT_EQ(library.TextureName(3), 0u);
    EXPECT_EQ(library.TextureName(-1), 0u);
}

// Slot 0 is held and changes in place. Neither -1 nor 5 is held, so both append: 13 lands in slot
// 1 and 14 in slot 2, not in slot 5. Slots therefore stay without gaps.
TEST_F(TextureLibraryTest, ReplaceTextureOverwritesAHeldSlotAndAppendsOtherwise)
{
    library.AddTexture(11);
    library.ReplaceTexture(12, 0);
    library.ReplaceTexture(13, -1);
    library.ReplaceTexture(14, 5);
    EXPECT_EQ(library.TextureCount(), 3);
    EXPECT_EQ(library.TextureName(0), 12u);
    EXPECT_EQ(library.TextureName(1), 13u);
    EXPECT_EQ(library.TextureName(2), 14u);
}

TEST_F(TextureLibraryTest, RepeatedBindOfTheSameSlotIsSkipped)
{
    rendertest::WriteSolidImage(folder.Path("a.png"), 2, 2, {200, 0, 0});
    const GLuint first = Load(folder.Path("a.png"));
    library.AddTexture(first);
    library.BindTexture(0);
    ASSERT_EQ(BoundName(), first);

    // Unbinds without the library knowing. It still takes slot 0 as bound and skips the next call,
    // so GL keeps reporting 0. Code that binds directly has to expect this.
    glBindTexture(GL_TEXTURE_2D, 0);
    library.BindTexture(0);
    EXPECT_EQ(BoundName(), 0u) << "the second bind reached GL";
}

// A frame is bound outside the slot numbers, so the remembered slot must be dropped. Otherwise the
// last BindTexture(0) would be skipped as a repeat and the frame would stay bound.
TEST_F(TextureLibraryTest, AnimationFrameBindMakesTheNextSlotBindAgain)
{
    rendertest::WriteSolidImage(folder.Path("a.png"), 2, 2, {200, 0, 0});
    rendertest::WriteSolidImage(folder.Path("f_0000.png"), 2, 2, {0, 200, 0});
    library.AddTexture(Load(folder.Path("a.png")));
    library.LoadAnimation(folder.Path("f_"), 1);

    library.BindTexture(0);
    library.BindAnimation(0, 0);
    EXPECT_EQ(BoundName(), library.FrameName(0, 0));
    library.BindTexture(0);
    EXPECT_EQ(BoundName(), library.TextureName(0));
}

// Loading binds the new texture in GL, so a slot remembered from before is no longer the bound
// one. Each round binds slot 0, loads, and binds slot 0 again; that last bind must reach GL. A new
// loader with this signature belongs in the list.
TEST_F(TextureLibraryTest, EveryLoaderForgetsTheCachedBind)
{
    using Loader = bool (TextureLibrary::*)(const std::string&, GLuint&);
    rendertest::WriteSolidImage(folder.Path("a.png"), 2, 2, {200, 0, 0});
    library.AddTexture(Load(folder.Path("a.png")));
    for (const Loader load :
         {&TextureLibrary::LoadTexture, &TextureLibrary::LoadBlendOutTexture, &TextureLibrary::LoadGlowTexture}) {
        library.BindTexture(0);
        GLuint name = 0;
        ASSERT_TRUE((library.*load)(folder.Path("a.png"), name));
        library.BindTexture(0);
        EXPECT_EQ(BoundName(), library.TextureName(0)) << "the new texture " << name << " stayed bound";
    }
}

TEST_F(TextureLibraryTest, BindsOutOfRangeDoNothing)
{
    rendertest::WriteSolidImage(folder.Path("f_0000.png"), 2, 2, {0, 200, 0});
    library.AddTexture(Load(folder.Path("f_0000.png")));
    library.LoadAnimation(folder.Path("f_"), 1);
    // Starts from no texture, so that any bind slipping through would show as a non-zero name.
    // With one slot and one animation of one frame, index 1 is the first past the end in each call
    // below.
    glBindTexture(GL_TEXTURE_2D, 0);

    library.BindTexture(-1);
    library.BindTexture(1);
    library.BindAnimation(1, 0);
    library.BindAnimation(-1, 0);
    library.BindAnimation(0, 1);
    library.BindAnimation(0, -1);
    EXPECT_EQ(BoundName(), 0u);
    EXPECT_EQ(library.AnimationFrames(1), 0);
    EXPECT_EQ(library.AnimationFrames(-1), 0);
}

struct FrameNameCase {
    int frame;
    const char* name;
};

void PrintTo(const FrameNameCase& c, std::ostream* out)
{
    *out << "frame " << c.frame;
}

class FrameFileNameTest : public ::testing::TestWithParam<FrameNameCase> {};

// Four digits are a minimum, not a limit: 10 becomes 0010, while 12345 keeps all five.
TEST_P(FrameFileNameTest, FrameNumbersArePaddedToFourDigits)
{
    EXPECT_EQ(TextureLibrary::FrameFileName("Boom/explosion_", GetParam().frame), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameFileNameTest,
                         ::testing::Values(FrameNameCase{0, "Boom/explosion_0000.png"},
                                           FrameNameCase{10, "Boom/explosion_0010.png"},
                                           FrameNameCase{28, "Boom/explosion_0028.png"},
                                           FrameNameCase{1234, "Boom/explosion_1234.png"},
                                           FrameNameCase{12345, "Boom/explosion_12345.png"}));

// Files 0 and 3 are absent. Frame 0 has no earlier frame to repeat and holds 0, while frame 3
// shares the name of frame 2, so one GL texture can stand behind several frames. The frame count
// stays as requested, and the return value numbers the animations from 0.
TEST_F(TextureLibraryTest, MissingFrameRepeatsTheFrameBeforeIt)
{
    rendertest::WriteSolidImage(folder.Path("boom_0001.png"), 2, 2, {0, 200, 0});
    rendertest::WriteSolidImage(folder.Path("boom_0002.png"), 2, 2, {0, 0, 200});

    EXPECT_EQ(library.LoadAnimation(folder.Path("boom_"), 4), 0);
    EXPECT_EQ(library.LoadAnimation(folder.Path("boom_"), 2), 1);

    ASSERT_EQ(library.AnimationFrames(0), 4);
    EXPECT_EQ(library.FrameName(0, 0), 0u) << "a failed first frame holds no texture";
    EXPECT_NE(library.FrameName(0, 1), 0u);
    EXPECT_NE(library.FrameName(0, 2), library.FrameName(0, 1));
    EXPECT_EQ(library.FrameName(0, 3), library.FrameName(0, 2));
    EXPECT_EQ(rendertest::ReadTexture(library.FrameName(0, 3)).At(0, 0), (Rgba{0, 0, 200, 255}));
    EXPECT_EQ(library.AnimationFrames(1), 2);
}

TEST_F(TextureLibraryTest, RenderToSlotSelectsUnitsZeroToEight)
{
    library.RenderToSlot(1);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);

    // Numbers outside the range are ignored rather than clamped, so unit 1 stays selected after
    // both calls.
    library.RenderToSlot(9);
    library.RenderToSlot(-1);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);

    library.RenderToSlot(0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
}

}  // namespace
