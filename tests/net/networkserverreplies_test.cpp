// The host's relay and join handshake with real clients on loopback.
#include "hostonline.h"
#include "support/sentbetween.h"

#include "engine/orvanegraphics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace onlinematch {
namespace {

// Runs a host in the test process, connects clients over loopback and checks what the host
// answers, what it passes on and what it keeps in its own records. Most tests follow one path: a
// client announces itself, the host gives it a team and a roster, and later messages are relayed
// to the other clients. The tests share the fixture's layer, game and port with process-wide
// singletons, so expected teams are read from the pool just before the join that uses them.
// Packets are read off each client in order, so a reply left unread would surface in a later
// check.
TEST_F(HostOnline, FirstJoinerRestartsTheMatchAndGetsItsTeamAndTheRoster)
{
    // A score from before the join: the roster can only show 0 kills if the restart ran before the
    // roster was built.
    Records()[0].kills = 6;
    NetworkHandler& client = NewClient();
    // Read before the join is sent, since the joiner takes this team and the pool's answer may
    // then move on.
    const int team = Singleton<PlayerPool>::Instance().GetNextTeam();
    SendFrom(client, Creation(GUID_A, "Alice", 9, 3, 1));

    const auto switched = Next<NetworkPool::SwitchTeamPacket>(client, MSG_SWITCH_TEAM);
    ASSERT_TRUE(switched);
    EXPECT_EQ(Fields(*switched), std::make_tuple(GUID_A, team));
    const auto roster = Next<NetworkPool::CreatePlayerPacket>(client, MSG_CREATE_PLAYER);
    ASSERT_TRUE(roster);
    EXPECT_EQ(roster->guid, LOCAL_GUID);
    EXPECT_EQ(roster->name, Records()[0].name);
    EXPECT_EQ(roster->kills, 0) << "the restart came first";
    // With one joiner the roster is the host alone; the newcomer is not listed to itself.
    EXPECT_EQ(client.ReceivePacket(), std::nullopt);

    EXPECT_EQ(CountLines("Server has been reset!"), 1);
    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A);
    // Slot 0 is the host's own record, so a joiner must sit above it. The assertion also stops the
    // test before a failed lookup is used as an index.
    ASSERT_GT(index, 0);
    EXPECT_EQ(Records()[index].team, team);
    EXPECT_EQ(Records()[index].name, "Alice");
}

// Bob's arrival has two sides: Alice gets one creation packet for him, while he gets his team,
// then the host, then Alice.
TEST_F(HostOnline, LaterJoinerIsAnnouncedToTheOthersAndListsThemInItsRoster)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = NewClient();
    const int team = Singleton<PlayerPool>::Instance().GetNextTeam();
    SendFrom(bob, Creation(GUID_B, "Bob"));

    const auto announced = Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER);
    ASSERT_TRUE(announced);
    // The team comes from the pool value read above, and both scores start at 0.
    EXPECT_EQ(Fields(*announced),
              std::make_tuple(GUID_B, static_cast<int>(SHIP_FIGHTER), team, 0, 0, std::string("Bob")));
    ASSERT_TRUE(Next<NetworkPool::SwitchTeamPacket>(bob, MSG_SWITCH_TEAM));
    const auto host = Next<NetworkPool::CreatePlayerPacket>(bob, MSG_CREATE_PLAYER);
    const auto first = Next<NetworkPool::CreatePlayerPacket>(bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(host && first);
    EXPECT_EQ(host->guid, LOCAL_GUID);
    EXPECT_EQ(first->guid, GUID_A);
    EXPECT_EQ(CountLines("Server has been reset!"), 1) << "only the first joiner restarts";
}

// A repeated announcement must leave both queues empty, the sender's included: no second team, no
// second roster.
TEST_F(HostOnline, ReannouncementIsNeitherAnsweredNorRelayed)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = Announce(GUID_B, "Bob");
    // Takes Bob's arrival out of Alice's queue; left there, it would be seen as a stray packet
    // below.
    ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER));

    SendFrom(alice, Creation(GUID_A, "Alice"));
    EXPECT_EQ(Stray(alice), std::nullopt);
    EXPECT_EQ(Stray(bob), std::nullopt);
}

// Sends one message of each kind through the host and checks three things: the other client gets
// it, the sender gets no echo, and the host applies it to its own records.
TEST_F(HostOnline, ClientMessagesReachTheOtherClientsOnly)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = Announce(GUID_B, "Bob");
    ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER));

    NetworkPool::FireBulletsPacket fire = SampleFire();
    fire.guid = GUID_A;
    fire.gunWeaponNumbers = {1, -1};
    fire.missileWeaponNumbers = {-1, 0};
    // The respawn puts Alice at the shot's own x and y. Waiting for Bob to receive it proves the
    // host has handled it before the fire packet goes out.
    SendFrom(alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, fire.x, fire.y, 0.0f});
    ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(bob, MSG_PLAYER_RESPAWN)) << "she launches where she fires";
    // Taken before sending, so the host's stamp has to fall between this reading and the one made
    // at the check.
    const uint32_t before = platform::MillisecondClock();
    SendFrom(alice, fire);
    const auto relayedFire = Next<NetworkPool::FireBulletsPacket>(bob, MSG_FIRE_BULLETS);
    ASSERT_TRUE(relayedFire);
    // Alice flies a fighter, which has one missile launcher: the second
    // slot's shot is none her hull could fire.
    NetworkPool::FireBulletsPacket passedOn = fire;
    // Only the first missile slot survives, and it carries -1 and no shot. The second slot, which
    // held weapon 0, is cut, so the count is 1 and each list has one entry.
    passedOn.missileCount = 1;
    passedOn.missileFired = {false};
    passedOn.missileAngles = {0.0f};
    passedOn.missileWeaponNumbers = {-1};
    EXPECT_EQ(Fields(*relayedFire), Fields(passedOn));
    EXPECT_TRUE(SentBetween(bob.packetTime, before, platform::MillisecondClock())) << "stamped anew by the host";

    const NetworkPool::PlayerRawDataPacket raw{{}, GUID_A, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0, 99};
    SendFrom(alice, raw, true);
    const auto relayedRaw = Next<NetworkPool::PlayerRawDataPacket>(bob, MSG_PLAYER_RAW_DATA);
    ASSERT_TRUE(relayedRaw);
    EXPECT_EQ(Fields(*relayedRaw), Fields(raw));

    SendFrom(bob, NetworkPool::SendStringPacket{{}, "Bob> hi"});
    const auto line = Next<NetworkPool::SendStringPacket>(alice, MSG_SEND_STRING);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "Bob> hi");
    EXPECT_EQ(FeedLines().back(), "Bob> hi");

    // Everything expected has been read by now, so anything still arriving would be an echo to its
    // sender or a duplicate.
    EXPECT_EQ(Stray(alice), std::nullopt);
    EXPECT_EQ(Stray(bob), std::nullopt);
    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A);
    EXPECT_EQ(Records()[index].netHitPoints, 99) << "the host applies what it relays";
    EXPECT_EQ(Records()[index].shots.size(), 5u);
}

// No client ever joins here: 600 layer frames of hearing from nobody must leave the host up and
// the match in play.
TEST_F(HostOnline, HostNeverTimesOut)
{
    for (int frame = 0; frame < 600; ++frame) {
        layer.UpdateMe();
    }
    EXPECT_TRUE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_TRUE(game.IsRunning());
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
}

// Over 600 of the host's frames with its pilot dead, its ship reports every
// 60 frames and nothing is added: 10 reports. While the match is paused the
// ship sends none, and the host keeps its clients with one every 60 frames.
TEST_F(HostOnline, HostSendsTenPositionReportsIn600FramesWhileItsPilotIsDeadOrItsMatchPaused)
{
    // The host's match frames move the camera, which other tests expect where it started.
    struct CameraBack {
        // A destructor does this so that the camera is also put back when a failed ASSERT returns
        // from the test early.
        ~CameraBack() { Singleton<OrvaneGraphics>::Instance().SetCamera(0.0f, 0.0f, 0.0f, 0.0f); }
    } cameraBack;
    Announce(GUID_A, "Alice");
    const NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    const struct {
        const char* name;
        bool matchRuns;
    } cases[] = {{"pilot dead", true}, {"match paused", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One host frame. The network layer always runs; leaving out the game's update is what
        // stands for the pause.
        const auto frame = [&] {
            layer.UpdateMe();
            if (c.matchRuns) {
                game.UpdateMe();
            }
        };
        // Counted from the second report on: the first may be the host's
        // own, from a silence that began before the case.
        for (int report = 0; report < 2; ++report) {
            const uint32_t earlier = network.PositionReportsSent();
            // The bound of 200 frames is over three 60-frame periods, so a host that has stopped
            // reporting fails the assertion below instead of hanging the test.
            for (int i = 0; i < 200 && network.PositionReportsSent() == earlier; ++i) {
                frame();
            }
            ASSERT_NE(network.PositionReportsSent(), earlier);
        }
        // Both cases rely on a dead pilot, the paused one included, so this is checked before
        // counting starts.
        ASSERT_FALSE(Records()[0].alive);
        // Counting starts right after a report, so the next ones are due on frames 60, 120 and so
        // on up to 600, which makes exactly 10. Starting mid-period would blur the silence
        // measured below.
        const uint32_t first = network.PositionReportsSent();
        int silentFrames = 0;
        int longestSilence = 0;
        for (int i = 0; i < 600; ++i) {
            const uint32_t before = network.PositionReportsSent();
            frame();
            // A frame that reports resets the run to 0. With a report on every 60th frame, frames
            // 1 to 59 are silent, so the longest run is 59, not 60.
            silentFrames = network.PositionReportsSent() == before ? silentFrames + 1 : 0;
            longestSilence = std::max(longestSilence, silentFrames);
        }
        EXPECT_EQ(network.PositionReportsSent() - first, 10u);
        EXPECT_EQ(longestSilence, 59);
    }
}

// A client may switch its own pilot's team: every other client hears of it
// and the host takes it. A switch of any other pilot goes nowhere.
TEST_F(HostOnline, ClientsSwitchOfItsOwnTeamIsRelayedAndTakenAndOfAnotherPilotsRefused)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    NetworkHandler& bob = Announce(GUID_B, "Bob");
    ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(alice, MSG_CREATE_PLAYER));
    // Teams are noted after both joins, because the first join restarts the match and each join
    // hands out a team.
    const int hostTeam = Records()[0].team;
    const int bobsTeam = Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_B))].team;

    // The two switches to be refused go first. Had either been relayed, Bob would meet it ahead of
    // Alice's own, and the check on the next packet would fail.
    SendFrom(alice, NetworkPool::SwitchTeamPacket{{}, LOCAL_GUID, 12});
    SendFrom(alice, NetworkPool::SwitchTeamPacket{{}, GUID_B, 12});
    SendFrom(alice, NetworkPool::SwitchTeamPacket{{}, GUID_A, 12});
    const auto relayed = Next<NetworkPool::SwitchTeamPacket>(bob, MSG_SWITCH_TEAM);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(Fields(*relayed), std::make_tuple(GUID_A, 12));
    // Bob having the relay does not show that the host's own record has changed, so that is waited
    // for separately.
    EXPECT_TRUE(Pump([] { return Records()[Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A)].team == 12; }));

    EXPECT_EQ(Records()[0].team, hostTeam);
    EXPECT_EQ(Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_B))].team, bobsTeam);
    EXPECT_EQ(Stray(alice), std::nullopt);
    EXPECT_EQ(Stray(bob), std::nullopt);
}

// Hosting again must empty the list of announced players, as it decides who counts as the first
// joiner. The check comes after one layer update, not straight after HostGame.
TEST_F(HostOnline, NewHostingForgetsWhoWasAnnounced)
{
    Announce(GUID_A, "Alice");
    ASSERT_EQ(layer.AnnouncedGuids().size(), 1u);
    Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
    layer.UpdateMe();
    EXPECT_TRUE(layer.AnnouncedGuids().empty());
}

// A host that hosts again in the same run starts with nobody announced, so
// the next match is restarted by its own first joiner as the first was.
TEST_F(HostOnline, EveryHostedMatchIsRestartedByItsFirstJoiner)
{
    Announce(GUID_A, "Alice");
    EXPECT_EQ(CountLines("Server has been reset!"), 1);

    // Rebuilds the match in place: InitMe runs in the init state with networkGame off, and both
    // are set for play again before HostGame.
    game.DeleteData();
    Data().networkGame = false;
    Data().gameState = GS_MAIN_GAME_INIT;
    game.InitMe();
    Data().gameState = GS_MAIN_GAME;
    Data().networkGame = true;
    Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
    // The new hosting may listen on another port, so the fixture's copy is refreshed before Bob
    // connects.
    port = Singleton<NetworkHandler>::Instance().LocalPort();
    ASSERT_NE(port, 0);
    Announce(GUID_B, "Bob");

    // The count covers the whole test: one restart for Alice in the first match and one for Bob in
    // the second.
    EXPECT_EQ(CountLines("Server has been reset!"), 2);
    // Comparing the whole list shows both that Bob was added and that Alice was forgotten.
    EXPECT_EQ(layer.AnnouncedGuids(), std::vector<double>{GUID_B});
}

}  // namespace
}  // namespace onlinematch
