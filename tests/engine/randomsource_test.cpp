/*
 * Checks the range, evenness and repeatability of RandomSource's draws, and the script of fixed
 * values that is handed out before the generator's own. Seed, script and draws are static calls on
 * shared state, so the fixture clears the script around each test, and tests that depend on the
 * generator seed it themselves.
 */
#include "engine/randomsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int SAMPLE_DRAWS = 1 << 20;
constexpr int BUCKETS = 16;
// About five standard deviations of a bucket's count at this sample size.
constexpr double BUCKET_TOLERANCE = 0.02;

std::vector<int> DrawMany(int count)
{
    std::vector<int> draws;
    draws.reserve(count);
    for (int i = 0; i < count; ++i) {
        draws.push_back(RandomSource::Draw());
    }
    return draws;
}

class RandomSourceTest : public ::testing::Test {
protected:
    void SetUp() override { RandomSource::ClearScript(); }
    void TearDown() override { RandomSource::ClearScript(); }
};

TEST_F(RandomSourceTest, DrawsCoverZeroTo32767Evenly)
{
    RandomSource::Seed(12345);
    const std::vector<int> draws = DrawMany(SAMPLE_DRAWS);

    // Each of the 32768 values is expected 32 times in 1048576 draws, so both ends should turn up.
    EXPECT_EQ(*std::min_element(draws.begin(), draws.end()), 0);
    EXPECT_EQ(*std::max_element(draws.begin(), draws.end()), RandomSource::RANDOM_MAX);

    std::array<int, BUCKETS> counts{};
    for (int draw : draws) {
        // Each bucket spans 2048 values: 2047 falls in bucket 0, 2048 in bucket 1 and 32767 in
        // bucket 15.
        ++counts[draw * BUCKETS / (RandomSource::RANDOM_MAX + 1)];
    }
    const double expected = static_cast<double>(SAMPLE_DRAWS) / BUCKETS;
    for (int bucket = 0; bucket < BUCKETS; ++bucket) {
        EXPECT_NEAR(counts[bucket], expected, expected * BUCKET_TOLERANCE) << "bucket " << bucket;
    }
}

TEST_F(RandomSourceTest, SameSeedRepeatsTheSequence)
{
    RandomSource::Seed(2024);
    const std::vector<int> first = DrawMany(100);
    RandomSource::Seed(2024);
    EXPECT_EQ(DrawMany(100), first);
}

TEST_F(RandomSourceTest, SeedsOneSecondApartGiveUnrelatedSequences)
{
    RandomSource::Seed(1700000000);
    const std::vector<int> first = DrawMany(100);
    RandomSource::Seed(1700000001);
    const std::vector<int> second = DrawMany(100);

    int equal = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        equal += first[i] == second[i] ? 1 : 0;
    }
    // One chance match in 100 positions is tolerated, since unrelated sequences can agree now and
    // then.
    EXPECT_LE(equal, 1);
    // Neighbouring seeds must not start close together either.
    EXPECT_GT(std::abs(first[0] - second[0]), 100);
}

TEST_F(RandomSourceTest, ScriptedValuesComeFirstThenTheGeneratorResumes)
{
    RandomSource::Seed(77);
    const std::vector<int> unscripted = DrawMany(3);

    RandomSource::Seed(77);
    RandomSource::Script({0, RandomSource::RANDOM_MAX, 16384});
    EXPECT_EQ(DrawMany(3), (std::vector<int>{0, RandomSource::RANDOM_MAX, 16384}));
    // Scripted draws must not advance the generator; if they did, these would be its fourth to
    // sixth values.
    EXPECT_EQ(DrawMany(3), unscripted);
}

TEST_F(RandomSourceTest, ClearScriptDropsTheValuesNotYetDrawn)
{
    RandomSource::Seed(5);
    const int unscripted = RandomSource::Draw();

    RandomSource::Seed(5);
    RandomSource::Script({42, 43});
    EXPECT_EQ(RandomSource::Draw(), 42);
    RandomSource::ClearScript();
    EXPECT_EQ(RandomSource::Draw(), unscripted);
}

TEST_F(RandomSourceTest, ScriptedValuesAreKeptInRange)
{
    // Values are clamped, not wrapped: keeping the low 15 bits would turn -1 into 32767 and 32768
    // into 0.
    RandomSource::Script({-1, RandomSource::RANDOM_MAX + 1});
    EXPECT_EQ(RandomSource::Draw(), 0);
    EXPECT_EQ(RandomSource::Draw(), RandomSource::RANDOM_MAX);
}

}  // namespace
