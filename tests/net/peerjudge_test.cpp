// The host's judgement of what a pilot says of his own ship, through the
// one call the network layer makes each frame: a frame's claims and life
// events go in, and what is left in each list is what the host believes.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/peerjudge.h"
#include "support/catalogue.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const PlayerID CONNECTION{0x7F000001, 40001};
constexpr double PILOT = 77.0;
constexpr double ATTACKER = 88.0;
constexpr double FRIEND = 99.0;
constexpr uint32_t START = 100000;

class PeerJudgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildCatalogue(Singleton<GlobalGameData>::Instance());
        ASSERT_TRUE(bindings.Bind(CONNECTION, PILOT));
        judge.Landed(PILOT, now);
    }

    // One frame 30 ms after the last, with whatever the test put in the lists.
    void Frame()
    {
        now += 30;
        PeerJudge::Frame frame{controls, reports, fire, deaths, respawns, quits, hits, false, now};
        const PeerJudge::Match match{true, bindings, [](double) { return 0; }, [](double) { return true; }, 3};
        judge.Judge(frame, match);
        hits.clear();
        quits.clear();
    }

    // Sent this frame, from the spawn point.
    static NetworkPool::PlayerRawDataPacket Report(float x = 10000.0f, int hitPoints = 100)
    {
        NetworkPool::PlayerRawDataPacket report;
        report.senderId = CONNECTION;
        report.guid = PILOT;
        report.x = x;
        report.y = 10000.0f;
        report.hitPoints = hitPoints;
        return report;
    }

    void Launch()
    {
        respawns = {{CONNECTION, PILOT, 10000.0f, 10000.0f, 0.0f}};
        Frame();
        ASSERT_EQ(respawns.size(), 1u) << "the launch is taken";
        respawns.clear();
    }

    void Hit(double attacker) { hits.push_back({PILOT, attacker, now}); }
    void Die(double namedKiller) { deaths = {{CONNECTION, PILOT, namedKiller, 0}}; }

    PeerJudge judge;
    GuidBindings bindings;
    uint32_t now = START;
    std::vector<NetworkPool::PlayerControlPacket> controls;
    std::vector<NetworkPool::PlayerRawDataPacket> reports;
    std::vector<NetworkPool::FireBulletsPacket> fire;
    std::vector<NetworkPool::PlayerDiedPacket> deaths;
    std::vector<NetworkPool::PlayerRespawnPacket> respawns;
    std::vector<NetworkPool::QuitPlayerPacket> quits;
    std::vector<NetworkingInterfaceLayer::HostHit> hits;
};

TEST_F(PeerJudgeTest, APilotFliesOnlyAfterHisLaunchAndWhatHeSaidBeforeItWaitsForIt)
{
    reports = {Report()};
    Frame();
    EXPECT_TRUE(reports.empty()) << "no life before a launch";
    EXPECT_EQ(judge.Tallied().peakHeld, 1u) << "held, not dropped";
    EXPECT_EQ(judge.Tallied().reportsDropped, 0u);

    Launch();
    EXPECT_TRUE(reports.empty()) << "a held claim comes out in the frame after its launch";
    Frame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].x, 10000.0f);

    reports = {Report(10030.0f)};
    Frame();
    EXPECT_EQ(reports.size(), 1u) << "believed at once in flight";
}

TEST_F(PeerJudgeTest, ADeathIsBelievedOnlyAfterTheHostsHitAndTheKillIsTheHittersOwn)
{
    Launch();
    Die(FRIEND);
    Frame();
    EXPECT_TRUE(deaths.empty()) << "a death without a hit";
    EXPECT_EQ(judge.Tallied().deathsDropped, 1u);

    Hit(FRIEND);
    Hit(ATTACKER);
    Frame();
    Die(FRIEND);
    Frame();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].killerGuid, ATTACKER) << "the host's last hit names the killer";
}

TEST_F(PeerJudgeTest, APilotQuittingInTheFrameOfHisDeathStillDiesOfTheHit)
{
    Launch();
    Hit(ATTACKER);
    Die(ATTACKER);
    quits = {{CONNECTION, PILOT}};
    bindings.Release(CONNECTION);
    Frame();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].killerGuid, ATTACKER);
}

TEST_F(PeerJudgeTest, AReportMarkingItsOwnShipDownIsNoDeath)
{
    Launch();
    NetworkPool::PlayerRawDataPacket atTheDeadMark = Report(POSITION_DEAD);
    atTheDeadMark.y = POSITION_DEAD;
    struct Case {
        const char* what;
        NetworkPool::PlayerRawDataPacket report;
        size_t kept;
    };
    for (const Case& row : {Case{"at the dead mark", atTheDeadMark, 0}, Case{"at -1 hit points", Report(10000.0f, -1), 0},
                            Case{"at 0 hit points", Report(10000.0f, 0), 1}}) {
        SCOPED_TRACE(row.what);
        reports = {row.report};
        Frame();
        EXPECT_EQ(reports.size(), row.kept);
    }
}

}  // namespace
