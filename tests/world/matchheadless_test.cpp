// The default match played for a long while without a window: the local
// pilot and 45 bots fight on the shipped arena from a fixed seed.
#include "matchfixture.h"

#include "world/glowfx.h"

#include <algorithm>

namespace matchtest {
namespace {

constexpr int LONG_MATCH_FRAMES = 10000;
constexpr int STARTING_CREDITS = 750;

bool InArena(float x, float y)
{
    return x >= 0.0f && x <= ARENA_SIZE && y >= 0.0f && y <= ARENA_SIZE;
}

bool IsKillColour(const EventLog::StringColor& colour)
{
    const bool green = colour.red == 0.0f && colour.green == 1.0f && colour.blue == 0.0f;
    const bool yellow = colour.red == 1.0f && colour.green == 1.0f && colour.blue == 0.0f;
    return green || yellow;
}

// Kills are collected by the killer's next update and deaths counted by the
// victim's, so a ship's own tally may trail its record by the last frame's.
void ExpectTalliesMatchRecord(const SpaceShip& ship, const PlayerPool::PlayerData& record)
{
    EXPECT_GE(record.kills, ship.GetKills()) << record.name;
    EXPECT_LE(record.kills, ship.GetKills() + 2) << record.name;
    EXPECT_GE(record.deaths, ship.GetDeaths()) << record.name;
    EXPECT_LE(record.deaths, ship.GetDeaths() + 1) << record.name;
}

TEST_F(MatchTest, DefaultMatchFightsForTenThousandFramesInsideTheArena)
{
    StartMatch();
    ASSERT_EQ(game.Bots().size(), static_cast<size_t>(DEFAULT_BOTS));
    Launch();
    HoldKey(KEY_FORWARD_GUNS);
    HoldKey(KEY_TURN_LEFT);
    HoldKey(KEY_FORWARDS);

    int launches = 1;
    for (int frame = 0; frame < LONG_MATCH_FRAMES; ++frame) {
        // As the state machine runs the respawn menu: the match step first, then the menu's launch.
        const bool inRespawnMenu = Data().gameState == GS_RESPAWN_SCREEN;
        game.UpdateMe();
        if (inRespawnMenu) {
            Launch();
            ++launches;
        }
        for (const PlayerPool::PlayerData& record : Records()) {
            if (record.alive) {
                ASSERT_TRUE(InArena(record.x, record.y))
                    << record.name << " at " << record.x << ", " << record.y << " in frame " << frame;
            }
        }
    }

    ASSERT_EQ(Records().size(), static_cast<size_t>(DEFAULT_BOTS + 1));
    int kills = 0;
    int deaths = 0;
    for (const PlayerPool::PlayerData& record : Records()) {
        kills += record.kills;
        deaths += record.deaths;
    }
    EXPECT_GT(kills, DEFAULT_BOTS);
    // Every kill has a victim; a death without a hit would credit nobody.
    EXPECT_EQ(kills, deaths);

    ExpectTalliesMatchRecord(game.LocalShip(), Records()[0]);
    EXPECT_GT(Records()[0].deaths, 0);
    EXPECT_GE(launches, Records()[0].deaths);
    EXPECT_EQ(game.GetCredits(), game.LocalShip().GetWorth());

    int botEarnings = 0;
    for (const SpaceShip& bot : game.Bots()) {
        const PlayerPool::PlayerData& record = Records()[static_cast<size_t>(bot.GetPlayerIndex())];
        ExpectTalliesMatchRecord(bot, record);
        // Rewards go into credits and worth alike; a bot buys nothing.
        EXPECT_EQ(bot.GetCredits(), bot.GetWorth()) << record.name;
        EXPECT_GE(bot.GetCredits(), STARTING_CREDITS) << record.name;
        EXPECT_TRUE(bot.GetCredits() == STARTING_CREDITS || bot.GetKills() > 0) << record.name;
        EXPECT_GE(bot.GetBounty(), STARTING_CREDITS / 10 + 100) << record.name;
        botEarnings += bot.GetCredits() - STARTING_CREDITS;
    }
    EXPECT_GT(botEarnings, 0);

    const auto& colours = Feed().GetColours();
    EXPECT_GT(std::count_if(colours.begin(), colours.end(), IsKillColour), 0);
}

// Advanced but never drawn, as in the ship shop: once a glow has been
// appended, finished glows are never let go by a drawing step, so only the
// bound stops the list. How many glows a match makes depends on how its
// fights go, so it runs until the list is full and a while longer.
TEST_F(MatchTest, MatchRunWithoutDrawsKeepsTheGlowListBounded)
{
    StartMatch();
    Launch();
    Data().gameState = GS_CONFIGURE_SHIP_MENU;
    // Slots left by earlier matches are taken first; then the list grows.
    GlowFX& glows = Singleton<GlowFX>::Instance();
    const size_t left = glows.Glows().size();
    while (left < GlowFX::MAX_GLOWS && glows.Glows().size() == left) {
        glows.AddGlowNoCheck(0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1);
    }
    size_t largest = 0;
    int framesAfterFull = 0;
    for (int frame = 0; frame < 10 * LONG_MATCH_FRAMES && framesAfterFull < LONG_MATCH_FRAMES; ++frame) {
        if (!game.LocalShip().IsAlive()) {
            game.RespawnPlayer();
        }
        game.UpdateMe();
        largest = std::max(largest, glows.Glows().size());
        framesAfterFull += largest == GlowFX::MAX_GLOWS ? 1 : 0;
    }
    EXPECT_EQ(largest, GlowFX::MAX_GLOWS);
    EXPECT_EQ(framesAfterFull, LONG_MATCH_FRAMES);
}

}  // namespace
}  // namespace matchtest
