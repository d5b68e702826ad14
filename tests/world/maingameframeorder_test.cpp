// The order of one match step, seen through what each step leaves behind.
#include "matchfixture.h"

#include "engine/orvanegraphics.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace matchtest {
namespace {

// A launched match with three bots, so the records hold four ships with the local one at index 0.
// The tests run whole steps and infer the order inside a step from the state left afterwards.
class MatchFrame : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        Data().botCount = 3;
        StartMatch();
        Launch();
    }

    // Tells whether a grid lists a ship in the bucket covering a position. FindClampedBucket
    // writes column and row through its reference parameters. The answer is only as fine as a
    // bucket: two nearby positions can share one.
    static bool Listed(const World::PlayerGrid& grid, float x, float y, int index)
    {
        int column = 0;
        int row = 0;
        Singleton<World>::Instance().FindClampedBucket(x, y, column, row);
        const std::vector<int>& bucket = grid[static_cast<size_t>(column)][static_cast<size_t>(row)];
        return std::find(bucket.begin(), bucket.end(), index) != bucket.end();
    }
};

// The grid filled by this frame's ships is the one the next frame's projectiles read.
TEST_F(MatchFrame, GridsSwapBeforeTheShipsPublish)
{
    HoldKey(KEY_FORWARDS);
    for (int frame = 0; frame < 20; ++frame) {
        game.UpdateMe();
    }
    // Taken before the last step, because that step overwrites the record. It swaps the grids
    // first and then publishes, so the earlier place must be in playerBuckets and the new one in
    // nextPlayerBuckets.
    const float earlierX = Records()[0].x;
    const float earlierY = Records()[0].y;
    game.UpdateMe();
    const World& world = Singleton<World>::Instance();
    EXPECT_TRUE(Listed(world.nextPlayerBuckets, Records()[0].x, Records()[0].y, 0));
    EXPECT_TRUE(Listed(world.playerBuckets, earlierX, earlierY, 0));
    for (size_t i = 0; i < Records().size(); ++i) {
        EXPECT_TRUE(Listed(world.nextPlayerBuckets, Records()[i].x, Records()[i].y, static_cast<int>(i))) << i;
    }
}

TEST_F(MatchFrame, EveryShipUpdatesOncePerFrame)
{
    // The local ship comes first and then the bots in list order, in both lists, so equal indices
    // mean the same ship.
    std::vector<int> before{game.LocalShip().GetFrameCounter()};
    for (const SpaceShip& bot : game.Bots()) {
        before.push_back(bot.GetFrameCounter());
    }
    game.UpdateMe();
    std::vector<int> after{game.LocalShip().GetFrameCounter()};
    for (const SpaceShip& bot : game.Bots()) {
        after.push_back(bot.GetFrameCounter());
    }
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The counter runs from 0 up to and including FRAME_COUNTER_WRAP, then returns to 0, hence
        // the modulus one larger. A ship updated twice or skipped would be off by one.
        EXPECT_EQ(after[i], (before[i] + 1) % (SpaceShip::FRAME_COUNTER_WRAP + 1)) << i;
    }
}

// An accelerating ship moves further each frame, so a camera set before the
// ship's update would lag one frame behind.
TEST_F(MatchFrame, CameraFollowsTheLocalShipAfterItHasMoved)
{
    HoldKey(KEY_FORWARDS);
    // The respawn placed the ship; its record learns the place in its first update.
    game.UpdateMe();
    for (int frame = 0; frame < 10; ++frame) {
        const float x = Records()[0].x;
        const float y = Records()[0].y;
        game.UpdateMe();
        const OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        // The camera's motion must equal the distance the record moved in this same step. With
        // growing speed, the previous step's distance would differ.
        EXPECT_NEAR(graphics.GetCameraMovementX(), Records()[0].x - x, 1e-3f) << frame;
        // Vertical motion is compared only in frames without shake; horizontal motion is compared
        // in every frame.
        if (graphics.GetShake() == 0.0f) {
            EXPECT_NEAR(graphics.GetCameraMovementY(), Records()[0].y - y, 1e-3f) << frame;
        }
    }
}

TEST_F(MatchFrame, StarsDriftByThisFramesCameraMotion)
{
    HoldKey(KEY_FORWARDS);
    for (int frame = 0; frame < 10; ++frame) {
        game.UpdateMe();
    }
    const Starfield& stars = game.Stars();
    std::vector<float> before;
    for (int star = 0; star < stars.StarCount(); ++star) {
        before.push_back(stars.StarX(star));
    }
    game.UpdateMe();
    const float dx = Singleton<OrvaneGraphics>::Instance().GetCameraMovementX();
    // Without real camera motion the expected place would equal the old one, and stars that never
    // drift would pass.
    ASSERT_GT(std::fabs(dx), 0.01f);
    int checked = 0;
    for (int star = 0; star < stars.StarCount(); ++star) {
        // A star moves against the camera by half its own speed factor: with dx 2 and speed 0.5 it
        // goes 0.5 to the left.
        const float expected = before[static_cast<size_t>(star)] - dx * stars.StarSpeed(star) * 0.5f;
        // Stars whose expected place is at or beyond a screen edge are not held to the formula.
        if (expected < 1.0f || expected > Starfield::SCREEN_WIDTH - 1.0f) {
            continue;
        }
        EXPECT_NEAR(stars.StarX(star), expected, 1e-3f) << star;
        ++checked;
    }
    // Guards the skip above: if most stars were passed over, the loop would prove little.
    EXPECT_GT(checked, stars.StarCount() / 2);
}

// The background objects hold places relative to the camera, so each step
// takes this frame's camera motion off every one of them.
TEST_F(MatchFrame, BackgroundObjectsMoveAgainstThisFramesCameraMotion)
{
    HoldKey(KEY_FORWARDS);
    for (int frame = 0; frame < 10; ++frame) {
        game.UpdateMe();
    }
    ASSERT_EQ(game.Junk().Objects().size(), 450u);
    for (int frame = 0; frame < 3; ++frame) {
        // This must be a copy, since the step changes the list in place. The later list can be a
        // reference because it is read only after the step.
        const std::vector<BackGroundJunk::BackGroundObject> earlier = game.Junk().Objects();
        game.UpdateMe();
        const OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        const float dx = graphics.GetCameraMovementX();
        const float dy = graphics.GetCameraMovementY();
        ASSERT_GT(std::fabs(dx) + std::fabs(dy), 0.01f) << frame;
        const std::vector<BackGroundJunk::BackGroundObject>& now = game.Junk().Objects();
        ASSERT_EQ(now.size(), earlier.size());
        size_t stayed = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            const bool moved =
                std::fabs(now[i].x - (earlier[i].x - dx)) < 1e-2f && std::fabs(now[i].y - (earlier[i].y - dy)) < 1e-2f;
            // Objects that miss their place are counted, so a failure gives one message per frame
            // instead of up to 450. With dx 2, an object at 100 must end within 0.01 of 98.
            stayed += moved ? 0 : 1;
        }
        EXPECT_EQ(stayed, 0u) << "frame " << frame << ": camera moved by " << dx << ", " << dy;
    }
}

TEST_F(MatchFrame, AnimatedGlowsAdvanceOncePerUpdateAndAreQueuedOnlyByTheDraw)
{
    GlowFX& glows = Singleton<GlowFX>::Instance();
    // The marker finds this glow among those the ships add. The value is exact in binary, so
    // comparing floats with == is reliable.
    constexpr float MARK = -777.25f;
    glows.AddGlowNoCheck(MARK, MARK, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f, MARK, MARK, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f, 50.0f);
    // The search is repeated at each use because a step may append glows and reallocate the list,
    // which would invalidate a kept iterator.
    const auto marked = [&glows, MARK]() {
        return std::find_if(glows.Glows().begin(), glows.Glows().end(),
                            [MARK](const GlowFX::Glow& glow) { return glow.startX == MARK; });
    };
    ASSERT_NE(marked(), glows.Glows().end());
    game.UpdateMe();
    EXPECT_EQ(marked()->frame, 1.0f);
    game.UpdateMe();
    EXPECT_EQ(marked()->frame, 2.0f);
    game.RenderMe();
    // Drawing leaves the frame at 2, so the animation's speed depends on steps and not on how
    // often the match is drawn.
    EXPECT_EQ(marked()->frame, 2.0f);
    // Everything queued during the draw, the ships' own glows included, was drawn and let go.
    EXPECT_TRUE(Singleton<GlowManager>::Instance().Glows().empty());
}

// The restart kills the local ship; the respawn check after it sees that.
TEST_F(MatchFrame, PendingRestartRunsBeforeTheRespawnCheck)
{
    game.UpdateMe();
    ASSERT_TRUE(game.LocalShip().IsAlive());
    // Set beforehand so that the check at the end shows the button being released, not merely
    // never pressed.
    Singleton<OrvaneInput>::Instance().leftButton = true;
    Pool().resetRequested = true;

    game.UpdateMe();

    EXPECT_FALSE(Pool().resetRequested);
    EXPECT_TRUE(FeedHas("Server has been reset!"));
    EXPECT_TRUE(game.Bots().empty());
    // The respawn screen within the same step proves the order. Had the check run before the
    // restart, it would have seen a living ship and left the match running.
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    EXPECT_FALSE(Data().localPlayerSpawned);
    EXPECT_FALSE(Singleton<OrvaneInput>::Instance().leftButton);
}

TEST_F(MatchFrame, DeadLocalShipOpensTheRespawnMenuOnlyFromTheRunningMatch)
{
    // The state before a step with a dead ship, and the state expected after it.
    struct Case {
        int state;
        int after;
    };
    const Case cases[] = {{GS_MAIN_GAME, GS_RESPAWN_SCREEN},
                          {GS_RESPAWN_SCREEN, GS_RESPAWN_SCREEN},
                          {GS_CONFIGURE_SHIP_MENU, GS_CONFIGURE_SHIP_MENU},
                          {GS_CONFIGURE_SHIP_MENU_INIT, GS_CONFIGURE_SHIP_MENU_INIT},
                          {GS_LEADER_BOARD, GS_LEADER_BOARD},
                          {GS_ESCAPE_MENU, GS_ESCAPE_MENU},
                          {GS_KICK_PLAYER_MENU, GS_KICK_PLAYER_MENU}};
    game.ResetAll();
    ASSERT_FALSE(game.LocalShip().IsAlive());
    for (const Case& c : cases) {
        Data().gameState = c.state;
        // Set again for each case, because the first one clears it. Only the running match may
        // change either value; the open menus keep both.
        Data().localPlayerSpawned = true;
        game.UpdateMe();
        EXPECT_EQ(Data().gameState, c.after) << c.state;
        EXPECT_EQ(Data().localPlayerSpawned, c.state != GS_MAIN_GAME) << c.state;
    }
}

TEST_F(MatchFrame, LivingShipStaysInTheRunningMatch)
{
    // The counterpart of the dead ship's case: while the ship lives, no step may leave the running
    // match.
    for (int frame = 0; frame < 5; ++frame) {
        game.UpdateMe();
        ASSERT_EQ(Data().gameState, GS_MAIN_GAME);
    }
}

TEST_F(MatchFrame, DyingClearsTheChatLineInTheNextDraw)
{
    Data().chatLine = "gg";
    Data().chatTyping = true;
    // The first draw, with the ship alive, must keep the typed text. After the reset only a draw
    // is run, no step, so the clearing has to come from RenderMe itself.
    game.RenderMe();
    EXPECT_EQ(Data().chatLine, "gg");
    EXPECT_TRUE(Data().chatTyping);

    game.ResetAll();
    game.RenderMe();
    EXPECT_EQ(Data().chatLine, "");
    EXPECT_FALSE(Data().chatTyping);
}

}  // namespace
}  // namespace matchtest
