// A client whose match holds bots and remote pilots at once takes the host's
// restart: the bots go, the remote pilots stay, and their ship copies go on
// flying on their own records. A host with bots restarts at its first
// joiner, and what its own pilot earned just before is not lost.
#include "onlinematch.h"
#include "support/shippose.h"

#include <gtest/gtest.h>

namespace onlinematch {
namespace {

constexpr double FAR_GUID = 5005.0;
constexpr double NEAR_GUID = 6006.0;

// The match set up again with three bots, as a single-player set-up makes
// them, then networked again.
void SetUpAgainWithBots(MainGame& game)
{
    game.DeleteData();
    Data().botCount = 3;
    Data().networkGame = false;
    Data().gameState = GS_MAIN_GAME_INIT;
    game.InitMe();
    Data().gameState = GS_MAIN_GAME;
    Data().networkGame = true;
}

class ClientWithBots : public ClientMatch {
protected:
    void SetUp() override
    {
        ClientMatch::SetUp();
        SetUpAgainWithBots(game);
    }
};

TEST_F(ClientWithBots, HostsRestartRemovesTheBotsAndKeepsTheRemotePilots)
{
    ASSERT_EQ(AddRemote(FAR_GUID, "Faraway", HOST_ID), 4);
    ASSERT_EQ(AddRemote(NEAR_GUID, "Nearby", HOST_ID), 5);

    Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
    layer.UpdateMe();

    EXPECT_EQ(CountLines("Server is resetting..."), 1);
    EXPECT_TRUE(game.Bots().empty());
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(FAR_GUID), 1);
    EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(NEAR_GUID), 2);
    ASSERT_EQ(game.OnlinePlayers().size(), 2u);
    EXPECT_EQ(game.OnlinePlayers()[0].GetPlayerIndex(), 1);
    EXPECT_EQ(game.OnlinePlayers()[1].GetPlayerIndex(), 2);

    // A respawn and a position for the second pilot reach its copy alone.
    Arrive(NetworkPool::PlayerDiedPacket{{}, NEAR_GUID, NEAR_GUID, 0}, HOST_ID);
    layer.UpdateMe();
    game.UpdateMe();
    Arrive(NetworkPool::PlayerRespawnPacket{{}, NEAR_GUID, 6000.0f, 7000.0f, 0.0f}, HOST_ID);
    for (int frame = 0; frame < 3; ++frame) {
        layer.UpdateMe();
        game.UpdateMe();
    }
    const shippose::Pose second = shippose::PoseOf(game.OnlinePlayers()[1]);
    EXPECT_EQ(second.x, 6000.0f);
    EXPECT_EQ(second.y, 7000.0f);
    EXPECT_TRUE(Records()[2].alive);
    EXPECT_NE(shippose::PoseOf(game.OnlinePlayers()[0]).x, 6000.0f);
    EXPECT_EQ(Records().size(), 3u);
}

// A host's match with bots, its own pilot flying.
class HostWithBots : public HostMatch {
protected:
    void SetUp() override
    {
        HostMatch::SetUp();
        SetUpAgainWithBots(game);
        game.RespawnPlayer();
    }
};

// The kill of a bot (bounty 175) is counted and paid in the first frame
// after the restart: the restart's 750 credits and 56 more, and a bounty of
// 175 that grows by 113 to 288.
TEST_F(HostWithBots, KillInTheFrameBeforeTheFirstJoinersRestartIsCountedAndPaidRightAfterIt)
{
    constexpr int BOT = 1;
    game.UpdateMe();
    ASSERT_EQ(Records()[BOT].bounty, 175);
    Singleton<PlayerPool>::Instance().DamagePlayer(BOT, 100000.0f, 100000.0f, 0, false);
    game.UpdateMe();
    ASSERT_FALSE(Records()[BOT].alive);
    ASSERT_EQ(game.GetKills(), 0) << "the pilot collects its kills in its next frame";

    Arrive(Creation(FAR_GUID, "Joiner"), CLIENT_A);
    layer.UpdateMe();
    ASSERT_EQ(CountLines("Server has been reset!"), 1);
    ASSERT_TRUE(game.Bots().empty());
    EXPECT_EQ(game.GetCredits(), 750);
    game.UpdateMe();

    EXPECT_EQ(game.GetKills(), 1);
    EXPECT_EQ(game.GetCredits(), 806);
    EXPECT_EQ(game.LocalShip().GetBounty(), 288);
}

}  // namespace
}  // namespace onlinematch
