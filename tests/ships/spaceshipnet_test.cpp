// The ship entity in a networked match: what it takes from its record
// (positions, hit points, engines, shots, notices, team) and what the own
// ship sends, read by a host of the test's own on loopback.
#include "spaceship_fixture.h"

#include "net/loopbackpeers.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

using shiptest::ShipTest;

// This machine a client joined by address to a host that only listens.
class ShipOnline : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        ASSERT_TRUE(loopback::StartHosting(host));
        loopback::ResetSingletonHandler(host.LocalPort());
        Data().joinAddress = loopback::ADDRESS;
        ASSERT_TRUE(Singleton<NetworkingInterfaceLayer>::Instance().JoinGame());
        ASSERT_TRUE(WaitFor([] { return Singleton<NetworkHandler>::Instance().ClientConnected(); }));
        Data().networkGame = true;
        Data().isHost = false;
    }

    void TearDown() override
    {
        loopback::ResetSingletonHandler();
        ShipTest::TearDown();
    }

    // The local ship, its frame counter starting at `counter`, its announcement to the host read.
    SpaceShip LocalAt(int counter)
    {
        // The first draw of InitMe sets the frame counter.
        const int draw =
            static_cast<int>(static_cast<float>(counter) * RandomSource::RANDOM_MAX / SpaceShip::FRAME_COUNTER_WRAP) +
            1;
        RandomSource::Script({draw});
        SpaceShip local = Local();
        EXPECT_EQ(local.GetFrameCounter(), counter);
        const auto create = loopback::ReceiveAs<NetworkPool::CreatePlayerPacket>(host, MSG_CREATE_PLAYER);
        EXPECT_TRUE(create && create->name == "Pilot");
        return local;
    }

    // Frames of the own ship in which nothing may reach the host.
    void SilentFrames(SpaceShip& local, int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            local.UpdateMe();
        }
        EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);
    }

    // The own ship's next frame, and the position report it sent.
    std::optional<NetworkPool::PlayerRawDataPacket> ReportingFrame(SpaceShip& local)
    {
        local.UpdateMe();
        return loopback::ReceiveAs<NetworkPool::PlayerRawDataPacket>(host, MSG_PLAYER_RAW_DATA);
    }

    NetworkHandler host;
};

TEST_F(ShipOnline, LivingShipReportsItsPositionWhenTheCounterWrapsToZeroThenEvery35Frames)
{
    SpaceShip local = LocalAt(997);
    // Counters 998 up to the wrap.
    SilentFrames(local, SpaceShip::FRAME_COUNTER_WRAP - 997);

    const auto raw = ReportingFrame(local);
    EXPECT_EQ(local.GetFrameCounter(), 0);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->x, X(local));
    EXPECT_EQ(raw->hitPoints, local.GetChassis().GetHP());

    // Counters 1 to 34.
    SilentFrames(local, 34);
    EXPECT_TRUE(ReportingFrame(local));
}

TEST_F(ShipOnline, DeadShipSendsItsKeepAliveWhenTheCounterWrapsToZero)
{
    SpaceShip local = LocalAt(997);
    local.KillMe();
    SilentFrames(local, SpaceShip::FRAME_COUNTER_WRAP - 997);
    const auto raw = ReportingFrame(local);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->x, POSITION_NONE);
    EXPECT_EQ(raw->y, POSITION_NONE);
    EXPECT_EQ(raw->hitPoints, 1);
}

TEST_F(ShipOnline, RespawnIsAnnouncedThenReported)
{
    SpaceShip local = LocalAt(10);
    local.KillMe();
    local.RespawnMe();
    const auto respawn = loopback::ReceiveAs<NetworkPool::PlayerRespawnPacket>(host, MSG_PLAYER_RESPAWN);
    ASSERT_TRUE(respawn);
    EXPECT_EQ(respawn->x, X(local));
    EXPECT_EQ(respawn->y, Y(local));
    const auto raw = loopback::ReceiveAs<NetworkPool::PlayerRawDataPacket>(host, MSG_PLAYER_RAW_DATA);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->x, X(local));
}

TEST_F(ShipOnline, OnlyTheOwnShipTalksToTheHost)
{
    SpaceShip local = LocalAt(10);
    local.KillMe();
    SpaceShip bot = Bot();
    SpaceShip remote = Remote();
    // Counters 0, 35 and 60 all fall within these frames.
    for (int frame = 0; frame < SpaceShip::FRAME_COUNTER_WRAP + 1; ++frame) {
        bot.UpdateMe();
        remote.UpdateMe();
    }
    EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);
}

// Each hull announces its own chassis row and team to the host.
TEST_F(ShipOnline, OwnShipAnnouncesItsChassisAndTeam)
{
    for (const int chassis : {SHIP_SCOUT, SHIP_BOMBER}) {
        Pool().ResetPool();
        const SpaceShip local = Local(chassis);
        const auto create = loopback::ReceiveAs<NetworkPool::CreatePlayerPacket>(host, MSG_CREATE_PLAYER);
        ASSERT_TRUE(create);
        EXPECT_EQ(create->chassisType, chassis);
        EXPECT_EQ(create->team, local.GetTeam());
        EXPECT_EQ(create->name, "Pilot");
    }
}

// An engine fitted to a remote pilot's copy, as his machine announced it, is
// not announced back; the engine the own pilot buys is, with its row.
TEST_F(ShipOnline, OnlyTheOwnPilotsEngineIsAnnounced)
{
    SpaceShip local = LocalAt(10);
    SpaceShip remote = Remote();
    Record(remote.GetPlayerIndex()).pendingEngineNumber = 9;
    remote.UpdateMe();
    ASSERT_EQ(remote.GetItems(ITEM_ENGINE), std::vector<int>{9});
    EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);

    // The match runs a frame of the own ship under the shop before any purchase.
    local.UpdateMe();
    local.BuyItem(ITEM_ENGINE, 7, 0, 0);
    const auto engine = loopback::ReceiveAs<NetworkPool::UpdatePlayerWeaponPacket>(host, MSG_UPDATE_PLAYER_WEAPON);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->engineNumber, 7);
}

// What the host got from one frame, in whatever order the two arrived.
struct FrameMessages {
    std::optional<NetworkPool::PlayerControlPacket> control;
    std::optional<NetworkPool::FireBulletsPacket> fired;
};

FrameMessages ReceiveFrame(NetworkHandler& host, int count)
{
    FrameMessages frame;
    for (int k = 0; k < count; ++k) {
        const std::optional<int> id = loopback::ReceiveWithin(host);
        if (id == MSG_PLAYER_CONTROL) {
            NetworkPool::PlayerControlPacket control;
            EXPECT_TRUE(DecodeAny(host.incoming, control));
            frame.control = control;
        } else if (id == MSG_FIRE_BULLETS) {
            NetworkPool::FireBulletsPacket fired;
            EXPECT_TRUE(DecodeAny(host.incoming, fired));
            frame.fired = fired;
        } else if (id) {
            ADD_FAILURE() << "message " << *id << " instead of a control report or a shot";
        } else {
            ADD_FAILURE() << "no control report or shot within " << ARRIVAL_WAIT_MS << " ms";
        }
        host.ClearIncomingPacket();
    }
    return frame;
}

// A frame that reports the position: what the record made the ship before
// its flight, every field in its place.
TEST_F(ShipOnline, PositionReportCarriesPlaceHeadingVelocityAndHitPoints)
{
    SpaceShip local = LocalAt(33);
    PlayerPool::PlayerData& record = Record(0);
    shippose::LeaveReport(record, {12345.0f, 23456.0f, 33.0f, 4.5f, -2.25f});
    record.netHitPoints = 77;
    SilentFrames(local, 1);
    const auto raw = ReportingFrame(local);
    ASSERT_EQ(local.GetFrameCounter(), 35);
    ASSERT_TRUE(raw);
    // One frame of flight at that velocity came between.
    EXPECT_FLOAT_EQ(raw->x, 12345.0f + 4.5f);
    EXPECT_FLOAT_EQ(raw->y, 23456.0f - 2.25f);
    EXPECT_FLOAT_EQ(raw->heading, 33.0f);
    EXPECT_FLOAT_EQ(raw->vx, 4.5f);
    EXPECT_FLOAT_EQ(raw->vy, -2.25f);
    EXPECT_EQ(raw->hitPoints, 77);
}

// Each change of the pilot's movement keys goes to the host with its four
// movement flags in their places (the fire flags stay off the wire) and the
// ship's place, heading and velocity of that frame; a change of a fire key
// alone sends nothing.
TEST_F(ShipOnline, ControlReportCarriesEachKeyInItsPlace)
{
    shiptest::BoundKeys keys;
    for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
        keys.Bind(action, 'A' + action);
    }
    // Flags in the report's order: forwards, backwards, left, right, guns, bombs, missiles, mines.
    const struct {
        std::vector<int> held;
        bool reported;
        std::array<bool, 8> flags;
    } frames[] = {
        {{KEY_FORWARDS, KEY_FORWARD_GUNS}, true, {true, false, false, false, false, false, false, false}},
        {{KEY_BACKWARDS, KEY_ENERGY_BOMBS}, true, {false, true, false, false, false, false, false, false}},
        {{KEY_TURN_LEFT, KEY_MISSILES}, true, {false, false, true, false, false, false, false, false}},
        {{KEY_TURN_RIGHT, KEY_MINES}, true, {false, false, false, true, false, false, false, false}},
        {{KEY_TURN_RIGHT}, false, {}},
        {{KEY_TURN_LEFT, KEY_TURN_RIGHT, KEY_FORWARDS}, true, {true, false, true, true, false, false, false, false}},
    };
    // No position report falls in these frames; with no weapon fitted no shot goes either.
    SpaceShip local = LocalAt(10);
    for (const auto& frame : frames) {
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            keys.Hold('A' + action, std::find(frame.held.begin(), frame.held.end(), action) != frame.held.end());
        }
        const Pose pose = PoseOf(local);
        local.UpdateMe();
        if (!frame.reported) {
            EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);
            continue;
        }
        const auto control = ReceiveFrame(host, 1).control;
        ASSERT_TRUE(control) << "keys " << frame.held[0];
        const std::array<bool, 8> flags = {control->forwards,     control->backwards, control->turnLeft,
                                           control->turnRight,    control->fireGuns,  control->fireBombs,
                                           control->fireMissiles, control->fireMines};
        EXPECT_EQ(flags, frame.flags) << "keys " << frame.held[0];
        EXPECT_EQ(control->x, pose.x) << "keys " << frame.held[0];
        EXPECT_EQ(control->y, pose.y) << "keys " << frame.held[0];
        EXPECT_EQ(control->heading, pose.heading) << "keys " << frame.held[0];
        EXPECT_EQ(control->vx, pose.vx) << "keys " << frame.held[0];
        EXPECT_EQ(control->vy, pose.vy) << "keys " << frame.held[0];
    }
}

// A shot a remote pilot fired is replayed here by his copy, and never goes
// out again as a shot of the own ship; the own ship's shot does.
TEST_F(ShipOnline, ReplayedShotsAreNeverSentAsTheOwnShips)
{
    SpaceShip local = LocalAt(10);
    local.BuyWeapon(WEAPON_FORWARD_GUN, 9, 0, 0);
    SpaceShip remote = Remote();
    remote.UpdateMe();
    PlayerPool::PlayerShot shot;
    shot.kind = WEAPON_FORWARD_GUN;
    shot.slot = 1;
    shot.weaponNumber = 5;
    shot.angle = 33.0f;
    shot.x = 5000.0f;
    shot.y = 5000.0f;
    Record(remote.GetPlayerIndex()).shots = {shot};
    remote.UpdateMe();
    ASSERT_EQ(remote.GetWeapons(WEAPON_FORWARD_GUN)[1], 5);
    local.UpdateMe();
    EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);

    {
        shiptest::BoundKeys keys;
        keys.Bind(KEY_FORWARD_GUNS, 'G');
        keys.Hold('G', true);
        local.UpdateMe();
    }
    // Only a fire key changed: the shot goes, no control report.
    const FrameMessages frame = ReceiveFrame(host, 1);
    EXPECT_FALSE(frame.control);
    const auto& fired = frame.fired;
    ASSERT_TRUE(fired);
    EXPECT_EQ(fired->gunFired, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(fired->gunWeaponNumbers, (std::vector<int>{9, -1, -1, -1}));
    EXPECT_EQ(fired->x, X(local));
    EXPECT_EQ(fired->y, Y(local));
}

class ShipRecords : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        loopback::ResetSingletonHandler();
        Data().networkGame = true;
    }
};

TEST_F(ShipRecords, RemoteCopyStaysParkedWhileItsPilotIsDeadAndReturnsOneFrameAfterTheNotice)
{
    SpaceShip local = Local();
    SpaceShip remote = Remote();
    PlayerPool::PlayerData& record = Record(remote.GetPlayerIndex());
    record.connectionCountdown = CONNECTION_COUNTDOWN;
    EXPECT_FALSE(remote.IsAlive());
    EXPECT_EQ(Pool().GetPlayerByGUID(shiptest::REMOTE_GUID), remote.GetPlayerIndex());

    // A death report.
    record.alive = false;
    record.knownDead = true;
    record.netX = POSITION_DEAD;
    record.netY = POSITION_DEAD;
    remote.UpdateMe();
    EXPECT_TRUE(remote.IsParked());
    EXPECT_TRUE(remote.IsAlive());
    EXPECT_EQ(remote.GetRespawnCountdown(), 0);
    EXPECT_FLOAT_EQ(X(remote), POSITION_PARKED);
    EXPECT_FLOAT_EQ(Y(remote), POSITION_PARKED);
    EXPECT_EQ(record.netX, POSITION_PARKED);

    // Positions and keep-alives while parked are not adopted.
    for (int frame = 0; frame < 5; ++frame) {
        record.netX = 5000.0f;
        record.netY = 5000.0f;
        record.catchUpFrames = 7;
        record.netHitPoints = 1;
        remote.UpdateMe();
        EXPECT_LT(X(remote), 0.0f);
        EXPECT_EQ(record.catchUpFrames, 7);
        EXPECT_EQ(remote.GetChassis().GetHP(), 1);
    }

    // The respawn message.
    record.respawnNotice = true;
    shippose::LeaveReport(record, {6000.0f, 7000.0f, 90.0f, 0.0f, 0.0f});
    record.catchUpFrames = 0;
    remote.UpdateMe();
    EXPECT_FALSE(remote.IsParked());
    EXPECT_FALSE(record.respawnNotice);
    EXPECT_LT(X(remote), 0.0f);
    remote.UpdateMe();
    EXPECT_FLOAT_EQ(X(remote), 6000.0f);
    EXPECT_FLOAT_EQ(Y(remote), 7000.0f);
    EXPECT_EQ(record.netX, POSITION_NONE);
    EXPECT_TRUE(record.alive);
}

TEST_F(ShipRecords, RespawnNoticeRevivesADeadOwnShipButWaitsWhileItLives)
{
    SpaceShip local = Local();
    local.RespawnMe();
    PlayerPool::PlayerData& record = Record(0);
    record.respawnNotice = true;
    local.UpdateMe();
    EXPECT_TRUE(record.respawnNotice);
    EXPECT_TRUE(local.IsAlive());

    record.respawnNotice = false;
    record.netHitPoints = NET_HP_KILL;
    local.UpdateMe();
    ASSERT_FALSE(local.IsAlive());
    EXPECT_EQ(local.GetDeaths(), 1);
    record.respawnNotice = true;
    local.UpdateMe();
    EXPECT_TRUE(local.IsAlive());
    EXPECT_FALSE(record.respawnNotice);
    EXPECT_EQ(local.GetRespawnCountdown(), 0);
    EXPECT_EQ(record.netX, POSITION_PARKED);
}

TEST_F(ShipRecords, CatchUpFlyingIsCappedAgainstForgedMessageAges)
{
    SpaceShip local = Local();
    const std::pair<int, float> cases[] = {{0, 5001.0f}, {10, 5011.0f}, {1000000, 5101.0f}, {-5, 5001.0f}};
    for (const auto& [age, expectedX] : cases) {
        PlayerPool::PlayerData& record = Record(0);
        shippose::LeaveReport(record, {5000.0f, 5000.0f, 0.0f, 1.0f, 0.0f});
        record.catchUpFrames = age;
        local.UpdateMe();
        EXPECT_FLOAT_EQ(X(local), expectedX) << "age " << age;
        EXPECT_EQ(record.catchUpFrames, 0);
    }
}

TEST_F(ShipRecords, PendingEngineIsFittedOnceAndAnUnknownRowIsRefused)
{
    SpaceShip local = Local();
    SpaceShip remote = Remote();
    PlayerPool::PlayerData& record = Record(remote.GetPlayerIndex());
    const int fitted = remote.GetItems(ITEM_ENGINE)[0];
    const int other = fitted == 0 ? 1 : 0;
    for (const int row : {-2, 9999}) {
        record.pendingEngineNumber = row;
        remote.UpdateMe();
        EXPECT_EQ(remote.GetItems(ITEM_ENGINE)[0], fitted) << "row " << row;
        EXPECT_EQ(record.pendingEngineNumber, -1);
    }
    record.pendingEngineNumber = other;
    remote.UpdateMe();
    EXPECT_EQ(remote.GetItems(ITEM_ENGINE)[0], other);
    EXPECT_EQ(record.pendingEngineNumber, -1);
}

TEST_F(ShipRecords, ReplayedShotsForSlotsOrKindsTheHullLacksAreSkipped)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    bot.UpdateMe();
    PlayerPool::PlayerData& record = Record(bot.GetPlayerIndex());
    const auto shot = [](int kind, int slot, int weaponNumber) {
        PlayerPool::PlayerShot entry;
        entry.kind = kind;
        entry.slot = slot;
        entry.weaponNumber = weaponNumber;
        entry.x = 5000.0f;
        entry.y = 5000.0f;
        entry.catchUpFrames = 1000000;
        return entry;
    };
    record.shots = {shot(WEAPON_FORWARD_GUN, 99, 1),
                    shot(WEAPON_FORWARD_GUN, -1, 1),
                    shot(7, 0, 1),
                    shot(-3, 0, 1),
                    shot(WEAPON_FORWARD_GUN, 0, 9999),
                    shot(WEAPON_MINE_LAYER, 0, -1),
                    shot(WEAPON_FORWARD_GUN, 0, 1)};
    bot.UpdateMe();
    EXPECT_TRUE(record.shots.empty());
    EXPECT_EQ(bot.GetWeapons(WEAPON_FORWARD_GUN)[0], 1);
}

TEST_F(ShipRecords, TeamSwitchIsAnnouncedOnlyOnTheOwnShip)
{
    SpaceShip local = Local();
    SpaceShip bot = Bot();
    SpaceShip remote = Remote();
    for (const SpaceShip* ship : {&local, &bot, &remote}) {
        Record(ship->GetPlayerIndex()).team = 9;
    }
    const size_t lines = Feed().size();
    for (SpaceShip* ship : {&local, &bot, &remote}) {
        ship->UpdateMe();
        EXPECT_EQ(ship->GetTeam(), 9);
    }
    ASSERT_EQ(Feed().size(), lines + 1);
    EXPECT_EQ(Feed().back(), "Your team has been switched by the game.");
    const EventLog::StringColor colour = Singleton<EventLog>::Instance().GetColours().back();
    EXPECT_FLOAT_EQ(colour.red, 0.0f);
    EXPECT_FLOAT_EQ(colour.blue, 1.0f);
}

TEST_F(ShipRecords, DeadShipsOtherThanRecordZeroAreHiddenOffTheMap)
{
    SpaceShip local = Local();
    SpaceShip bot = BotKilledByTheNetwork(local);
    ASSERT_FALSE(Record(bot.GetPlayerIndex()).alive);
    bot.UpdateMe();
    EXPECT_FLOAT_EQ(X(bot), POSITION_PARKED);
    EXPECT_FLOAT_EQ(Y(bot), POSITION_PARKED);

    const float x = X(local);
    local.UpdateMe();
    local.UpdateMe();
    EXPECT_FLOAT_EQ(X(local), x);
}

// Only the own pilot's shots go out: a bot's bombs leave the table of fired
// slots as empty as it was.
TEST_F(ShipOnline, BotsShotsAreNeverTakenForTheOwnShips)
{
    SpaceShip local = LocalAt(10);
    local.UpdateMe();
    EXPECT_EQ(loopback::StrayMessage(host), std::nullopt);
    SpaceShip bot = Bot();
    bot.UpdateMe();
    int bombs = 0;
    for (const EnergyBomb& launcher : bot.GetChassis().EnergyBombs()) {
        for (const Bomb& bomb : launcher.Bombs()) {
            bombs += bomb.GetAlive() ? 1 : 0;
        }
    }
    ASSERT_GT(bombs, 0);
    for (const NetworkingInterfaceLayer::Gun& gun :
         Singleton<NetworkingInterfaceLayer>::Instance().guns[WEAPON_ENERGY_BOMB]) {
        EXPECT_EQ(gun.weaponNumber, -1);
    }
}

}  // namespace
