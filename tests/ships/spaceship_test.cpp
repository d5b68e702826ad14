// The ship entity offline: its life cycle, the bot's respawn, kill rewards,
// purchases, zoom and the searches for a free point.
#include "spaceship_fixture.h"

#include "platform/messagebox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using shiptest::ExpectRingTurnsFromTheRightOverTheTop;
using shiptest::ShipTest;

// The bounds are inclusive and apply to one coordinate, so callers test x and y separately. They
// leave out the outer 2000 units of the 0 to 40000 range from which the first position is drawn.
bool InRespawnArena(float value)
{
    return value >= 2000.0f && value <= 38000.0f;
}

// A slot holding -1 is empty. A hull with no slots of some kind yields an empty list for it, which
// std::any_of answers with false, so such kinds need no special case.
bool AnyWeaponFitted(const SpaceShip& ship)
{
    for (const int kind : {WEAPON_FORWARD_GUN, WEAPON_ENERGY_BOMB, WEAPON_MISSLE_LAUNCHER, WEAPON_MINE_LAYER}) {
        const std::vector<int> rows = ship.GetWeapons(kind);
        if (std::any_of(rows.begin(), rows.end(), [](int row) { return row != -1; })) {
            return true;
        }
    }
    return false;
}

// The countdown doubles as a state: 1 before the first spawn, 2 after KillMe, 0 in flight and 200
// after a counted death. The local ship stays at 1, 2 or 200 until RespawnMe is called; its frames
// do not count down as a bot's do.
TEST_F(ShipTest, LocalShipWalksTheCountdownTableFromShopToSecondDeath)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    EXPECT_EQ(local.GetPlayerIndex(), 0);
    EXPECT_EQ(local.GetRespawnCountdown(), 1);
    EXPECT_TRUE(local.IsAlive());
    EXPECT_EQ(local.GetCredits(), shiptest::STARTING_CREDITS);
    EXPECT_EQ(local.GetWorth(), shiptest::STARTING_CREDITS);
    EXPECT_EQ(local.GetBounty(), 200);
    EXPECT_EQ(bot.GetCredits(), 750);
    EXPECT_EQ(bot.GetBounty(), 175);

    local.KillMe();
    EXPECT_EQ(local.GetRespawnCountdown(), 2);
    EXPECT_FALSE(local.IsAlive());
    // A KillMe death is not a combat death, so further frames must neither count it nor move the
    // countdown.
    for (int frame = 0; frame < 3; ++frame) {
        local.UpdateMe();
    }
    EXPECT_EQ(local.GetDeaths(), 0);
    EXPECT_EQ(local.GetRespawnCountdown(), 2);
    EXPECT_FALSE(Record(0).alive);

    local.RespawnMe();
    EXPECT_EQ(local.GetRespawnCountdown(), 0);
    EXPECT_TRUE(local.IsAlive());
    EXPECT_TRUE(InRespawnArena(X(local)) && InRespawnArena(Y(local)));
    // The player's arrival ring is queued whatever the detail level.
    EXPECT_EQ(RingGlowsInto(X(local), Y(local)), 360);

    // The first argument is the victim and the second the killer. The next frame takes the ship
    // out of play, and the one after that adds the death and sets the countdown, hence the two
    // separate updates below.
    Destroy(0, bot.GetPlayerIndex());
    local.UpdateMe();
    EXPECT_FALSE(local.IsAlive());
    EXPECT_EQ(local.GetDeaths(), 0);
    local.UpdateMe();
    EXPECT_EQ(local.GetDeaths(), 1);
    EXPECT_EQ(local.GetRespawnCountdown(), 200);
    // 250 frames outlast the countdown of 200, so a local ship that counted down like a bot would
    // be alive again by the end of this loop.
    for (int frame = 0; frame < 250; ++frame) {
        local.UpdateMe();
    }
    EXPECT_FALSE(local.IsAlive());
    EXPECT_EQ(local.GetDeaths(), 1);
    EXPECT_EQ(local.GetRespawnCountdown(), 200);
}

TEST_F(ShipTest, ArrivalRingFliesInFromAColouredRingAroundTheSpawnPoint)
{
    SpaceShip local = Local();
    local.RespawnMe();
    const float x = X(local);
    const float y = Y(local);
    int checked = 0;
    for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
        // The glow queue is shared, so the ring is picked out by its end point. The exact
        // comparison holds because ring glows end on the ship's own position, with no arithmetic
        // in between.
        if (glow.endX != x || glow.endY != y) {
            continue;
        }
        ++checked;
        const float dx = glow.startX - x;
        const float dy = glow.startY - y;
        // Separate radii for x and y, each 500 to 900.
        EXPECT_LE(std::fabs(dx), 900.0f + 0.01f);
        EXPECT_LE(std::fabs(dy), 900.0f + 0.01f);
        // With x = rx cos a and y = ry sin a, the distance is never less than the smaller radius,
        // so 500 bounds it from below. The 0.01 absorbs float rounding, which is about 0.004 at
        // coordinates near 38000.
        EXPECT_GE(std::hypot(dx, dy), 500.0f - 0.01f);
        EXPECT_FLOAT_EQ(glow.startSize, 36.0f);
        EXPECT_FLOAT_EQ(glow.startAlpha, 1.0f);
        EXPECT_FLOAT_EQ(glow.endSize, 4.0f);
        EXPECT_FLOAT_EQ(glow.endAlpha, 0.3f);
        // Red and blue share a sum of 1 and trade places in flight: a glow that starts at red 0.3
        // and blue 0.7 ends at red 0.7 and blue 0.3.
        EXPECT_LT(glow.startRed, 0.5f);
        EXPECT_FLOAT_EQ(glow.startRed + glow.startBlue, 1.0f);
        EXPECT_FLOAT_EQ(glow.endRed, glow.startBlue);
        EXPECT_FLOAT_EQ(glow.endBlue, glow.startRed);
    }
    EXPECT_EQ(checked, 360);
    // The first glow starts straight to the right of the point.
    const auto first =
        std::find_if(Singleton<GlowFX>::Instance().Glows().begin(), Singleton<GlowFX>::Instance().Glows().end(),
                     [x, y](const GlowFX::Glow& glow) { return glow.endX == x && glow.endY == y; });
    ASSERT_NE(first, Singleton<GlowFX>::Instance().Glows().end());
    // At angle zero the sine is 0, so y matches exactly and the whole x radius, at least 500, lies
    // to the right.
    EXPECT_FLOAT_EQ(first->startY, y);
    EXPECT_GE(first->startX, x + 500.0f - 0.01f);
}

TEST_F(ShipTest, KillMeClearsTheScoreboardOfShipAndRecord)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    // The arguments are victim, killer and bounty. A bounty of 0 keeps money out of the test, and
    // the kill must first reach both ship and record, or the zeros checked after KillMe would
    // prove nothing.
    Pool().RegisterNetKill(bot.GetPlayerIndex(), 0, 0.0f);
    local.UpdateMe();
    ASSERT_EQ(local.GetKills(), 1);
    ASSERT_EQ(Record(0).kills, 1);
    local.KillMe();
    EXPECT_EQ(local.GetKills(), 0);
    EXPECT_EQ(Record(0).kills, 0);
    EXPECT_EQ(Record(0).deaths, 0);
}

TEST_F(ShipTest, EveryShipAnnouncesItsEntranceInCyan)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot("Zed");
    const EventLog& log = Singleton<EventLog>::Instance();
    ASSERT_EQ(Feed().size(), 2u);
    const std::vector<std::string>& entrances = Data().entranceMessages;
    EXPECT_NE(std::find(entrances.begin(), entrances.end(), Feed()[1].substr(3)), entrances.end()) << Feed()[1];
    EXPECT_EQ(Feed()[1].substr(0, 3), "Zed");
    EXPECT_FLOAT_EQ(log.GetColours()[0].red, 0.0f);
    EXPECT_FLOAT_EQ(log.GetColours()[0].green, 1.0f);
    EXPECT_FLOAT_EQ(log.GetColours()[0].blue, 1.0f);
}

// A draw of RANDOM_MAX is the edge where scaling to a list's size could give an index one past its
// end. Both the frame counter and the entrance line must stay on their last valid value.
TEST_F(ShipTest, TopRandomDrawPicksTheLastEntranceLine)
{
    RandomSource::Script({RandomSource::RANDOM_MAX});
    SpaceShip local;
    local.InitMe(SHIP_FIGHTER, CS_KEYBOARD_FORMATION, 0, "Pilot", PK_LOCAL_HUMAN, shiptest::UNUSED_GUID);
    // The draws are used in this order: frame counter, x, y, entrance line. A change to the order
    // of draws in InitMe would send the final RANDOM_MAX to something else.
    RandomSource::Script({RandomSource::RANDOM_MAX, 100, 100, RandomSource::RANDOM_MAX});
    SpaceShip bot;
    bot.InitMe(SHIP_FIGHTER, CS_BOT, 1, "Zed", PK_BOT, shiptest::UNUSED_GUID);
    EXPECT_EQ(local.GetFrameCounter(), SpaceShip::FRAME_COUNTER_WRAP - 1);
    ASSERT_EQ(Feed().size(), 2u);
    EXPECT_EQ(Feed()[1], "Zed" + Data().entranceMessages.back());
}

// The local ship is expected to register first and get index 0. Here the bot takes that index, so
// both registrations are out of order and each shows one box, yet both ships are still created.
TEST_F(ShipTest, RegistrationOutOfOrderShowsTheErrorBoxAndGoesOn)
{
    std::vector<std::string> boxes;
    platform::SetMessageBoxRecorder(
        [&boxes](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    SpaceShip bot = Bot();
    SpaceShip local = Local();
    // The recorder holds a reference to the local vector, so it must be removed before that vector
    // goes out of scope.
    platform::SetMessageBoxRecorder(nullptr);
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Error: AMAZING REGISTRATION ERROR", "Error: AMAZING REGISTRATION ERROR"}));
    EXPECT_EQ(local.GetPlayerIndex(), 1);
}

TEST_F(ShipTest, BotFirstFrameRespawnsItIntoTheInnerArenaWithLoadoutAndRing)
{
    const SpaceShip bot = BotAfterItsFirstFrame();
    EXPECT_EQ(bot.GetRespawnCountdown(), 0);
    EXPECT_TRUE(bot.IsAlive());
    EXPECT_TRUE(InRespawnArena(X(bot)) && InRespawnArena(Y(bot)));
    EXPECT_TRUE(AnyWeaponFitted(bot));
    EXPECT_EQ(RingGlowsInto(X(bot), Y(bot)), 360);
    // The record must carry the new position within the same frame, since the other ships and the
    // minimap read positions from there.
    EXPECT_EQ(Record(bot.GetPlayerIndex()).x, X(bot));
}

// The frame that notices the death leaves the death count at 0. The next one counts it and already
// takes one off the countdown, giving 199; 198 more bring it to 1, and the last respawns the ship:
// 1 + 198 + 1 = 200 frames.
TEST_F(ShipTest, BotRespawnsTwoHundredFramesAfterTheFrameItDied)
{
    SpaceShip local = Local();
    local.KillMe();
    SpaceShip bot = Bot();
    // A new bot starts with its countdown at 1, so this single frame respawns it and gives the
    // test a living ship to destroy.
    bot.UpdateMe();
    Destroy(bot.GetPlayerIndex(), 0);
    bot.UpdateMe();
    ASSERT_FALSE(bot.IsAlive());
    EXPECT_EQ(bot.GetDeaths(), 0);

    bot.UpdateMe();
    EXPECT_EQ(bot.GetDeaths(), 1);
    EXPECT_EQ(bot.GetRespawnCountdown(), 199);
    for (int frame = 0; frame < 198; ++frame) {
        bot.UpdateMe();
    }
    EXPECT_FALSE(bot.IsAlive());
    EXPECT_EQ(bot.GetRespawnCountdown(), 1);
    bot.UpdateMe();
    EXPECT_TRUE(bot.IsAlive());
    EXPECT_TRUE(Record(bot.GetPlayerIndex()).alive);
    EXPECT_EQ(bot.GetRespawnCountdown(), 0);
    EXPECT_EQ(bot.GetDeaths(), 1);
    EXPECT_EQ(bot.GetBounty(), 175);
}

// A bot's respawn loadout comes from its worth: starting at 750, it collects
// a kill reward of trunc(0.25 x 4,000,000 + 0.03 x 175) = 1,000,005, then
// spends every credit, which leaves its worth alone. Worth 1,000,755 reaches
// past the end of every purchase list, so each slot gets its list's last
// entry; 750, or the credits left, would give the first entries.
TEST_F(ShipTest, BotRespawnDrawsItsLoadoutFromItsOwnWorth)
{
    // Without this flag a bot's kills pay nothing, and its worth would stay at 750.
    Data().localPlayerSpawned = true;
    SpaceShip local = Local();
    local.KillMe();
    SpaceShip bot = Bot();
    SpaceShip victim = Bot("Victim");
    bot.UpdateMe();
    ASSERT_EQ(bot.GetWeapons(WEAPON_FORWARD_GUN).size(), 4u);
    Pool().RegisterNetKill(victim.GetPlayerIndex(), bot.GetPlayerIndex(), 4.0e6f);
    bot.UpdateMe();
    ASSERT_EQ(bot.GetWorth(), 1000755);
    // Row 9 is not the last of the gun list, so the row 24 expected after the respawn can come
    // only from a fresh loadout, not from guns that were kept.
    bot.BuyWeapon(WEAPON_FORWARD_GUN, 9, 0, bot.GetCredits());
    ASSERT_EQ(bot.GetCredits(), 0);
    ASSERT_EQ(bot.GetWorth(), 1000755);

    Destroy(bot.GetPlayerIndex(), 0);
    bot.UpdateMe();
    ASSERT_FALSE(bot.IsAlive());
    // The frame that noticed the death has already run, so exactly 200 more are needed. The bound
    // keeps a bot that never returns from hanging the test.
    for (int frame = 0; frame < 200 && !bot.IsAlive(); ++frame) {
        bot.UpdateMe();
    }
    ASSERT_TRUE(bot.IsAlive());
    EXPECT_EQ(bot.GetWeapons(WEAPON_FORWARD_GUN), (std::vector<int>{24, 24, 24, 24}));
    EXPECT_EQ(bot.GetWeapons(WEAPON_ENERGY_BOMB), std::vector<int>{14});
    EXPECT_EQ(bot.GetWeapons(WEAPON_MISSLE_LAUNCHER), std::vector<int>{22});
    EXPECT_EQ(bot.GetWeapons(WEAPON_MINE_LAYER), std::vector<int>{13});
    EXPECT_EQ(bot.GetItems(ITEM_ENERGY_STORE), (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(bot.GetItems(ITEM_POWER_PLANT), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(bot.GetItems(ITEM_ENGINE), std::vector<int>{13});
}

// A kill reported by the network takes effect and is counted at once, while a ship destroyed
// locally needs a second frame before its death count rises.
TEST_F(ShipTest, NetworkKillIsCountedInTheFrameItArrives)
{
    SpaceShip local = Local();
    SpaceShip bot = BotKilledByTheNetwork(local);
    EXPECT_FALSE(bot.IsAlive());
    EXPECT_EQ(bot.GetDeaths(), 1);
    EXPECT_EQ(Record(bot.GetPlayerIndex()).netHitPoints, NET_HP_NONE);

    // The record's field works as a mailbox: the ship's next frame copies the value to the hull
    // and puts back NET_HP_NONE, so one report is not applied again in later frames.
    Record(bot.GetPlayerIndex()).netHitPoints = 42;
    bot.UpdateMe();
    EXPECT_EQ(bot.GetChassis().GetHP(), 42);
    EXPECT_EQ(Record(bot.GetPlayerIndex()).netHitPoints, NET_HP_NONE);
}

// One row of the reward table: the game's state, which ship kills, and what the killer should own
// afterwards.
struct RewardCase {
    bool networkGame;
    bool bot;
    bool localPlayerSpawned;
    // One kill is registered per entry, all before the killer's next frame, so the pool hands over
    // their sum at once.
    std::vector<float> victimBounties;
    // Also the expected worth, because earned money raises credits and worth alike.
    int credits;
    int bounty;
    int kills;
};

// Offline, a bounty of 500 pays trunc(0.25 x 500 + 0.03 x 175) = trunc(130.25) = 130. A bounty of
// 0 pays nothing at all, not even the 5 that the share of the killer's own bounty would give.
TEST_F(ShipTest, KillRewardsFollowTheTable)
{
    Data().startingCredits = 750;
    // Ship bounty 175 from a worth of 750.
    const RewardCase cases[] = {
        {false, false, false, {500.0f}, 750 + 130, 399, 1},
        {true, false, false, {500.0f}, 750 + 149, 499, 1},
        {false, true, true, {500.0f}, 750 + 130, 399, 1},
        // Only the first kill of a frame collects the bounty of all three.
        {false, false, false, {200.0f, 200.0f, 100.0f}, 750 + 130, 399, 3},
        // A bot earns nothing while the player is not out; the kill still counts.
        {false, true, false, {500.0f}, 750, 175, 1},
        {false, false, false, {0.0f}, 750, 175, 1},
    };
    for (const RewardCase& c : cases) {
        // Emptying the pool lets the local ship register at index 0 again. The flags are set
        // before the ships are created because starting money depends on the kind of game.
        Pool().ResetPool();
        Data().networkGame = c.networkGame;
        Data().localPlayerSpawned = c.localPlayerSpawned;
        SpaceShip local = Local();
        SpaceShip bot = Bot();
        SpaceShip victim = Bot("Victim");
        SpaceShip& killer = c.bot ? bot : local;
        // The bot's first frame respawns it, which sets its bounty anew.
        killer.UpdateMe();
        for (const float bounty : c.victimBounties) {
            Pool().RegisterNetKill(victim.GetPlayerIndex(), killer.GetPlayerIndex(), bounty);
        }
        killer.UpdateMe();
        EXPECT_EQ(killer.GetKills(), c.kills) << "case " << (&c - cases);
        EXPECT_EQ(killer.GetCredits(), c.credits) << "case " << (&c - cases);
        EXPECT_EQ(killer.GetWorth(), c.credits) << "case " << (&c - cases);
        EXPECT_EQ(killer.GetBounty(), c.bounty) << "case " << (&c - cases);
        // The collected bounty must be cleared from the pool, or the next frame would pay it a
        // second time.
        EXPECT_EQ(Pool().GetBounty(killer.GetPlayerIndex()), 0) << "case " << (&c - cases);
    }
}

// Two death reports crediting our pilot with kills of bounty 2,000,000,000
// once wrapped its bounty negative; every sum now holds at the int limit.
TEST_F(ShipTest, NetworkKillRewardsHoldAtTheIntLimit)
{
    Data().networkGame = true;
    SpaceShip local = Local();
    SpaceShip victim = Remote();
    local.RespawnMe();
    const struct {
        int bounty;
        int credits;
    } afterReport[] = {{1300000127, 575000744},
                       {2147483647, 1194850734},
                       {2147483647, 1843938904},
                       {2147483647, 2147483647},
                       {2147483647, 2147483647}};
    // The bounty reaches the limit on the second report and the credits on the fourth. The fifth
    // starts with both at 2147483647 and shows that adding to a full sum leaves it there.
    for (const auto& expected : afterReport) {
        // The report names the victim by its GUID, so a remote ship with that GUID has to be
        // registered for the death to be credited to its record.
        Record(0).netKills.push_back({shiptest::REMOTE_GUID, 2.0e9f});
        local.UpdateMe();
        EXPECT_EQ(local.GetBounty(), expected.bounty);
        EXPECT_EQ(local.GetCredits(), expected.credits);
        EXPECT_EQ(local.GetWorth(), expected.credits);
    }
    // Kills and deaths go on counting after the money has stopped rising.
    EXPECT_EQ(local.GetKills(), 5);
    EXPECT_EQ(Record(0).kills, 5);
    EXPECT_EQ(Record(victim.GetPlayerIndex()).deaths, 5);
}

TEST_F(ShipTest, LocalKillRewardsHoldAtTheIntLimit)
{
    SpaceShip local = Local();
    SpaceShip victim = Bot("Victim");
    local.RespawnMe();
    // The first row depends on this value: trunc(0.25 x 2147483647 + 0.03 x 200) = 536870917, and
    // the opening 1000 credits make it 536871917. Later rows grow faster because the killer's own
    // bounty has risen.
    ASSERT_EQ(local.GetBounty(), 200);
    const struct {
        int bounty;
        int credits;
    } afterKill[] = {{966367815, 536871917},
                     {1932735430, 1102733862},
                     {2147483647, 1697586835},
                     {2147483647, 2147483647},
                     {2147483647, 2147483647}};
    for (const auto& expected : afterKill) {
        // The victim never runs a frame here, so its bounty is written straight to its record, and
        // this must come before RegisterKill, which has to find it there.
        Record(victim.GetPlayerIndex()).bounty = 2147483647;
        Destroy(victim.GetPlayerIndex(), 0);
        Pool().RegisterKill(victim.GetPlayerIndex());
        local.UpdateMe();
        EXPECT_EQ(local.GetBounty(), expected.bounty);
        EXPECT_EQ(local.GetCredits(), expected.credits);
        EXPECT_EQ(local.GetWorth(), expected.credits);
    }
    EXPECT_EQ(local.GetKills(), 5);
}

TEST_F(ShipTest, PurchaseCostingAllCreditsIsAcceptedOneMoreIsRefused)
{
    SpaceShip local = Local();
    const int credits = local.GetCredits();
    // The price is passed in by the caller, so the limit can be tested exactly. A refusal leaves
    // credits and slot alone and adds one line to the feed.
    local.BuyWeapon(WEAPON_FORWARD_GUN, 1, 0, credits + 1);
    EXPECT_EQ(local.GetCredits(), credits);
    EXPECT_EQ(local.GetWeapons(WEAPON_FORWARD_GUN)[0], -1);
    ASSERT_EQ(Feed().back(), "You don't have enough money!");
    const EventLog::StringColor colour = Singleton<EventLog>::Instance().GetColours().back();
    EXPECT_FLOAT_EQ(colour.red, 0.0f);
    EXPECT_FLOAT_EQ(colour.green, 1.0f);
    EXPECT_FLOAT_EQ(colour.blue, 1.0f);

    local.BuyWeapon(WEAPON_FORWARD_GUN, 1, 0, credits);
    EXPECT_EQ(local.GetCredits(), 0);
    EXPECT_EQ(local.GetWeapons(WEAPON_FORWARD_GUN)[0], 1);
    // Spending moves money into equipment, so worth stays the same.
    EXPECT_EQ(local.GetWorth(), credits);

    // Picks a row that differs from the fitted engine, so that both a refused and an accepted
    // purchase can be told from the slot.
    const int fitted = local.GetItems(ITEM_ENGINE)[0];
    const int other = fitted == 0 ? 1 : 0;
    const size_t lines = Feed().size();
    local.BuyItem(ITEM_ENGINE, other, 0, 1);
    EXPECT_EQ(Feed().size(), lines + 1);
    EXPECT_EQ(local.GetItems(ITEM_ENGINE)[0], fitted);
    local.SetCashIfHigher(500);
    local.BuyItem(ITEM_ENGINE, other, 0, 500);
    EXPECT_EQ(local.GetItems(ITEM_ENGINE)[0], other);
    EXPECT_EQ(local.GetCredits(), 0);
}

TEST_F(ShipTest, CashIsOnlyEverRaisedAndWorthStays)
{
    SpaceShip local = Local();
    local.SetCashIfHigher(10);
    EXPECT_EQ(local.GetCredits(), shiptest::STARTING_CREDITS);
    local.SetCashIfHigher(5000);
    EXPECT_EQ(local.GetCredits(), 5000);
    // This raise is not counted as earnings: credits go up to 5000 while worth keeps its old
    // value.
    EXPECT_EQ(local.GetWorth(), shiptest::STARTING_CREDITS);
}

// Rising stops once the target is no more than the gap away.
TEST_F(ShipTest, ZoomOfAMotionlessShipSettlesWithinTheGapBelowItsHullTarget)
{
    // The target grows with the square root of the hull's width: the scout is 96 wide against the
    // fighter's 128, so 96 / 128 = 0.75 and the target is about 2.38.
    const std::pair<int, float> cases[] = {{SHIP_FIGHTER, 2.75f}, {SHIP_SCOUT, std::sqrt(0.75f) * 2.75f}};
    for (const auto& [chassis, target] : cases) {
        Pool().ResetPool();
        SpaceShip local = Local(chassis);
        // A dead ship cannot thrust, so its speed stays zero and the zoom target does not move.
        local.KillMe();
        local.UpdateMe();
        EXPECT_FLOAT_EQ(local.GetZoom(), 1.01f);
        // The zoom rises by 0.01 a frame, so going from 1.01 to about 2.7 takes some 170 frames;
        // 400 leave ample room for it to settle.
        for (int frame = 0; frame < 400; ++frame) {
            local.UpdateMe();
        }
        // The last step is taken while the gap is still above 0.05 and closes it by 0.01, so the
        // zoom comes to rest between 0.04 and 0.05 below the target.
        EXPECT_LE(local.GetZoom(), target - 0.04f + 1e-4f) << "chassis " << chassis;
        EXPECT_GE(local.GetZoom(), target - 0.05f - 1e-4f) << "chassis " << chassis;
    }
}

TEST_F(ShipTest, ZoomRisesOnlyPastTheGapAndFallsAtOnce)
{
    SpaceShip local = Local();
    local.KillMe();
    for (int frame = 0; frame < 400; ++frame) {
        local.UpdateMe();
    }
    const float settled = local.GetZoom();
    // The target is 2.75 x (1 + 0.25 x speed / top speed), which is 3.4375 at top speed. The first
    // speed set below is this formula solved for a target 0.045 above the settled zoom.
    const float topSpeed = local.GetChassis().GetEngine().GetTopSpeed();
    // A dead hull keeps the velocity it is given, and so its zoom target.
    const auto setSpeed = [](float vx) { shippose::LeaveReport(Record(0), {5000.0f, 5000.0f, 0.0f, vx, 0.0f}); };

    // A target 0.045 above the zoom: inside the gap, no rise.
    setSpeed(topSpeed * (settled + 0.045f - 2.75f) / (0.25f * 2.75f));
    local.UpdateMe();
    EXPECT_FLOAT_EQ(local.GetZoom(), settled);

    setSpeed(topSpeed);
    for (int frame = 0; frame < 10; ++frame) {
        local.UpdateMe();
    }
    // Ten frames of 0.01 each; the target is still far away, so the gap does not cut the rise
    // short.
    EXPECT_NEAR(local.GetZoom(), settled + 0.1f, 1e-4f);

    setSpeed(0.0f);
    local.UpdateMe();
    // The target has dropped back to 2.75, below the zoom, so the very first frame already falls
    // by 0.01.
    EXPECT_NEAR(local.GetZoom(), settled + 0.09f, 1e-4f);
    for (int frame = 0; frame < 10; ++frame) {
        local.UpdateMe();
    }
    // Falling has no gap, so the zoom ends on the target itself, not 0.04 to 0.05 away from it as
    // after a rise.
    EXPECT_FLOAT_EQ(local.GetZoom(), 2.75f);
}

TEST_F(ShipTest, ResetDataRestoresMoneyAndLeavesTheDeathUncounted)
{
    SpaceShip local = Local();
    local.RespawnMe();
    // Gives the reset something to undo: spent credits and a filled gun slot.
    local.BuyWeapon(WEAPON_FORWARD_GUN, 1, 0, 100);
    local.ResetData();
    local.KillMe();
    EXPECT_EQ(local.GetCredits(), shiptest::STARTING_CREDITS);
    EXPECT_EQ(local.GetWorth(), shiptest::STARTING_CREDITS);
    EXPECT_EQ(local.GetBounty(), 200);
    EXPECT_EQ(local.GetRespawnCountdown(), 2);
    EXPECT_EQ(local.GetWeapons(WEAPON_FORWARD_GUN)[0], -1);
    for (int frame = 0; frame < 5; ++frame) {
        local.UpdateMe();
    }
    EXPECT_EQ(local.GetDeaths(), 0);

    // The ship was created offline, so the lower sum shows that the reset reads the kind of game
    // anew and does not reuse the ship's first credits.
    Data().networkGame = true;
    local.ResetData();
    EXPECT_EQ(local.GetCredits(), 750);
    EXPECT_EQ(local.GetBounty(), 175);
}

// A server reset refits the hull it had; its slots must survive the refit.
TEST_F(ShipTest, ResetDataKeepsEverySlotOfTheFighterHull)
{
    SpaceShip local = Local(SHIP_FIGHTER);
    local.RespawnMe();
    local.ResetData();
    const struct {
        const char* what;
        size_t slots;
        size_t expected;
    } cases[] = {
        {"forward guns", local.GetWeapons(WEAPON_FORWARD_GUN).size(), 4u},
        {"energy bombs", local.GetWeapons(WEAPON_ENERGY_BOMB).size(), 1u},
        {"mine layers", local.GetWeapons(WEAPON_MINE_LAYER).size(), 1u},
        {"missle launchers", local.GetWeapons(WEAPON_MISSLE_LAUNCHER).size(), 1u},
        {"power plants", local.GetItems(ITEM_POWER_PLANT).size(), 3u},
        {"energy stores", local.GetItems(ITEM_ENERGY_STORE).size(), 3u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.slots, c.expected) << c.what;
    }
}

TEST_F(ShipTest, CopiesAreDeep)
{
    SpaceShip local = Local();
    SpaceShip copy = local;
    copy.BuyWeapon(WEAPON_FORWARD_GUN, 1, 0, 10);
    EXPECT_EQ(local.GetWeapons(WEAPON_FORWARD_GUN)[0], -1);
    EXPECT_EQ(local.GetCredits(), shiptest::STARTING_CREDITS);
    // Three copies usually fill the vector exactly, so the push_back moves them to new storage.
    // Their slots have to survive that as well as a plain copy.
    std::vector<SpaceShip> ships(3, copy);
    ships.push_back(local);
    EXPECT_EQ(ships[1].GetWeapons(WEAPON_FORWARD_GUN)[0], 1);
    EXPECT_EQ(ships[3].GetWeapons(WEAPON_FORWARD_GUN)[0], -1);
}

TEST_F(ShipTest, GodPowersFitTheRowsTheShopNeverOffers)
{
    SpaceShip local = Local(SHIP_BOMBER);
    local.GiveMeGodPowers();
    // std::all_of is true for an empty list, so the emptiness check is what makes a hull without
    // slots fail here.
    const auto all = [](const std::vector<int>& rows, int row) {
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [row](int fitted) { return fitted == row; });
    };
    EXPECT_TRUE(all(local.GetItems(ITEM_ENERGY_STORE), 3));
    EXPECT_TRUE(all(local.GetItems(ITEM_POWER_PLANT), 3));
    EXPECT_TRUE(all(local.GetItems(ITEM_ENGINE), 3));
    EXPECT_TRUE(all(local.GetWeapons(WEAPON_FORWARD_GUN), 2));
    // A hull may lack these weapon kinds, so no slots at all is accepted; a slot that exists must
    // hold row 1.
    for (const int kind : {WEAPON_ENERGY_BOMB, WEAPON_MISSLE_LAUNCHER, WEAPON_MINE_LAYER}) {
        const std::vector<int> rows = local.GetWeapons(kind);
        EXPECT_TRUE(rows.empty() || all(rows, 1)) << "kind " << kind;
    }
}

// The wall reaches 1000 units past the arena on every side, so no draw can succeed. The searches
// must give up after a limited number of tries and keep the last point, or creating the ship would
// never end.
TEST_F(ShipTest, ArenaWithoutFreeSpaceEndsTheSearchesAtTheLastDraw)
{
    World& world = Singleton<World>::Instance();
    world.InitMe();
    world.LoadWorld(worldtest::WriteMap(
        folder, worldtest::MapText({{-1000.0f, -1000.0f, 41000.0f, 41000.0f, MAP_WALL}}), "full.zvmap"));
    SpaceShip local = Local();
    EXPECT_TRUE(X(local) >= 0.0f && X(local) <= 40000.0f);
    local.RespawnMe();
    EXPECT_TRUE(InRespawnArena(X(local)) && InRespawnArena(Y(local)));
    EXPECT_TRUE(local.IsAlive());
}

TEST_F(ShipTest, SpawnSearchSkipsPointsNearAWall)
{
    // First draw lands on the wall strip, the second is open.
    const int onWall = static_cast<int>(2050.0f / 40000.0f * RandomSource::RANDOM_MAX) + 1;
    // The cast to int rounds down, so the 1 added puts the point just past 1200 instead of just
    // short of it.
    const int wallY = static_cast<int>(1200.0f / 40000.0f * RandomSource::RANDOM_MAX) + 1;
    const int open = RandomSource::RANDOM_MAX / 2;
    // The leading 0 feeds the frame counter; the x and y pairs follow. A search that accepted the
    // first pair would leave the ship near (2050, 1200) and not at the centre.
    RandomSource::Script({0, onWall, wallY, open, open});
    SpaceShip local = Local();
    EXPECT_NEAR(X(local), 20000.0f, 1.0f);
    EXPECT_NEAR(Y(local), 20000.0f, 1.0f);
}

TEST_F(ShipTest, WinningKillOnTheHostRequestsARestart)
{
    Data().isHost = true;
    Singleton<EndingConditions>::Instance().SetKillsToWin(1);
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    local.UpdateMe();
    EXPECT_FALSE(Pool().resetRequested);
    Pool().RegisterNetKill(bot.GetPlayerIndex(), 0, 0.0f);
    // The first of these frames counts the kill; the second gives the win check a frame that
    // starts with the new count.
    local.UpdateMe();
    local.UpdateMe();
    EXPECT_TRUE(Pool().resetRequested);
    EXPECT_EQ(Feed().back(), "Pilot is the winner!");
}

TEST_F(ShipTest, ArrivalRingTurnsFromTheRightOverTheTop)
{
    SpaceShip local = Local();
    local.RespawnMe();
    ExpectRingTurnsFromTheRightOverTheTop(X(local), Y(local));
}

// Turning draws engine power as thrust does: with room left in the stores,
// a frame with any one movement key held costs engine row 3 its draw of 30
// over a frame with none, and a fire key alone costs the engine nothing.
TEST_F(ShipTest, EngineDrawsItsPowerWhileAnyMovementKeyIsHeld)
{
    shiptest::BoundKeys keys;
    // Each action gets a letter of its own, so holding one key cannot trigger a second action.
    for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
        keys.Bind(action, 'A' + action);
    }
    const struct {
        int action;
        float draw;
    } cases[] = {{KEY_TURN_LEFT, 30.0f},
                 {KEY_TURN_RIGHT, 30.0f},
                 {KEY_FORWARDS, 30.0f},
                 {KEY_BACKWARDS, 30.0f},
                 {KEY_FORWARD_GUNS, 0.0f}};
    SpaceShip local = Local();
    local.BuyItem(ITEM_ENGINE, 3, 0, 0);
    local.UpdateMe();
    // Half the energy gone: no frame here fills the stores.
    Pool().DamagePlayer(local.GetPlayerIndex(), local.GetChassis().GetEnergy() / 2, 0.0f, 1, false);
    // The damage takes effect in a ship's frame, so this one runs before any measurement;
    // otherwise the first idle frame would include the loss.
    local.UpdateMe();
    for (const auto& c : cases) {
        // The idle gain is measured anew right before each held frame, so the recharge cancels out
        // and the difference is the engine's draw alone.
        const float idleStart = local.GetChassis().GetEnergy();
        local.UpdateMe();
        const float idleGain = local.GetChassis().GetEnergy() - idleStart;

        const float heldStart = local.GetChassis().GetEnergy();
        keys.Hold('A' + c.action, true);
        local.UpdateMe();
        // The key must be released before the next case, or its idle frame would already include a
        // draw.
        keys.Hold('A' + c.action, false);
        EXPECT_NEAR(local.GetChassis().GetEnergy() - heldStart, idleGain - c.draw, 0.01) << "action " << c.action;
    }
}

}  // namespace
