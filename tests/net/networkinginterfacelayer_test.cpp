// The interface layer as the rest of the game uses it: this machine is the
// singleton, joined on loopback to a host of the test's own, which reads
// what the operations sent.
#include "net/networkinginterfacelayer.h"

#include "loopbackpeers.h"
#include "net/networkmessageid.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace loopback;

namespace {

// The fraction shows that the value travels as a floating-point number, and .25 is exact in
// binary, so comparing with == is sound.
constexpr double LOCAL_GUID = 4711.25;

NetworkingInterfaceLayer& Interface()
{
    return Singleton<NetworkingInterfaceLayer>::Instance();
}

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

// This machine joined by address to a host that only listens.
class InterfaceJoined : public ::testing::Test {
protected:
    // The handler is reset first, so that it has no old peer and knows the host's port. The
    // address must be set before JoinGame, because an empty one would start a LAN search instead.
    void SetUp() override
    {
        ASSERT_TRUE(StartHosting(host));
        ResetSingletonHandler(host.LocalPort());
        Data().localGuid = LOCAL_GUID;
        Data().joinAddress = ADDRESS;
        // Slots for each kind of weapon: 2 guns, 1 bomb, no missiles, 1 mine. That makes a table
        // of 4 entries, the size the tests below expect from WeaponNumbers.
        Interface().InitMe(2, 1, 0, 1);
        ASSERT_TRUE(Interface().JoinGame());
        // JoinGame only begins the connection, so its completion has to be awaited.
        ASSERT_TRUE(WaitFor([] { return Singleton<NetworkHandler>::Instance().ClientConnected(); }));
    }

    // The singleton outlives the test; without this the next one would inherit its peer.
    void TearDown() override { ResetSingletonHandler(); }

    NetworkHandler host;
};

// Flattens the table into one list, kind by kind. A number of -1 marks a slot without a shot, so
// four times -1 means that nothing is registered.
std::vector<int> WeaponNumbers()
{
    std::vector<int> numbers;
    for (const auto& list : Interface().guns) {
        for (const NetworkingInterfaceLayer::Gun& gun : list) {
            numbers.push_back(gun.weaponNumber);
        }
    }
    return numbers;
}

}  // namespace

TEST_F(InterfaceJoined, FrameWithoutShotsSendsNothingAndKeepsTheTable)
{
    // An angle alone is no shot, since the weapon number of the slot is still -1.
    Interface().guns[0][1].angle = 12.0f;
    Interface().SendGuns(1.0f, 2.0f, 3.0f, 4.0f, 5.0f);

    EXPECT_EQ(StrayMessage(host), std::nullopt);
    EXPECT_EQ(Interface().guns[0][1].angle, 12.0f);
    EXPECT_EQ(WeaponNumbers(), std::vector<int>(4, -1));
}

TEST_F(InterfaceJoined, TwoShotsTravelAsOneMessageListingEverySlot)
{
    Interface().RegisterGun(10.0f, 1, 3, WEAPON_FORWARD_GUN);
    Interface().RegisterGun(99.0f, 0, 2, WEAPON_MINE_LAYER);
    // Same slot as the line before, so it replaces that shot: -45.5 with weapon 5 is sent, and 99
    // with weapon 2 is lost.
    Interface().RegisterGun(-45.5f, 0, 5, WEAPON_MINE_LAYER);
    Interface().SendGuns(100.0f, 200.0f, 90.0f, 1.5f, -2.5f);

    const auto fire = ReceiveAs<NetworkPool::FireBulletsPacket>(host, MSG_FIRE_BULLETS);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->guid, LOCAL_GUID);
    EXPECT_EQ(std::make_tuple(fire->x, fire->y, fire->heading, fire->vx, fire->vy),
              std::make_tuple(100.0f, 200.0f, 90.0f, 1.5f, -2.5f));
    // The message lists a kind slot by slot, including slots without a shot. Gun slot 0 travels as
    // false, 0 and -1, and slot 1 as true, 10 and 3.
    EXPECT_EQ(fire->gunFired, (std::vector<bool>{false, true}));
    EXPECT_EQ(fire->gunAngles, (std::vector<float>{0.0f, 10.0f}));
    EXPECT_EQ(fire->gunWeaponNumbers, (std::vector<int>{-1, 3}));
    EXPECT_EQ(fire->bombFired, (std::vector<bool>{false}));
    EXPECT_EQ(fire->missileCount, 0);
    EXPECT_EQ(fire->mineFired, (std::vector<bool>{true}));
    EXPECT_EQ(fire->mineAngles, (std::vector<float>{-45.5f}));
    EXPECT_EQ(fire->mineWeaponNumbers, (std::vector<int>{5}));
    EXPECT_EQ(StrayMessage(host), std::nullopt) << "one message per frame";

    // Sending clears the weapon numbers, so that a shot goes out once and the next frame starts
    // empty.
    EXPECT_EQ(WeaponNumbers(), std::vector<int>(4, -1));
    EXPECT_EQ(Interface().guns[WEAPON_MINE_LAYER][0].angle, -45.5f) << "angles keep their values";
}

// There are two gun slots, 0 and 1, so 2 and -1 fall outside. Kinds 4 and -1 have no list. The
// missile launcher is a valid kind with no slots, so even slot 0 is outside.
TEST_F(InterfaceJoined, RegistrationOutsideTheTableChangesNothing)
{
    Interface().RegisterGun(1.0f, 2, 3, WEAPON_FORWARD_GUN);
    Interface().RegisterGun(1.0f, -1, 3, WEAPON_FORWARD_GUN);
    Interface().RegisterGun(1.0f, 0, 3, 4);
    Interface().RegisterGun(1.0f, 0, 3, -1);
    Interface().RegisterGun(1.0f, 0, 3, WEAPON_MISSLE_LAUNCHER);

    EXPECT_EQ(WeaponNumbers(), std::vector<int>(4, -1));
    Interface().SendGuns(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(StrayMessage(host), std::nullopt);
}

TEST_F(InterfaceJoined, EachMessageOperationSendsItsFields)
{
    const double other = 99.5;
    // Each check is a lambda because a failed ASSERT returns from the function it stands in; this
    // way the checks after it still run.
    const std::function<void()> checks[] = {
        [&] {
            Interface().SendDeath(12.9f, other);
            const auto died = ReceiveAs<NetworkPool::PlayerDiedPacket>(host, MSG_PLAYER_DIED);
            ASSERT_TRUE(died);
            EXPECT_EQ(Fields(*died), std::make_tuple(LOCAL_GUID, other, 12));
        },
        [&] {
            Interface().SendDeath(-7.8f, other);
            const auto died = ReceiveAs<NetworkPool::PlayerDiedPacket>(host, MSG_PLAYER_DIED);
            ASSERT_TRUE(died);
            EXPECT_EQ(died->bounty, -7) << "cut toward zero";
        },
        [&] {
            // The one number given fills the three number fields of the message.
            Interface().SendEngine(7);
            const auto engine = ReceiveAs<NetworkPool::UpdatePlayerWeaponPacket>(host, MSG_UPDATE_PLAYER_WEAPON);
            ASSERT_TRUE(engine);
            EXPECT_EQ(Fields(*engine), std::make_tuple(LOCAL_GUID, 7, 7, 7));
        },
        [&] {
            // Of the eight flags only the first four are sent as given. The fire flags are passed
            // as true and still arrive as false, since shots travel in the message of SendGuns.
            Interface().SendControls(true, false, false, true, true, true, true, true, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
            const auto control = ReceiveAs<NetworkPool::PlayerControlPacket>(host, MSG_PLAYER_CONTROL);
            ASSERT_TRUE(control);
            EXPECT_EQ(Fields(*control),
                      std::make_tuple(LOCAL_GUID, true, false, false, true, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f));
            EXPECT_FALSE(control->fireGuns || control->fireBombs || control->fireMissiles || control->fireMines);
        },
        [&] {
            Interface().SendString("Pilot> hello");
            const auto line = ReceiveAs<NetworkPool::SendStringPacket>(host, MSG_SEND_STRING);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text, "Pilot> hello");
        },
        [&] {
            Interface().SendCreation(SHIP_BOMBER, 3, "Newcomer");
            const auto create = ReceiveAs<NetworkPool::CreatePlayerPacket>(host, MSG_CREATE_PLAYER);
            ASSERT_TRUE(create);
            EXPECT_EQ(Fields(*create),
                      std::make_tuple(LOCAL_GUID, static_cast<int>(SHIP_BOMBER), 3, 0, 0, std::string("Newcomer")));
        },
        [&] {
            Interface().SendPositionalUpdate(5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 149);
            const auto raw = ReceiveAs<NetworkPool::PlayerRawDataPacket>(host, MSG_PLAYER_RAW_DATA);
            ASSERT_TRUE(raw);
            EXPECT_EQ(Fields(*raw), std::make_tuple(LOCAL_GUID, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 149));
        },
        [&] {
            Interface().SendRespawn(-5.0f, 6.5f, 180.0f);
            const auto respawn = ReceiveAs<NetworkPool::PlayerRespawnPacket>(host, MSG_PLAYER_RESPAWN);
            ASSERT_TRUE(respawn);
            EXPECT_EQ(Fields(*respawn), std::make_tuple(LOCAL_GUID, -5.0f, 6.5f, 180.0f));
        },
        [&] {
            // Both players are named by the caller, and the local one is not filled in; here it is
            // passed second.
            Interface().SendDamage(other, LOCAL_GUID, 12.5f, 3.25f);
            const auto damage = ReceiveAs<NetworkPool::DamagePlayerPacket>(host, MSG_DAMAGE_PLAYER);
            ASSERT_TRUE(damage);
            EXPECT_EQ(Fields(*damage), std::make_tuple(other, LOCAL_GUID, 12.5f, 3.25f));
        },
        [&] {
            // The message names the player to be removed, not the one who sends it.
            Interface().KickPlayer(other);
            const auto kick = ReceiveAs<NetworkPool::PlayerKickPacket>(host, MSG_PLAYER_KICK);
            ASSERT_TRUE(kick);
            EXPECT_EQ(kick->guid, other);
        },
        [&] {
            Interface().SendServerReset();
            EXPECT_TRUE(ReceiveAs<NetworkPool::ServerResetPacket>(host, MSG_SERVER_RESET));
        },
    };
    // The checks share one connection and each reads the next message, so an operation that sent
    // one too many would upset the check after it. The stray check at the end covers the last one.
    for (size_t i = 0; i < std::size(checks); ++i) {
        SCOPED_TRACE(i);
        checks[i]();
    }
    EXPECT_EQ(StrayMessage(host), std::nullopt);
}

// Converting a float that does not fit an int is undefined in C++, so the value has to be limited
// beforehand. Finite values stop at the nearer end of the range, while infinity and NaN become 0.
TEST_F(InterfaceJoined, BountyBeyondAWholeNumberIsHeldAtTheIntRange)
{
    const struct {
        float bounty;
        int sent;
    } cases[] = {
        {1e20f, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), 0},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bounty);
        Interface().SendDeath(c.bounty, 1.0);
        const auto died = ReceiveAs<NetworkPool::PlayerDiedPacket>(host, MSG_PLAYER_DIED);
        ASSERT_TRUE(died);
        EXPECT_EQ(died->bounty, c.sent);
    }
}

TEST_F(InterfaceJoined, LeavingSendsTheQuitAndDropsThePeer)
{
    Data().lanGame = false;
    // The quit goes out before the peer is dropped, as there would be nothing left to send it with
    // afterwards.
    Interface().QuitMe();

    const auto quit = ReceiveAs<NetworkPool::QuitPlayerPacket>(host, MSG_QUIT_PLAYER);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->guid, LOCAL_GUID);
    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_TRUE(Data().lanGame);
    // The quit comes before the end of the connection, never after or instead.
    EXPECT_EQ(ReceiveWithin(host), NetworkHandler::ID_DISCONNECTION_NOTIFICATION);
    EXPECT_TRUE(host.ConnectionEnded());
}

// Leaving at once, before either side knows the other's clock: the quit
// waits for the connection and the host delivers it all the same.
TEST(NetworkingInterfaceLayer, QuitRightAfterJoiningStillReachesTheHost)
{
    NetworkHandler host;
    ASSERT_TRUE(StartHosting(host));
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        ResetSingletonHandler(host.LocalPort());
        // A different number for each attempt, 4711.25 up to 4715.25, so a quit left over from an
        // earlier attempt would be noticed.
        Data().localGuid = LOCAL_GUID + attempt;
        Data().joinAddress = ADDRESS;
        ASSERT_TRUE(Interface().JoinGame());
        // There is deliberately no wait for the connection between joining and leaving.
        Interface().QuitMe();

        const auto quit = ReceiveAs<NetworkPool::QuitPlayerPacket>(host, MSG_QUIT_PLAYER);
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->guid, LOCAL_GUID + attempt);
        EXPECT_EQ(ReceiveWithin(host), NetworkHandler::ID_DISCONNECTION_NOTIFICATION);
        EXPECT_TRUE(host.ConnectionEnded());
        host.ClearIncomingPacket();
    }
    ResetSingletonHandler();
}

TEST(NetworkingInterfaceLayer, LeavingWithoutAPeerDoesNothing)
{
    ResetSingletonHandler();
    // Leaving with a peer would turn this true, so it serves as the trace of any work done.
    Data().lanGame = false;

    Interface().QuitMe();

    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_FALSE(Data().lanGame);
}

TEST(NetworkingInterfaceLayer, JoiningByAddressBeginsAtOnceEvenWithoutAHost)
{
    NetworkHandler full;
    ASSERT_TRUE(StartHosting(full, 1));
    ResetSingletonHandler(full.LocalPort());
    Data().joinAddress = ADDRESS;
    std::vector<std::string> boxes;
    // The recorder holds a reference to the local list, so it must be removed before the test
    // returns.
    platform::SetMessageBoxRecorder([&](const std::string& text, const std::string&) { boxes.push_back(text); });
    const int session = Interface().SessionNumber();

    EXPECT_TRUE(Interface().JoinGame());

    platform::SetMessageBoxRecorder(nullptr);
    EXPECT_TRUE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_TRUE(boxes.empty());
    // A session is counted when joining begins, not when a connection is made.
    EXPECT_EQ(Interface().SessionNumber(), session + 1);
    ResetSingletonHandler();
}

TEST(NetworkingInterfaceLayer, LanSearchJoinsTheHostThatAnswers)
{
    NetworkHandler host;
    ASSERT_TRUE(StartHosting(host));
    ResetSingletonHandler(host.LocalPort());
    // No address means that the host is looked for on the LAN.
    Data().joinAddress.clear();

    ASSERT_TRUE(Interface().JoinGame());

    EXPECT_TRUE(WaitFor([] { return Singleton<NetworkHandler>::Instance().ClientConnected(); }));
    ResetSingletonHandler();
}

// The only host on the searched port has no free slot, so nobody answers.
TEST(NetworkingInterfaceLayer, LanSearchWithoutAnswerGoesBackToTheTitleMenu)
{
    NetworkHandler full;
    ASSERT_TRUE(StartHosting(full, 1));
    NetworkHandler occupant;
    // Takes the only slot, which keeps the host from answering the search.
    ASSERT_TRUE(Join(occupant, full.LocalPort()));
    ResetSingletonHandler(full.LocalPort());
    Data().joinAddress.clear();
    // State and flag start out different from what is expected later, so that both changes can be
    // seen.
    Data().gameState = GS_MAIN_GAME_INIT;
    Data().lanGame = false;
    std::vector<std::pair<std::string, std::string>> boxes;
    platform::SetMessageBoxRecorder(
        [&](const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); });

    EXPECT_FALSE(Interface().JoinGame());

    platform::SetMessageBoxRecorder(nullptr);
    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_TRUE(Data().lanGame);
    // Comparing the whole list also checks that exactly one box was shown.
    EXPECT_EQ(boxes,
              (std::vector<std::pair<std::string, std::string>>{{"No game could be found on your LAN.", "Error"}}));
}

TEST(NetworkingInterfaceLayer, HostingListensOnTheGamePortForClients)
{
    // Port 0 lets the system choose, so the client below has to ask the handler which port it got.
    ResetSingletonHandler(0);
    const int session = Interface().SessionNumber();
    Interface().HostGame();
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    ASSERT_TRUE(handler.isServer);
    ASSERT_NE(handler.LocalPort(), 0);
    EXPECT_EQ(Interface().SessionNumber(), session + 1);

    NetworkHandler client;
    EXPECT_TRUE(Join(client, handler.LocalPort()));
    ResetSingletonHandler();
}
