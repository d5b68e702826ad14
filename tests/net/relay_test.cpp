// What the wire carries between machines, read by a relay on loopback: which
// kinds go unreliably, which carry a time stamp and whose clock it is, and
// the scores a late joiner learns from the host's roster.
#include "hostonline.h"
#include "sniffingrelay.h"

#include "net/networkinginterfacelayer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace onlinematch {
namespace {

constexpr uint8_t STAMP_BYTE = 26;
// Far beyond any hop on loopback, however busy the machine.
constexpr uint32_t OLD_STAMP_AGE_MS = 4000;
constexpr uint32_t FRESH_AGE_MS = 2000;

int IdOf(const std::vector<uint8_t>& payload)
{
    if (payload.empty()) {
        return -1;
    }
    return payload[0] == STAMP_BYTE && payload.size() > 5 ? payload[5] : payload[0];
}

// Each game message kind seen on the relay in one direction: sent reliably,
// stamped, and on the one channel that keeps the order sent.
struct Traffic {
    bool reliable;
    bool stamped;
    bool inTurn;
};

// The GUID a stamped positional update ends with.
double PositionGuid(const std::vector<uint8_t>& payload)
{
    constexpr size_t GUID_AT = 5 + 1 + 5 * 4 + 2;
    double guid = 0.0;
    if (payload.size() >= GUID_AT + sizeof(guid)) {
        std::memcpy(&guid, payload.data() + GUID_AT, sizeof(guid));
    }
    return guid;
}

// The host's own pilot's position reports are left out.
std::map<int, Traffic> KindsSeen(SniffingRelay& relay, bool toHost)
{
    std::map<int, Traffic> kinds;
    for (const SniffingRelay::Sent& sent : relay.Seen()) {
        const int id = IdOf(sent.payload);
        if (!toHost && id == MSG_PLAYER_RAW_DATA && PositionGuid(sent.payload) == LOCAL_GUID) {
            continue;
        }
        if (sent.toHost == toHost && id >= 82 && id <= 96) {
            kinds[id] = {sent.reliable, sent.payload[0] == STAMP_BYTE, sent.channel == 0};
        }
    }
    return kinds;
}

// The kinds of the messages the host sent its clients reliably, past the first `earlier` the relay saw.
std::vector<int> ReliableToClients(SniffingRelay& relay, size_t earlier)
{
    std::vector<int> ids;
    const std::vector<SniffingRelay::Sent> seen = relay.Seen();
    for (size_t i = earlier; i < seen.size(); ++i) {
        if (!seen[i].toHost && seen[i].reliable) {
            ids.push_back(IdOf(seen[i].payload));
        }
    }
    return ids;
}

class RelayedTraffic : public HostOnline {
protected:
    void TearDown() override
    {
        relay.reset();
        HostOnline::TearDown();
    }

    // Alice announced to the host straight, Bob through a relay that reads
    // the traffic both ways, and Alice told of Bob.
    void AliceAndBobThroughARelay()
    {
        alice = &Announce(GUID_A, "Alice");
        relay = std::make_unique<SniffingRelay>(port);
        ASSERT_NE(relay->Port(), 0);
        bob = &AnnounceThrough(*relay, GUID_B, "Bob");
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*alice, MSG_CREATE_PLAYER));
    }

    // A client that joins through the relay and is announced and answered.
    NetworkHandler& AnnounceThrough(SniffingRelay& relay, double guid, const std::string& name)
    {
        clients.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& client = *clients.back();
        EXPECT_TRUE(loopback::Join(client, relay.Port()));
        SendFrom(client, Creation(guid, name));
        EXPECT_TRUE(Pump([&] { return Known(guid); }));
        EXPECT_TRUE(Next<NetworkPool::SwitchTeamPacket>(client, MSG_SWITCH_TEAM));
        for (size_t i = 0; i + 1 < Records().size(); ++i) {
            EXPECT_TRUE(Next<NetworkPool::CreatePlayerPacket>(client, MSG_CREATE_PLAYER));
        }
        return client;
    }

    // Sends as a client does, but stamped long ago by the sender's clock.
    template <typename Packet> static void SendStampedLongAgo(NetworkHandler& client, const Packet& packet)
    {
        client.ClearOutgoingPacket();
        client.WriteChar(static_cast<char>(STAMP_BYTE));
        client.WriteLong(static_cast<long>(static_cast<int32_t>(platform::MillisecondClock() - OLD_STAMP_AGE_MS)));
        NetworkMessages::Encode(client.outgoing, packet);
        client.Send();
        client.ClearOutgoingPacket();
    }

    NetworkHandler* alice = nullptr;
    NetworkHandler* bob = nullptr;
    std::unique_ptr<SniffingRelay> relay;
};

// A client's stamped kinds reach the others with the host's stamp of the
// moment it relays them: a stamp from long ago does not travel on.
TEST_F(RelayedTraffic, TheHostStampsControlPositionAndFireAnewAndNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(AliceAndBobThroughARelay());

    NetworkPool::FireBulletsPacket fire = SampleFire();
    fire.guid = GUID_A;
    NetworkPool::PlayerControlPacket control = SampleControl();
    control.guid = GUID_A;
    NetworkPool::PlayerRawDataPacket position = SampleRawData();
    position.guid = GUID_A;
    // One ship's messages put it in one place, where she launched. Her
    // ship flies since she was taken in, as long ago as the old stamps say.
    control.x = position.x = fire.x;
    control.y = position.y = fire.y;
    const uint32_t takenIn = platform::MillisecondClock();
    while (platform::MillisecondClock() - takenIn < OLD_STAMP_AGE_MS + 500) {
        PumpQuietly();
    }
    while (bob->ReceivePacket()) {
    }
    const struct {
        int id;
        std::function<void()> send;
        bool stamped;
    } cases[] = {
        {MSG_PLAYER_RESPAWN,
         [&] {
             SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, fire.x, fire.y, 7.0f});
         },
         false},
        {MSG_PLAYER_CONTROL, [&] { SendStampedLongAgo(*alice, control); }, true},
        {MSG_PLAYER_RAW_DATA, [&] { SendStampedLongAgo(*alice, position); }, true},
        {MSG_FIRE_BULLETS, [&] { SendStampedLongAgo(*alice, fire); }, true},
        {MSG_UPDATE_PLAYER_WEAPON,
         [&] {
             SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A, 2, 2, 2});
         },
         false},
        {MSG_SEND_STRING,
         [&] {
             SendFrom(*alice, NetworkPool::SendStringPacket{{}, "Alice> hi"});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        c.send();
        // The host's own pilot reports his position meanwhile; those are passed over.
        bool found = false;
        ASSERT_TRUE(Pump([&] {
            const std::optional<int> received = bob->ReceivePacket();
            if (!received || *received != c.id) {
                return false;
            }
            const bool stamped = bob->incoming.GetData()[0] == STAMP_BYTE;
            const uint32_t age = platform::MillisecondClock() - bob->packetTime;
            if (c.id == MSG_PLAYER_RAW_DATA) {
                NetworkPool::PlayerRawDataPacket report;
                if (!DecodeAny(bob->incoming, report) || report.guid != GUID_A) {
                    return false;
                }
            }
            EXPECT_EQ(stamped, c.stamped);
            if (c.stamped) {
                // The sender's stamp would make it OLD_STAMP_AGE_MS old.
                EXPECT_LT(age, FRESH_AGE_MS) << "stamped anew by the host";
            }
            found = true;
            return true;
        }));
        EXPECT_TRUE(found);
        bob->ClearIncomingPacket();
    }
}

// Only the positional update goes unreliably, from the client and again from the host.
TEST_F(RelayedTraffic, OnlyThePositionalUpdateIsRelayedUnreliably)
{
    ASSERT_NO_FATAL_FAILURE(AliceAndBobThroughARelay());

    NetworkPool::FireBulletsPacket fire = SampleFire();
    fire.guid = GUID_A;
    NetworkPool::PlayerControlPacket control = SampleControl();
    control.guid = GUID_A;
    control.x = fire.x;
    control.y = fire.y;
    // Alice launches before she dies.
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 5.0f, 6.0f, 7.0f});
    ASSERT_TRUE(Pump([&] { return KindsSeen(*relay, false).count(MSG_PLAYER_RESPAWN) == 1; }));
    HostHits(GUID_A, GUID_B);
    SendFrom(*alice, control);
    SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A, 2, 2, 2});
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 11.0f, 22.0f, 3.0f, 0.0f, 0.0f, 0, 77}, true);
    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 12});
    SendFrom(*alice, fire);
    SendFrom(*alice, NetworkPool::SendStringPacket{{}, "Alice> hi"});
    SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    const std::vector<int> relayed = {MSG_PLAYER_CONTROL, MSG_UPDATE_PLAYER_WEAPON, MSG_PLAYER_RAW_DATA,
                                      MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED,          MSG_FIRE_BULLETS,
                                      MSG_SEND_STRING,    MSG_QUIT_PLAYER};
    ASSERT_TRUE(Pump([&] {
        const std::map<int, Traffic> seen = KindsSeen(*relay, false);
        return std::all_of(relayed.begin(), relayed.end(), [&seen](int id) { return seen.count(id) == 1; });
    })) << KindsSeen(*relay, false).size();
    // Bob's queue holds them; it is not read here.

    const std::map<int, Traffic> kinds = KindsSeen(*relay, false);
    for (const int id : relayed) {
        SCOPED_TRACE(id);
        ASSERT_EQ(kinds.count(id), 1u);
        EXPECT_EQ(kinds.at(id).reliable, id != MSG_PLAYER_RAW_DATA);
        EXPECT_EQ(kinds.at(id).stamped,
                  id == MSG_PLAYER_CONTROL || id == MSG_PLAYER_RAW_DATA || id == MSG_FIRE_BULLETS);
    }
}

// One frame's messages of every relayed kind and a joiner's announcement
// reach another client in the relay's order: control, engine, power plant
// and energy store, then the joiner, then death, respawn, fire, team switch
// and chat. Alice, who dies, launched in an earlier frame; the joiner
// launches in the frame of his announcement.
TEST_F(RelayedTraffic, JoinerIsAnsweredFifthInTheRelaysOrder)
{
    ASSERT_NO_FATAL_FAILURE(AliceAndBobThroughARelay());
    NetworkHandler& carol = NewClient();
    Arrive(NetworkPool::PlayerRespawnPacket{{}, GUID_A, 5.0f, 6.0f, 7.0f}, alice->GetID());
    layer.UpdateMe();
    ASSERT_TRUE(Pump([&] { return KindsSeen(*relay, false).count(MSG_PLAYER_RESPAWN) == 1; }));
    // Bob's hit, which ends her life.
    HostHits(GUID_A, GUID_B);
    ASSERT_TRUE(Pump([&] { return KindsSeen(*relay, false).count(MSG_DAMAGE_PLAYER) == 1; }));
    const size_t earlier = relay->Seen().size();

    // All in the host's next frame, each from the connection that speaks for its pilot.
    NetworkPool::PlayerControlPacket control = SampleControl();
    control.guid = GUID_A;
    NetworkPool::FireBulletsPacket fire = SampleFire();
    fire.guid = GUID_A;
    control.x = fire.x;
    control.y = fire.y;
    const PlayerID from = alice->GetID();
    Arrive(NetworkPool::SendStringPacket{{}, "Alice> in order"}, from);
    Arrive(NetworkPool::SwitchTeamPacket{{}, GUID_A, 11}, from);
    Arrive(fire, from);
    Arrive(NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 12}, from);
    Arrive(NetworkPool::PlayerRespawnPacket{{}, GUID_C, 5.0f, 6.0f, 7.0f}, carol.GetID());
    Arrive(Creation(GUID_C, "Carol"), carol.GetID());
    Arrive(NetworkPool::UpdatePlayerEnergyStoragePacket{{}, GUID_A, 1, 1}, from);
    Arrive(NetworkPool::UpdatePlayerPowerPlantPacket{{}, GUID_A, 1, 1}, from);
    Arrive(NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A, 2, 2, 2}, from);
    Arrive(control, from);
    layer.UpdateMe();

    const auto reliableToBob = [&] { return ReliableToClients(*relay, earlier); };
    const std::vector<int> expected = {MSG_PLAYER_CONTROL,
                                       MSG_UPDATE_PLAYER_WEAPON,
                                       MSG_UPDATE_PLAYER_POWER_PLANT,
                                       MSG_UPDATE_PLAYER_ENERGY_STORAGE,
                                       MSG_CREATE_PLAYER,
                                       MSG_PLAYER_DIED,
                                       MSG_PLAYER_RESPAWN,
                                       MSG_FIRE_BULLETS,
                                       MSG_SWITCH_TEAM,
                                       MSG_SEND_STRING};
    EXPECT_TRUE(Pump([&] { return reliableToBob().size() >= expected.size(); })) << reliableToBob().size();
    EXPECT_EQ(reliableToBob(), expected);
}

// A late joiner learns every pilot's scoreboard from the roster.
TEST_F(RelayedTraffic, TheRosterCarriesEveryPilotsKillsAndDeaths)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    (void)alice;
    const int aliceIndex = Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A);
    ASSERT_GT(aliceIndex, 0);
    Records()[0].kills = 4;
    Records()[0].deaths = 1;
    Records()[static_cast<size_t>(aliceIndex)].kills = 9;
    Records()[static_cast<size_t>(aliceIndex)].deaths = 3;

    NetworkHandler& carol = NewClient();
    SendFrom(carol, Creation(GUID_C, "Carol"));
    ASSERT_TRUE(Next<NetworkPool::SwitchTeamPacket>(carol, MSG_SWITCH_TEAM));
    const auto host = Next<NetworkPool::CreatePlayerPacket>(carol, MSG_CREATE_PLAYER);
    const auto first = Next<NetworkPool::CreatePlayerPacket>(carol, MSG_CREATE_PLAYER);
    ASSERT_TRUE(host && first);
    EXPECT_EQ(Fields(*host),
              std::make_tuple(LOCAL_GUID, Records()[0].chassisType, Records()[0].team, 4, 1, Records()[0].name));
    EXPECT_EQ(Fields(*first),
              std::make_tuple(GUID_A, static_cast<int>(SHIP_FIGHTER), Records()[static_cast<size_t>(aliceIndex)].team,
                              9, 3, std::string("Alice")));
}

// This machine as a client: what each encoder sends to the host.
class EncodedTraffic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loopback::StartHosting(host));
        relay = std::make_unique<SniffingRelay>(host.LocalPort());
        ASSERT_NE(relay->Port(), 0);
        loopback::ResetSingletonHandler(relay->Port());
        Data().localGuid = LOCAL_GUID;
        Data().joinAddress = loopback::ADDRESS;
        ASSERT_TRUE(Singleton<NetworkingInterfaceLayer>::Instance().JoinGame());
        ASSERT_TRUE(WaitFor([] { return Singleton<NetworkHandler>::Instance().ClientConnected(); }));
    }

    void TearDown() override
    {
        loopback::ResetSingletonHandler();
        Data().joinAddress.clear();
    }

    NetworkHandler host;
    std::unique_ptr<SniffingRelay> relay;
};

// A client's control changes and fire, stamped with their send time, travel
// apart; every other reliable kind (deaths and respawns among them) keeps
// the order sent.
TEST_F(EncodedTraffic, OnlyThePositionalUpdateLeavesUnreliablyAndOnlyThreeKindsAreStamped)
{
    NetworkPool& pool = Singleton<NetworkPool>::Instance();
    pool.SendCreatePlayerPacket(SampleCreate());
    pool.SendDamagePlayerPacket(SampleDamage());
    pool.SendPowerPlantUpdate(SamplePowerPlant());
    pool.SendWeaponUpdate(SampleWeapon());
    pool.SendEnergyStoragePacket(SampleEnergyStore());
    pool.SendControlUpdate(SampleControl());
    pool.SendPlayerRawDataPacket(SampleRawData());
    pool.SendPlayerQuitPacket(SampleQuit());
    pool.SendRespawnPlayerPacket(SampleRespawn());
    pool.SendPlayerDiedPacket(SampleDied());
    pool.SendFireBulletsPacket(SampleFire());
    pool.SendSwitchTeamPacket(SampleSwitchTeam());
    pool.SendMessagePacket(NetworkPool::SendStringPacket{{}, "Me> hi"});
    pool.SendServerResetPacket();
    pool.SendPlayerKickPacket(SampleKick());

    ASSERT_TRUE(WaitFor([&] { return KindsSeen(*relay, true).size() == 15; })) << KindsSeen(*relay, true).size();
    const std::map<int, Traffic> kinds = KindsSeen(*relay, true);
    for (int id = 82; id <= 96; ++id) {
        SCOPED_TRACE(id);
        ASSERT_EQ(kinds.count(id), 1u);
        EXPECT_EQ(kinds.at(id).reliable, id != 88);
        EXPECT_EQ(kinds.at(id).stamped, id == 87 || id == 88 || id == 92);
        if (kinds.at(id).reliable) {
            EXPECT_EQ(kinds.at(id).inTurn, id != 87 && id != 92);
        }
    }
}

// A departing pilot's last frame: his team switch, his quit and his chat
// line leave the host in the relay's order, the quit between the other two.
TEST_F(RelayedTraffic, QuitIsRelayedAfterTheTeamSwitchAndBeforeTheChat)
{
    ASSERT_NO_FATAL_FAILURE(AliceAndBobThroughARelay());
    const size_t earlier = relay->Seen().size();

    const PlayerID from = alice->GetID();
    Arrive(NetworkPool::SendStringPacket{{}, "Alice> bye"}, from);
    Arrive(NetworkPool::QuitPlayerPacket{{}, GUID_A}, from);
    Arrive(NetworkPool::SwitchTeamPacket{{}, GUID_A, 11}, from);
    layer.UpdateMe();

    const auto reliableToBob = [&] { return ReliableToClients(*relay, earlier); };
    const std::vector<int> expected = {MSG_SWITCH_TEAM, MSG_QUIT_PLAYER, MSG_SEND_STRING};
    EXPECT_TRUE(Pump([&] { return reliableToBob().size() >= expected.size(); })) << reliableToBob().size();
    EXPECT_EQ(reliableToBob(), expected);
}

}  // namespace
}  // namespace onlinematch
