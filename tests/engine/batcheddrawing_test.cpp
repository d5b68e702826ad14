// Batched drawing against drawing one call at a time: the whole window must
// come out the same, pixel for pixel.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include "renderertest.h"

#include <GL/gl.h>

#include <array>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

using Frame = std::vector<unsigned char>;

// Texels that change from one to the next, so that a texture coordinate a
// hair off shows in the filtered colour.
Rgba Speckled(int x, int y)
{
    // Each channel wraps at 256 and changes at its own rate: texel 0,0 is (0, 0, 40), texel 1,0 is
    // (37, 5, 40) and texel 1,1 is (48, 76, 53).
    return Rgba{(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 40) % 256};
}

class BatchedDrawingTest : public rendertest::RendererTest {
protected:
    // Reads the whole window as four bytes a pixel, bottom row first. Rows are a multiple of four
    // bytes long, so OpenGL's default row alignment adds no padding and the buffer size is exact.
    Frame ReadFrame() const
    {
        Frame pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glFinish();
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Returns the colour OpenGL would give the next vertex. Code that draws without setting a
    // colour inherits it, so batching must leave the same one behind.
    static std::array<float, 4> CurrentColour()
    {
        std::array<float, 4> colour{};
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        return colour;
    }

    // Counts pixels, not channels: one that differs in both red and green counts once. Alpha is
    // left out of the comparison. Both frames must have the same size, as they do when they come
    // from ReadFrame.
    static int DifferingPixels(const Frame& a, const Frame& b)
    {
        int differing = 0;
        for (size_t at = 0; at < a.size(); at += 4) {
            differing += (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) ? 1 : 0;
        }
        return differing;
    }
};

// Many overlapping, translucent quads at odd places and sizes: some hang
// over the window's edge, some lie wholly outside it, and there are more
// than one draw of the batch holds.
std::vector<OrvaneGraphics::ColoredQuad> ScatteredQuads(unsigned seed, float centreX, float centreY, float reach)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-reach, reach);
    std::uniform_real_distribution<float> size(0.7f, 60.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<OrvaneGraphics::ColoredQuad> quads;
    for (int i = 0; i < 4000; ++i) {
        // The values in a braced list are evaluated left to right, so the draws from the generator
        // come in a fixed order and one seed gives one scene. The heights spread three quarters as
        // far as the widths, and an alpha below 0.6 lets the quads underneath show through, so a
        // change of order shows.
        quads.push_back({centreX + place(random), centreY + place(random) * 0.75f, size(random), size(random),
                         unit(random), unit(random), unit(random), 0.6f * unit(random)});
    }
    return quads;
}

// One setting to compare under: the blend mode of the batch, the camera's centre and size, and the
// strength of the screen shake.
struct QuadScene {
    const char* name;
    bool additive;
    float cameraX;
    float cameraY;
    float cameraWidth;
    float cameraHeight;
    float shake;
};

void PrintTo(const QuadScene& scene, std::ostream* out)
{
    *out << scene.name;
}

class BatchedQuadsTest : public BatchedDrawingTest, public ::testing::WithParamInterface<QuadScene> {
protected:
    // Draws the scene from a cleared screen and returns its pixels. Two calls that differ only in
    // batched must go through the same steps, so everything that affects the picture is set again
    // here.
    Frame Draw(bool batched, const std::vector<OrvaneGraphics::ColoredQuad>& quads, int speckled, int other)
    {
        const QuadScene& scene = GetParam();
        // Seeded before the shake and the camera are set, so that a shaking scene is displaced
        // alike in both draws; otherwise the frames would differ for a reason other than batching.
        RandomSource::Seed(31);
        graphics.ShakeScreen(scene.shake);
        graphics.SetCamera(scene.cameraX, scene.cameraY, scene.cameraWidth, scene.cameraHeight);
        graphics.ClearScreen();
        graphics.SetBatching(batched);
        // What is drawn before and after the batch with another image is
        // blended with it, so its place in the order shows.
        graphics.TransparencyOn();
        graphics.BindTexture(other);
        graphics.DrawQuadSemiTransparent(scene.cameraX, scene.cameraY, 300.0f, 200.0f, 0.0f, 0.5f);
        if (scene.additive) {
            graphics.AdditiveTransparencyOn();
        }
        graphics.BindTexture(speckled);
        graphics.DrawQuadsColored(quads);
        // Ends additive blending, so that the closing quad is blended the same way in every scene.
        graphics.TransparencyOn();
        graphics.BindTexture(other);
        graphics.DrawQuadSemiTransparent(scene.cameraX + 50.0f, scene.cameraY, 300.0f, 200.0f, 0.0f, 0.5f);
        graphics.TransparencyOff();
        return ReadFrame();
    }
};

TEST_P(BatchedQuadsTest, SamePixelsAsOneQuadAtATime)
{
    const int speckled = LoadAndBind("speckled.png", 64, 64, Speckled);
    const QuadScene& scene = GetParam();
    // For a width of 1024 the centres spread 614.4 to each side, past the 512 at which the window
    // ends, so that quads cut by the edge and quads wholly outside both occur.
    const std::vector<OrvaneGraphics::ColoredQuad> quads =
        ScatteredQuads(7, scene.cameraX, scene.cameraY, scene.cameraWidth * 0.6f);

    const Frame alone = Draw(false, quads, speckled, WHITE_SLOT);
    const Frame batched = Draw(true, quads, speckled, WHITE_SLOT);

    EXPECT_EQ(DifferingPixels(alone, batched), 0);
}

// The colour left behind must be that of the last quad that reached the screen, not the last in
// the list. The second quad is white and a million units to the right, so white here would mean a
// skipped quad had set the colour. The expected values are exact in binary, which allows comparing
// them for equality.
TEST_P(BatchedQuadsTest, LeavesTheColourOfTheLastQuadDrawn)
{
    const int speckled = LoadAndBind("speckled.png", 64, 64, Speckled);
    const QuadScene& scene = GetParam();
    std::vector<OrvaneGraphics::ColoredQuad> quads = {
        {scene.cameraX, scene.cameraY, 10.0f, 10.0f, 0.25f, 0.5f, 0.75f, 0.5f},
        {scene.cameraX + 1.0e6f, scene.cameraY, 10.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f}};

    graphics.SetCamera(scene.cameraX, scene.cameraY, scene.cameraWidth, scene.cameraHeight);
    graphics.BindTexture(speckled);
    graphics.DrawQuadsColored(quads);

    // The second quad is out of frame and never drawn.
    EXPECT_EQ(CurrentColour(), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
}

// The match's own camera, one at another resolution, and a shaking one
// that also stretches the picture.
INSTANTIATE_TEST_SUITE_P(Scenes, BatchedQuadsTest,
                         ::testing::Values(QuadScene{"Blended", false, 4123.37f, 2987.11f, 1024.0f, 768.0f, 0.0f},
                                           QuadScene{"Additive", true, 4123.37f, 2987.11f, 1024.0f, 768.0f, 0.0f},
                                           QuadScene{"OtherResolution", true, 733.9f, 1511.3f, 1280.0f, 800.0f, 0.0f},
                                           QuadScene{"Shaking", false, 2000.5f, 1000.25f, 1024.0f, 768.0f, 13.0f}),
                         [](const ::testing::TestParamInfo<QuadScene>& info) { return info.param.name; });

// The caller may have moved or turned the model view before drawing. A batch that worked out its
// vertices without that matrix would pass the camera scenes and fail here.
TEST_F(BatchedDrawingTest, QuadsUnderAMovedModelViewStillMatch)
{
    const int speckled = LoadAndBind("speckled.png", 64, 64, Speckled);
    const std::vector<OrvaneGraphics::ColoredQuad> quads = ScatteredQuads(11, 512.0f, 384.0f, 600.0f);
    Frame frames[2];
    for (const bool batched : {false, true}) {
        graphics.ClearScreen();
        graphics.SetBatching(batched);
        graphics.TransparencyOn();
        graphics.BindTexture(speckled);
        // Pushed and popped in each round, so that the second frame starts from the same matrix;
        // without this the shift and the turn would add up.
        glPushMatrix();
        glTranslatef(13.3f, -7.7f, 0.0f);
        glRotatef(3.0f, 0.0f, 0.0f, 1.0f);
        graphics.DrawQuadsColored(quads);
        glPopMatrix();
        graphics.TransparencyOff();
        frames[batched ? 1 : 0] = ReadFrame();
    }

    EXPECT_EQ(DifferingPixels(frames[0], frames[1]), 0);
}

class BatchedTextTest : public BatchedDrawingTest {
protected:
    void SetUp() override
    {
        BatchedDrawingTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so this one has to stop by
        // itself before it uses a renderer that isn't there.
        if (IsSkipped()) {
            return;
        }
        rendertest::WriteImage(folder.Path("font.png"), 256, 256, Speckled);
        // Textures are numbered in load order, so filler images take up the numbers below TEX_FONT
        // and the font loaded next lands exactly on it.
        while (graphics.Textures().TextureCount() < TEX_FONT) {
            graphics.LoadTexture(folder.Path("white.png"));
        }
        ASSERT_EQ(graphics.LoadTexture(folder.Path("font.png")), TEX_FONT);
        std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& widths = Widths();
        // The widths belong to a singleton that outlives this test, so they are kept here for
        // TearDown to put back.
        savedWidths = widths;
        std::mt19937 random(3);
        for (int& width : widths) {
            // Gives widths from 0 to 30, so that uneven steps and characters that don't advance
            // the pen at all are both covered.
            width = static_cast<int>(random() % 31);
        }
        // Comes last, when the font texture and the widths are both in place.
        graphics.SetUpText();
    }

    // A skipped test never saved the widths; putting back the zeros in savedWidths would wipe the
    // real ones.
    void TearDown() override
    {
        if (!IsSkipped()) {
            Widths() = savedWidths;
        }
    }

    // Returns a reference into the shared game data, so writing through it changes the widths the
    // game itself uses.
    static std::array<int, GlobalGameData::FONT_CHARACTER_COUNT>& Widths()
    {
        return Singleton<GlobalGameData>::Instance().fontWidths;
    }

    // Draws the same text in either mode. Both generators here have fixed seeds and are made anew
    // on each call, so the two frames can differ only through batching.
    Frame Draw(bool batched)
    {
        std::string everyGlyph;
        // Starts at 1 because a NUL would end the text; the string holds the 255 other codes.
        for (int code = 1; code < 256; ++code) {
            everyGlyph.push_back(static_cast<char>(code));
        }
        graphics.ClearScreen();
        graphics.SetBatching(batched);
        graphics.DefiniteBind(TEX_FONT);
        graphics.TransparencyOn();
        // Lines overlap, so their order shows; pens on and off a fine grid,
        // text past the window's edges and text cut at a NUL.
        const float places[][2] = {{0.0f, 0.0f},       {-30.5f, 16.0f},  {100.25f, 40.0f}, {17.015625f, 333.3f},
                                   {3.1f, 350.0f},     {900.0f, 700.0f}, {12.5f, 760.0f},  {-2000.0f, 500.0f},
                                   {511.99f, 380.01f}, {40.0f, 60.0f}};
        int line = 0;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> across(-200.0f, 1000.0f);
        std::uniform_real_distribution<float> up(-10.0f, 770.0f);
        for (int i = 0; i < 300; ++i) {
            // The start moves from 0 to 199, so each line keeps between 255 and 56 characters and
            // begins with a different one. Half transparency makes the order of overlapping lines
            // visible.
            graphics.DrawTextA(across(random), up(random), everyGlyph.substr(static_cast<size_t>(i % 200)), 1.0f, 1.0f,
                               1.0f, 0.5f);
        }
        for (const auto& place : places) {
            const float shade = static_cast<float>(line % 4) / 4.0f;
            graphics.DrawTextA(place[0], place[1], everyGlyph.substr(static_cast<size_t>(line * 20)), 1.0f - shade,
                               0.5f + shade / 2.0f, shade, 0.75f);
            ++line;
        }
        // The length is given because a plain literal would already stop at the NUL; the nine
        // characters reach DrawTextA with the NUL among them.
        graphics.DrawTextA(200.0f, 200.0f, std::string("Fast\0Lost", 9));
        // Lines of 4,000 characters, far wider than the screen, from its
        // left edge and from just inside its right.
        std::string longLine;
        while (longLine.size() < 4000) {
            longLine += everyGlyph;
        }
        // Sixteen copies of 255 characters make 4,080, which are cut back to 4,000.
        longLine.resize(4000);
        graphics.DrawTextA(0.0f, 600.0f, longLine);
        graphics.DrawTextA(1017.5f, 620.0f, longLine);
        graphics.TransparencyOff();
        return ReadFrame();
    }

    std::array<int, GlobalGameData::FONT_CHARACTER_COUNT> savedWidths{};
};

TEST_F(BatchedTextTest, SamePixelsAsOneGlyphAtATime)
{
    const Frame alone = Draw(false);
    const Frame batched = Draw(true);

    EXPECT_EQ(DifferingPixels(alone, batched), 0);
}

// Drawing text must not disturb the caller's matrices. The shift beforehand moves the current
// matrix away from its starting value, so code that merely reset it to identity would be caught.
// The elements are compared exactly, since a restored matrix is the same to the last bit while one
// moved and moved back may not be.
TEST_F(BatchedTextTest, LeavesTheMatricesAsItFoundThem)
{
    GLfloat before[3][16];
    GLfloat after[3][16];
    const GLenum matrices[] = {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX, GL_TEXTURE_MATRIX};
    glTranslatef(5.0f, 6.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        glGetFloatv(matrices[i], before[i]);
    }

    graphics.DrawTextA(10.0f, 20.0f, "Match over");

    for (int i = 0; i < 3; ++i) {
        glGetFloatv(matrices[i], after[i]);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(before[i][k], after[i][k]) << "matrix " << i << " element " << k;
        }
    }
}

}  // namespace
