// Damage queued on victims, kills counted once, kill lines, bounty paid once.
#include "registryfixture.h"

#include <climits>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using registrytest::RegistryTest;

// Queued network kills name their victim by guid, not by index, so the tests below use these two
// values to mean pilots 3 and 4.
constexpr double DELTA_GUID = 300.0;
constexpr double ECHO_GUID = 400.0;

struct Colour {
    float red;
    float green;
    float blue;
};

// Green marks a kill by the local pilot. Yellow marks his death, and also a kill registered here
// between a bot and a remote pilot. Orange marks a kill learned from the network in which he had
// no part.
constexpr Colour GREEN{0.0f, 1.0f, 0.0f};
constexpr Colour YELLOW{1.0f, 1.0f, 0.0f};
constexpr Colour ORANGE{1.0f, 0.5f, 0.0f};

// 0 Alpha, the local pilot; 1 Bravo and 2 Charlie, our bots; 3 Delta and
// 4 Echo, remote pilots.
class KillBookkeeping : public RegistryTest {
protected:
    // The order of the AddShip calls fixes the indices used throughout, so a new pilot belongs at
    // the end. The base SetUp has to run first because it prepares the registry these calls fill.
    void SetUp() override
    {
        RegistryTest::SetUp();
        AddShip("Alpha", false);
        AddShip("Bravo", true);
        AddShip("Charlie", true);
        AddShip("Delta", false, true, 1000, 1000, DELTA_GUID);
        AddShip("Echo", false, true, 1000, 1000, ECHO_GUID);
        for (int i = 0; i < 5; ++i) {
            // Each pilot gets a different bounty, so a paid sum tells which victims it came from:
            // 101 is Bravo alone, 203 is Bravo and Charlie.
            Record(i).bounty = 100 + i;
        }
        // Every pick takes the first pair, " made " and " look easy!".
        RandomSource::Script(std::deque<int>(20, 0));
    }

    void ExpectLastLine(const std::string& text, Colour colour) const
    {
        // Calling back() on an empty list is undefined, so the helper stops here when nothing was
        // posted. ASSERT leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_FALSE(Feed().GetLines().empty());
        EXPECT_EQ(Feed().GetLines().back(), text);
        // Lines and colours are separate lists that are read in step: the last colour belongs to
        // the last line.
        const EventLog::StringColor& posted = Feed().GetColours().back();
        EXPECT_EQ(posted.red, colour.red);
        EXPECT_EQ(posted.green, colour.green);
        EXPECT_EQ(posted.blue, colour.blue);
    }
};

TEST_F(KillBookkeeping, HitsOfOneFrameAddUpAndTheLastAttackerKills)
{
    // Two attackers hit Echo before the damage is fetched. The queue sums both hits, 10 + 5 energy
    // and 4 + 1 hull, while the attacker is overwritten, so Bravo replaces Delta.
    pool.DamagePlayer(4, 10, 4, 3, false);
    pool.DamagePlayer(4, 5, 1, 1, false);
    EXPECT_EQ(pool.GetLastHit(4), 1);
    EXPECT_EQ(pool.GetKiller(4), 1);

    float energy = 0;
    float hull = 0;
    pool.GetDamage(4, energy, hull);
    EXPECT_EQ(energy, 15);
    EXPECT_EQ(hull, 5);
    // The first GetDamage emptied the queue, so the same hits cannot be applied twice. The
    // attacker outlives the fetch, which is why RegisterKill below can still credit Bravo.
    pool.GetDamage(4, energy, hull);
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(hull, 0);

    pool.RegisterKill(4);
    EXPECT_EQ(Record(1).kills, 1);
    EXPECT_EQ(Record(3).kills, 0);
    EXPECT_EQ(pool.GetKills(1), std::vector<int>{4});
}

TEST_F(KillBookkeeping, CapitalHitNamesKillerOne)
{
    // Attacker 0 is used so that the two answers differ: GetLastHit gives the attacker's own
    // index, while GetKiller gives 1 for a hit flagged as a capital ship's.
    pool.DamagePlayer(2, 1, 1, 0, true);
    EXPECT_EQ(pool.GetKiller(2), 1);
    EXPECT_EQ(pool.GetLastHit(2), 0);
}

// One kill with its expected feed line. The flag selects which of the two registration paths the
// test takes, and both must give the same counts, victim list and bounty.
struct KillCase {
    const char* name;
    bool learnedFromNetwork;
    int killer;
    int victim;
    // Empty when no line is posted.
    std::string line;
    Colour colour;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class KillLine : public KillBookkeeping, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillLine, CountsOnceWithTheRightTextAndColour)
{
    const KillCase& c = GetParam();
    const int bounty = Record(c.victim).bounty;
    if (c.learnedFromNetwork) {
        // The network path takes victim and killer together, victim first, and is given the
        // bounty. The local path below takes only the victim, so a hit must name the killer
        // beforehand.
        pool.RegisterNetKill(c.victim, c.killer, static_cast<float>(bounty));
    } else {
        pool.DamagePlayer(c.victim, 1, 1, c.killer, false);
        pool.RegisterKill(c.victim);
    }

    EXPECT_EQ(Record(c.killer).kills, 1);
    EXPECT_EQ(Record(c.victim).deaths, 1);
    // A kill between two bots is counted and paid like the others but leaves the feed untouched,
    // so the whole feed must be empty here.
    if (c.line.empty()) {
        EXPECT_TRUE(Feed().GetLines().empty());
    } else {
        EXPECT_EQ(Feed().GetLines().size(), 1u);
        ExpectLastLine(c.line, c.colour);
    }
    EXPECT_EQ(pool.GetKills(c.killer), std::vector<int>{c.victim});
    EXPECT_EQ(pool.GetBounty(c.killer), bounty);
}

// The same pairing can differ by path: Delta killing Charlie here is yellow, while Echo killing
// Bravo, learned from the network, is orange. The names become part of the test names, so they
// must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    KillBookkeeping, KillLine,
    ::testing::Values(KillCase{"LocalKillsBotHere", false, 0, 1, "Alpha made Bravo look easy!", GREEN},
                      KillCase{"BotKillsLocalHere", false, 1, 0, "Bravo made Alpha look easy!", YELLOW},
                      KillCase{"BotKillsBotHere", false, 1, 2, "", {}},
                      KillCase{"RemoteKillsBotHere", false, 3, 2, "Delta made Charlie look easy!", YELLOW},
                      KillCase{"BotKillsRemoteHere", false, 2, 4, "Charlie made Echo look easy!", YELLOW},
                      KillCase{"LocalKillsRemoteLearned", true, 0, 3, "Alpha made Delta look easy!", GREEN},
                      KillCase{"RemoteKillsLocalLearned", true, 3, 0, "Delta made Alpha look easy!", YELLOW},
                      KillCase{"RemoteKillsRemoteLearned", true, 3, 4, "Delta made Echo look easy!", ORANGE},
                      KillCase{"RemoteKillsBotLearned", true, 4, 1, "Echo made Bravo look easy!", ORANGE},
                      KillCase{"BotKillsBotLearned", true, 2, 1, "", {}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_F(KillBookkeeping, TopRandomDrawTakesTheLastPair)
{
    // The largest possible draw is the edge case of the pick: it must still land on the last pair
    // and not one past it.
    RandomSource::Script({RandomSource::RANDOM_MAX});
    pool.DamagePlayer(1, 1, 1, 0, false);
    pool.RegisterKill(1);
    ExpectLastLine("Alpha spoiled Bravo's dinner!", GREEN);
}

TEST_F(KillBookkeeping, DeathWithoutAnyHitCreditsNobody)
{
    // No hit came first, so there is no attacker to credit. The death itself still counts.
    pool.RegisterKill(0);
    EXPECT_EQ(Record(0).deaths, 1);
    EXPECT_TRUE(Feed().GetLines().empty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Record(i).kills, 0);
        EXPECT_TRUE(pool.GetKills(i).empty());
    }
}

TEST_F(KillBookkeeping, GetKillsGivesLocalVictimsThenNetworkVictimsInArrivalOrder)
{
    pool.DamagePlayer(2, 1, 1, 3, false);
    pool.RegisterKill(2);
    // Queued entries have no effect until GetKills works through them: it counts each kill, posts
    // its line, adds its bounty and empties the queue.
    Record(3).netKills.push_back({ECHO_GUID, 40.0f});
    Record(3).netKills.push_back({registrytest::LOCAL_GUID, 60.0f});

    EXPECT_EQ(pool.GetKills(3), (std::vector<int>{2, 4, 0}));
    EXPECT_TRUE(Record(3).netKills.empty());
    EXPECT_EQ(Feed().GetLines().size(), 3u);
    EXPECT_EQ(Record(3).kills, 3);
    // Charlie's bounty of 102 comes from his record, while the other two amounts come with the
    // queued entries: 102 + 40 + 60 = 202.
    EXPECT_EQ(pool.GetBounty(3), Record(2).bounty + 40 + 60);
    // Victims are handed out once; a second call starts from an empty list.
    EXPECT_TRUE(pool.GetKills(3).empty());
}

TEST_F(KillBookkeeping, BountyIsPaidOnce)
{
    pool.DamagePlayer(1, 1, 1, 0, false);
    pool.RegisterKill(1);
    pool.DamagePlayer(2, 1, 1, 0, false);
    pool.RegisterKill(2);

    EXPECT_EQ(pool.GetKills(0).size(), 2u);
    // Both bounties pile up until they are fetched, 101 + 102 = 203, and fetching resets the sum
    // to zero.
    EXPECT_EQ(pool.GetBounty(0), 101 + 102);
    EXPECT_EQ(pool.GetBounty(0), 0);
}

TEST_F(KillBookkeeping, NetKillOfUnknownPilotIsDropped)
{
    // No pilot has guid 77. The entry must still leave the queue, or it would be looked at again
    // on each later call.
    Record(3).netKills.push_back({77.0, 10.0f});
    EXPECT_TRUE(pool.GetKills(3).empty());
    EXPECT_EQ(Record(3).kills, 0);
    EXPECT_TRUE(Feed().GetLines().empty());
    EXPECT_TRUE(Record(3).netKills.empty());
}

struct BountyCase {
    const char* name;
    float reported;
    int paid;
};

void PrintTo(const BountyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReportedBounty : public KillBookkeeping, public ::testing::WithParamInterface<BountyCase> {};

// Every machine counts a kill that happened, whatever bounty came with it;
// a bounty no game can report is dropped and a huge one holds at the limit.
TEST_P(ReportedBounty, KillCountsAndTheBountyIsPaidTruncatedHeldOrDropped)
{
    Record(0).netKills.push_back({DELTA_GUID, GetParam().reported});
    // GetKills has to come before GetBounty, since it is what turns the queued entry into a
    // counted kill and an earned bounty.
    EXPECT_EQ(pool.GetKills(0), std::vector<int>{3});
    EXPECT_EQ(Record(0).kills, 1);
    EXPECT_EQ(Record(3).deaths, 1);
    EXPECT_EQ(Feed().GetLines().size(), 1u);
    EXPECT_EQ(pool.GetBounty(0), GetParam().paid);
}

// 2147483520 is the largest float below 2^31, so it still fits an int; the next float, 2147483648,
// does not and is held at 2147483647. Converting an out-of-range float to int is undefined in C++,
// so the range must be tested before the cast. Infinity pays nothing, unlike the finite 3.0e30.
INSTANTIATE_TEST_SUITE_P(KillBookkeeping, ReportedBounty,
                         ::testing::Values(BountyCase{"Fraction", 99.9f, 99}, BountyCase{"NegativeFraction", -5.5f, 0},
                                           BountyCase{"LargestBelowIntLimit", 2147483520.0f, 2147483520},
                                           BountyCase{"IntLimit", 2147483648.0f, 2147483647},
                                           BountyCase{"Huge", 3.0e30f, 2147483647},
                                           BountyCase{"HugeNegative", -3.0e30f, 0},
                                           BountyCase{"Infinite", std::numeric_limits<float>::infinity(), 0},
                                           BountyCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const ::testing::TestParamInfo<BountyCase>& info) { return std::string(info.param.name); });

TEST_F(KillBookkeeping, EarnedBountyHoldsAtTheIntLimitAndBothKillsCount)
{
    // Each amount fits an int alone, but the sum, 4294967040, does not. The limit therefore has to
    // apply to the running total as well as to each report.
    Record(0).netKills.push_back({DELTA_GUID, 2147483520.0f});
    Record(0).netKills.push_back({ECHO_GUID, 2147483520.0f});
    EXPECT_EQ(pool.GetKills(0), (std::vector<int>{3, 4}));
    EXPECT_EQ(Record(0).kills, 2);
    EXPECT_EQ(pool.GetBounty(0), 2147483647);
}

TEST_F(KillBookkeeping, LocalKillAddsBountyHeldAtTheIntLimit)
{
    // The same limit on the local path, where the bounty comes from the victim's record: twice
    // 2147483000 is beyond an int.
    Record(3).bounty = 2147483000;
    Record(4).bounty = 2147483000;
    for (const int victim : {3, 4}) {
        pool.DamagePlayer(victim, 1.0f, 1.0f, 0, false);
        pool.RegisterKill(victim);
    }
    EXPECT_EQ(pool.GetKills(0), (std::vector<int>{3, 4}));
    EXPECT_EQ(pool.GetBounty(0), 2147483647);
}

TEST_F(KillBookkeeping, ScoreboardCountsHoldAtTheIntLimit)
{
    // Alpha is one below the limit and then makes four kills: the first reaches it and the other
    // three must leave it there. Echo starts at the limit, so even one more death must not wrap
    // the count.
    Record(0).kills = 2147483646;
    Record(3).deaths = 2147483646;
    Record(4).deaths = 2147483647;
    Record(0).netKills.push_back({DELTA_GUID, 1.0f});
    Record(0).netKills.push_back({DELTA_GUID, 1.0f});
    Record(0).netKills.push_back({ECHO_GUID, 1.0f});
    pool.GetKills(0);
    pool.DamagePlayer(3, 1.0f, 1.0f, 0, false);
    pool.RegisterKill(3);
    EXPECT_EQ(Record(0).kills, 2147483647);
    EXPECT_EQ(Record(3).deaths, 2147483647);
    EXPECT_EQ(Record(4).deaths, 2147483647);
}

struct DamageCase {
    const char* name;
    float energy;
    float hull;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedDamage : public KillBookkeeping, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RefusedDamage, LeavesTheQueueAndAttackerAsTheyWere)
{
    // A valid hit goes first so that a refusal is visible. If only the bad half of the second hit
    // were dropped, its good half would still change 3 or 2, and the attacker would become 3.
    pool.DamagePlayer(1, 3, 2, 0, false);
    pool.DamagePlayer(1, GetParam().energy, GetParam().hull, 3, false);

    float energy = 0;
    float hull = 0;
    pool.GetDamage(1, energy, hull);
    EXPECT_EQ(energy, 3);
    EXPECT_EQ(hull, 2);
    EXPECT_EQ(pool.GetLastHit(1), 0);
}

INSTANTIATE_TEST_SUITE_P(KillBookkeeping, RefusedDamage,
                         ::testing::Values(DamageCase{"NotANumberEnergy", std::numeric_limits<float>::quiet_NaN(), 1},
                                           DamageCase{"InfiniteHull", 1, std::numeric_limits<float>::infinity()},
                                           DamageCase{"NegativeInfiniteEnergy", -std::numeric_limits<float>::infinity(),
                                                      1},
                                           DamageCase{"NegativeHull", 1, -50}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(KillBookkeeping, HitThatWouldPushTheSumPastTheFloatRangeIsRefused)
{
    const float most = std::numeric_limits<float>::max();
    pool.DamagePlayer(1, most, 1, 0, false);
    // The sum of two largest floats is infinite. The whole hit is refused, so its hull point is
    // not added either and Alpha remains the attacker.
    pool.DamagePlayer(1, most, 1, 3, false);

    float energy = 0;
    float hull = 0;
    pool.GetDamage(1, energy, hull);
    EXPECT_EQ(energy, most);
    EXPECT_EQ(hull, 1);
    EXPECT_EQ(pool.GetLastHit(1), 0);
}

TEST_F(KillBookkeeping, CapitalShipKillIsTheCapitalShipsOwn)
{
    CapitalShipPool& capitals = Singleton<CapitalShipPool>::Instance();
    const int hulk = capitals.AddPlayer(4086, 8192, 0, 0, 9, "Hulk", true);
    // The capital-ship list is taken at registration.
    AddShip("Foxtrot", false, true, 1000, 1000, 500.0);

    // The last argument makes hulk an index into the capital ships, not the pilots. The loop below
    // checks that no pilot gets credit, including one with the same index.
    pool.DamagePlayer(0, 1, 1, hulk, true);
    pool.RegisterKill(0);
    ExpectLastLine("Alpha was annihilated by the capital ship Hulk.", YELLOW);

    pool.DamagePlayer(1, 1, 1, hulk, true);
    pool.RegisterKill(1);
    EXPECT_EQ(Feed().GetLines().size(), 1u) << "no line for a bot the computer's capital ship destroyed";

    // One entry per kill, and each is 0 whoever died: the second victim was pilot 1.
    EXPECT_EQ(capitals.GetKills(hulk), (std::vector<int>{0, 0}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Record(i).kills, 0);
        EXPECT_TRUE(pool.GetKills(i).empty());
        EXPECT_EQ(pool.GetBounty(i), 0);
    }
    EXPECT_EQ(Record(0).deaths, 1);
    EXPECT_EQ(Record(1).deaths, 1);
}

}  // namespace
