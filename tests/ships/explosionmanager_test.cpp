// Explosions take the first free record, stay for their frames and are
// dropped far from the view; past the ceiling on kept records the newest win.
#include "ships/explosionmanager.h"

#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float VIEW_X = 500.0f;
constexpr float VIEW_Y = 500.0f;
constexpr float VIEW_SIZE = 1000.0f;
constexpr int RANDOM_MAX_QUARTER = 8191;

// The camera belongs to a singleton that outlives each test, so SetUp places it again: the view
// spans 0 to 1000 on both axes. The manager is a member, so every test starts with an empty list
// of its own.
class ExplosionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RandomSource::ClearScript();
        Singleton<OrvaneGraphics>::Instance().SetCamera(VIEW_X, VIEW_Y, VIEW_SIZE, VIEW_SIZE);
    }
    void TearDown() override { RandomSource::ClearScript(); }

    void Add(float x, int frames = EXPLOSION_FRAMES) { manager.AddExplosion(x, VIEW_Y, 64.0f, frames, 0); }

    ExplosionManager manager;
};

TEST_F(ExplosionManagerTest, FinishedRecordsAreReusedInOrderBeforeTheListGrows)
{
    Add(100.0f, 1);
    Add(200.0f, 2);
    Add(300.0f, 5);
    // Two updates use up the lives of 1 and 2 frames, while the third explosion still has 3 of its
    // 5 left. Indices 0 and 1 are now free, and index 2 must not be touched.
    manager.UpdateMe();
    manager.UpdateMe();
    ASSERT_EQ(manager.Explosions().size(), 3u);
    ASSERT_FALSE(manager.Explosions()[0].active);
    ASSERT_FALSE(manager.Explosions()[1].active);

    Add(400.0f);
    Add(500.0f);
    Add(600.0f);

    const std::vector<ExplosionManager::Explosion>& list = manager.Explosions();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].x, 400.0f);
    EXPECT_EQ(list[1].x, 500.0f);
    EXPECT_EQ(list[2].x, 300.0f);
    EXPECT_EQ(list[3].x, 600.0f);
}

TEST_F(ExplosionManagerTest, ExplosionFarFromTheViewIsDropped)
{
    // At x = 5500 the explosion lies five view widths from the view's centre. It is refused on
    // being added, so the list is empty without any update.
    Add(VIEW_X + 5 * VIEW_SIZE);
    EXPECT_TRUE(manager.Explosions().empty());
}

TEST_F(ExplosionManagerTest, RecordShowsEveryFrameButTheFirstAndEndsAfterItsLast)
{
    Add(VIEW_X);
    // The reference stays valid through the loop because nothing is added, so the list cannot move
    // its records.
    const ExplosionManager::Explosion& record = manager.Explosions()[0];
    EXPECT_EQ(record.totalFrames, EXPLOSION_FRAMES);
    for (int drawn = 1; drawn < EXPLOSION_FRAMES; ++drawn) {
        manager.UpdateMe();
        ASSERT_TRUE(record.active) << "after update " << drawn;
        EXPECT_EQ(record.totalFrames - record.framesLeft, drawn);
    }
    manager.UpdateMe();
    EXPECT_FALSE(record.active);
}

TEST_F(ExplosionManagerTest, RotationIsDrawnOnceAtCreation)
{
    // The single scripted draw turns into 8191 x 360 / RANDOM_MAX degrees. The later update must
    // leave that angle exactly as it was.
    RandomSource::Script({RANDOM_MAX_QUARTER});
    Add(VIEW_X);
    const float rotation = manager.Explosions()[0].rotation;
    EXPECT_FLOAT_EQ(rotation, 0.0f + RANDOM_MAX_QUARTER * 360.0f / RandomSource::RANDOM_MAX);
    manager.UpdateMe();
    EXPECT_EQ(manager.Explosions()[0].rotation, rotation);
}

TEST_F(ExplosionManagerTest, ExplosionWithoutFramesIsRefused)
{
    Add(VIEW_X, 0);
    Add(VIEW_X, -3);
    EXPECT_TRUE(manager.Explosions().empty());
}

// A storm past the 1024 records kept gives the oldest explosions' records to
// the newest, oldest first, frame after frame.
TEST_F(ExplosionManagerTest, StormPastTheCeilingKeepsTheNewestAndDropsTheOldest)
{
    // The last ten adds, x = 1024 to 1033, find no free record and overwrite indices 0 to 9. Index
    // 10 then holds the oldest explosion.
    for (int i = 0; i < 1034; ++i) {
        Add(static_cast<float>(i));
    }
    const std::vector<ExplosionManager::Explosion>& list = manager.Explosions();
    ASSERT_EQ(list.size(), 1024u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(list[i].x, 1024.0f + static_cast<float>(i)) << i;
    }
    EXPECT_EQ(list[10].x, 10.0f);
    EXPECT_EQ(list[1023].x, 1023.0f);
    EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const ExplosionManager::Explosion& e) { return e.active; }));

    // In the next frame the oldest is the one added eleventh.
    manager.UpdateMe();
    Add(2000.0f);
    EXPECT_EQ(list[10].x, 2000.0f);
    EXPECT_EQ(list[11].x, 11.0f);
}

TEST_F(ExplosionManagerTest, AtTheCeilingAFinishedRecordIsTakenBeforeTheOldest)
{
    for (int i = 0; i < 1024; ++i) {
        Add(static_cast<float>(i), i == 500 ? 1 : EXPLOSION_FRAMES);
    }
    // One update ends only the explosion at index 500. The next add takes that record, and the one
    // after finds none free and falls back to the oldest, index 0.
    manager.UpdateMe();
    ASSERT_FALSE(manager.Explosions()[500].active);
    Add(3000.0f);
    Add(3001.0f);
    EXPECT_EQ(manager.Explosions()[500].x, 3000.0f);
    EXPECT_EQ(manager.Explosions()[0].x, 3001.0f);
    EXPECT_EQ(manager.Explosions()[1].x, 1.0f);
}

}  // namespace
