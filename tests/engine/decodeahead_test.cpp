// Images decoded ahead on worker threads become the same textures, under the
// same outcomes, as images decoded when their load comes.
#include "engine/decodeahead.h"
#include "engine/texturelibrary.h"

#include "support/givendisplay.h"
#include "support/rendertestsupport.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using rendertest::Rgba;
using Kind = TextureLibrary::Rescaled;

struct Load {
    std::string file;
    Kind kind;
};

// What one load gave: whether it succeeded, and the texture's texels.
struct Outcome {
    bool loaded = false;
    GLuint name = 0;
    rendertest::TextureImage texture;
};

class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!surface.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        glEnable(GL_TEXTURE_2D);
        onTheSpot.InitMe();
        ahead.InitMe();
        // Not a power of two, so it is rescaled; dark enough that blend-out alpha shows.
        rendertest::WriteImage(folder.Path("gradient.png"), 300, 200, [](int x, int y) {
            return Rgba{x % 256, y % 256, (x + y) % 60};
        });
        rendertest::WriteSolidImage(folder.Path("white.png"), 4, 4, {255, 255, 255});
        rendertest::WriteImage(
            folder.Path("clear.png"), 8, 8,
            [](int x, int) {
                return Rgba{x * 30, 0, 0, x < 4 ? 0 : 255};
            },
            32);
    }

    Outcome LoadInto(TextureLibrary& library, const Load& load)
    {
        Outcome outcome;
        const std::string path = folder.Path(load.file);
        outcome.loaded = load.kind == Kind::PLAIN ? library.LoadTexture(path, outcome.name)
                                                  : library.LoadBlendOutTexture(path, outcome.name);
        if (outcome.loaded) {
            // An image decoded ahead goes up once it is wanted.
            library.UploadWaiting(SIZE_MAX);
            outcome.texture = rendertest::ReadTexture(outcome.name);
        }
        return outcome;
    }

    void DecodeAhead(const std::vector<Load>& list)
    {
        std::vector<std::pair<std::string, Kind>> images;
        for (const Load& load : list) {
            images.emplace_back(folder.Path(load.file), load.kind);
        }
        ahead.DecodeAhead(images);
    }

    // Loads each in turn into both libraries and compares what they made.
    void ExpectSameOutcomes(const std::vector<Load>& loads)
    {
        std::vector<GLuint> aheadNames;
        for (const Load& load : loads) {
            const Outcome expected = LoadInto(onTheSpot, load);
            const Outcome got = LoadInto(ahead, load);
            ASSERT_EQ(got.loaded, expected.loaded) << load.file;
            EXPECT_EQ(got.texture.width, expected.texture.width) << load.file;
            EXPECT_EQ(got.texture.height, expected.texture.height) << load.file;
            EXPECT_TRUE(got.texture.texels == expected.texture.texels) << load.file;
            if (got.loaded) {
                aheadNames.push_back(got.name);
            }
        }
        for (size_t i = 1; i < aheadNames.size(); ++i) {
            EXPECT_NE(aheadNames[i], aheadNames[i - 1]) << "every load makes a texture of its own";
        }
    }

    rendertest::GlSurface surface{64, 64};
    TempFolder folder;
    TextureLibrary onTheSpot;
    TextureLibrary ahead;
};

TEST_F(DecodeAheadTest, LoadsInTheListsOrderMakeTheSameTexturesAndFailures)
{
    const std::vector<Load> loads = {
        {"gradient.png", Kind::PLAIN},  {"gradient.png", Kind::BLEND_OUT}, {"missing.png", Kind::PLAIN},
        {"white.png", Kind::PLAIN},     {"white.png", Kind::PLAIN},        {"clear.png", Kind::PLAIN},
        {"clear.png", Kind::BLEND_OUT}, {"notanimage.txt", Kind::PLAIN},
    };
    DecodeAhead(loads);
    ExpectSameOutcomes(loads);
}

TEST_F(DecodeAheadTest, LoadsOutOfTheListsOrderTakeTheirOwnImages)
{
    DecodeAhead({{"gradient.png", Kind::PLAIN}, {"white.png", Kind::PLAIN}, {"clear.png", Kind::BLEND_OUT}});
    ExpectSameOutcomes({{"clear.png", Kind::BLEND_OUT}, {"gradient.png", Kind::PLAIN}, {"white.png", Kind::PLAIN}});
}

TEST_F(DecodeAheadTest, LoadsTheListDoesNotNameAreDecodedWhenTheyCome)
{
    DecodeAhead({{"gradient.png", Kind::PLAIN}, {"white.png", Kind::PLAIN}});
    // The same file under the other loader, a second load of a file listed
    // once, and a file not listed at all.
    ExpectSameOutcomes({{"gradient.png", Kind::BLEND_OUT},
                        {"white.png", Kind::PLAIN},
                        {"white.png", Kind::PLAIN},
                        {"clear.png", Kind::PLAIN},
                        {"gradient.png", Kind::PLAIN}});
}

// A load finds its image among those decoded ahead only while it is listed
// and not yet taken; otherwise the image would be decoded a second time on
// the GL thread and loading would wait for it.
TEST(DecodeAheadList, HoldsEachListedImageUntilItIsTaken)
{
    std::atomic<int> decodes{0};
    ::DecodeAhead list({{"ship.png", Kind::PLAIN}, {"ship.png", Kind::BLEND_OUT}, {"wall.png", Kind::PLAIN}},
                       [&decodes](const std::string&, Kind) {
                           ++decodes;
                           TextureLibrary::DecodedImage image;
                           image.width = 4;
                           return image;
                       });
    EXPECT_TRUE(list.Holds("ship.png", Kind::PLAIN));
    EXPECT_TRUE(list.Holds("ship.png", Kind::BLEND_OUT));
    EXPECT_FALSE(list.Holds("wall.png", Kind::BLEND_OUT));
    EXPECT_FALSE(list.Holds("star.png", Kind::PLAIN));

    EXPECT_EQ(list.Take("ship.png", Kind::PLAIN).width, 4);
    EXPECT_FALSE(list.Holds("ship.png", Kind::PLAIN));
    EXPECT_TRUE(list.Holds("ship.png", Kind::BLEND_OUT));
    EXPECT_EQ(list.Take("ship.png", Kind::BLEND_OUT).width, 4);
    EXPECT_EQ(list.Take("wall.png", Kind::PLAIN).width, 4);
    EXPECT_TRUE(list.AllTaken());
    EXPECT_EQ(decodes, 3);
}

// Images decoded but not yet taken as the workers left them; each decode
// gives an image of the given size.
std::vector<::DecodeAhead::Image> Listed(int count)
{
    std::vector<::DecodeAhead::Image> images;
    for (int i = 0; i < count; ++i) {
        images.push_back({"image" + std::to_string(i) + ".png", Kind::PLAIN});
    }
    return images;
}

::DecodeAhead::Decoder OfBytes(size_t bytes, std::atomic<int>& decodes)
{
    return [bytes, &decodes](const std::string&, Kind) {
        TextureLibrary::DecodedImage image;
        image.rgba.resize(bytes);
        ++decodes;
        return image;
    };
}

// The workers keep on while the window opens and nothing is taken: small
// images all decode at once, whatever their number.
TEST(DecodeAheadList, DecodesEverySmallImageBeforeAnyIsTaken)
{
    std::atomic<int> decodes{0};
    ::DecodeAhead list(Listed(120), OfBytes(64 * 1024, decodes));
    EXPECT_TRUE(WaitFor([&] { return decodes == 120; })) << decodes << " of 120 decoded";
}

// Large images stop at 48 MiB decoded and waiting: six of 8 MiB, and each
// of at most three workers may have begun one more. Takes that bring what
// waits under 48 MiB again let them go on.
TEST(DecodeAheadList, StopsAtFortyEightMebibytesWaitingUntilTakesFreeSome)
{
    std::atomic<int> decodes{0};
    ::DecodeAhead list(Listed(20), OfBytes(8u << 20, decodes));
    ASSERT_TRUE(WaitFor([&] { return decodes >= 6; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int stoppedAt = decodes;
    EXPECT_LE(stoppedAt, 8);
    for (const char* taken : {"image0.png", "image1.png", "image2.png"}) {
        EXPECT_EQ(list.Take(taken, Kind::PLAIN).rgba.size(), 8u << 20);
    }
    EXPECT_TRUE(WaitFor([&] { return decodes > stoppedAt; })) << "no decode after the takes";
}

}  // namespace
