// The frame step applying each kind of received message to the registry,
// the match, the feed and the game state, in its fixed order of kinds.
#include "onlinematch.h"

#include "ships/explosionmanager.h"
#include "support/shippose.h"

#include <gtest/gtest.h>

#include <iterator>

#include <algorithm>

#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace onlinematch {
namespace {

constexpr double REMOTE_GUID = 777.0;
constexpr double OTHER_GUID = 888.0;
constexpr double UNKNOWN_GUID = 999.0;

bool IsWhite(const EventLog::StringColor& c)
{
    return c.red == 1.0f && c.green == 1.0f && c.blue == 1.0f;
}

// Builds a fire message with three slots, two guns and one bomb, of which gun 1 alone was fired.
// The unfired slots hold angle 0 and weapon number -1, the same filler a decoded message has for
// them.
NetworkPool::FireBulletsPacket SecondGunFired(double guid)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = 10.0f;
    packet.y = 20.0f;
    packet.heading = 30.0f;
    packet.vx = 1.0f;
    packet.vy = 2.0f;
    packet.gunCount = 2;
    packet.gunFired = {false, true};
    packet.gunAngles = {0.0f, 44.5f};
    packet.gunWeaponNumbers = {-1, 1};
    packet.bombCount = 1;
    packet.bombFired = {false};
    packet.bombAngles = {0.0f};
    packet.bombWeaponNumbers = {-1};
    return packet;
}

}  // namespace

TEST(NetworkProcessingLayer, JoiningCreditsAreComputedWideAndHeldAtTheIntRange)
{
    const struct {
        int kills;
        int credits;
    } cases[] = {{0, 750}, {4, 830}, {-4, 830}, {21000, INT_MAX}, {32767, INT_MAX}, {-32768, INT_MAX}};
    // The credits are 750 plus five times the squared kills: 4 gives 80 + 750 = 830, and -4 the
    // same. For 21000 the square, 441,000,000, still fits an int, but five times it is
    // 2,205,000,000 and does not, so the sum needs a wider type before it is held at INT_MAX.
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkProcessingLayer::JoiningCredits(c.kills), c.credits) << c.kills;
    }
}

TEST(NetworkProcessingLayer, CatchUpFramesCountWholeFramesOfTheMessagesAge)
{
    // Frames of 30 ms, rounded down.
    const std::vector<std::pair<uint32_t, int>> ages{{0, 0},  {29, 0}, {30, 1},   {59, 1},    {60, 2},
                                                     {89, 2}, {95, 3}, {300, 10}, {3000, 100}};
    for (const auto& [ageMs, frames] : ages) {
        EXPECT_EQ(NetworkProcessingLayer::CatchUpFrames(ageMs), frames) << ageMs << " ms";
    }
    // Ages are unsigned, so a stamp 40 ms ahead wraps to 4,294,967,256. Dividing that by 30 would
    // give some 143 million frames to catch up; this age and the next are taken as negative
    // instead and count as no frames.
    EXPECT_EQ(NetworkProcessingLayer::CatchUpFrames(0u - 40u), 0) << "a stamp from ahead of the local clock";
    EXPECT_EQ(NetworkProcessingLayer::CatchUpFrames(0x80000000u), 0) << "as far ahead as a stamp can be";
}

TEST_F(ClientMatch, AnnouncedPlayerJoinsWithTheRostersTeamAndScore)
{
    Arrive(Creation(REMOTE_GUID, "Roster pilot", 7, 4, 2), HOST_ID);
    layer.UpdateMe();

    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(REMOTE_GUID);
    // Record 0 belongs to the local player, so a remote pilot who was found has an index above 0.
    ASSERT_GT(index, 0);
    // On a client the team is the one announced, while a host picks a newcomer's team itself.
    EXPECT_EQ(Records()[index].team, 7);
    EXPECT_EQ(Records()[index].name, "Roster pilot");
    EXPECT_EQ(std::make_pair(Records()[index].kills, Records()[index].deaths), std::make_pair(4, 2));
    EXPECT_TRUE(Records()[index].isRemote);
    EXPECT_EQ(game.GetCredits(), 830);
}

TEST_F(ClientMatch, OnlyAFreshPlayerGetsJoiningCredits)
{
    // Any one of these stops the payment: a kill, a death, or credits already spent. The purchase
    // has to stand last, as the loop puts back the scores before each pass but not the money.
    const std::function<void()> notFresh[] = {
        [] { Records()[0].kills = 1; },
        [] { Records()[0].deaths = 1; },
        [this] {
            game.BuyPlayerItem(ITEM_ENGINE, 0, 0, 100);
            ASSERT_LT(game.GetCredits(), 750);
        },
    };
    for (size_t i = 0; i < std::size(notFresh); ++i) {
        SCOPED_TRACE(i);
        Records()[0].kills = 0;
        Records()[0].deaths = 0;
        notFresh[i]();
        const int before = game.GetCredits();
        // A pilot with 30 kills would pay 750 + 5 * 900 = 5250, so an unwanted payment could not
        // go unseen. The guid moves on by one each pass to make each pilot a new one.
        Arrive(Creation(REMOTE_GUID + static_cast<double>(i), "Veteran", 1, 30), HOST_ID);
        layer.UpdateMe();
        EXPECT_EQ(game.GetCredits(), before);
    }
}

TEST_F(ClientMatch, KnownPlayerAnnouncedAgainIsIgnored)
{
    ASSERT_GT(AddRemote(REMOTE_GUID, "First", HOST_ID), 0);
    const size_t records = Records().size();
    // A guid a quarter off still finds the known pilot, so the lookup does not need exact
    // equality; tests that want separate pilots keep their guids at least one apart.
    Arrive(Creation(REMOTE_GUID + 0.25, "Second", 9, 3), HOST_ID);
    Arrive(Creation(LOCAL_GUID, "Me again"), HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(Records().size(), records);
    EXPECT_EQ(Records().back().name, "First");
}

TEST_F(HostMatch, HostGivesTheNewcomerItsOwnNextTeam)
{
    // Asked before the joiner arrives, this is the team the host will hand out next; the
    // comparison relies on the question itself not using the team up.
    const int expectedTeam = Singleton<PlayerPool>::Instance().GetNextTeam();
    const int index = AddRemote(REMOTE_GUID, "Joiner", CLIENT_A);
    ASSERT_GT(index, 0);
    EXPECT_EQ(Records()[index].team, expectedTeam);
    EXPECT_NE(Records()[index].team, 5) << "the message's team is not taken";
    EXPECT_EQ(layer.AnnouncedGuids(), std::vector<double>{REMOTE_GUID});
}

TEST_F(ClientMatch, MessagesAboutUnknownPlayersPostOneWhiteLineEach)
{
    // Two of the cases name one known and one unknown pilot: the death has the local player as
    // killer, the damage has him as victim. One missing side is enough for the message to fail.
    const struct {
        std::function<void()> arrive;
        const char* line;
    } cases[] = {
        {[] {
             Arrive(NetworkPool::SwitchTeamPacket{{}, UNKNOWN_GUID, 2}, HOST_ID);
         },
         "Switch player team failed - Player not found! "},
        {[] {
             Arrive(NetworkPool::PlayerControlPacket{{}, UNKNOWN_GUID}, HOST_ID);
         },
         "Update player controls failed - Player not found! "},
        {[] { Arrive(SecondGunFired(UNKNOWN_GUID), HOST_ID); }, "Add player bullet failed - Player not found! "},
        {[] {
             Arrive(NetworkPool::PlayerDiedPacket{{}, UNKNOWN_GUID, LOCAL_GUID, 0}, HOST_ID);
         },
         "Player death update failed - killing or dying player not found!"},
        {[] {
             Arrive(NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, UNKNOWN_GUID, 1.0f, 1.0f}, HOST_ID);
         },
         "Damaged or Damaging player not found!"},
        {[] {
             Arrive(NetworkPool::UpdatePlayerWeaponPacket{{}, UNKNOWN_GUID, 1, 1, 1}, HOST_ID);
         },
         "Internet player engine buy failed."},
        {[] {
             Arrive(NetworkPool::PlayerRespawnPacket{{}, UNKNOWN_GUID, 1.0f, 2.0f, 3.0f}, HOST_ID);
         },
         "Player respawn didn't work."},
        {[] {
             Arrive(NetworkPool::QuitPlayerPacket{{}, UNKNOWN_GUID}, HOST_ID);
         },
         "Odd, a quitting player doesn't exist on this computer?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t lines = FeedLines().size();
        c.arrive();
        layer.UpdateMe();
        ASSERT_EQ(FeedLines().size(), lines + 1);
        EXPECT_EQ(FeedLines().back(), c.line);
        EXPECT_TRUE(IsWhite(LastColour()));
    }
    const size_t lines = FeedLines().size();
    Arrive(NetworkPool::PlayerKickPacket{{}, UNKNOWN_GUID}, HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(FeedLines().size(), lines) << "a kick for nobody says nothing";
}

TEST_F(ClientMatch, CreationIsAppliedFirstSoTheSameFramesMessagesFindIt)
{
    // The creation is queued last, yet the three messages before it find the pilot, because the
    // layer works through the queues kind by kind and not by arrival. The switch then replaces the
    // team the creation gave, and the three slots of fire wait as shot records.
    Arrive(SecondGunFired(REMOTE_GUID), HOST_ID);
    Arrive(NetworkPool::SwitchTeamPacket{{}, REMOTE_GUID, 12}, HOST_ID);
    Arrive(NetworkPool::DamagePlayerPacket{{}, REMOTE_GUID, LOCAL_GUID, 3.0f, 4.0f}, HOST_ID);
    Arrive(Creation(REMOTE_GUID, "Newcomer"), HOST_ID);
    layer.UpdateMe();

    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(REMOTE_GUID);
    ASSERT_GT(index, 0);
    EXPECT_EQ(Records()[index].team, 12);
    EXPECT_EQ(Records()[index].shots.size(), 3u);
    float energy = 0.0f;
    float hull = 0.0f;
    Singleton<PlayerPool>::Instance().GetDamage(index, energy, hull);
    EXPECT_EQ(std::make_pair(energy, hull), std::make_pair(3.0f, 4.0f));
}

// A pilot's death and respawn reach a client in the order the host took
// them, and one frame takes one of them, in that order: a death and the
// respawn after it end respawned, and a respawn and the death after it (his
// second launch in a row, across a restart) end dead.
TEST_F(ClientMatch, DeathAndRespawnInOneFrameAreTakenInTheOrderTheyCame)
{
    const int index = AddRemote(REMOTE_GUID, "Phoenix", HOST_ID);
    ASSERT_GT(AddRemote(OTHER_GUID, "Hunter", HOST_ID), 0);
    const PlayerPool::PlayerData& record = Records()[index];
    // The second pass starts from the state the first one leaves. There the respawn was taken
    // last, and game.UpdateMe turned its notice into a launch that clears knownDead; that is why
    // the second pass can expect knownDead to be false after its opening respawn.
    for (const bool deathFirst : {true, false}) {
        SCOPED_TRACE(deathFirst ? "the death first" : "the respawn first");
        const NetworkPool::PlayerDiedPacket death{{}, REMOTE_GUID, OTHER_GUID, 10};
        if (deathFirst) {
            Arrive(death, HOST_ID);
        }
        Arrive(NetworkPool::PlayerRespawnPacket{{}, REMOTE_GUID, 100.0f, 200.0f, 45.0f}, HOST_ID);
        if (!deathFirst) {
            Arrive(death, HOST_ID);
        }
        layer.UpdateMe();
        EXPECT_EQ(record.knownDead, deathFirst);
        EXPECT_EQ(record.respawnNotice, !deathFirst);
        // The match step uses up what the network step left on the record, as in a running frame,
        // before the second message is taken.
        game.UpdateMe();

        layer.UpdateMe();
        EXPECT_TRUE(record.knownDead) << "a death marks the copy down until it takes its respawn";
        EXPECT_EQ(record.respawnNotice, deathFirst);
        if (deathFirst) {
            // A respawn carries a place and a heading but no speed, so the copy starts at rest.
            EXPECT_EQ(std::make_tuple(record.netX, record.netY, record.netHeading, record.netVx, record.netVy),
                      std::make_tuple(100.0f, 200.0f, 45.0f, 0.0f, 0.0f));
        }
        game.UpdateMe();
    }
}

TEST_F(ClientMatch, ControlAndQuitInOneFrameEndWithThePilotGone)
{
    const int index = AddRemote(REMOTE_GUID, "Leaver", HOST_ID);
    // Control is ignored for a dead pilot, so he must be alive for the keys to show which message
    // was applied first. The quit arrives before the keys here, but the order of kinds decides.
    Records()[index].alive = true;
    Arrive(NetworkPool::QuitPlayerPacket{{}, REMOTE_GUID}, HOST_ID);
    Arrive(NetworkPool::PlayerControlPacket{{}, REMOTE_GUID, true}, HOST_ID);
    layer.UpdateMe();
    EXPECT_FALSE(Records()[index].alive);
    EXPECT_TRUE(Records()[index].forwards) << "the keys came first";
}

TEST_F(ClientMatch, ControlOfALivingPilotSetsKeysAndPendingPosition)
{
    const int index = AddRemote(REMOTE_GUID, "Driver", HOST_ID);
    PlayerPool::PlayerData& record = Records()[index];
    record.alive = true;
    // The old key state has to differ from the new one to show that it moves to oldForwards before
    // the message's value replaces it.
    record.forwards = true;
    record.connectionCountdown = 3;
    // After the guid come forwards, backwards, turn left and turn right, the four fire keys, then
    // x, y, heading and the two speeds. The age of 95 ms makes 95 / 30 = 3 whole frames to catch
    // up.
    Arrive(
        NetworkPool::PlayerControlPacket{
            {}, REMOTE_GUID, false, true, true, false, false, false, false, false, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f},
        HOST_ID, 95);
    layer.UpdateMe();

    EXPECT_TRUE(record.oldForwards);
    EXPECT_EQ(std::make_tuple(record.forwards, record.backwards, record.turnLeft, record.turnRight),
              std::make_tuple(false, true, true, false));
    EXPECT_EQ(std::make_tuple(record.netX, record.netY, record.netHeading, record.netVx, record.netVy),
              std::make_tuple(1.0f, 2.0f, 3.0f, 4.0f, 5.0f));
    // A control message carries no hit points; -100 stands on the record in their place.
    EXPECT_EQ(record.netHitPoints, -100);
    EXPECT_EQ(record.catchUpFrames, 3);
    EXPECT_EQ(record.connectionCountdown, 400);
}

TEST_F(ClientMatch, ControlOfADeadPilotOnlyRestartsItsCountdown)
{
    const int index = AddRemote(REMOTE_GUID, "Ghost", HOST_ID);
    PlayerPool::PlayerData& record = Records()[index];
    record.alive = false;
    record.connectionCountdown = 3;
    const float netX = record.netX;
    Arrive(
        NetworkPool::PlayerControlPacket{
            {}, REMOTE_GUID, true, true, true, true, false, false, false, false, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f},
        HOST_ID);
    layer.UpdateMe();
    EXPECT_FALSE(record.forwards);
    EXPECT_EQ(record.netX, netX);
    // The pilot is dead but still connected, so the message counts as a sign of life even though
    // its keys and place are dropped.
    EXPECT_EQ(record.connectionCountdown, 400);
}

TEST_F(ClientMatch, EverySlotOfAFireMessageBecomesAShotRecord)
{
    const int index = AddRemote(REMOTE_GUID, "Gunner", HOST_ID);
    Arrive(SecondGunFired(REMOTE_GUID), HOST_ID, 65);
    layer.UpdateMe();

    const std::vector<PlayerPool::PlayerShot>& shots = Records()[index].shots;
    // One record for each slot, fired or not: two guns and a bomb. The unfired ones are told apart
    // by weapon number -1.
    ASSERT_EQ(shots.size(), 3u);
    const int kinds[] = {WEAPON_FORWARD_GUN, WEAPON_FORWARD_GUN, WEAPON_ENERGY_BOMB};
    const int slots[] = {0, 1, 0};
    const int numbers[] = {-1, 1, -1};
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::make_tuple(shots[i].kind, shots[i].slot, shots[i].weaponNumber),
                  std::make_tuple(kinds[i], slots[i], numbers[i]));
        // Each shot holds its own copy of the ship's place, heading and speed as sent, and the age
        // of 65 ms as 65 / 30 = 2 frames to catch up.
        EXPECT_EQ(std::make_tuple(shots[i].x, shots[i].y, shots[i].heading, shots[i].vx, shots[i].vy),
                  std::make_tuple(10.0f, 20.0f, 30.0f, 1.0f, 2.0f));
        EXPECT_EQ(shots[i].catchUpFrames, 2);
    }
    EXPECT_EQ(shots[1].angle, 44.5f);
}

// Explosions going off at a point; finished records are reused, so the
// list's length says nothing.
static size_t ExplosionsAt(float x, float y)
{
    const auto& explosions = Singleton<ExplosionManager>::Instance().Explosions();
    return static_cast<size_t>(std::count_if(explosions.begin(), explosions.end(), [x, y](const auto& explosion) {
        return explosion.active && explosion.x == x && explosion.y == y;
    }));
}

TEST_F(ClientMatch, DeathReportExplodesThePilotAndCreditsTheKiller)
{
    const int dead = AddRemote(REMOTE_GUID, "Victim", HOST_ID);
    const int killer = AddRemote(OTHER_GUID, "Killer", HOST_ID);
    Records()[dead].alive = true;
    Records()[dead].x = 300.0f;
    Records()[dead].y = 400.0f;
    // Counted beforehand because the manager is a singleton and may already hold explosions at
    // this place.
    const size_t explosions = ExplosionsAt(300.0f, 400.0f);
    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, OTHER_GUID, 250}, HOST_ID);
    layer.UpdateMe();

    const PlayerPool::PlayerData& record = Records()[dead];
    EXPECT_FALSE(record.alive);
    // The pending place goes off the map and the speed to zero, while the explosion below is still
    // expected where the pilot was.
    EXPECT_EQ(std::make_tuple(record.netX, record.netY, record.netVx, record.netVy, record.netHeading),
              std::make_tuple(-8000.0f, -8000.0f, 0.0f, 0.0f, 0.0f));
    // A death by another pilot's hand puts -101 here, where one by his own hand shows -100.
    EXPECT_EQ(record.netHitPoints, -101);
    // The kill is queued on the killer's record, with the victim's guid and the bounty as a float.
    ASSERT_EQ(Records()[killer].netKills.size(), 1u);
    EXPECT_EQ(Records()[killer].netKills[0].victimGuid, REMOTE_GUID);
    EXPECT_EQ(Records()[killer].netKills[0].bounty, 250.0f);
    EXPECT_EQ(ExplosionsAt(300.0f, 400.0f), explosions + 1);
}

// Eight times the pilot's width, the 29 frames of the one explosion animation.
TEST_F(ClientMatch, DeathReportsExplosionIsEightWidthsWideAndTwentyNineFramesLong)
{
    const int dead = AddRemote(REMOTE_GUID, "Victim", HOST_ID);
    AddRemote(OTHER_GUID, "Killer", HOST_ID);
    Records()[dead].alive = true;
    // This place differs from that of the test above, so the search cannot pick up an explosion
    // left over from it.
    Records()[dead].x = 310.0f;
    Records()[dead].y = 420.0f;
    ASSERT_EQ(Records()[dead].width, 128.0f);
    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, OTHER_GUID, 250}, HOST_ID);
    layer.UpdateMe();

    const auto& explosions = Singleton<ExplosionManager>::Instance().Explosions();
    const auto found = std::find_if(explosions.begin(), explosions.end(), [](const auto& explosion) {
        return explosion.active && explosion.x == 310.0f && explosion.y == 420.0f;
    });
    ASSERT_NE(found, explosions.end());
    EXPECT_EQ(std::make_tuple(found->size, found->totalFrames, found->framesLeft, found->animation),
              std::make_tuple(1024.0f, 29, 29, 0));
}

TEST_F(ClientMatch, DeathByOwnHandOnlyMarksThePilotDead)
{
    const int dead = AddRemote(REMOTE_GUID, "Clumsy", HOST_ID);
    Records()[dead].alive = true;
    const size_t explosions = Singleton<ExplosionManager>::Instance().Explosions().size();
    // Dying and killing guid are the same. That posts a line of its own, credits no kill and
    // starts no explosion.
    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, REMOTE_GUID, 250}, HOST_ID);
    layer.UpdateMe();

    EXPECT_FALSE(Records()[dead].alive);
    EXPECT_TRUE(Records()[dead].netKills.empty());
    EXPECT_EQ(Records()[dead].netHitPoints, -100);
    EXPECT_EQ(FeedLines().back(), "A player died due to his own computer with FF off!  What the?!");
    EXPECT_EQ(Singleton<ExplosionManager>::Instance().Explosions().size(), explosions);
}

TEST_F(ClientMatch, EnginePurchaseWaitsOnTheBuyersRecord)
{
    const int index = AddRemote(REMOTE_GUID, "Shopper", HOST_ID);
    Arrive(NetworkPool::UpdatePlayerWeaponPacket{{}, REMOTE_GUID, 2, 2, 2}, HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(Records()[index].pendingEngineNumber, 2);
}

TEST_F(ClientMatch, PositionReportsMarkDeathsRespawnsAndPendingState)
{
    const int index = AddRemote(REMOTE_GUID, "Reporter", HOST_ID);
    PlayerPool::PlayerData& record = Records()[index];
    // A mark off the map stands for the whole place, so both coordinates carry it.
    const struct {
        bool aliveBefore;
        float x;
        float y;
        int hitPoints;
        bool aliveAfter;
        bool respawnNotice;
    } cases[] = {
        {true, 50.0f, 60.0f, 120, true, false},          {true, -8000.0f, -8000.0f, 0, false, false},
        {false, 50.0f, 60.0f, 120, false, true},         {true, 50.0f, 60.0f, -1, false, false},
        {false, -100000.0f, -100000.0f, 1, false, true},
    };
    // A living pilot is marked dead either by the place -8000 with no hit points or by hit points
    // of -1 at a real place. A dead one gets a respawn notice from a real place, and also from the
    // place -100000 with 1 hit point. He is not set alive here: that is left to the match step, so
    // aliveAfter stays false beside a notice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        record.alive = c.aliveBefore;
        // Cleared because a pilot known to be down would get no notice from a report.
        record.knownDead = false;
        record.respawnNotice = false;
        record.connectionCountdown = 1;
        Arrive(NetworkPool::PlayerRawDataPacket{{}, REMOTE_GUID, c.x, c.y, 70.0f, 0.5f, -0.5f, 0, c.hitPoints}, HOST_ID,
               100);
        layer.UpdateMe();
        EXPECT_EQ(record.alive, c.aliveAfter);
        EXPECT_EQ(record.respawnNotice, c.respawnNotice);
        EXPECT_EQ(std::make_tuple(record.netX, record.netY, record.netHeading, record.netVx, record.netVy),
                  std::make_tuple(c.x, c.y, 70.0f, 0.5f, -0.5f));
        EXPECT_EQ(record.netHitPoints, c.hitPoints);
        EXPECT_EQ(record.catchUpFrames, 3);
        EXPECT_EQ(record.connectionCountdown, 400);
    }
}

// A pilot met in flight: his copy, created dead, parks off the map, and the
// first report with a real place brings it into play there. A pilot known to
// be down (reported dead, gone, or restarted with the match) stays parked
// whatever he reports, until his respawn brings him back.
class CopiesInPlay : public ClientMatch {
protected:
    // Network step and match, as a frame of the running match has them.
    void Frame()
    {
        // The network step comes first, as it leaves notices and pending places on the record for
        // the match step to act on in the same frame.
        layer.UpdateMe();
        game.UpdateMe();
    }

    const SpaceShip& Copy(double guid) const
    {
        // The registry gives the player index, and the copy is searched for by it. The caller must
        // name a pilot who already has a copy, which takes a Frame after his creation.
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
        const std::vector<SpaceShip>& copies = game.OnlinePlayers();
        return *std::find_if(copies.begin(), copies.end(),
                             [index](const SpaceShip& copy) { return copy.GetPlayerIndex() == index; });
    }

    // The remote pilot, met and reported in flight at (12000, 15000).
    ::testing::AssertionResult MeetFlyingPilot()
    {
        MeetPilots({REMOTE_GUID});
        Arrive(Report(REMOTE_GUID, 12000.0f, 15000.0f), HOST_ID);
        Frame();
        // A fatal assertion in a helper would end only the helper; returning the result lets the
        // test itself stop.
        return InPlayAt(REMOTE_GUID, 12000.0f, 15000.0f);
    }

    ::testing::AssertionResult InPlayAt(double guid, float x, float y) const
    {
        const SpaceShip& copy = Copy(guid);
        const shippose::Pose pose = shippose::PoseOf(copy);
        const float atX = pose.x;
        const float atY = pose.y;
        const PlayerPool::PlayerData& record = Records()[static_cast<size_t>(copy.GetPlayerIndex())];
        // The ship and its registry record each keep a life flag and a place, and both must agree
        // for the pilot to count as in play. The places can be compared exactly because the
        // messages used here give the ship no speed.
        if (!copy.IsParked() && copy.IsAlive() && record.alive && atX == x && atY == y && record.x == x) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "copy at (" << atX << ", " << atY << ")" << (copy.IsParked() ? ", parked" : "")
               << (copy.IsAlive() ? "" : ", dead") << (record.alive ? "" : ", record dead");
    }

    // Pilots announced as the roster announces them, their copies parked.
    void MeetPilots(const std::vector<double>& guids)
    {
        for (const double guid : guids) {
            ASSERT_GT(AddRemote(guid, "Flyer", HOST_ID), 0);
        }
        Frame();
        Frame();
        for (const double guid : guids) {
            ASSERT_TRUE(Copy(guid).IsParked());
        }
    }

    static NetworkPool::PlayerRawDataPacket Report(double guid, float x, float y, int hitPoints = 90)
    {
        // Heading and speed are zero, so the copy neither turns nor drifts from the reported
        // place.
        return {{}, guid, x, y, 0.0f, 0.0f, 0.0f, 0, hitPoints};
    }
};

TEST_F(CopiesInPlay, FirstReportBringsTheParkedCopyOfAPilotInFlightIntoPlayThere)
{
    MeetPilots({REMOTE_GUID});
    Arrive(Report(REMOTE_GUID, 12000.0f, 15000.0f), HOST_ID);
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 12000.0f, 15000.0f));
    // The report's hit points, 90 by default in Report, become the hull of the copy.
    EXPECT_EQ(Copy(REMOTE_GUID).GetChassis().GetHP(), 90);

    // From then on it follows his reports.
    Arrive(Report(REMOTE_GUID, 12500.0f, 15500.0f), HOST_ID);
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 12500.0f, 15500.0f));
}

// A death and the respawn after it may reach a machine in one frame: the
// copy goes down, then comes back into play at the spawn point as after a
// respawn of its own frame, its hull whole, and a report from its new life
// is no second launch.
TEST_F(CopiesInPlay, DeathAndRespawnInOneFrameLeaveTheCopyFlyingAtTheSpawn)
{
    ASSERT_TRUE(MeetFlyingPilot());

    // This test adds no pilot with the killer's guid; the death still takes the dying pilot's copy
    // out of play.
    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, OTHER_GUID, 10}, HOST_ID);
    Arrive(NetworkPool::PlayerRespawnPacket{{}, REMOTE_GUID, 30000.0f, 5000.0f, 90.0f}, HOST_ID);
    // Takes the death only; the respawn waits for the next frame.
    Frame();
    EXPECT_TRUE(Copy(REMOTE_GUID).IsParked());
    Frame();
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 30000.0f, 5000.0f));
    // A respawn message has no hit points, so the hull starts at the full value of its chassis and
    // not at the 90 of the last report.
    EXPECT_EQ(Copy(REMOTE_GUID).GetChassis().GetHP(), Data().shipChassisInfo[SHIP_FIGHTER].hullPoints);

    Arrive(Report(REMOTE_GUID, 30100.0f, 5000.0f), HOST_ID);
    // The notice has to be looked at between the two steps, because the match step uses it up.
    layer.UpdateMe();
    EXPECT_FALSE(Records()[static_cast<size_t>(Copy(REMOTE_GUID).GetPlayerIndex())].respawnNotice);
    game.UpdateMe();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 30100.0f, 5000.0f));
}

// A whole life may reach a machine late, in one frame: a death, the respawn
// after it, the next death and the next respawn. They take a frame each, in
// turn, so that the copy is seen down, launched, down and launched again.
TEST_F(CopiesInPlay, WholeLifeInOneFrameIsSeenDeathAndLaunchAFrameEach)
{
    ASSERT_TRUE(MeetFlyingPilot());

    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, OTHER_GUID, 10}, HOST_ID);
    Arrive(NetworkPool::PlayerRespawnPacket{{}, REMOTE_GUID, 30000.0f, 5000.0f, 90.0f}, HOST_ID);
    Arrive(NetworkPool::PlayerDiedPacket{{}, REMOTE_GUID, OTHER_GUID, 20}, HOST_ID);
    Arrive(NetworkPool::PlayerRespawnPacket{{}, REMOTE_GUID, 20000.0f, 8000.0f, 90.0f}, HOST_ID);
    const struct {
        bool knownDead;
        bool respawnNotice;
        float netX;
    } frames[] = {
        {true, false, 12000.0f},
        {true, true, 30000.0f},
        {true, false, 30000.0f},
        {true, true, 20000.0f},
    };
    const auto index = static_cast<size_t>(Copy(REMOTE_GUID).GetPlayerIndex());
    // Frame 0 takes the first death, frame 1 the launch at 30000, frame 2 the second death and
    // frame 3 the launch at 20000. knownDead still reads true in the launch frames because it is
    // checked before game.UpdateMe, which carries the launch out and clears it.
    for (size_t frame = 0; frame < std::size(frames); ++frame) {
        SCOPED_TRACE(frame);
        layer.UpdateMe();
        const PlayerPool::PlayerData& record = Records()[index];
        EXPECT_EQ(record.knownDead, frames[frame].knownDead);
        EXPECT_EQ(record.respawnNotice, frames[frame].respawnNotice);
        if (frames[frame].respawnNotice) {
            EXPECT_EQ(record.netX, frames[frame].netX);
        }
        game.UpdateMe();
    }
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 20000.0f, 8000.0f));
}

TEST_F(CopiesInPlay, ReportInTheCopysFirstFrameBringsItIntoPlayAtOnce)
{
    Arrive(Creation(REMOTE_GUID, "Flyer"), HOST_ID);
    // The creation is applied before the report in the same network step, so the report already
    // finds a record to write to.
    Arrive(Report(REMOTE_GUID, 12000.0f, 15000.0f), HOST_ID);
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 12000.0f, 15000.0f));
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 12000.0f, 15000.0f));
}

// One way for a pilot to go down: the text shown on failure, his guid, the function that sends the
// message, and what he reports afterwards. With placeAfter he goes on reporting a real place,
// otherwise POSITION_NONE with one hit point.
struct DownCase {
    const char* down;
    double guid;
    std::function<void(double)> send;
    bool placeAfter;
};

TEST_F(CopiesInPlay, CopyOfAPilotKnownDownStaysParkedUntilHisRespawn)
{
    const auto died = [](double guid) { Arrive(NetworkPool::PlayerDiedPacket{{}, guid, OTHER_GUID, 10}, HOST_ID); };
    const std::vector<DownCase> cases = {
        {"death report, then his keep-alive", 701.0, died, false},
        {"death report, then a report he sent before it", 702.0, died, true},
        {"death by his own hand, then a report", 703.0,
         [](double guid) {
             Arrive(NetworkPool::PlayerDiedPacket{{}, guid, guid, 10}, HOST_ID);
         },
         true},
        {"dead mark, then a report", 704.0,
         [](double guid) { Arrive(Report(guid, POSITION_DEAD, POSITION_DEAD, 0), HOST_ID); }, true},
        {"no hit points left, then a report", 705.0,
         [](double guid) { Arrive(Report(guid, 11000.0f, 14000.0f, -1), HOST_ID); }, true},
        {"departed, then a report", 706.0,
         [](double guid) {
             Arrive(NetworkPool::QuitPlayerPacket{{}, guid}, HOST_ID);
         },
         true},
    };
    // OTHER_GUID is met as well, being the killer in two of the cases.
    std::vector<double> guids = {OTHER_GUID};
    for (const DownCase& c : cases) {
        guids.push_back(c.guid);
    }
    MeetPilots(guids);
    for (const DownCase& c : cases) {
        Arrive(Report(c.guid, 9000.0f, 9000.0f), HOST_ID);
    }
    Frame();
    for (const DownCase& c : cases) {
        // Unless a copy is seen flying first, a parked one later would prove nothing about going
        // down.
        ASSERT_TRUE(InPlayAt(c.guid, 9000.0f, 9000.0f)) << c.down;
        c.send(c.guid);
    }
    Frame();
    Frame();
    // A newly met pilot would be brought into play by the first real place among these reports;
    // one known to be down must stay parked through all three rounds.
    for (int frame = 0; frame < 3; ++frame) {
        for (const DownCase& c : cases) {
            Arrive(c.placeAfter ? Report(c.guid, 12000.0f, 15000.0f) : Report(c.guid, POSITION_NONE, POSITION_NONE, 1),
                   HOST_ID);
        }
        Frame();
        for (const DownCase& c : cases) {
            EXPECT_TRUE(Copy(c.guid).IsParked()) << c.down;
            EXPECT_LT(Records()[static_cast<size_t>(Copy(c.guid).GetPlayerIndex())].x, 0.0f) << c.down;
        }
    }

    for (const DownCase& c : cases) {
        Arrive(NetworkPool::PlayerRespawnPacket{{}, c.guid, 20000.0f, 21000.0f, 90.0f}, HOST_ID);
    }
    // Two frames are enough for six respawns: the rule of one death or respawn a frame holds for
    // each pilot, not for the whole queue.
    Frame();
    Frame();
    for (const DownCase& c : cases) {
        EXPECT_TRUE(InPlayAt(c.guid, 20000.0f, 21000.0f)) << c.down;
    }
}

// A restart kills every ship; each pilot comes back by his respawn.
TEST_F(CopiesInPlay, AfterARestartAReportSentBeforeItLeavesTheCopyParked)
{
    MeetPilots({REMOTE_GUID});
    Arrive(Report(REMOTE_GUID, 9000.0f, 9000.0f), HOST_ID);
    Frame();
    ASSERT_TRUE(InPlayAt(REMOTE_GUID, 9000.0f, 9000.0f));

    // The reset puts down a ship that was flying, so the report after it meets a pilot known to be
    // down and not one newly met.
    Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
    Frame();
    Frame();
    Arrive(Report(REMOTE_GUID, 12000.0f, 15000.0f), HOST_ID);
    Frame();
    EXPECT_TRUE(Copy(REMOTE_GUID).IsParked());

    Arrive(NetworkPool::PlayerRespawnPacket{{}, REMOTE_GUID, 20000.0f, 21000.0f, 90.0f}, HOST_ID);
    Frame();
    Frame();
    EXPECT_TRUE(InPlayAt(REMOTE_GUID, 20000.0f, 21000.0f));
}

TEST_F(ClientMatch, KickOfAnotherPilotPostsItAndDisconnectsItsShip)
{
    const int index = AddRemote(REMOTE_GUID, "Cheater", HOST_ID);
    Arrive(NetworkPool::PlayerKickPacket{{}, REMOTE_GUID}, HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(FeedLines().back(), "Cheater has been kicked from the server!");
    EXPECT_EQ(LastColour().red, 0.0f);
    EXPECT_EQ(LastColour().blue, 1.0f);
    // The pilot's countdown is cut to 1, where word from him would set it back to 400.
    EXPECT_EQ(Records()[index].connectionCountdown, 1);
    EXPECT_FALSE(Data().quitRequested);
}

TEST_F(ClientMatch, KickOfTheLocalPlayerEndsTheProgram)
{
    Records()[0].name = "Me";
    Arrive(NetworkPool::PlayerKickPacket{{}, LOCAL_GUID}, HOST_ID);
    layer.UpdateMe();
    // The local player's record is treated like that of another pilot, with the line and the
    // countdown; the request to quit comes on top because the guid is his own.
    EXPECT_TRUE(Data().quitRequested);
    EXPECT_EQ(FeedLines().back(), "Me has been kicked from the server!");
    EXPECT_EQ(Records()[0].connectionCountdown, 1);
}

TEST_F(ClientMatch, TwoResetsInOneFrameResetTwice)
{
    Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
    Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
    Arrive(NetworkPool::SendStringPacket{{}, "Host> gg"}, HOST_ID);
    layer.UpdateMe();
    // Resets carry no data, yet two are not merged into one: each posts its own pair of lines.
    EXPECT_EQ(CountLines("Server is resetting..."), 2);
    EXPECT_EQ(CountLines("Server has been reset!"), 2);
    EXPECT_EQ(FeedLines().back(), "Host> gg") << "chat comes after resets";
}

TEST_F(ClientMatch, QuittingPilotGetsTheLastTextWhenTheDrawReachesItsEnd)
{
    const int index = AddRemote(REMOTE_GUID, "Leaver", HOST_ID);
    Records()[index].alive = true;
    // The draw is scripted to its greatest value, which must pick the last text and not an index
    // one past the end.
    RandomSource::Script({RandomSource::RANDOM_MAX});
    Arrive(NetworkPool::QuitPlayerPacket{{}, REMOTE_GUID}, HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(FeedLines().back(), "Leaver has been chased off by real life.");
    EXPECT_EQ(LastColour().green, 0.0f);
    EXPECT_FALSE(Records()[index].alive);
}

// A roster entry's scoreboard line as the client shows it, and the joining
// credits it earns a fresh client (never fewer than it has); a negative
// score counts as none.
TEST_F(ClientMatch, RosterScoresShowAsSentAndPayFiveTimesTheSquaredKillsAndSevenHundredFifty)
{
    const struct {
        int kills;
        int deaths;
        int shownKills;
        int shownDeaths;
        int credits;
    } cases[] = {
        {0, 0, 0, 0, 750}, {-3, -1, 0, 0, 750}, {0, 3, 0, 3, 750}, {1, 0, 1, 0, 755}, {10, 1, 10, 1, 1250},
    };
    double guid = REMOTE_GUID;
    // The payments must not fall from row to row, because the client's credits carry over and are
    // not lowered. They are raised to the sum and not added to, so 10 kills give 750 + 500 = 1250
    // in all. The -3 kills are cut to 0 first; squared as they stand they would give 795.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        guid += 10.0;
        Arrive(Creation(guid, "Roster pilot", 1, c.kills, c.deaths), HOST_ID);
        layer.UpdateMe();
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
        ASSERT_GT(index, 0);
        EXPECT_EQ(std::make_pair(Records()[index].kills, Records()[index].deaths),
                  std::make_pair(c.shownKills, c.shownDeaths));
        EXPECT_EQ(game.GetCredits(), c.credits);
    }
}

// The host's roster may name a pilot this client already shows (it has just
// been told of him): his scoreboard line does not take the roster's score,
// and the client is paid nothing for him.
TEST_F(ClientMatch, KnownPilotAnnouncedAgainKeepsHisScoreAndPaysNothing)
{
    const int index = AddRemote(REMOTE_GUID, "First", HOST_ID);
    ASSERT_GT(index, 0);
    Arrive(Creation(REMOTE_GUID, "First", 5, 6, 2), HOST_ID);
    layer.UpdateMe();

    // The roster's 6 kills would have made the score 6 to 2 and the credits 750 + 5 * 36 = 930.
    EXPECT_EQ(std::make_pair(Records()[index].kills, Records()[index].deaths), std::make_pair(0, 0));
    EXPECT_EQ(game.GetCredits(), 750);
}

}  // namespace onlinematch
