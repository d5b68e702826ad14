// A kill limit reached on the host: the winner is named, then the match restarts.
#include "matchfixture.h"

#include "world/endingconditions.h"

#include <algorithm>

namespace matchtest {
namespace {

// Index 0 is the local pilot, and 1 and 2 are the bots. With the limit at one, a single kill
// credited to index 0 is enough to end the match.
TEST_F(MatchTest, WinnerIsNamedAndThenTheMatchRestartsOnce)
{
    Data().SetPlayerName("Kelvan Ace");
    Data().botCount = 2;
    StartMatch();
    Singleton<EndingConditions>::Instance().SetKillsToWin(1);
    Launch();
    game.UpdateMe();
    ASSERT_TRUE(game.LocalShip().IsAlive());

    Pool().RegisterNetKill(1, 0, 0.0f);
    // Stops at the first frame that leaves no bots, so later frames cannot push the winner and
    // reset lines away from the end of the feed, where they are looked up by position.
    for (int frame = 0; frame < 3 && !game.Bots().empty(); ++frame) {
        game.UpdateMe();
    }

    const std::vector<std::string>& lines = Feed().GetLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Kelvan Ace is the winner!");
    EXPECT_EQ(lines.back(), "Server has been reset!");
    const EventLog::StringColor white = Feed().GetColours()[lines.size() - 2];
    const EventLog::StringColor red = Feed().GetColours().back();
    EXPECT_EQ(white.red + white.green + white.blue, 3.0f);
    EXPECT_EQ(red.red, 1.0f);
    EXPECT_EQ(red.green + red.blue, 0.0f);
    EXPECT_TRUE(game.Bots().empty());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].kills, 0);
    EXPECT_EQ(game.GetKills(), 0);
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);

    // The request is carried out once.
    for (int frame = 0; frame < 5; ++frame) {
        // A request left standing would restart the match again and add a second reset line, which
        // the count below would catch.
        game.UpdateMe();
    }
    EXPECT_EQ(std::count(Feed().GetLines().begin(), Feed().GetLines().end(), "Server has been reset!"), 1);
    EXPECT_FALSE(Pool().resetRequested);
}

}  // namespace
}  // namespace matchtest
