// The match's kill and death limits.
#include "world/endingconditions.h"

#include <gtest/gtest.h>

// Checks that a count at or past its limit ends the match, that a reset lifts both limits, and
// that kills and deaths are judged apart.
TEST(EndingConditions, NoLimitNeverEndsTheMatch)
{
    EndingConditions ending;
    ending.SetKillsToWin(7);
    ending.SetDeathsToLose(3);
    ending.ResetGame();
    EXPECT_EQ(ending.KillsToWin(), -1);
    EXPECT_EQ(ending.DeathsToLose(), -1);
    // With the limit at -1, a bare count >= limit would already hold for 0, so -1 has to be
    // treated as no limit.
    for (const int count : {-5, 0, 1, 1000000}) {
        EXPECT_FALSE(ending.DoIWin(count)) << count;
        EXPECT_FALSE(ending.DoILose(count)) << count;
    }
}

TEST(EndingConditions, ReachingALimitWinsOrLoses)
{
    struct Case {
        int limit;
        int count;
        bool reached;
    };
    // Zero is a real limit, met by a count of 0; overshooting, as 11 against 10, still counts.
    const Case cases[] = {{10, 9, false}, {10, 10, true}, {10, 11, true}, {0, 0, true}, {1, 0, false}};
    for (const Case& c : cases) {
        EndingConditions ending;
        ending.SetKillsToWin(c.limit);
        ending.SetDeathsToLose(c.limit);
        EXPECT_EQ(ending.DoIWin(c.count), c.reached) << c.limit << " " << c.count;
        EXPECT_EQ(ending.DoILose(c.count), c.reached) << c.limit << " " << c.count;
    }
}

TEST(EndingConditions, KillLimitAndDeathLimitAreSeparate)
{
    EndingConditions ending;
    ending.ResetGame();
    // The death limit stays at -1 from the reset, so five deaths lose nothing.
    ending.SetKillsToWin(5);
    EXPECT_TRUE(ending.DoIWin(5));
    EXPECT_FALSE(ending.DoILose(5));
}
