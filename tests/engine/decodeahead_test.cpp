// Images decoded ahead on worker threads become the same textures, under the
// same outcomes, as images decoded when their load comes.
#include "engine/decodeahead.h"
#include "engine/texturelibrary.h"

#include "support/givendisplay.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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

}  // namespace
