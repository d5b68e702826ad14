// A remote pilot's ship is believed only where it could have flown since the
// last place believed of it: its hull's top speed on the fastest engine the
// shop sells, over the time between the claims' send times, with a small
// reserve for stamps that lag their frame. Times are this machine's
// milliseconds, a frame every 30.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/shipreach.h"
#include "support/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

constexpr double PILOT = 77.0;
constexpr double OTHER_PILOT = 88.0;
// A hull flying 90 units a frame covers 3 units a millisecond.
constexpr float SPEED = 90.0f;
constexpr uint32_t START = 100000;

ShipReach::Claim At(float x, float y, uint32_t sentMs, float vx = 0.0f, float vy = 0.0f)
{
    return {x, y, vx, vy, sentMs};
}

class ShipReachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildCatalogue(Singleton<GlobalGameData>::Instance());
        Launch(reach);
        ASSERT_TRUE(reach.Believe(PILOT, At(10000.0f, 10000.0f, START), SPEED, START));
    }

    // The pilot's launch at 10,000, 10,000 arrives at START: his first life
    // may have begun as long before as any claim's stamp says.
    static void Launch(ShipReach& judge) { judge.Respawned(PILOT, 10000.0f, 10000.0f, SPEED, START); }

    // The first life begins at START instead, its pilot taken in just then,
    // so that its place there is its first and stays its own.
    void BeginAtStart()
    {
        reach = ShipReach{};
        reach.Landed(PILOT, START + ShipReach::END_LEEWAY_MS);
        Launch(reach);
    }

    bool Claim(float x, uint32_t sentMs, uint32_t now)
    {
        return reach.Believe(PILOT, At(x, 10000.0f, sentMs), SPEED, now);
    }

    struct Try {
        const char* what;
        float x;
        float y;
        uint32_t sentMs;
        bool believed;
    };
    // Each claim judged alone, so none holds the others to its place.
    void ExpectEach(std::initializer_list<Try> tries, uint32_t now)
    {
        for (const Try& row : tries) {
            SCOPED_TRACE(row.what);
            ShipReach copy = reach;
            EXPECT_EQ(copy.Believe(PILOT, At(row.x, row.y, row.sentMs), SPEED, now), row.believed);
        }
    }

    // The first life flies east at top speed to 13,000 by 1,000; the third
    // life's first claims, at 1,700 and 1,800, come before the deaths and
    // respawns between and fit it.
    void FlyEastThenTakeTheThirdLifesFirstClaims()
    {
        BeginAtStart();
        for (uint32_t ms = 100; ms <= 1000; ms += 100) {
            ASSERT_TRUE(Claim(10000.0f + 3.0f * static_cast<float>(ms), START + ms, START + ms));
        }
        for (const uint32_t ms : {1700u, 1800u}) {
            ASSERT_TRUE(reach.Believe(PILOT, At(13000.0f, 12750.0f, START + ms), SPEED, START + ms))
                << "the third life at " << ms << ", its respawn on its way";
        }
    }

    ShipReach reach;
};

// The Mag-Cannon Engine's top speed of 130 with its acceleration of 1.2 on
// top, over the hull's size: its width over 128. A row outside the three
// hulls, the one just past them included, flies as fast as the smallest.
TEST_F(ShipReachTest, HullTopSpeedIsTheFastestEngineOverTheHullsSize)
{
    const struct {
        int chassis;
        float perFrame;
    } cases[] = {
        {SHIP_FIGHTER, 131.2f}, {SHIP_BOMBER, 85.6816f}, {SHIP_SCOUT, 174.9333f},
        {-1, 174.9333f},        {3, 174.9333f},          {99, 174.9333f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.chassis);
        EXPECT_NEAR(ShipReach::HullTopSpeed(row.chassis), row.perFrame, 0.001f);
    }
}

// 300 ms at 3 units a millisecond is 900 units; the reserve of 300 ms adds
// 900 more for one claim.
TEST_F(ShipReachTest, ClaimIsBelievedWithinTopSpeedAndTheReserve)
{
    const struct {
        const char* what;
        float x;
        bool believed;
    } cases[] = {
        {"standing still", 10000.0f, true},        {"at top speed", 10900.0f, true},
        {"backwards at top speed", 9100.0f, true}, {"with the reserve", 11790.0f, true},
        {"beyond the reserve", 11810.0f, false},   {"across the map", 30000.0f, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ShipReach fresh;
        Launch(fresh);
        ASSERT_TRUE(fresh.Believe(PILOT, At(10000.0f, 10000.0f, START), SPEED, START));
        EXPECT_EQ(fresh.Believe(PILOT, At(row.x, 10000.0f, START + 300), SPEED, START + 300), row.believed);
    }
}

// Claims a frame apart, each two frames' flight further, for three seconds:
// the reserve is spent by the claims that need it and earned back only on
// this machine's clock, so the ship gets no further than its top speed for
// the time, the reserve and what came back of it (9,000 + 900 + 2,700 units
// rather than the 18,000 claimed).
TEST_F(ShipReachTest, ReserveCannotBeChainedIntoAFasterFlight)
{
    float x = 10000.0f;
    for (uint32_t frame = 1; frame <= 100; ++frame) {
        const uint32_t sent = START + frame * 30;
        if (Claim(x + 180.0f, sent, sent)) {
            x += 180.0f;
        }
    }
    EXPECT_LE(x - 10000.0f, 12600.0f);
    EXPECT_GT(x - 10000.0f, 9000.0f) << "the reserve covers stamps that lag their frame";
}

// The reserve comes back at 300 ms a second on this machine's clock: spent
// down to 10 ms by a claim 290 ms of flight beyond its reach, it covers no
// claim 100 ms beyond a frame later, and is whole again a second on.
TEST_F(ShipReachTest, ReserveComesBackAtThreeHundredMsASecond)
{
    ASSERT_TRUE(Claim(11770.0f, START + 300, START + 300)) << "900 units of flight and 290 ms beyond";
    EXPECT_FALSE(Claim(12160.0f, START + 330, START + 330)) << "100 ms beyond, 19 ms of the reserve left";
    EXPECT_TRUE(Claim(15730.0f, START + 1330, START + 1330)) << "290 ms beyond, the reserve whole again";
}

// The ship stays at its last believable place, and is believed where it
// truly flew as soon as it could have arrived.
TEST_F(ShipReachTest, RefusedShipIsBelievedOnceItCouldHaveArrived)
{
    EXPECT_FALSE(Claim(16000.0f, START + 30, START + 30));
    EXPECT_TRUE(Claim(10050.0f, START + 60, START + 60)) << "the last believed place stands";
    EXPECT_FALSE(Claim(16000.0f, START + 1000, START + 1000));
    EXPECT_TRUE(Claim(16000.0f, START + 2000, START + 2000));
}

// A late claim is held to the believed place, measured back in time; it
// never becomes the believed place, so an old stamp buys no new room.
TEST_F(ShipReachTest, LateClaimIsMeasuredBackAndMovesNothing)
{
    ASSERT_TRUE(Claim(12700.0f, START + 900, START + 900));
    EXPECT_TRUE(Claim(10600.0f, START + 200, START + 950)) << "where it was 700 ms earlier";
    EXPECT_FALSE(Claim(7000.0f, START + 200, START + 960));
    EXPECT_FALSE(Claim(9000.0f, START + 1000, START + 1000)) << "measured from 12700, not 10600";
}

// No hull flies faster than its top speed, whichever way: 90 a frame here.
TEST_F(ShipReachTest, ClaimOfAShipFasterThanItsHullIsNotBelieved)
{
    const struct {
        float vx;
        float vy;
        bool believed;
    } cases[] = {
        {90.0f, 0.0f, true},  {0.0f, -90.0f, true},  {63.0f, 63.0f, true},
        {91.0f, 0.0f, false}, {0.0f, -91.0f, false}, {64.0f, 64.0f, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.vx << ", " << row.vy);
        ShipReach fresh;
        Launch(fresh);
        EXPECT_EQ(fresh.Believe(PILOT, At(10000.0f, 10000.0f, START, row.vx, row.vy), SPEED, START), row.believed);
    }
    EXPECT_FALSE(reach.Believe(PILOT, At(10010.0f, 10000.0f, START + 30, 200.0f, 0.0f), SPEED, START + 30));
    EXPECT_TRUE(Claim(10000.0f, START + 30, START + 30)) << "the place stays where it was believed";
}

// Stamps say how old a claim is, up to the ten seconds a reliable message
// resent after a few losses in a row may take; an older one was sent then
// or before.
TEST(ShipReachSentAt, StampAgeIsHeldToTenSeconds)
{
    const struct {
        uint32_t ageMs;
        uint32_t sentMs;
        bool before;
    } cases[] = {
        {0u, 50000u, false},    {200u, 49800u, false},  {4600u, 45400u, false},       {10000u, 40000u, false},
        {10001u, 40000u, true}, {60000u, 40000u, true}, {0xFFFFFFF6u, 50000u, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ageMs);
        EXPECT_EQ(ShipReach::SentAt(row.ageMs, 50000u), row.sentMs);
        EXPECT_EQ(ShipReach::SentBefore(row.ageMs), row.before);
    }
    EXPECT_EQ(ShipReach::SentAt(10000u, 1000u), 0xFFFFFFFFu - 8999u) << "across the clock's wrap";
}

// A respawn puts the ship anywhere; from there it flies as before. The new
// life is taken to have begun as long before its message arrived as a
// respawn held up by the link may be, five seconds, but not before the last
// claim that was surely of the life before it, less the 300 ms a stamp may
// run ahead: here the pilot's first claim, at START. A claim at the old
// place sent after the respawn's message arrived, and those 300 ms, is of
// neither life.
TEST_F(ShipReachTest, RespawnIsBelievedAnywhereAndFliesOnFromThere)
{
    reach.Respawned(PILOT, 35000.0f, 35000.0f, SPEED, START + 4000);
    ShipReach firstLaunch;
    firstLaunch.Respawned(OTHER_PILOT, 35000.0f, 35000.0f, SPEED, START + 4000);
    const struct {
        const char* what;
        ShipReach* judge;
        double pilot;
        float y;
        uint32_t sentMs;
        bool believed;
    } cases[] = {
        {"at the spawn point", &reach, PILOT, 35000.0f, START + 4000, true},
        {"4,600 ms of flight from it", &reach, PILOT, 35000.0f - 13800.0f, START + 4000, true},
        {"beyond that and the reserve", &reach, PILOT, 35000.0f - 15000.0f, START + 4000, false},
        {"sent 300 ms before the old life's last claim", &reach, PILOT, 35000.0f, START - 300, true},
        {"sent before that", &reach, PILOT, 35000.0f, START - 301, false},
        {"a first launch, five seconds of flight from it", &firstLaunch, OTHER_PILOT, 20000.0f, START + 4000, true},
        {"a first launch, sent five seconds before it arrived", &firstLaunch, OTHER_PILOT, 35000.0f, START - 1000,
         true},
        {"a first launch, sent before that", &firstLaunch, OTHER_PILOT, 35000.0f, START - 1001, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ShipReach copy = *row.judge;
        EXPECT_EQ(copy.Believe(row.pilot, At(35000.0f, row.y, row.sentMs), SPEED, START + 4400), row.believed);
    }
    EXPECT_TRUE(reach.Believe(PILOT, At(10000.0f, 10000.0f, START + 4100), SPEED, START + 4400))
        << "the old life's last claim, late";
    EXPECT_FALSE(reach.Believe(PILOT, At(10000.0f, 10000.0f, START + 4400), SPEED, START + 4400))
        << "the old place after the old life";
}

// A life killed before any claim of it was sure, its death and the next
// respawn arriving at once: the next life begins no earlier than the short
// one did, 300 ms before the host's hit that ended the first life, not five
// seconds before its respawn arrived. A claim at its spawn point sent
// before that is of no life.
TEST_F(ShipReachTest, LifeTooShortToBeSureOfStillHoldsTheNextOnesStart)
{
    reach.Died(PILOT, START + 500, START + 400);
    reach.Respawned(PILOT, 20000.0f, 10000.0f, SPEED, START + 3000);
    reach.Died(PILOT, START + 3030);
    reach.Respawned(PILOT, 20000.0f, 25000.0f, SPEED, START + 3030);
    ExpectEach(
        {
            {"sent in the first life", 20000.0f, 25000.0f, START - 1000, false},
            {"sent as the short life began", 20000.0f, 25000.0f, START + 100, true},
            {"sent before that", 20000.0f, 25000.0f, START + 99, false},
            {"sent after the short life began", 20000.0f, 25000.0f, START + 2000, true},
        },
        START + 3060);
}

// A new life begins no earlier than 300 ms before the last claim surely of
// the life before, though that life began long before: sure of the second
// life at 2,000, the third begins at 1,700.
TEST_F(ShipReachTest, NewLifeBeginsNoEarlierThanTheLastSureClaimOfTheLifeBefore)
{
    reach.Died(PILOT, START + 400);
    reach.Respawned(PILOT, 35000.0f, 35000.0f, SPEED, START + 700);
    ASSERT_TRUE(reach.Believe(PILOT, At(35100.0f, 35000.0f, START + 750), SPEED, START + 750));
    ASSERT_TRUE(reach.Believe(PILOT, At(35000.0f, 35000.0f, START + 2000), SPEED, START + 2000));
    reach.Died(PILOT, START + 2100);
    reach.Respawned(PILOT, 20000.0f, 20000.0f, SPEED, START + 2100);
    ExpectEach(
        {
            {"at the third life's spawn point while the second flew", 20000.0f, 20000.0f, START + 1000, false},
            {"there 300 ms before the second life's last claim", 20000.0f, 20000.0f, START + 1700, true},
        },
        START + 2130);
}

// A place believed only with the reserve is no sure place of its life: sure
// of the first life at 1,000 (at top speed) and not at 1,500 (166 ms beyond
// its reach), the next life begins at 700, not at 1,200.
TEST_F(ShipReachTest, PlaceBelievedWithTheReserveDoesNotHoldTheNextLifesStart)
{
    ASSERT_TRUE(Claim(13000.0f, START + 1000, START + 1000));
    ASSERT_TRUE(Claim(15000.0f, START + 1500, START + 1500));
    reach.Died(PILOT, START + 1600);
    reach.Respawned(PILOT, 40000.0f, 30000.0f, SPEED, START + 1600);
    ExpectEach(
        {
            {"at the spawn point 300 ms before the last sure place", 40000.0f, 30000.0f, START + 700, true},
            {"earlier still", 40000.0f, 30000.0f, START + 600, false},
        },
        START + 1630);
}

// A claim is held to the first place believed after it as well as to the
// last before it: a ship seen at 10,000 and, two seconds later, 6,000 units
// on at top speed stood at neither end in between. The first place of a
// life holds the claims sent before it.
TEST_F(ShipReachTest, ClaimIsHeldToThePlacesBeforeAndAfterIt)
{
    ASSERT_TRUE(Claim(16000.0f, START + 2000, START + 2000));
    ExpectEach(
        {
            {"half-way", 13000.0f, 10000.0f, START + 1000, true},
            {"still at the start half-way", 10000.0f, 10000.0f, START + 1000, false},
            {"the later place's reach and reserve", 12200.0f, 10000.0f, START + 1000, true},
            {"beyond them", 11800.0f, 10000.0f, START + 1000, false},
            {"a second before the first place, a second's flight off", 7000.0f, 10000.0f, START - 1000, true},
            {"a second before the first place, further off", 6000.0f, 10000.0f, START - 1000, false},
        },
        START + 2000);
}

// A late claim believed between two places is a place too: it holds the
// claims sent around it.
TEST_F(ShipReachTest, LateClaimBelievedBetweenTwoPlacesHoldsThoseAroundIt)
{
    ASSERT_TRUE(Claim(10000.0f, START + 2000, START + 2000));
    ASSERT_TRUE(Claim(12900.0f, START + 1000, START + 2000)) << "2,900 units out and back in a second each";
    EXPECT_FALSE(Claim(7200.0f, START + 1030, START + 2000)) << "5,700 units from it 30 ms later";
}

// A new life's claim that arrives before its respawn and fits the old life
// is taken as the old life's; once the respawn comes, it holds the new
// life's start no later than the claims sent before it.
TEST_F(ShipReachTest, NewLifesClaimTakenAsTheOldLifesLetsTheNewLifeBeginBeforeIt)
{
    ASSERT_TRUE(Claim(13000.0f, START + 1000, START + 1000));
    ASSERT_TRUE(Claim(15700.0f, START + 1900, START + 1900));
    ASSERT_TRUE(Claim(16000.0f, START + 2000, START + 2000));
    EXPECT_FALSE(Claim(11000.0f, START + 2500, START + 2500)) << "the new life's first claim, its respawn on its way";
    EXPECT_TRUE(Claim(12000.0f, START + 3500, START + 3500)) << "within the old life's reach";
    reach.Died(PILOT, START + 6000);
    reach.Respawned(PILOT, 11000.0f, 10000.0f, SPEED, START + 6000);
    EXPECT_TRUE(Claim(11000.0f, START + 2500, START + 6030)) << "the first claim, judged again after the respawn";
    EXPECT_FALSE(Claim(11000.0f, START + 1500, START + 6030)) << "the old life flew far off then";
}

// A new life's claims over many frames, sent while its respawn was held up,
// each taken as the old life's: the old life is known to a frame, the new
// one begins 1,500 units from where it died and flies back past it; or it
// begins 200 units farther, so that its places lie within reach of the spawn
// point only if it began up to 300 ms before the old life's last place (its
// stamps a little behind).
TEST_F(ShipReachTest, NewLifesClaimsTakenAsTheOldLifesOverManyFramesLetTheNewLifeBeginBeforeThem)
{
    BeginAtStart();
    for (uint32_t ms = 1000; ms <= 2000; ms += 100) {
        ASSERT_TRUE(Claim(10000.0f + 3.0f * static_cast<float>(ms), START + ms, START + ms));
    }
    const ShipReach oldLife = reach;
    for (const float farther : {0.0f, 200.0f}) {
        SCOPED_TRACE(farther);
        reach = oldLife;
        // Respawned at 17,500 (or farther) at 2,030, flying west at 3 units a millisecond.
        EXPECT_FALSE(Claim(17410.0f + farther, START + 2060, START + 2060)) << "its respawn on its way";
        for (const auto& [x, ms] :
             {std::pair{16690.0f, 2300u}, {16240.0f, 2450u}, {15790.0f, 2600u}, {15340.0f, 2750u}}) {
            ASSERT_TRUE(Claim(x, START + ms, START + ms)) << "within the old life's reach at " << ms;
        }
        reach.Died(PILOT, START + 2900);
        reach.Respawned(PILOT, 17500.0f + farther, 10000.0f, SPEED, START + 2930);
        const uint32_t now = START + 2960;
        EXPECT_TRUE(Claim(17410.0f + farther, START + 2060, now)) << "the first claim, judged again after the respawn";
        EXPECT_TRUE(Claim(16090.0f, START + 2030, now)) << "the old life's last claim, late";
        EXPECT_FALSE(Claim(13000.0f, START + 2060, now)) << "where neither life could be";
    }
}

// Two deaths close together, their deaths and respawns arriving late in a
// bunch: the first life flies east at top speed, and the third life's first
// claims, 2,750 units north of where the first was last seen, fit the first
// life (with 217 ms of the reserve) and are taken as its places. Once the
// third life's respawn there comes, they are forgotten, and the first life's
// own last fire, arriving later still, is held to the first life's places.
TEST_F(ShipReachTest, NewLifesClaimsTakenAsALifeBeforeTheLastAreForgottenAtItsRespawn)
{
    FlyEastThenTakeTheThirdLifesFirstClaims();
    ASSERT_FALSE(HasFatalFailure());
    reach.Died(PILOT, START + 2500);
    reach.Respawned(PILOT, 40000.0f, 30000.0f, SPEED, START + 2500);
    reach.Died(PILOT, START + 2530);
    reach.Respawned(PILOT, 13000.0f, 12750.0f, SPEED, START + 2530);
    EXPECT_TRUE(Claim(13300.0f, START + 1100, START + 2560)) << "the first life's last fire, late";
    EXPECT_TRUE(reach.Believe(PILOT, At(13000.0f, 12750.0f, START + 1800), SPEED, START + 2560))
        << "the third life's claim, judged in it";
}

// The same bunch, seen from the short life between: at its respawn the
// first life was sure of the third life's claims, at 1,800, so the short
// life began no earlier than 1,500, after its own first claim at its spawn
// point. Once the third life's respawn has the first life forget them, the
// first life is sure only up to 1,000, and the short life may begin 300 ms
// before that.
TEST_F(ShipReachTest, ShortLifeBeginsEarlierWhenTheClaimsThatHeldItsStartAreForgotten)
{
    FlyEastThenTakeTheThirdLifesFirstClaims();
    ASSERT_FALSE(HasFatalFailure());
    reach.Died(PILOT, START + 2500);
    reach.Respawned(PILOT, 40000.0f, 30000.0f, SPEED, START + 2500);
    ASSERT_FALSE(reach.Believe(PILOT, At(40000.0f, 30000.0f, START + 1300), SPEED, START + 2500))
        << "the short life's first claim, before the start it has yet";
    reach.Died(PILOT, START + 2530);
    reach.Respawned(PILOT, 13000.0f, 12750.0f, SPEED, START + 2530);
    ExpectEach(
        {
            {"the short life's first claim, judged again", 40000.0f, 30000.0f, START + 1300, true},
            {"600 ms of flight from the spawn point then", 41800.0f, 30000.0f, START + 1300, true},
            {"a second of flight from it then", 43000.0f, 30000.0f, START + 1300, false},
            {"300 ms before the first life's last sure claim", 40000.0f, 30000.0f, START + 700, true},
            {"earlier still", 40000.0f, 30000.0f, START + 600, false},
        },
        START + 2560);
}

// A late claim that fits the life it was sent in and the next one too is
// kept in the older: it never holds the new life to the old place.
TEST_F(ShipReachTest, LateClaimThatFitsTwoLivesStaysInTheOlder)
{
    reach.Died(PILOT, START + 400);
    reach.Respawned(PILOT, 12000.0f, 10000.0f, SPEED, START + 700);
    EXPECT_TRUE(Claim(10300.0f, START + 300, START + 720)) << "the old life's last fire, late";
    EXPECT_TRUE(Claim(13500.0f, START + 750, START + 750)) << "the new life flies on from its spawn point";
}

// A pilot reports every 300 ms from where the host believes him; a claim
// stamped three seconds old is held to where he was then, not to where he
// is now with three seconds of flight around it. 3,000 units a second here.
TEST_F(ShipReachTest, OldClaimIsHeldToWhereThePilotWasBelievedAtItsTime)
{
    // Flying east at 1,500 units a second from 10,000 for four seconds.
    for (uint32_t ms = 300; ms <= 4000; ms += 300) {
        ASSERT_TRUE(Claim(10000.0f + 1.5f * static_cast<float>(ms), START + ms, START + ms));
    }
    const uint32_t now = START + 4000;
    ExpectEach(
        {
            {"where he was three seconds ago", 11500.0f, 10000.0f, START + 1000, true},
            {"a frame's flight off it", 11590.0f, 10000.0f, START + 1000, true},
            {"where he is now, stamped three seconds old", 16000.0f, 10000.0f, START + 1000, false},
            {"beside where he was, three seconds of flight off", 11500.0f + 2400.0f, 10000.0f, START + 1000, false},
            {"between two reports", 12750.0f, 10000.0f, START + 1850, true},
            {"behind where he was", 9500.0f, 10000.0f, START + 1000, false},
        },
        now);
}

// Deaths and respawns keep a pilot's lives apart: the last claims of a life
// are believed where that life was when they arrive after its respawn, up to
// the time its death arrived; a claim that fits no life is not believed.
TEST_F(ShipReachTest, EachClaimIsJudgedInItsOwnLife)
{
    ASSERT_TRUE(Claim(10300.0f, START + 100, START + 100));
    reach.Died(PILOT, START + 400);
    reach.Respawned(PILOT, 35000.0f, 35000.0f, SPEED, START + 700);
    ASSERT_TRUE(reach.Believe(PILOT, At(35100.0f, 35000.0f, START + 750), SPEED, START + 750));
    ExpectEach(
        {
            {"the old life's last fire, late", 10500.0f, 10000.0f, START + 200, true},
            {"the old life just before its death arrived", 11200.0f, 10000.0f, START + 400, true},
            {"the old life's place, long after its death", 11200.0f, 10000.0f, START + 800, false},
            {"the new life", 35200.0f, 35000.0f, START + 780, true},
            {"neither", 20000.0f, 20000.0f, START + 780, false},
        },
        START + 800);
}

TEST_F(ShipReachTest, PilotsAreJudgedApartAndForgotten)
{
    reach.Respawned(OTHER_PILOT, 30000.0f, 30000.0f, SPEED, START);
    ASSERT_TRUE(reach.Believe(OTHER_PILOT, At(30000.0f, 30000.0f, START), SPEED, START));
    EXPECT_FALSE(Claim(30000.0f, START + 30, START + 30));
    EXPECT_EQ(reach.Pilots(), 2u);
    reach.KeepOnly([](double guid) { return guid == OTHER_PILOT; });
    EXPECT_EQ(reach.Pilots(), 1u);
    EXPECT_FALSE(Claim(10000.0f, START + 60, START + 60)) << "a forgotten pilot flies in no life";
    reach.Respawned(PILOT, 30000.0f, 10000.0f, SPEED, START + 90);
    EXPECT_TRUE(Claim(30000.0f, START + 90, START + 90)) << "until he launches again";
}

// A pilot flies only in a life a respawn began: before his first launch no
// claim of his is believed, however near, nor one sent after his death.
TEST_F(ShipReachTest, PilotFliesOnlyInALifeARespawnBegan)
{
    ShipReach neverLaunched;
    EXPECT_EQ(neverLaunched.Judge(OTHER_PILOT, At(30000.0f, 30000.0f, START), SPEED, START),
              ShipReach::Verdict::OUT_OF_REACH);
    EXPECT_EQ(neverLaunched.Judge(OTHER_PILOT, At(30000.0f, 30000.0f, START + 30), SPEED, START + 30),
              ShipReach::Verdict::OUT_OF_REACH)
        << "nor his second";

    reach.Died(PILOT, START + 1000);
    ExpectEach(
        {
            {"sent 300 ms after his death", 10000.0f, 10000.0f, START + 1300, true},
            {"sent later", 10000.0f, 10000.0f, START + 1301, false},
        },
        START + 1400);
}

// A claim of a life that has ended is taken only while it comes within
// five seconds of the end: an honest one came that late only because the
// link held it. The pilot dies at 1,000 of the host's hit at 900, and no
// respawn follows.
TEST_F(ShipReachTest, ClaimOfAnEndedLifeIsTakenOnlyWithinFiveSecondsOfItsEnd)
{
    reach.Died(PILOT, START + 1000, START + 900);
    const struct {
        const char* what;
        uint32_t sentMs;
        uint32_t now;
        bool believed;
    } cases[] = {
        {"sent before the death, arriving with it", START + 800, START + 1000, true},
        {"sent before the death, arriving five seconds after it", START + 800, START + 6000, true},
        {"sent before the death, arriving later", START + 800, START + 6001, false},
        {"sent 300 ms after the death, arriving five seconds after it", START + 1300, START + 6000, true},
        {"sent later, while he was dead", START + 1301, START + 1400, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ShipReach copy = reach;
        EXPECT_EQ(copy.Believe(PILOT, At(10000.0f, 10000.0f, row.sentMs), SPEED, row.now), row.believed);
    }
}

// A respawn carries no stamp, and an honest one arrives at most five
// seconds after it was sent: a life begins no sooner, so what was sent
// while the pilot was dead, or before his first launch, fits no life once
// its respawn comes later than that. The pilot dies at 1,000 of the host's
// hit at 900 and respawns 5,000 units from where he died; the newcomer is
// taken into the match at 1,000 and launches where his claims are. A life
// whose respawn came soon may have begun 300 ms before the hit that ended
// the last: a shot sent while dead fits it only from where it could have
// flown since, as an honest one of a life whose respawn the link held.
TEST_F(ShipReachTest, LifeBeginsNoSoonerThanFiveSecondsBeforeItsRespawnArrived)
{
    reach.Died(PILOT, START + 1000, START + 900);
    ShipReach newcomer;
    newcomer.Landed(OTHER_PILOT, START + 1000);
    const struct {
        const char* what;
        ShipReach* judge;
        double pilot;
        float x;
        uint32_t sentMs;
        uint32_t respawnMs;
        bool believed;
    } cases[] = {
        {"a new life's claim, sent five seconds before its respawn arrived", &reach, PILOT, 15000.0f, START + 3000,
         START + 8000, true},
        {"a new life's claim, sent earlier", &reach, PILOT, 15000.0f, START + 2999, START + 8000, false},
        {"fire sent where he died while dead, the respawn five seconds later", &reach, PILOT, 10000.0f, START + 2000,
         START + 7001, false},
        {"fire sent where he died while dead, the respawn soon after", &reach, PILOT, 10000.0f, START + 1800,
         START + 1900, false},
        {"fire sent while dead from the new spawn point, the respawn soon after", &reach, PILOT, 15000.0f, START + 1800,
         START + 1900, true},
        {"fire sent before the first launch, launching five seconds later", &newcomer, OTHER_PILOT, 15000.0f,
         START + 2000, START + 7000, true},
        {"fire sent before the first launch, launching later", &newcomer, OTHER_PILOT, 15000.0f, START + 2000,
         START + 7001, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ShipReach copy = *row.judge;
        copy.Respawned(row.pilot, 15000.0f, 10000.0f, SPEED, row.respawnMs);
        EXPECT_EQ(copy.Believe(row.pilot, At(row.x, 10000.0f, row.sentMs), SPEED, row.respawnMs + 30), row.believed);
    }
}

// A new life begins no sooner than the host's hit that its death answered:
// the death was sent after that hit reached the pilot, and the respawn after
// the death. The second life here has no sure claim; without the hit, the
// third would begin when the second did, at 200.
TEST_F(ShipReachTest, NewLifeBeginsNoSoonerThanTheHitThatEndedTheLast)
{
    reach.Died(PILOT, START + 400);
    reach.Respawned(PILOT, 35000.0f, 35000.0f, SPEED, START + 500);
    reach.Died(PILOT, START + 5000, START + 4000);
    reach.Respawned(PILOT, 5000.0f, 5000.0f, SPEED, START + 5030);
    ExpectEach(
        {
            {"at the spawn point 300 ms before the hit", 5000.0f, 5000.0f, START + 3700, true},
            {"there before that", 5000.0f, 5000.0f, START + 3699, false},
            {"1,330 ms of flight and the reserve from it", 9800.0f, 5000.0f, START + 5030, true},
            {"beyond that", 10000.0f, 5000.0f, START + 5030, false},
        },
        START + 5030);
}

// A pilot taken into the match, anew or coming back, has not launched: his
// life has ended, and the next begins no sooner than 300 ms before he was
// taken in.
TEST_F(ShipReachTest, PilotTakenIntoTheMatchBeginsNoSoonerThanThat)
{
    reach.Landed(PILOT, START + 2000);
    ExpectEach(
        {
            {"where he was, sent as he was taken in", 10000.0f, 10000.0f, START + 2000, true},
            {"there once he had not launched", 10000.0f, 10000.0f, START + 2301, false},
        },
        START + 2400);
    reach.Respawned(PILOT, 20000.0f, 20000.0f, SPEED, START + 5000);
    ExpectEach(
        {
            {"at the spawn point 300 ms before he was taken in", 20000.0f, 20000.0f, START + 1700, true},
            {"there before that", 20000.0f, 20000.0f, START + 1699, false},
        },
        START + 5030);

    ShipReach newcomer;
    newcomer.Landed(OTHER_PILOT, START + 2000);
    newcomer.Respawned(OTHER_PILOT, 20000.0f, 20000.0f, SPEED, START + 5000);
    EXPECT_TRUE(newcomer.Believe(OTHER_PILOT, At(20000.0f, 20000.0f, START + 1700), SPEED, START + 5030));
    EXPECT_FALSE(newcomer.Believe(OTHER_PILOT, At(20000.0f, 20000.0f, START + 1699), SPEED, START + 5030));
}

// Once his ship is down a pilot flies in no life, and being taken into the
// match again (coming back) long after puts him in none either: a claim
// sent later than 300 ms after his death fits no life.
TEST_F(ShipReachTest, PilotTakenInLongAfterHisDeathFliesInNoLifeSinceIt)
{
    reach.Died(PILOT, START + 1000);
    reach.Landed(PILOT, START + 5000);
    ExpectEach(
        {
            {"sent 300 ms after his death", 10000.0f, 10000.0f, START + 1300, true},
            {"sent later, before he was taken in", 10000.0f, 10000.0f, START + 3000, false},
        },
        START + 5030);
}

}  // namespace
