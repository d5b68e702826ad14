// A remote pilot's deaths and respawns as the host takes them: in turn, a
// death before a respawn in one frame, each respawn paid from a saving of six
// lives earned back at one a second on this machine's clock, and what comes
// before its turn waiting, six of a kind for ten seconds at most; and a
// death only of a pilot this host hit. Times are this machine's
// milliseconds; a respawn is known by its x, a death by its bounty.
#include "net/pilotlives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double PILOT = 55.0;
constexpr double OTHER_PILOT = 66.0;
constexpr double KILLER = 99.0;
constexpr uint32_t START = 100000;

// What arrives in one frame, START + ms, and what the frame takes: "D2 R3"
// is the death with bounty 2, then the respawn at x 3. Each death of a
// frame comes after a hit of the host's, dealt in that frame, unless the
// test deals the hits itself.
struct Step {
    uint32_t ms;
    std::vector<int> respawns;
    std::vector<int> deaths;
    const char* taken;
};

class PilotLivesTest : public ::testing::Test {
protected:
    std::string Frame(uint32_t ms, const std::vector<int>& respawnTags = {}, const std::vector<int>& deathTags = {},
                      double guid = PILOT)
    {
        if (hitBeforeEachDeath) {
            for (size_t hit = 0; hit < deathTags.size(); ++hit) {
                lives.Hit(guid, KILLER, START + ms);
            }
        }
        std::vector<NetworkPool::PlayerRespawnPacket> respawns;
        for (const int tag : respawnTags) {
            respawns.push_back({{}, guid, static_cast<float>(tag), 0.0f, 0.0f});
        }
        std::vector<NetworkPool::PlayerDiedPacket> deaths;
        for (const int tag : deathTags) {
            deaths.push_back({{}, guid, KILLER, tag});
        }
        lives.Screen(respawns, deaths, START + ms);
        return Taken(respawns, deaths);
    }

    static std::string Taken(const std::vector<NetworkPool::PlayerRespawnPacket>& respawns,
                             const std::vector<NetworkPool::PlayerDiedPacket>& deaths)
    {
        std::string taken;
        for (const NetworkPool::PlayerDiedPacket& death : deaths) {
            taken += (taken.empty() ? "D" : " D") + std::to_string(death.bounty);
        }
        for (const NetworkPool::PlayerRespawnPacket& respawn : respawns) {
            taken += (taken.empty() ? "R" : " R") + std::to_string(static_cast<int>(respawn.x));
        }
        return taken;
    }

    void Play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "at " << step.ms << " ms");
            EXPECT_EQ(Frame(step.ms, step.respawns, step.deaths), step.taken);
        }
    }

    PilotLives lives;
    bool hitBeforeEachDeath = true;
};

// Each sequence starts with a pilot who has just joined.
TEST_F(PilotLivesTest, DeathsAndRespawnsAreTakenInTurn)
{
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a death before the first launch waits for it",
         {{0, {}, {1}, ""}, {30, {}, {}, ""}, {2000, {1}, {}, "R1"}, {2030, {}, {}, "D1"}}},
        {"a launch and a death in one frame: the death in the next", {{0, {1}, {1}, "R1"}, {30, {}, {}, "D1"}}},
        {"a respawn of a ship in flight waits for its death",
         {{0, {1}, {}, "R1"}, {30, {2}, {}, ""}, {2000, {}, {}, ""}, {3000, {}, {1}, "D1 R2"}}},
        {"a death of a dead pilot waits for his respawn",
         {{0, {1}, {}, "R1"}, {30, {}, {1}, "D1"}, {60, {}, {2}, ""}, {2000, {2}, {}, "R2"}, {2030, {}, {}, "D2"}}},
        {"a frame takes one death and one respawn, the death first",
         {{0, {1}, {}, "R1"}, {30, {2, 3}, {1, 2}, "D1 R2"}, {60, {}, {}, "D2 R3"}, {90, {}, {}, ""}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        lives.Clear();
        Play(row.steps);
    }
    EXPECT_EQ(lives.RespawnsDropped(), 0u);
    EXPECT_EQ(lives.DeathsDropped(), 0u);
}

TEST_F(PilotLivesTest, SixOfEachKindWaitAndTheRestAreDropped)
{
    Play({{0, {1}, {}, "R1"}, {30, {2, 3, 4, 5, 6, 7, 8, 9}, {}, ""}});
    EXPECT_EQ(lives.RespawnsDropped(), 2u);
    Play({{60, {}, {1}, "D1 R2"}, {90, {}, {2}, "D2 R3"}});

    EXPECT_EQ(Frame(120, {}, {1, 2, 3, 4, 5, 6, 7, 8}, OTHER_PILOT), "");
    EXPECT_EQ(lives.DeathsDropped(), 2u);
    EXPECT_EQ(Frame(150, {1}, {}, OTHER_PILOT), "R1");
    EXPECT_EQ(Frame(180, {}, {}, OTHER_PILOT), "D1");
    EXPECT_EQ(lives.RespawnsDropped(), 2u);
}

// What waits is dropped once it has waited more than ten seconds: a death
// for the launch, a respawn for the death.
TEST_F(PilotLivesTest, WaitingEndsAfterTenSeconds)
{
    const struct {
        uint32_t waitedMs;
        const char* deathAfterTheLaunch;
        const char* respawnAfterTheDeath;
        uint64_t dropped;
    } cases[] = {
        {10000, "D1", "D1 R2", 0},
        {10001, "", "D1", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.waitedMs);
        lives = PilotLives{};
        Play({{0, {}, {1}, ""}, {row.waitedMs - 30, {1}, {}, "R1"}, {row.waitedMs, {}, {}, row.deathAfterTheLaunch}});
        EXPECT_EQ(lives.DeathsDropped(), row.dropped);

        lives = PilotLives{};
        Play({{0, {1}, {}, "R1"}, {30, {2}, {}, ""}, {30 + row.waitedMs, {}, {1}, row.respawnAfterTheDeath}});
        EXPECT_EQ(lives.RespawnsDropped(), row.dropped);
    }
}

// A respawn and a death every 100 ms: six lives at once, then one a second.
// The deaths follow the respawns a frame behind; the rest overflow their waits.
TEST_F(PilotLivesTest, LivesComeAtOneASecondWithSixSaved)
{
    const struct {
        uint32_t ms;
        int respawns;
        int deaths;
    } expected[] = {
        {500, 6, 5},  {600, 6, 6},  {900, 6, 6},  {1000, 7, 6}, {1100, 7, 7},
        {1900, 7, 7}, {2000, 8, 7}, {2900, 8, 8}, {3000, 9, 8}, {3100, 9, 9},
    };
    int respawns = 0;
    int deaths = 0;
    size_t next = 0;
    for (uint32_t ms = 0; ms <= 3100; ms += 100) {
        const std::string taken = Frame(ms, {static_cast<int>(ms)}, {static_cast<int>(ms)});
        for (const char kind : taken) {
            respawns += kind == 'R' ? 1 : 0;
            deaths += kind == 'D' ? 1 : 0;
        }
        if (next < std::size(expected) && expected[next].ms == ms) {
            SCOPED_TRACE(ms);
            EXPECT_EQ(respawns, expected[next].respawns);
            EXPECT_EQ(deaths, expected[next].deaths);
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(expected));
    EXPECT_GT(lives.RespawnsDropped(), 0u);
    EXPECT_GT(lives.DeathsDropped(), 0u);
}

// A minute without a life saves six, not sixty.
TEST_F(PilotLivesTest, SavingHoldsSixLivesAtMost)
{
    Play({{0, {1}, {}, "R1"}, {0, {}, {1}, "D1"}});
    int respawns = 0;
    for (int life = 2; life < 12; ++life) {
        const std::string taken = Frame(60000, {life}, {life - 1});
        respawns += taken.find('R') != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(respawns, 6);
}

// After a restart every pilot launches again. For ten seconds a death of a
// pilot who has not launched belongs to the match before and is dropped,
// and one respawn of a ship in flight is taken: the relaunch after a
// respawn that crossed the restart.
TEST_F(PilotLivesTest, RestartLetsEveryPilotLaunchAgain)
{
    Play({{0, {1}, {}, "R1"}});
    lives.Restart(START + 1000);
    Play({{1030, {2}, {1}, "R2"}});
    EXPECT_EQ(lives.DeathsDropped(), 1u);
    Play({{1060, {3}, {}, "R3"}, {1090, {4}, {}, ""}, {2000, {}, {2}, "D2 R4"}});
    EXPECT_EQ(lives.RespawnsDropped(), 0u);
    EXPECT_EQ(lives.DeathsDropped(), 1u);
}

TEST_F(PilotLivesTest, RestartCrossingLastsTenSeconds)
{
    const struct {
        uint32_t sinceRestartMs;
        uint64_t deathsDropped;
        const char* launch;
    } deaths[] = {
        {10000, 1, "R1"},
        {10001, 0, "R1"},
    };
    for (const auto& row : deaths) {
        SCOPED_TRACE(row.sinceRestartMs);
        lives = PilotLives{};
        Play({{0, {1}, {}, "R1"}});
        lives.Restart(START + 1000);
        Play({{1000 + row.sinceRestartMs, {1}, {1}, row.launch}});
        EXPECT_EQ(lives.DeathsDropped(), row.deathsDropped);
        EXPECT_EQ(Frame(1030 + row.sinceRestartMs), row.deathsDropped == 0 ? "D1" : "");
    }

    const struct {
        uint32_t sinceRestartMs;
        const char* relaunch;
    } relaunches[] = {
        {10000, "R2"},
        {10001, ""},
    };
    for (const auto& row : relaunches) {
        SCOPED_TRACE(row.sinceRestartMs);
        lives = PilotLives{};
        Play({{0, {1}, {}, "R1"}});
        lives.Restart(START + 1000);
        Play({{1030, {1}, {}, "R1"}, {1000 + row.sinceRestartMs, {2}, {}, row.relaunch}});
    }
}

// Across a restart a pilot may launch twice in a row: a relaunch sent before
// he saw it, taken after it, then his first after it. When that second
// launch and a death come in one frame, they are taken in the order they
// came: a death after the launch ends the life it began, in the next frame.
TEST_F(PilotLivesTest, RelaunchAcrossARestartAndADeathAreTakenInTheOrderTheyCame)
{
    const struct {
        const char* what;
        uint32_t respawnArrival;
        uint32_t deathArrival;
        const char* taken;
        const char* next;
    } cases[] = {
        {"the relaunch came first", 11, 12, "R3", "D1"},
        {"the death came first", 12, 11, "D1 R3", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        lives = PilotLives{};
        Play({{0, {1}, {}, "R1"}});
        lives.Restart(START + 1000);
        Play({{1030, {2}, {}, "R2"}});
        lives.Hit(PILOT, KILLER, START + 1100);
        std::vector<NetworkPool::PlayerRespawnPacket> respawns = {{{}, PILOT, 3.0f, 0.0f, 0.0f, row.respawnArrival}};
        std::vector<NetworkPool::PlayerDiedPacket> deaths = {{{}, PILOT, KILLER, 1, row.deathArrival}};
        lives.Screen(respawns, deaths, START + 1200);
        EXPECT_EQ(Taken(respawns, deaths), row.taken);
        hitBeforeEachDeath = false;
        EXPECT_EQ(Frame(1230), row.next);
        hitBeforeEachDeath = true;
    }
}

// A pilot who quits and joins again under his GUID has not launched, and
// comes back with the saving he left with, less the life coming back costs.
TEST_F(PilotLivesTest, ReturningPilotLaunchesAgainAtHisOwnPace)
{
    Play({{0, {1}, {}, "R1"},
          {0, {2}, {1}, "D1 R2"},
          {0, {3}, {2}, "D2 R3"},
          {0, {4}, {3}, "D3 R4"},
          {0, {5}, {4}, "D4 R5"},
          {0, {6}, {5}, "D5 R6"}});
    EXPECT_FALSE(lives.Return(PILOT, START)) << "his saving is spent";
    ASSERT_TRUE(lives.Return(PILOT, START + 1000));
    Play({{1000, {}, {6}, ""}, {1030, {7}, {}, ""}, {1999, {}, {}, ""}, {2000, {}, {}, "R7"}, {2030, {}, {}, "D6"}});
}

// Coming back ends a restart's crossing: the relaunch after it is his only
// one until he dies. What waited for him when he left is dropped.
TEST_F(PilotLivesTest, ReturnEndsTheRestartCrossingAndDropsWhatWaited)
{
    Play({{0, {1}, {}, "R1"}});
    lives.Restart(START + 1000);
    Play({{1030, {2}, {}, "R2"}, {1060, {3}, {}, "R3"}, {1090, {4}, {}, ""}});
    ASSERT_TRUE(lives.Return(PILOT, START + 1500));
    EXPECT_EQ(lives.RespawnsDropped(), 1u) << "the respawn waiting when he left";
    Play({{1530, {}, {}, ""}, {1560, {5}, {}, "R5"}, {1590, {6}, {}, ""}, {1620, {}, {1}, "D1 R6"}});
}

// A respawn cools the launchers only when it follows a death.
TEST_F(PilotLivesTest, BackFromDeathOnlyInTheFrameOfARespawnAfterADeath)
{
    const struct {
        Step step;
        bool back;
    } cases[] = {
        {{0, {1}, {}, "R1"}, false}, {{30, {}, {1}, "D1"}, false},     {{60, {2}, {}, "R2"}, true},
        {{90, {}, {}, ""}, false},   {{120, {3}, {2}, "D2 R3"}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.step.ms);
        EXPECT_EQ(Frame(row.step.ms, row.step.respawns, row.step.deaths), row.step.taken);
        EXPECT_EQ(lives.BackFromDeath(PILOT), row.back);
    }
    lives.Restart(START + 200);
    Play({{230, {4}, {}, "R4"}, {260, {5}, {}, "R5"}});
    EXPECT_FALSE(lives.BackFromDeath(PILOT)) << "the relaunch across a restart follows no death";
}

// Only the host's hits break a ship: a death answers one hit no death has
// answered, dealt less than twenty seconds before (damage still on its way
// at a relaunch ends the lives after). The rest are dropped, and the
// respawn after such a death finds a ship in flight.
TEST_F(PilotLivesTest, EachDeathAnswersOneHitOfTheHosts)
{
    hitBeforeEachDeath = false;
    const auto hit = [this](uint32_t ms) { lives.Hit(PILOT, KILLER, START + ms); };
    const struct {
        const char* what;
        std::vector<uint32_t> hits;
        std::vector<Step> steps;
        uint64_t deathsDropped;
        uint64_t respawnsDropped;
    } cases[] = {
        {"never hit: no death, and his respawn waits for one until it is dropped",
         {},
         {{0, {1}, {}, "R1"}, {1000, {2}, {1}, ""}, {11000, {}, {}, ""}, {11001, {}, {}, ""}},
         1,
         1},
        {"hit once: one death", {500}, {{0, {1}, {}, "R1"}, {1000, {2}, {1}, "D1 R2"}, {2000, {3}, {2}, ""}}, 1, 0},
        {"hit twice in a life: its death and the next one's, unhit, and no more",
         {500, 600},
         {{0, {1}, {}, "R1"}, {1000, {2}, {1}, "D1 R2"}, {2000, {3}, {2}, "D2 R3"}, {3000, {4}, {3}, ""}},
         1,
         0},
        {"a hit left unanswered for twenty seconds answers no death",
         {500, 600},
         {{0, {1}, {}, "R1"}, {1000, {2}, {1}, "D1 R2"}, {20601, {3}, {2}, ""}},
         1,
         0},
        {"a hit left unanswered answers a death within twenty seconds of it",
         {500, 600},
         {{0, {1}, {}, "R1"}, {1000, {2}, {1}, "D1 R2"}, {20600, {3}, {2}, "D2 R3"}},
         0,
         0},
        {"a hit before his first launch answers his first death",
         {0},
         {{30, {1}, {}, "R1"}, {1000, {}, {1}, "D1"}},
         0,
         0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        lives = PilotLives{};
        size_t nextHit = 0;
        for (const Step& step : row.steps) {
            for (; nextHit < row.hits.size() && row.hits[nextHit] <= step.ms; ++nextHit) {
                hit(row.hits[nextHit]);
            }
            SCOPED_TRACE(testing::Message() << "at " << step.ms << " ms");
            EXPECT_EQ(Frame(step.ms, step.respawns, step.deaths), step.taken);
        }
        EXPECT_EQ(lives.DeathsDropped(), row.deathsDropped);
        EXPECT_EQ(lives.RespawnsDropped(), row.respawnsDropped);
    }
}

// A line of a pilot's story at START + ms: the host's hit on him by an
// attacker, his launch, or his death naming an attacker.
struct Line {
    uint32_t ms;
    char what;
    double who = 0.0;
};
constexpr char HIT = 'h';
constexpr char LAUNCH = 'L';
constexpr char DEATH = 'D';
constexpr double A = 71.0;
constexpr double B = 72.0;
constexpr double C = 73.0;

// What his own game books is what his death names: the attacker of the last
// damage it took before his hull broke, which may be any of the hits that
// came in that frame. The host books him when a hit of his on the pilot is
// still unanswered (no death answered it, and it is less than twenty
// seconds old), and else its own last hitter, so a name buys nothing.
TEST_F(PilotLivesTest, KillIsTheNamedAttackersWhenTheHostDealtHimAHitElseTheLastHitters)
{
    hitBeforeEachDeath = false;
    const struct {
        const char* what;
        std::vector<Line> story;
        // Each death's booked killer, 0 for one dropped.
        std::vector<double> killers;
        // When the hit the last death answered was dealt.
        uint32_t endingHitMs;
    } cases[] = {
        {"named, though another hit him after",
         {{0, LAUNCH}, {400, HIT, A}, {700, HIT, B}, {1000, DEATH, A}},
         {A},
         400},
        {"one of several hits of a frame, the last",
         {{0, LAUNCH}, {400, HIT, A}, {400, HIT, B}, {1000, DEATH, B}},
         {B},
         400},
        {"one of several hits of a frame, the first",
         {{0, LAUNCH}, {400, HIT, A}, {400, HIT, B}, {1000, DEATH, A}},
         {A},
         400},
        {"his first hit ended the life at the soonest",
         {{0, LAUNCH}, {400, HIT, A}, {500, HIT, B}, {600, HIT, B}, {1000, DEATH, B}},
         {B},
         500},
        {"one who never hit him", {{0, LAUNCH}, {400, HIT, A}, {700, HIT, B}, {1000, DEATH, C}}, {B}, 400},
        {"himself", {{0, LAUNCH}, {400, HIT, A}, {700, HIT, B}, {1000, DEATH, PILOT}}, {B}, 400},
        {"one whose only hit the death before answered",
         {{0, LAUNCH}, {400, HIT, A}, {1000, DEATH, A}, {1100, LAUNCH}, {1500, HIT, B}, {2000, DEATH, A}},
         {A, B},
         1500},
        {"one whose only hit the death before answered, though it named another",
         {{0, LAUNCH}, {400, HIT, A}, {500, HIT, B}, {1000, DEATH, C}, {1100, LAUNCH}, {2000, DEATH, A}},
         {B, B},
         500},
        {"one whose hit the death before left unanswered",
         {{0, LAUNCH}, {400, HIT, A}, {500, HIT, C}, {1000, DEATH, A}, {1100, LAUNCH}, {2000, DEATH, C}},
         {A, C},
         500},
        {"one whose hit the death before left unanswered, and who hit again",
         {{0, LAUNCH},
          {400, HIT, A},
          {500, HIT, C},
          {1000, DEATH, A},
          {1100, LAUNCH},
          {1500, HIT, C},
          {2000, DEATH, C}},
         {A, C},
         500},
        {"one whose unanswered hit is over twenty seconds old",
         {{0, LAUNCH},
          {400, HIT, A},
          {500, HIT, C},
          {1000, DEATH, A},
          {1100, LAUNCH},
          {20600, HIT, B},
          {20700, DEATH, C}},
         {A, B},
         20600},
        {"one whose hit two lives back is still unanswered",
         {{0, LAUNCH},
          {400, HIT, A},
          {500, HIT, C},
          {1000, DEATH, A},
          {1100, LAUNCH},
          {1500, HIT, B},
          {2000, DEATH, B},
          {2100, LAUNCH},
          {2500, HIT, A},
          {3000, DEATH, C}},
         {A, B, C},
         500},
        {"the host's hits while the death was on its way end the next two lives",
         {{0, LAUNCH},
          {400, HIT, A},
          {500, HIT, B},
          {600, HIT, B},
          {700, HIT, B},
          {1000, DEATH, A},
          {1100, LAUNCH},
          {1200, DEATH, B},
          {1300, LAUNCH},
          {1400, DEATH, B}},
         {A, B, B},
         500},
        {"one of the hits of the life before, a second time",
         {{0, LAUNCH},
          {400, HIT, A},
          {500, HIT, A},
          {1000, DEATH, A},
          {1100, LAUNCH},
          {2000, DEATH, A},
          {2100, LAUNCH},
          {3000, DEATH, A}},
         {A, A, 0},
         400},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        lives = PilotLives{};
        std::vector<double> killers;
        for (const Line& line : row.story) {
            std::vector<NetworkPool::PlayerRespawnPacket> respawns;
            std::vector<NetworkPool::PlayerDiedPacket> deaths;
            if (line.what == HIT) {
                lives.Hit(PILOT, line.who, START + line.ms);
                continue;
            }
            if (line.what == LAUNCH) {
                respawns.push_back({{}, PILOT, static_cast<float>(line.ms), 0.0f, 0.0f});
            } else {
                deaths.push_back({{}, PILOT, line.who, 10});
            }
            lives.Screen(respawns, deaths, START + line.ms);
            if (line.what == DEATH) {
                killers.push_back(deaths.empty() ? 0.0 : deaths[0].killerGuid);
            }
        }
        EXPECT_EQ(killers, row.killers);
        EXPECT_EQ(lives.EndingHitMs(PILOT), START + row.endingHitMs);
    }
}

// Sixteen attackers are known by name, those of the latest hits: the hits
// of one beyond still answer a death, for the host's last hitter.
TEST_F(PilotLivesTest, SixteenLatestAttackersAreKnownByName)
{
    hitBeforeEachDeath = false;
    const struct {
        double named;
        double booked;
    } cases[] = {
        {1.0, 17.0},
        {2.0, 2.0},
        {17.0, 17.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.named);
        lives = PilotLives{};
        Play({{0, {1}, {}, "R1"}});
        for (int attacker = 1; attacker <= 17; ++attacker) {
            lives.Hit(PILOT, static_cast<double>(attacker), START + 100 + static_cast<uint32_t>(attacker));
        }
        std::vector<NetworkPool::PlayerRespawnPacket> respawns;
        std::vector<NetworkPool::PlayerDiedPacket> deaths = {{{}, PILOT, row.named, 10}};
        lives.Screen(respawns, deaths, START + 1000);
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0].killerGuid, row.booked);
    }
}

// A pilot who comes back on a new connection never gets what was on its way
// to the old one: the hits of before answer none of his deaths.
TEST_F(PilotLivesTest, ComingBackForgetsTheHitsOfBefore)
{
    hitBeforeEachDeath = false;
    lives.Hit(PILOT, KILLER, START);
    ASSERT_TRUE(lives.Return(PILOT, START + 100));
    Play({{200, {1}, {}, "R1"}, {300, {}, {1}, ""}});
    EXPECT_EQ(lives.DeathsDropped(), 1u);
}

TEST_F(PilotLivesTest, PilotsAreKeptApartDroppedAndForgotten)
{
    Frame(0, {1});
    for (int life = 2; life <= 6; ++life) {
        Frame(0, {life}, {life - 1});
    }
    EXPECT_EQ(Frame(0, {1}, {}, OTHER_PILOT), "R1") << "another pilot's saving";
    EXPECT_EQ(Frame(0, {7}, {6}), "D6") << "this pilot's saving is spent";
    EXPECT_EQ(Frame(0, {2}, {}, OTHER_PILOT), "") << "the other pilot in flight";
    EXPECT_EQ(lives.Pilots(), 2u);

    lives.DropWaiting([](double guid) { return guid == PILOT; });
    EXPECT_EQ(lives.RespawnsDropped(), 1u) << "the other pilot's";
    EXPECT_EQ(Frame(1000, {}, {1}, OTHER_PILOT), "D1 R7") << "his death, and this pilot's respawn paid at last";
    EXPECT_EQ(Frame(1030), "") << "the other pilot's respawn was dropped";

    lives.KeepOnly([](double guid) { return guid == OTHER_PILOT; });
    EXPECT_EQ(lives.Pilots(), 1u);
    EXPECT_EQ(Frame(1060, {8}), "R8") << "this pilot, forgotten, has not launched";
}

// A death still waiting when the match restarts or the pilot comes back
// belongs to the flight before: it never ends the next one, though a hit
// of the host's is there for it to answer.
TEST_F(PilotLivesTest, DeathWaitingAtARestartOrAReturnNeverEndsTheNextFlight)
{
    hitBeforeEachDeath = false;
    const struct {
        const char* what;
        bool restart;
    } cases[] = {
        {"a restart", true},
        {"a return", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        lives = PilotLives{};
        lives.Hit(PILOT, KILLER, START + 500);
        lives.Hit(PILOT, KILLER, START + 600);
        Play({{0, {1}, {}, "R1"}, {1000, {}, {1}, "D1"}, {1030, {}, {2}, ""}});
        if (row.restart) {
            lives.Restart(START + 1100);
        } else {
            ASSERT_TRUE(lives.Return(PILOT, START + 1100));
        }
        EXPECT_EQ(lives.DeathsDropped(), 1u) << "the death that waited";
        Play({{1200, {2}, {}, "R2"}});
        lives.Hit(PILOT, KILLER, START + 1250);
        Play({{1260, {}, {}, ""}, {1290, {}, {}, ""}});
    }
}

}  // namespace
