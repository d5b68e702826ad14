// Clients that send what no honest client sends, against a real host on
// loopback: the host keeps running and none of it takes effect, neither on
// the host nor at the other clients.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace onlinematch {
namespace {

constexpr const char* MARKER = "marker line";
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Alice and Bob announced and known to each other.
class HostileClients : public HostOnline {
protected:
    void SetUp() override
    {
        HostOnline::SetUp();
        alice = &Announce(GUID_A, "Alice");
        bob = &Announce(GUID_B, "Bob");
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*alice, MSG_CREATE_PLAYER));
    }

    // Messages of one sender arrive in order, so once its marker line is in
    // the feed everything it sent before has been dealt with.
    void SendMarker(NetworkHandler& sender)
    {
        const int markers = CountLines(MARKER);
        SendFrom(sender, NetworkPool::SendStringPacket{{}, MARKER});
        ASSERT_TRUE(Pump([markers] { return CountLines(MARKER) > markers; }, 20000));
    }

    // What the other client got: the marker line and nothing besides.
    void ExpectOnlyTheMarkerReached(NetworkHandler& client)
    {
        const auto line = Next<NetworkPool::SendStringPacket>(client, MSG_SEND_STRING);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, MARKER);
        EXPECT_EQ(Stray(client), std::nullopt);
    }

    PlayerPool::PlayerData& Record(double guid)
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid))];
    }

    NetworkHandler* alice = nullptr;
    NetworkHandler* bob = nullptr;
};

NetworkPool::FireBulletsPacket OneGunShot(double guid, int weaponNumber)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.gunCount = 1;
    packet.gunFired = {true};
    packet.gunAngles = {15.0f};
    packet.gunWeaponNumbers = {weaponNumber};
    return packet;
}

TEST_F(HostileClients, HostOnlyMessagesFromAClientTakeNoEffect)
{
    const int team = Records()[0].team;
    const int bobsCountdown = Record(GUID_B).connectionCountdown;
    SendFrom(*alice, NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, GUID_A, 50.0f, 50.0f});
    SendFrom(*alice, NetworkPool::DamagePlayerPacket{{}, GUID_B, GUID_A, 50.0f, 50.0f});
    SendFrom(*alice, NetworkPool::SwitchTeamPacket{{}, LOCAL_GUID, team + 7});
    SendFrom(*alice, NetworkPool::ServerResetPacket{});
    SendFrom(*alice, NetworkPool::PlayerKickPacket{{}, LOCAL_GUID});
    SendFrom(*alice, NetworkPool::PlayerKickPacket{{}, GUID_B});
    SendMarker(*alice);

    float energy = 0.0f;
    float hull = 0.0f;
    Singleton<PlayerPool>::Instance().GetDamage(0, energy, hull);
    EXPECT_EQ(std::make_pair(energy, hull), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Records()[0].team, team);
    EXPECT_EQ(CountLines("Server is resetting..."), 0);
    EXPECT_FALSE(Data().quitRequested);
    EXPECT_EQ(Record(GUID_B).connectionCountdown, bobsCountdown);
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, MessagesSpeakingForAnotherPlayerAreDropped)
{
    const size_t lines = FeedLines().size();
    for (const double victim : {GUID_B, LOCAL_GUID}) {
        SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, victim, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 77}, true);
        SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, victim, 1, 1, 1});
        SendFrom(*alice, NetworkPool::PlayerControlPacket{{}, victim, true});
        SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, victim, 5.0f, 5.0f, 5.0f});
        SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, victim, GUID_A, 1000});
        SendFrom(*alice, OneGunShot(victim, 0));
        SendFrom(*alice, NetworkPool::UpdatePlayerPowerPlantPacket{{}, victim, 1, 1});
        SendFrom(*alice, NetworkPool::UpdatePlayerEnergyStoragePacket{{}, victim, 1, 1});
        SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, victim});
    }
    SendMarker(*alice);

    for (const double victim : {GUID_B, LOCAL_GUID}) {
        SCOPED_TRACE(victim);
        const PlayerPool::PlayerData& record = Record(victim);
        EXPECT_NE(record.netHitPoints, 77);
        EXPECT_EQ(record.pendingEngineNumber, -1);
        EXPECT_FALSE(record.respawnNotice);
        EXPECT_TRUE(record.shots.empty());
    }
    EXPECT_TRUE(Record(GUID_A).netKills.empty());
    EXPECT_EQ(FeedLines().size(), lines + 1) << "the marker alone";
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, ConnectionThatNeverAnnouncedItselfIsNotHeard)
{
    NetworkHandler& stranger = NewClient();
    const size_t lines = FeedLines().size();
    SendFrom(stranger, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 66}, true);
    SendFrom(stranger, OneGunShot(GUID_A, 0));
    SendFrom(stranger, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    SendMarker(stranger);

    EXPECT_NE(Record(GUID_A).netHitPoints, 66);
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    EXPECT_EQ(FeedLines().size(), lines + 1) << "the marker alone";
    ExpectOnlyTheMarkerReached(*alice);
}

TEST_F(HostileClients, CreationWithAConnectedPlayersGuidIsRefused)
{
    const size_t records = Records().size();
    NetworkHandler& impostor = NewClient();
    SendFrom(impostor, Creation(GUID_A + 0.25, "Impostor"));
    SendFrom(impostor, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 55}, true);
    SendMarker(impostor);

    EXPECT_EQ(Records().size(), records);
    EXPECT_NE(Record(GUID_A).netHitPoints, 55);
    EXPECT_EQ(Stray(impostor), std::nullopt) << "no team, no roster";
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, ConnectionSpeaksForOnePlayerOnly)
{
    SendFrom(*alice, Creation(GUID_C, "Alice's second self"));
    SendMarker(*alice);
    EXPECT_FALSE(Known(GUID_C));
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, RowsOutsideTheirTablesAreRefused)
{
    const size_t records = Records().size();
    NetworkHandler& newcomer = NewClient();
    for (const int chassis : {-1, static_cast<int>(Data().shipChassisInfo.size()), 32767}) {
        NetworkPool::CreatePlayerPacket creation = Creation(GUID_C, "Odd hull");
        creation.chassisType = chassis;
        SendFrom(newcomer, creation);
    }
    for (const int engine : {-1, static_cast<int>(Data().engineInfo.size())}) {
        SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A, engine, engine, engine});
    }
    for (const int weapon : {-5, static_cast<int>(Data().forwardWeaponsInfo.size())}) {
        SendFrom(*alice, OneGunShot(GUID_A, weapon));
    }
    SendMarker(newcomer);
    SendMarker(*alice);

    EXPECT_EQ(Records().size(), records);
    EXPECT_EQ(Record(GUID_A).pendingEngineNumber, -1);
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    ExpectOnlyTheMarkerReached(newcomer);
    ASSERT_TRUE(Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING));
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, NumbersThatAreNoNumbersAreRefused)
{
    const float infinity = std::numeric_limits<float>::infinity();
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, NOT_A_NUMBER, 1.0f, 0.0f, 0.0f, 0.0f, 0, 44}, true);
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 1.0f, infinity, 0.0f});
    SendFrom(*alice,
             NetworkPool::PlayerControlPacket{
                 {}, GUID_A, true, false, false, false, false, false, false, false, 0.0f, 0.0f, -infinity, 0.0f, 0.0f});
    NetworkPool::FireBulletsPacket fire = OneGunShot(GUID_A, 0);
    fire.gunAngles = {NOT_A_NUMBER};
    SendFrom(*alice, fire);
    SendFrom(*alice, NetworkPool::CreatePlayerPacket{{}, std::nan(""), SHIP_FIGHTER, 0, 0, 0, "NaN"});
    SendMarker(*alice);

    const PlayerPool::PlayerData& record = Record(GUID_A);
    EXPECT_NE(record.netHitPoints, 44);
    EXPECT_FALSE(record.respawnNotice);
    EXPECT_TRUE(record.shots.empty());
    EXPECT_TRUE(std::isfinite(record.netX) && std::isfinite(record.netY) && std::isfinite(record.netHeading));
    ExpectOnlyTheMarkerReached(*bob);
}

TEST_F(HostileClients, LongNamesAndChatLinesAreCut)
{
    NetworkHandler& carol = NewClient();
    SendFrom(carol, Creation(GUID_C, std::string(1000, 'n')));
    ASSERT_TRUE(Pump([this] { return Known(GUID_C); }));
    EXPECT_EQ(Record(GUID_C).name, std::string(NetworkProcessingLayer::MAX_NAME_BYTES, 'n'));
    const auto announced = Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->name.size(), NetworkProcessingLayer::MAX_NAME_BYTES);

    SendFrom(*alice, NetworkPool::SendStringPacket{{}, std::string(5000, 'c')});
    const auto line = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text.size(), NetworkProcessingLayer::MAX_CHAT_LINE_BYTES);
    EXPECT_EQ(FeedLines().back().size(), NetworkProcessingLayer::MAX_CHAT_LINE_BYTES);
}

// Thousands of lines, bytes of every kind cut short or random, and a message
// larger than any game message: the host is still running its match after.
TEST_F(HostileClients, FloodsAndMalformedMessagesLeaveTheHostRunning)
{
    constexpr int FLOOD_LINES = 3000;
    for (int i = 0; i < FLOOD_LINES; ++i) {
        SendFrom(*alice, NetworkPool::SendStringPacket{{}, "Alice> spam"});
    }
    std::mt19937 random(SEED);
    for (int id = 0; id < 256; ++id) {
        for (const size_t size : {size_t{1}, size_t{3}, size_t{9}, size_t{40}}) {
            alice->ClearOutgoingPacket();
            alice->WriteChar(static_cast<char>(id));
            for (size_t i = 1; i < size; ++i) {
                alice->WriteChar(static_cast<char>(random()));
            }
            alice->Send();
        }
    }
    alice->ClearOutgoingPacket();
    alice->WriteChar(MSG_SEND_STRING);
    alice->WriteString(std::string(BitStream::MAX_STRING_BYTES, 'o'));
    alice->WriteString(std::string(BitStream::MAX_STRING_BYTES, 'o'));
    alice->WriteString(std::string(BitStream::MAX_STRING_BYTES, 'o'));
    alice->Send();
    alice->ClearOutgoingPacket();
    SendMarker(*alice);

    EXPECT_TRUE(game.IsRunning());
    EXPECT_FALSE(Data().quitRequested);
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_LE(FeedLines().size(), EventLog::MAX_LINES);
    EXPECT_TRUE(Known(GUID_A) && Known(GUID_B));

    SendFrom(*bob, NetworkPool::PlayerRawDataPacket{{}, GUID_B, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0, 21}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_B).netHitPoints == 21; }, 20000)) << "still applying";
}

TEST_F(HostileClients, DepartedPlayersGuidMayBeSpokenForAnew)
{
    SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    SendMarker(*alice);
    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    SendFrom(returning, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 42}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_A).netHitPoints == 42; }));
}

TEST_F(HostOnline, CreationWithTheHostsGuidIsRefusedWithoutARestart)
{
    NetworkHandler& client = NewClient();
    SendFrom(client, Creation(LOCAL_GUID + 0.25, "Host's double"));
    SendFrom(client, NetworkPool::SendStringPacket{{}, MARKER});
    ASSERT_TRUE(Pump([] { return CountLines(MARKER) == 1; }));

    EXPECT_EQ(CountLines("Server has been reset!"), 0);
    EXPECT_TRUE(layer.AnnouncedGuids().empty());
    EXPECT_EQ(Stray(client), std::nullopt);

    SendFrom(client, Creation(GUID_C, "Honest now"));
    EXPECT_TRUE(Pump([this] { return Known(GUID_C); })) << "the refused GUID was not bound";
}

// Far more announcements than a match takes, each from a connection of its own.
TEST_F(HostMatch, RegistryTakesNoMoreThanItsCapOfRemotePilots)
{
    constexpr int ANNOUNCEMENTS = 300;
    for (int i = 0; i < ANNOUNCEMENTS; ++i) {
        const PlayerID sender{0x7F000001, static_cast<uint16_t>(20000 + i)};
        Arrive(Creation(10000.0 + i, "Pilot"), sender);
    }
    layer.UpdateMe();
    EXPECT_EQ(std::count_if(Records().begin(), Records().end(),
                            [](const PlayerPool::PlayerData& record) { return record.isRemote; }),
              static_cast<long>(NetworkProcessingLayer::MAX_ONLINE_PLAYERS));
}

TEST_F(ClientMatch, RegistryTakesNoMoreThanItsCapOfRemotePilots)
{
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 100; ++i) {
            Arrive(Creation(10000.0 + frame * 100 + i, "Pilot"), HOST_ID);
        }
        layer.UpdateMe();
    }
    EXPECT_EQ(std::count_if(Records().begin(), Records().end(),
                            [](const PlayerPool::PlayerData& record) { return record.isRemote; }),
              static_cast<long>(NetworkProcessingLayer::MAX_ONLINE_PLAYERS));
}

TEST_F(ClientMatch, MessagesSpeakingForThisMachinesPlayerAreDropped)
{
    Records()[0].alive = true;
    const size_t lines = FeedLines().size();
    Arrive(NetworkPool::PlayerRawDataPacket{{}, LOCAL_GUID, POSITION_DEAD, 1.0f, 0.0f, 0.0f, 0.0f, 0, -1}, HOST_ID);
    Arrive(NetworkPool::PlayerDiedPacket{{}, LOCAL_GUID, 5.0, 100}, HOST_ID);
    Arrive(NetworkPool::QuitPlayerPacket{{}, LOCAL_GUID}, HOST_ID);
    Arrive(OneGunShot(LOCAL_GUID, 0), HOST_ID);
    Arrive(NetworkPool::UpdatePlayerWeaponPacket{{}, LOCAL_GUID, 1, 1, 1}, HOST_ID);
    layer.UpdateMe();

    EXPECT_TRUE(Records()[0].alive);
    EXPECT_TRUE(Records()[0].shots.empty());
    EXPECT_EQ(Records()[0].pendingEngineNumber, -1);
    EXPECT_EQ(FeedLines().size(), lines);
}

}  // namespace
}  // namespace onlinematch
