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
#include <functional>
#include <vector>

namespace {

const PlayerID CONNECTION{0x7F000001, 40001};
constexpr double PILOT = 77.0;
constexpr double ATTACKER = 88.0;
constexpr double FRIEND = 99.0;
const PlayerID SCOUT_CONNECTION{0x7F000001, 40002};
constexpr double SCOUT_PILOT = 66.0;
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
        const PeerJudge::Match match{true, bindings, hull, [](double) { return true; }, 3};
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

    enum class Kind { CONTROL, REPORT, FIRE };
    // A claim that a pilot's ship is at (x, 10,000), flying east at vx,
    // sent ageMs before the next frame.
    void Claim(Kind kind, float x, uint32_t ageMs, float vx = 0.0f, double guid = PILOT)
    {
        const PlayerID sender = guid == PILOT ? CONNECTION : SCOUT_CONNECTION;
        const auto said = [&](auto& packet) {
            packet.senderId = sender;
            packet.guid = guid;
            packet.vx = vx;
            packet.ageMs = ageMs;
        };
        if (kind == Kind::CONTROL) {
            NetworkPool::PlayerControlPacket control;
            said(control);
            control.x = x;
            control.y = 10000.0f;
            controls.push_back(control);
        } else if (kind == Kind::REPORT) {
            NetworkPool::PlayerRawDataPacket report = Report(x);
            said(report);
            reports.push_back(report);
        } else {
            NetworkPool::FireBulletsPacket shot;
            said(shot);
            shot.x = x;
            shot.y = 10000.0f;
            fire.push_back(shot);
        }
    }

    // Where what is left in the lists puts the ships: control changes, then
    // reports, then fire.
    std::vector<float> Believed() const
    {
        std::vector<float> places;
        for (const NetworkPool::PlayerControlPacket& control : controls) {
            places.push_back(control.x);
        }
        for (const NetworkPool::PlayerRawDataPacket& report : reports) {
            places.push_back(report.x);
        }
        for (const NetworkPool::FireBulletsPacket& shot : fire) {
            places.push_back(shot.x);
        }
        return places;
    }

    void ClearClaims()
    {
        controls.clear();
        reports.clear();
        fire.clear();
    }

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
    std::function<int(double guid)> hull = [](double) { return SHIP_FIGHTER; };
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

    Hit(ATTACKER);
    Hit(FRIEND);
    Frame();
    Die(ATTACKER);
    Frame();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].killerGuid, ATTACKER) << "the attacker named hit him, though not last";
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
    for (const Case& row :
         {Case{"at the dead mark", atTheDeadMark, 0}, Case{"at -1 hit points", Report(10000.0f, -1), 0},
          Case{"at 0 hit points", Report(10000.0f, 0), 1}}) {
        SCOPED_TRACE(row.what);
        reports = {row.report};
        Frame();
        EXPECT_EQ(reports.size(), row.kept);
    }
}

// Of two places no ship could be at 30 ms apart, each within reach of the
// spawn point, the one sent first is believed and the other waits for a
// life it may belong to, whatever their kinds and the order they came in.
TEST_F(PeerJudgeTest, FramesClaimsAreJudgedInTheOrderTheyWereSent)
{
    const struct {
        const char* what;
        Kind first;
        Kind second;
    } cases[] = {
        {"fire, then a report", Kind::FIRE, Kind::REPORT},
        {"a report, then fire", Kind::REPORT, Kind::FIRE},
        {"a report, then a control change", Kind::REPORT, Kind::CONTROL},
        {"a control change, then a report", Kind::CONTROL, Kind::REPORT},
        {"fire, then a control change", Kind::FIRE, Kind::CONTROL},
        {"a control change, then fire", Kind::CONTROL, Kind::FIRE},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        judge.Clear();
        judge.Landed(PILOT, now);
        Launch();
        now += 3000;
        Claim(row.second, 2000.0f, 0);
        Claim(row.first, 18000.0f, 30);
        Frame();
        EXPECT_EQ(Believed(), (std::vector<float>{18000.0f}));
        EXPECT_EQ(judge.Tallied().peakHeld, 1u) << "the other waits";
        ClearClaims();
    }
}

// A control change or report older than one taken from its pilot would put
// his keys or ship back: it is passed over, though only a millisecond
// older. One sent at the same time is not older, and a claim the host does
// not believe passes nothing over.
TEST_F(PeerJudgeTest, OnlyABelievedClaimPassesOverOlderOnes)
{
    Launch();
    const struct {
        const char* what;
        Kind kind;
        float newerX;
        float newerVx;
        uint32_t olderByMs;
        std::vector<float> believed;
        uint64_t passedOver;
    } cases[] = {
        {"a control change a millisecond older", Kind::CONTROL, 10001.0f, 0.0f, 1, {10001.0f}, 1},
        {"a control change sent at the same time", Kind::CONTROL, 10001.0f, 0.0f, 0, {10001.0f, 10002.0f}, 0},
        {"a report a millisecond older", Kind::REPORT, 10001.0f, 0.0f, 1, {10001.0f}, 1},
        {"a report sent at the same time", Kind::REPORT, 10001.0f, 0.0f, 0, {10001.0f, 10002.0f}, 0},
        {"a control change older than one out of reach", Kind::CONTROL, 30000.0f, 0.0f, 10, {10002.0f}, 0},
        {"a report older than one out of reach", Kind::REPORT, 30000.0f, 0.0f, 10, {10002.0f}, 0},
        {"a control change older than one too fast", Kind::CONTROL, 10001.0f, 200.0f, 10, {10002.0f}, 0},
        {"a report older than one too fast", Kind::REPORT, 10001.0f, 200.0f, 10, {10002.0f}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const uint64_t passedOver = judge.Tallied().passedOver;
        Claim(row.kind, row.newerX, 0, row.newerVx);
        Claim(row.kind, 10002.0f, row.olderByMs);
        Frame();
        EXPECT_EQ(Believed(), row.believed);
        EXPECT_EQ(judge.Tallied().passedOver - passedOver, row.passedOver);
        ClearClaims();
    }
}

// A claim that waited for its life leaves as old as it is by then, 40 ms
// when sent and 60 ms of waiting; one believed at once keeps its age.
TEST_F(PeerJudgeTest, HeldClaimLeavesOlderByTheTimeItWaited)
{
    Claim(Kind::FIRE, 10000.0f, 40);
    Frame();
    ASSERT_TRUE(fire.empty());
    Launch();
    Claim(Kind::FIRE, 10000.0f, 40);
    Frame();
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[0].ageMs, 40u) << "believed at once";
    EXPECT_EQ(fire[1].ageMs, 100u) << "held for two frames";
}

// A fighter flies 131.2 units a frame at most, a scout 174.9: claims of
// both in one frame, each at 170 a frame, are each held to their own hull.
TEST_F(PeerJudgeTest, EachPilotOfAFrameIsHeldToHisOwnHull)
{
    ASSERT_TRUE(bindings.Bind(SCOUT_CONNECTION, SCOUT_PILOT));
    hull = [](double guid) { return guid == SCOUT_PILOT ? SHIP_SCOUT : SHIP_FIGHTER; };
    judge.Landed(SCOUT_PILOT, now);
    respawns = {{CONNECTION, PILOT, 10000.0f, 10000.0f, 0.0f},
                {SCOUT_CONNECTION, SCOUT_PILOT, 10000.0f, 10000.0f, 0.0f}};
    Frame();
    ASSERT_EQ(respawns.size(), 2u);
    respawns.clear();

    const struct {
        const char* what;
        double first;
        double second;
    } cases[] = {
        {"the fighter's claim first", PILOT, SCOUT_PILOT},
        {"the scout's claim first", SCOUT_PILOT, PILOT},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        for (const double guid : {row.first, row.second}) {
            Claim(Kind::REPORT, guid == PILOT ? 10001.0f : 10002.0f, 0, 170.0f, guid);
        }
        Frame();
        EXPECT_EQ(Believed(), (std::vector<float>{10002.0f})) << "the scout's alone";
        ClearClaims();
    }
}

// The host still knows the lives a pilot spent when he left: back at once
// after his six saved ones, he waits for the next, a second on.
TEST_F(PeerJudgeTest, LeavingAndComingBackBuysNoLives)
{
    Launch();
    for (int life = 2; life <= 6; ++life) {
        SCOPED_TRACE(life);
        Hit(ATTACKER);
        Die(ATTACKER);
        respawns = {{CONNECTION, PILOT, 10000.0f, 10000.0f, 0.0f}};
        Frame();
        ASSERT_EQ(deaths.size(), 1u);
        ASSERT_EQ(respawns.size(), 1u);
    }
    quits = {{CONNECTION, PILOT}};
    bindings.Release(CONNECTION);
    Frame();
    Frame();
    EXPECT_FALSE(judge.MayReturn(PILOT, now));
    EXPECT_TRUE(judge.MayReturn(PILOT, now + 1000));
}

// A pilot holds 333 claims at most, whether they come in one frame or
// over many; what he held goes when he leaves, and back again he has the
// room for 333 anew.
TEST_F(PeerJudgeTest, APilotHolds333ClaimsAtMostAndLeavesThemBehind)
{
    const auto fireBeforeTheLaunch = [this](int messages) {
        for (int message = 0; message < messages; ++message) {
            Claim(Kind::FIRE, 10000.0f, 0);
        }
        Frame();
        EXPECT_TRUE(fire.empty());
    };
    fireBeforeTheLaunch(333);
    EXPECT_EQ(judge.Tallied().fireDropped, 0u);
    fireBeforeTheLaunch(1);
    EXPECT_EQ(judge.Tallied().fireDropped, 1u) << "the 334th, a frame later";

    quits = {{CONNECTION, PILOT}};
    bindings.Release(CONNECTION);
    Frame();
    Frame();
    EXPECT_EQ(judge.Tallied().heldAtLeaving, 333u);

    ASSERT_TRUE(bindings.Bind(CONNECTION, PILOT));
    judge.Landed(PILOT, now);
    fireBeforeTheLaunch(333);
    EXPECT_EQ(judge.Tallied().fireDropped, 1u);
    EXPECT_EQ(judge.Tallied().peakHeld, 333u);
}

// A claim that fits no life waits five seconds after it was sent (no
// respawn arriving later could begin a life it fits), then is dropped in
// the frame it comes due, though a newer one still waits.
TEST_F(PeerJudgeTest, HeldClaimIsDroppedWhenItComesDue)
{
    const uint32_t firstSent = now + 30;
    Claim(Kind::FIRE, 10000.0f, 0);
    Frame();
    now += 2470;
    Claim(Kind::FIRE, 10000.0f, 0);
    Frame();
    ASSERT_EQ(judge.Tallied().peakHeld, 2u);

    now = firstSent + 4999 - 30;
    Frame();
    EXPECT_EQ(judge.Tallied().fireDropped, 0u) << "4,999 ms after it was sent";
    now = firstSent + 5000 - 30;
    Frame();
    EXPECT_EQ(judge.Tallied().fireDropped, 1u) << "5,000 ms after";
    now = firstSent + 7499 - 30;
    Frame();
    EXPECT_EQ(judge.Tallied().fireDropped, 1u) << "the newer one, 4,999 ms after it was sent";
    now = firstSent + 7500 - 30;
    Frame();
    EXPECT_EQ(judge.Tallied().fireDropped, 2u);
}

}  // namespace
