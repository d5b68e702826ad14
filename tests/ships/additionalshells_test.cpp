// A missile that ends by age or on a wall releases its sub-munitions, which
// the owner's missile launcher fires as child missiles in the same frame.
#include "weaponsfixture.h"

#include "ships/misslelauncher.h"

#include <cmath>

namespace {

using namespace weaponstest;

// These are row indexes into missleLaunchersInfo. SetUp gives rows 1 to 3 their meaning, and CHILD
// is also the missileType the release records name.
constexpr int PLAIN = 0;
constexpr int MIRV = 1;
constexpr int CHILD = 2;
constexpr int RING = 3;
constexpr float CHILD_TURN_RATE = 3.0f;
constexpr float CHILD_SPEED = 10.0f;
constexpr float PARENT_HEADING = 30.0f;
// A shot costs 5, so this much energy never keeps a launcher from firing.
constexpr float PLENTY = 1000.0f;

// Fields not set here keep their defaults; a test that needs another owner or a consumed record
// sets that on the result.
GlobalGameData::PostDeathShell ShellRecord(int missileType, float angleOffset, float extraTurnRate,
                                           int kind = WEAPON_MISSLE_LAUNCHER)
{
    GlobalGameData::PostDeathShell shell;
    shell.kind = kind;
    shell.missileType = missileType;
    shell.angleOffset = angleOffset;
    shell.extraTurnRate = extraTurnRate;
    return shell;
}

// Adds launcher rows with release lists to the base fixture's data. Each test fires a parent
// missile, updates the launcher until the parent ends, and then reads the children from the
// launcher's own missile pool.
class AdditionalShellsTest : public WeaponsTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the rows below are copied from the row it
        // provides.
        WeaponsTest::SetUp();
        std::vector<GlobalGameData::MissleLauncherInfo>& rows = Data().missleLaunchersInfo;
        // Added rows start as copies of PLAIN, so what is not overridden below, such as the
        // parent's speed and energy cost, is the same as in row 0.
        rows.resize(4, rows[PLAIN]);
        // A lifetime of 3 ends the missile in its third update, which is why the tests run three
        // frames.
        rows[MIRV].lifetime = 3;
        // The two records differ in side and in extra turn rate, so children released in the wrong
        // order or with each other's values are noticed.
        rows[MIRV].postDeathShells = {ShellRecord(CHILD, 90.0f, 0.0f), ShellRecord(CHILD, -90.0f, 5.0f)};
        rows[CHILD].speed = CHILD_SPEED;
        rows[CHILD].turnRate = CHILD_TURN_RATE;
        rows[RING].lifetime = 3;
        for (const float offset : {0.0f, 90.0f, 180.0f, 270.0f}) {
            rows[RING].postDeathShells.push_back(ShellRecord(CHILD, offset, 0.0f));
        }
    }

    // Fires one missile of the row at the heading and runs frames of the
    // launcher, each followed by the hull's collection.
    void FireAndRun(MissleLauncher& launcher, int row, float heading, int frames, float x = SHOOTER_X)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the tests check the
        // pool's size before they index into it.
        ASSERT_TRUE(launcher.InitMe(row, 0, false));
        ASSERT_TRUE(launcher.FireMe(x, SHOOTER_Y, heading, energy, 0.0f, 0.0f, 0, SHOOTER, ANGLE_NONE, 0));
        for (int frame = 0; frame < frames; ++frame) {
            launcher.UpdateMe();
            // Collecting after the update fires the children in the frame their parent ended. They
            // have not moved yet when the last frame is done.
            launcher.FireAdditionalShells(SHOOTER, 0);
        }
    }

    // Firing takes its cost out of this member, so a test can still check the total after the
    // helper returns.
    float energy = PLENTY;
};

TEST_F(AdditionalShellsTest, MissileDeadByAgeReleasesChildrenTurnedFromItsHeading)
{
    MissleLauncher launcher;
    FireAndRun(launcher, MIRV, PARENT_HEADING, 3);
    const std::vector<Missle>& pool = launcher.Missles();
    // One parent and two children make only two entries, because the first child takes over the
    // dead parent's slot.
    ASSERT_EQ(pool.size(), 2u);
    // Three updates at speed 100 along heading 30 move the parent about 259.8 right and 150 up; y
    // is subtracted because it grows down the screen.
    const float deathX = static_cast<float>(SHOOTER_X + 3 * 100.0 * std::cos(PARENT_HEADING * DEGREES_TO_RADIANS));
    const float deathY = static_cast<float>(SHOOTER_Y - 3 * 100.0 * std::sin(PARENT_HEADING * DEGREES_TO_RADIANS));

    struct Child {
        float angle;
        float turnRate;
    };
    // The offsets add to the parent's heading: 30 + 90 is 120, and 30 - 90 stays -60 instead of
    // wrapping to 300. The record's extra turn rate adds to the row's own, giving 3 and 8.
    const Child children[] = {{120.0f, CHILD_TURN_RATE}, {-60.0f, CHILD_TURN_RATE + 5.0f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(pool[i].GetAlive()) << i;
        EXPECT_NEAR(pool[i].GetX(), deathX, 1e-2) << i;
        EXPECT_NEAR(pool[i].GetY(), deathY, 1e-2) << i;
        EXPECT_EQ(pool[i].GetAngle(), children[i].angle) << i;
    }

    launcher.UpdateMe();
    for (size_t i = 0; i < 2; ++i) {
        const double radians = children[i].angle * DEGREES_TO_RADIANS;
        // One update turns the children to 123 and -52, yet the step checked below still follows
        // the release angle: the first child moves 5 left and about 8.66 up.
        EXPECT_FLOAT_EQ(pool[i].GetAngle(), children[i].angle + children[i].turnRate) << i;
        // At rest but for their own speed: nothing of the ship's velocity.
        EXPECT_NEAR(pool[i].GetX(), deathX + CHILD_SPEED * std::cos(radians), 1e-2) << i;
        EXPECT_NEAR(pool[i].GetY(), deathY - CHILD_SPEED * std::sin(radians), 1e-2) << i;
    }
    EXPECT_EQ(energy, PLENTY - 5.0f);
}

TEST_F(AdditionalShellsTest, RingReleasesOneChildPerRecordInListOrder)
{
    MissleLauncher launcher;
    FireAndRun(launcher, RING, PARENT_HEADING, 3);
    const std::vector<Missle>& pool = launcher.Missles();
    ASSERT_EQ(pool.size(), 4u);
    // The parent's heading of 30 plus offsets 0, 90, 180 and 270, in the order of the list.
    const float angles[] = {30.0f, 120.0f, 210.0f, 300.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pool[i].GetAngle(), angles[i]) << i;
    }
}

TEST_F(AdditionalShellsTest, MissileEndedByTheWallReleasesAtItsLastFreePosition)
{
    // With 50 updates to live, the missile can only be ended by the wall within the two frames
    // run.
    Data().missleLaunchersInfo[MIRV].lifetime = 50;
    MissleLauncher launcher;
    // Flying left at 100 a frame, the missile is 50 clear of the wall after the first update. The
    // second would put it 50 inside, so the children start from the first position.
    FireAndRun(launcher, MIRV, 180.0f, 2, WALL_RIGHT + 150.0f);
    const std::vector<Missle>& pool = launcher.Missles();
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_FLOAT_EQ(pool[0].GetX(), WALL_RIGHT + 50.0f);
    EXPECT_FLOAT_EQ(pool[1].GetX(), WALL_RIGHT + 50.0f);
}

TEST_F(AdditionalShellsTest, MissileThatHitsAShipReleasesNothing)
{
    Data().missleLaunchersInfo[MIRV].lifetime = 50;
    MissleLauncher launcher;
    FireAndRun(launcher, MIRV, 0.0f, 25);
    // Damage on the target proves that the hit ended the missile, not its age, which would have
    // released children.
    EXPECT_GT(TakeDamage(TARGET).second, 0.0f);
    ASSERT_EQ(launcher.Missles().size(), 1u);
    EXPECT_FALSE(launcher.Missles()[0].GetAlive());
}

TEST_F(AdditionalShellsTest, RowWithoutAListReleasesNothing)
{
    MissleLauncher launcher;
    Data().missleLaunchersInfo[PLAIN].lifetime = 3;
    // The fourth frame runs past the missile's end, so a release that came one frame late would
    // show as well.
    FireAndRun(launcher, PLAIN, PARENT_HEADING, 4);
    ASSERT_EQ(launcher.Missles().size(), 1u);
    EXPECT_FALSE(launcher.Missles()[0].GetAlive());
}

TEST_F(AdditionalShellsTest, ChildrenCostNothingAndLeaveTheLauncherReady)
{
    // The parent's cooldown runs out within the three frames. Had the children started it again in
    // the last one, the shot below would be refused.
    Data().missleLaunchersInfo[MIRV].cooldown = 2.0f;
    MissleLauncher launcher;
    FireAndRun(launcher, MIRV, PARENT_HEADING, 3);
    ASSERT_EQ(launcher.Missles().size(), 2u);
    EXPECT_EQ(energy, PLENTY - 5.0f);
    EXPECT_TRUE(launcher.FireMe(SHOOTER_X, SHOOTER_Y, 90.0f, energy, 0.0f, 0.0f, 0, SHOOTER, ANGLE_NONE, 0));
    // Both children are still alive, so there is no dead slot to reuse and the new missile is
    // appended.
    EXPECT_EQ(launcher.Missles().size(), 3u);
}

TEST_F(AdditionalShellsTest, UnfittedSlotStillFiresItsOwnersChildren)
{
    MissleLauncher launcher;
    ASSERT_TRUE(launcher.InitMe(MIRV, 0, false));
    ASSERT_TRUE(launcher.FireMe(SHOOTER_X, SHOOTER_Y, PARENT_HEADING, energy, 0.0f, 0.0f, 0, SHOOTER, ANGLE_NONE, 0));
    // Unfitting comes while the missile is in flight; it must go on updating and still release at
    // its end.
    launcher.UnCreateMe();
    for (int frame = 0; frame < 3; ++frame) {
        launcher.UpdateMe();
    }
    launcher.FireAdditionalShells(SHOOTER, 0);
    EXPECT_EQ(launcher.Missles().size(), 2u);
}

TEST_F(AdditionalShellsTest, CollectionDropsOtherOwnersAndKinds)
{
    AdditionalShellPool& shells = Singleton<AdditionalShellPool>::Instance();
    GlobalGameData::PostDeathShell other = ShellRecord(CHILD, 0.0f, 0.0f);
    other.owner = TARGET;
    GlobalGameData::PostDeathShell gun = ShellRecord(CHILD, 0.0f, 0.0f, WEAPON_FORWARD_GUN);
    GlobalGameData::PostDeathShell own = ShellRecord(CHILD, 45.0f, 0.0f);
    GlobalGameData::PostDeathShell consumed = ShellRecord(CHILD, 0.0f, 0.0f);
    consumed.consumed = true;
    // The only record to be fired stands between ones to be dropped, and its offset of 45
    // identifies it.
    for (const GlobalGameData::PostDeathShell& shell : {other, gun, own, consumed}) {
        shells.AddShell(shell);
    }

    // The launcher is never given a row: the record's missileType alone decides what is fired.
    MissleLauncher launcher;
    launcher.FireAdditionalShells(SHOOTER, 0);

    ASSERT_EQ(launcher.Missles().size(), 1u);
    EXPECT_EQ(launcher.Missles()[0].GetAngle(), 45.0f);
    // The shooter's collection removes the target's record too, instead of leaving it for a later
    // call.
    EXPECT_TRUE(shells.GetShells(TARGET, WEAPON_MISSLE_LAUNCHER).empty());
}

TEST_F(AdditionalShellsTest, CleanedPoolLeavesNothingToCollect)
{
    MissleLauncher launcher;
    ASSERT_TRUE(launcher.InitMe(MIRV, 0, false));
    ASSERT_TRUE(launcher.FireMe(SHOOTER_X, SHOOTER_Y, PARENT_HEADING, energy, 0.0f, 0.0f, 0, SHOOTER, ANGLE_NONE, 0));
    for (int frame = 0; frame < 3; ++frame) {
        launcher.UpdateMe();
    }
    // The missile has to be dead here, or the empty collection below would prove nothing about
    // cleaning.
    ASSERT_FALSE(launcher.Missles()[0].GetAlive());

    Singleton<AdditionalShellPool>::Instance().CleanShellPool();
    launcher.FireAdditionalShells(SHOOTER, 0);
    EXPECT_EQ(launcher.Missles().size(), 1u);
}

TEST_F(AdditionalShellsTest, MissilesDyingInOneFrameReleaseInTheOrderTheyUpdated)
{
    MissleLauncher launcher;
    ASSERT_TRUE(launcher.InitMe(MIRV, 0, false));
    for (const float heading : {PARENT_HEADING, 200.0f}) {
        // Without the reset the second shot could be refused, and both missiles must start before
        // the first update to end in the same frame.
        launcher.ResetCooldown();
        ASSERT_TRUE(launcher.FireMe(6000.0f, 3000.0f, heading, energy, 0.0f, 0.0f, 0, SHOOTER, ANGLE_NONE, 0));
    }
    for (int frame = 0; frame < 3; ++frame) {
        launcher.UpdateMe();
    }
    launcher.FireAdditionalShells(SHOOTER, 0);
    const std::vector<Missle>& pool = launcher.Missles();
    ASSERT_EQ(pool.size(), 4u);
    // The first parent gives 30 + 90 and 30 - 90, the second 200 + 90 and 200 - 90. Both children
    // of one parent come before those of the next.
    const float angles[] = {120.0f, -60.0f, 290.0f, 110.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pool[i].GetAngle(), angles[i]) << i;
    }
}

}  // namespace
