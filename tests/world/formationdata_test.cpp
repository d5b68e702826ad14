/*
 * Checks where ships in a formation are told to fly, given their leader's position, heading and
 * velocity. Joining the formation decides a ship's slot and the spacing, and each query combines
 * these with the live records in the player registry. Formation, registry and game data are
 * singletons shared between tests, so the setup fills the tables, rebuilds the registry and then
 * resets the formation. Ships are named by their registry index throughout, so they must be
 * registered before they join.
 */
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "world/formationdata.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Three fighters and a bomber in the registry; the leader sits at (1000, 2000).
class FormationDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        data.CreateShipChassisInfo();
        data.CreateFormations();
        PlayerPool& pool = Singleton<PlayerPool>::Instance();
        pool.ResetPool();
        for (int i = 0; i < 4; ++i) {
            pool.AddPlayer(128.0f, 128.0f, 0, "ship", i != 0, false, i == 3 ? SHIP_BOMBER : SHIP_FIGHTER);
            pool.UpdatePlayer(i, 0.0f, 0.0f, true, 0, 0.0f, 0.5f, 0.0f);
        }
        // Overrides the state the loop gave ship 0. Its velocity of (3, -1) differs from the 0.5
        // of the others, so relative and absolute velocities can be told apart.
        pool.UpdatePlayer(0, 1000.0f, 2000.0f, true, 0, 0.0f, 3.0f, -1.0f);
        formation().Reset();
    }

    static FormationData& formation() { return Singleton<FormationData>::Instance(); }
};

TEST_F(FormationDataTest, FirstMemberLeadsAndIsAnsweredItsOwnState)
{
    EXPECT_EQ(formation().AddShip(SHIP_FIGHTER, 0), 0);
    EXPECT_FLOAT_EQ(formation().GetSpacingX(), 160.0f);
    EXPECT_FLOAT_EQ(formation().GetSpacingY(), 160.0f);
    const FormationData::FormationTarget own = formation().GetFormationData(0);
    EXPECT_FLOAT_EQ(own.x, 1000.0f);
    EXPECT_FLOAT_EQ(own.y, 2000.0f);
    EXPECT_FLOAT_EQ(own.vx, 3.0f);
    EXPECT_FLOAT_EQ(own.vy, -1.0f);
    EXPECT_FLOAT_EQ(own.heading, 0.0f);
}

TEST_F(FormationDataTest, WingmenTakeTheLayoutOfTheirGroupSize)
{
    formation().AddShip(SHIP_FIGHTER, 0);
    formation().AddShip(SHIP_FIGHTER, 1);
    // One fighter wingman: offset (0, 2) below the leader at heading 0.
    FormationData::FormationTarget place = formation().GetFormationData(1);
    EXPECT_FLOAT_EQ(place.x, 1000.0f);
    EXPECT_FLOAT_EQ(place.y, 2000.0f + 2 * 160.0f);
    // A wingman gets the leader's velocity relative to its own: 3 - 0.5 = 2.5. The leader itself
    // is answered its plain velocity.
    EXPECT_FLOAT_EQ(place.vx, 2.5f);
    EXPECT_FLOAT_EQ(place.vy, -1.0f);

    formation().AddShip(SHIP_FIGHTER, 2);
    // The second wingman changes the layout, so the place of ship 1 moves from offset (0, 2) to
    // (-1, 1). Places must be asked for again after a ship joins.
    place = formation().GetFormationData(1);
    EXPECT_FLOAT_EQ(place.x, 1000.0f - 160.0f);
    EXPECT_FLOAT_EQ(place.y, 2000.0f + 160.0f);

    formation().AddShip(SHIP_BOMBER, 3);
    // The bomber widens the spacing from 160 to 245. Though the third wingman, it gets slot 0, as
    // slots are counted separately for its type, and its place is two spacings above the leader:
    // 2000 - 490 = 1510.
    EXPECT_FLOAT_EQ(formation().GetSpacingX(), 245.0f);
    EXPECT_EQ(formation().GetRedirecters()[3].slot, 0);
    place = formation().GetFormationData(3);
    EXPECT_FLOAT_EQ(place.y, 2000.0f - 2 * 245.0f);
}

TEST_F(FormationDataTest, LeaderHeadingTurnsTheOffset)
{
    Singleton<PlayerPool>::Instance().UpdatePlayer(0, 1000.0f, 2000.0f, true, 0, 90.0f, 0.0f, 0.0f);
    formation().AddShip(SHIP_FIGHTER, 0);
    formation().AddShip(SHIP_FIGHTER, 1);
    const FormationData::FormationTarget place = formation().GetFormationData(1);
    // Turning (0, 320) by 90 degrees gives (-320, 0). The tolerance is needed because the cosine
    // of 90 degrees is not exactly zero in floating point.
    EXPECT_NEAR(place.x, 1000.0f - 320.0f, 1e-3);
    EXPECT_NEAR(place.y, 2000.0f, 1e-3);
    EXPECT_FLOAT_EQ(place.heading, 90.0f);
}

TEST_F(FormationDataTest, RemovingTheLeaderPromotesTheNextAndAnEmptyFormationAnswersNothing)
{
    formation().AddShip(SHIP_FIGHTER, 0);
    formation().AddShip(SHIP_FIGHTER, 1);
    formation().RemoveShip(0);
    // Slot -1 marks the leader, which takes no place in the layout.
    EXPECT_EQ(formation().GetRedirecters()[1].slot, -1);
    formation().RemoveShip(1);
    // With no members left the answer is NaN, which compares unequal even to itself, so callers
    // have to test with isnan. Index 7, which never joined, gets the same answer.
    EXPECT_TRUE(std::isnan(formation().GetFormationData(1).x));
    EXPECT_TRUE(std::isnan(formation().GetFormationData(7).heading));
}

TEST_F(FormationDataTest, RotationWrapsOnlyAbove360)
{
    // Each update adds 2 degrees: 179 steps reach 358, the next gives 360, which is kept, and only
    // 362 wraps, to 2.
    for (int step = 0; step < 179; ++step) {
        formation().UpdateMe();
    }
    EXPECT_FLOAT_EQ(formation().GetRotation(), 358.0f);
    formation().UpdateMe();
    EXPECT_FLOAT_EQ(formation().GetRotation(), 360.0f);
    formation().UpdateMe();
    EXPECT_FLOAT_EQ(formation().GetRotation(), 2.0f);
}

}  // namespace
