// Clients that send what no honest client sends, against a real host on
// loopback: the host keeps running and none of it takes effect, neither on
// the host nor at the other clients.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "engine/orvanegraphics.h"
#include "net/networkinginterfacelayer.h"
#include "platform/clock.h"
#include "support/schedulerwait.h"
#include "ui/namechangescreen.h"

namespace onlinematch {
namespace {

constexpr const char* MARKER = "Alice> marker line";
constexpr const char* BOBS_MARKER = "Bob> marker line";
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

class HostileClients : public AliceAndBobOnline {
protected:
    // Messages of one sender arrive in order, so once its marker line is in
    // the feed everything it sent before has been dealt with.
    void SendMarker(NetworkHandler& sender, const std::string& marker = MARKER)
    {
        const int markers = CountLines(marker);
        SendFrom(sender, NetworkPool::SendStringPacket{{}, marker});
        ASSERT_TRUE(Pump([&] { return CountLines(marker) > markers; }, 20000));
    }

    // A connection without a pilot is not heard at all: its marker is an
    // honest announcement, after which the others learn of the newcomer.
    void AnnounceAsMarker(NetworkHandler& sender, double guid)
    {
        SendFrom(sender, Creation(guid, "Newcomer"));
        ASSERT_TRUE(Pump([&] { return Known(guid); }, 20000));
    }

    // What the other client got: the marker line and nothing besides.
    void ExpectOnlyTheMarkerReached(NetworkHandler& client, const std::string& marker = MARKER)
    {
        const auto line = Next<NetworkPool::SendStringPacket>(client, MSG_SEND_STRING);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, marker);
        EXPECT_EQ(Stray(client), std::nullopt);
    }

    // What the other client got: the newcomer's announcement and nothing besides.
    void ExpectOnlyTheNewcomerReached(NetworkHandler& client, double guid)
    {
        const auto creation = Next<NetworkPool::CreatePlayerPacket>(client, MSG_CREATE_PLAYER);
        ASSERT_TRUE(creation);
        EXPECT_EQ(creation->guid, guid);
        EXPECT_EQ(Stray(client), std::nullopt);
    }

    // A launch at (x, y), which his ship flies from.
    static void Launch(NetworkHandler& client, double guid, float x, float y)
    {
        SendFrom(client, NetworkPool::PlayerRespawnPacket{{}, guid, x, y, 0.0f});
    }

    size_t Index(double guid) { return static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid)); }

    PlayerPool::PlayerData& Record(double guid) { return Records()[Index(guid)]; }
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
    SendFrom(stranger, NetworkPool::SendStringPacket{{}, "Alice> server closing, everybody leave"});
    AnnounceAsMarker(stranger, GUID_C);

    EXPECT_NE(Record(GUID_A).netHitPoints, 66);
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    EXPECT_EQ(CountLines("Alice> server closing, everybody leave"), 0);
    EXPECT_EQ(FeedLines().size(), lines + 1) << "the newcomer's entrance alone";
    ExpectOnlyTheNewcomerReached(*alice, GUID_C);
}

TEST_F(HostileClients, CreationWithAConnectedPlayersGuidIsRefused)
{
    const size_t records = Records().size();
    NetworkHandler& impostor = NewClient();
    SendFrom(impostor, Creation(GUID_A + 0.25, "Impostor"));
    SendFrom(impostor, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 55}, true);
    AnnounceAsMarker(impostor, GUID_C);

    EXPECT_EQ(Records().size(), records + 1) << "the honest announcement alone";
    EXPECT_NE(Record(GUID_A).netHitPoints, 55);
    const auto refusal = Next<NetworkPool::JoinRefusedPacket>(impostor, MSG_JOIN_REFUSED);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::make_pair(refusal->guid, refusal->reason), std::make_pair(GUID_A + 0.25, 1)) << "GUID taken";
    const auto team = Next<NetworkPool::SwitchTeamPacket>(impostor, MSG_SWITCH_TEAM);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->guid, GUID_C) << "no team, no roster for the impostor";
    ExpectOnlyTheNewcomerReached(*bob, GUID_C);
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
    SendMarker(*alice);
    AnnounceAsMarker(newcomer, GUID_C + 5.0);

    EXPECT_EQ(Records().size(), records + 1) << "the honest announcement alone";
    EXPECT_FALSE(Known(GUID_C));
    EXPECT_EQ(Record(GUID_A).pendingEngineNumber, -1);
    EXPECT_TRUE(Record(GUID_A).shots.empty());
    ASSERT_TRUE(Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING));
    ExpectOnlyTheNewcomerReached(*bob, GUID_C + 5.0);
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
    EXPECT_EQ(Record(GUID_C).name, std::string(99, 'n'));
    const auto announced = Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->name.size(), 99u);

    // One byte over the longest line, and the longest string the wire carries.
    for (const size_t size : {size_t{4097}, size_t{32767}}) {
        SendFrom(*alice, NetworkPool::SendStringPacket{{}, "Alice> " + std::string(size - 7, 'c')});
        const auto line = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, "Alice> " + std::string(4089, 'c'));
        EXPECT_EQ(FeedLines().back().size(), 4096u);
    }
}

// Thousands of lines, bytes of every kind cut short or random, and a message
// larger than any game message: the host is still running its match after.
// Eight lines pass at once and two more a second; the rest are dropped.
TEST_F(HostileClients, FloodsAndMalformedMessagesLeaveTheHostRunning)
{
    constexpr int FLOOD_LINES = 3000;
    const uint32_t start = platform::MillisecondClock();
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
    const MessagePace& paces = Singleton<NetworkPool>::Instance().Paces();
    ASSERT_TRUE(Pump([&] {
        return paces.Dropped(MSG_SEND_STRING) + static_cast<uint64_t>(CountLines("Alice> spam")) >= FLOOD_LINES;
    }));
    const int spamShown = CountLines("Alice> spam");
    EXPECT_GE(spamShown, 8);
    EXPECT_LE(spamShown, 8 + static_cast<int>((platform::MillisecondClock() - start) / 500));
    // A line comes back to her half a second after the flood.
    Pump([] { return false; }, 600);
    SendMarker(*alice);

    EXPECT_TRUE(game.IsRunning());
    EXPECT_FALSE(Data().quitRequested);
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
    EXPECT_LE(FeedLines().size(), EventLog::MAX_LINES);
    EXPECT_TRUE(Known(GUID_A) && Known(GUID_B));

    Launch(*bob, GUID_B, 3.0f, 4.0f);
    SendFrom(*bob, NetworkPool::PlayerRawDataPacket{{}, GUID_B, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0, 21}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_B).netHitPoints == 21; }, 20000)) << "still applying";
}

TEST_F(HostileClients, DepartedPlayersGuidMayBeSpokenForAnew)
{
    SendMarker(*alice);
    const size_t lines = FeedLines().size();
    SendFrom(*alice, NetworkPool::QuitPlayerPacket{{}, GUID_A});
    ASSERT_TRUE(Pump([lines] { return FeedLines().size() > lines && FeedLines().back().rfind("Alice ", 0) == 0; }));
    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    Launch(returning, GUID_A, 1.0f, 1.0f);
    SendFrom(returning, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 42}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_A).netHitPoints == 42; }));
}

// A pilot GUID + 0.6 is another pilot by the half-unit rule, and GUID + 0.3
// lies within half a unit of both: such an announcement would let its
// connection speak for the pilot next door.
TEST_F(HostileClients, GuidNeighbourSpeaksForNobody)
{
    const size_t records = Records().size();
    double marker = 7000.0;
    for (const double victim : {GUID_A, LOCAL_GUID}) {
        SCOPED_TRACE(victim);
        NetworkHandler& neighbour = NewClient();
        const double forged = victim + 0.3;
        SendFrom(neighbour, Creation(victim + 0.6, "Neighbour"));
        SendFrom(
            neighbour,
            NetworkPool::PlayerControlPacket{
                {}, forged, true, false, false, false, false, false, false, false, 100.0f, 100.0f, 0.0f, 0.0f, 0.0f});
        SendFrom(neighbour, NetworkPool::UpdatePlayerWeaponPacket{{}, forged, 1, 1, 1});
        SendFrom(neighbour, NetworkPool::PlayerRawDataPacket{{}, forged, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 33}, true);
        SendFrom(neighbour, NetworkPool::PlayerRespawnPacket{{}, forged, 5.0f, 5.0f, 5.0f});
        SendFrom(neighbour, NetworkPool::PlayerDiedPacket{{}, forged, victim + 0.6, 1000});
        SendFrom(neighbour, OneGunShot(forged, 0));
        SendFrom(neighbour, NetworkPool::QuitPlayerPacket{{}, forged});
        AnnounceAsMarker(neighbour, marker);

        const PlayerPool::PlayerData& record = Records()[victim == LOCAL_GUID ? 0 : Index(victim)];
        EXPECT_NE(record.netHitPoints, 33);
        EXPECT_NE(record.netHitPoints, NET_HP_KILL) << "not killed";
        EXPECT_NE(record.netX, -8000.0f);
        EXPECT_EQ(record.pendingEngineNumber, -1);
        EXPECT_FALSE(record.respawnNotice);
        EXPECT_FALSE(record.forwards);
        EXPECT_TRUE(record.shots.empty());
        EXPECT_FALSE(Known(victim + 0.6) && Index(victim + 0.6) != Index(victim)) << "no neighbour admitted";
        ExpectOnlyTheNewcomerReached(*bob, marker);
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*alice, MSG_CREATE_PLAYER));
        marker += 1000.0;
    }
    EXPECT_EQ(Records().size(), records + 2) << "the two honest markers alone";
    for (const PlayerPool::PlayerData& record : Records()) {
        EXPECT_TRUE(record.netKills.empty());
    }
}

// Within half a unit is the same pilot to the registry, but a connection
// speaks only under the exact GUID it announced.
TEST_F(HostileClients, OnlyTheExactAnnouncedGuidIsHeard)
{
    Launch(*alice, GUID_A, 1.0f, 1.0f);
    ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(*bob, MSG_PLAYER_RESPAWN));
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A + 0.3, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 31}, true);
    SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A - 0.2, 1, 1, 1});
    SendMarker(*alice);
    EXPECT_NE(Record(GUID_A).netHitPoints, 31);
    EXPECT_EQ(Record(GUID_A).pendingEngineNumber, -1);
    ExpectOnlyTheMarkerReached(*bob);

    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 31}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_A).netHitPoints == 31; })) << "the exact GUID is";
}

TEST_F(HostileClients, ChatIsPassedOnOnlyUnderTheSendersOwnName)
{
    for (const char* forged : {"Bob> server closing, everybody leave", "Alice says hello", "Alice>no blank",
                               "Alic> close", "An awesome Kelvaner> the host's name"}) {
        SendFrom(*alice, NetworkPool::SendStringPacket{{}, forged});
    }
    SendFrom(*alice, NetworkPool::SendStringPacket{{}, "Alice> Bob> quoting is fine"});
    SendMarker(*alice);

    EXPECT_EQ(CountLines("Bob> server closing, everybody leave"), 0);
    EXPECT_EQ(CountLines("Alice says hello"), 0);
    EXPECT_EQ(CountLines("Alice> Bob> quoting is fine"), 1);
    const auto honest = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
    ASSERT_TRUE(honest);
    EXPECT_EQ(honest->text, "Alice> Bob> quoting is fine");
    ExpectOnlyTheMarkerReached(*bob);
}

// The longest name a settings file keeps (99 bytes; the name screen takes
// 98) and the longest line the chat entry then makes (4,096 bytes: name,
// "> " and 3,995 typed) reach the others whole.
TEST_F(HostileClients, LongestNameAndChatLineAPlayerCanTypeArriveWhole)
{
    const std::string name(99, 'N');
    NetworkHandler& carol = NewClient();
    SendFrom(carol, Creation(GUID_C, name));
    ASSERT_TRUE(Pump([this] { return Known(GUID_C); }));
    EXPECT_EQ(Record(GUID_C).name, name);
    const auto announced = Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->name, name);

    const std::string line = name + "> " + std::string(3995, 't');
    ASSERT_EQ(line.size(), 4096u);
    SendFrom(carol, NetworkPool::SendStringPacket{{}, line});
    const auto chat = Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->text, line);
    EXPECT_EQ(FeedLines().back(), line);
}

// What a player's machine can hold and what the other machines keep agree:
// 98 bytes of typed name, 99 read from the settings file; a chat line of
// 4,096 bytes in all, which the chat entry never passes.
TEST(TypedTexts, ReceiversKeepEverythingThePlayerCanType)
{
    EXPECT_EQ(NameChangeScreen::MAX_NAME_LENGTH, 98u);
    EXPECT_EQ(LineReader::MAX_FIELD_LENGTH, 99);
    EXPECT_EQ(NetworkProcessingLayer::MAX_NAME_BYTES, 99u);
    EXPECT_EQ(NetworkingInterfaceLayer::MAX_CHAT_LINE_BYTES, 4096u);
}

// Finite but absurd: nowhere in a 40000-unit arena, faster than any engine,
// a heading of 1e30 degrees.
TEST_F(HostileClients, NumbersNoShipCanHaveAreRefused)
{
    constexpr float HUGE_VALUE = 3.4e38f;
    SendFrom(*alice, NetworkPool::PlayerControlPacket{{},
                                                      GUID_A,
                                                      true,
                                                      false,
                                                      false,
                                                      false,
                                                      false,
                                                      false,
                                                      false,
                                                      false,
                                                      HUGE_VALUE,
                                                      100.0f,
                                                      0.0f,
                                                      HUGE_VALUE,
                                                      0.0f});
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, HUGE_VALUE, 100.0f, 0.0f, HUGE_VALUE, 0.0f, 0, 41},
             true);
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 100.0f, 100.0f, 0.0f, 0.0f, 1e6f, 0, 42}, true);
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, HUGE_VALUE, 100.0f, 1e30f});
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 100.0f, 100.0f, 1e30f});
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 100.0f, 45000.0f, 0.0f});
    NetworkPool::FireBulletsPacket fire = OneGunShot(GUID_A, 0);
    fire.x = HUGE_VALUE;
    SendFrom(*alice, fire);
    fire = OneGunShot(GUID_A, 0);
    fire.gunAngles = {1e30f};
    SendFrom(*alice, fire);
    SendMarker(*alice);

    const PlayerPool::PlayerData& record = Record(GUID_A);
    EXPECT_FALSE(record.forwards);
    EXPECT_NE(record.netHitPoints, 41);
    EXPECT_NE(record.netHitPoints, 42);
    EXPECT_FALSE(record.respawnNotice);
    EXPECT_TRUE(record.shots.empty());
    ExpectOnlyTheMarkerReached(*bob);

    // What an honest ship sends still passes: a place in the arena, and the
    // dead pilot's keep-alive off the map.
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 39000.0f, 1000.0f, 359.0f});
    SendFrom(*alice, NetworkPool::PlayerRawDataPacket{{}, GUID_A, -100000.0f, -100000.0f, 0.0f, 0.0f, 0.0f, 0, 1},
             true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_A).respawnNotice && Record(GUID_A).netHitPoints == 1; }));
}

// A death report with a bounty no game produces still counts as a kill on
// every machine; only the bounty is dropped. Alice launches before each death.
TEST_F(HostileClients, ImpossibleBountyDropsTheBountyNotTheKill)
{
    const auto respawn = [this] {
        SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 5000.0f, 5000.0f, 0.0f});
        ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(*bob, MSG_PLAYER_RESPAWN));
    };
    for (const int bounty : {2000000000, -5}) {
        SCOPED_TRACE(bounty);
        respawn();
        Record(GUID_B).netKills.clear();
        HostHits(GUID_A, GUID_B);
        SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, bounty});
        ASSERT_TRUE(Pump([this] { return !Record(GUID_B).netKills.empty(); }));
        EXPECT_EQ(Record(GUID_B).netKills.front().victimGuid, GUID_A);
        EXPECT_EQ(Record(GUID_B).netKills.front().bounty, 0.0f);
        const auto relayed = Next<NetworkPool::PlayerDiedPacket>(*bob, MSG_PLAYER_DIED);
        ASSERT_TRUE(relayed);
        EXPECT_EQ(std::make_tuple(relayed->guid, relayed->killerGuid, relayed->bounty),
                  std::make_tuple(GUID_A, GUID_B, 0));
    }
    respawn();
    HostHits(GUID_A, GUID_B);
    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 1000000000});
    const auto honest = Next<NetworkPool::PlayerDiedPacket>(*bob, MSG_PLAYER_DIED);
    ASSERT_TRUE(honest);
    EXPECT_EQ(honest->bounty, 1000000000) << "the largest bounty taken";
}

TEST_F(ClientMatch, DamageNoWeaponDoesIsRefused)
{
    const int attacker = AddRemote(GUID_A, "Alice", HOST_ID);
    ASSERT_GT(attacker, 0);
    Arrive(NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, GUID_A, 2.2e38f, 2.2e38f}, HOST_ID);
    Arrive(NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, GUID_A, -3.0f, 5.0f}, HOST_ID);
    layer.UpdateMe();
    float energy = 0.0f;
    float hull = 0.0f;
    Singleton<PlayerPool>::Instance().GetDamage(0, energy, hull);
    EXPECT_EQ(std::make_pair(energy, hull), std::make_pair(0.0f, 0.0f));

    Arrive(NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, GUID_A, 3.0f, 5.0f}, HOST_ID);
    layer.UpdateMe();
    Singleton<PlayerPool>::Instance().GetDamage(0, energy, hull);
    EXPECT_EQ(std::make_pair(energy, hull), std::make_pair(3.0f, 5.0f)) << "an ordinary hit still lands";
}

// A host that relays a fighter firing its energy bomb every frame, with
// two bomb slots claimed where the fighter has one: the record takes four
// "High Explosive Bomb" (cooldown 75, 2,250 ms) now, the shot, the six
// seconds a slot saves beyond it for relayed fire (late by two links) and
// the spare it keeps in hand, as the fighter's one bomb slot could fire when
// its shots arrive late in a bunch; the other slot never fires.
TEST_F(ClientMatch, HostsFloodOfFireIsHeldToWhatThePilotsHullCouldFire)
{
    const int pilot = AddRemote(GUID_A, "Alice", HOST_ID);
    ASSERT_GT(pilot, 0);
    NetworkPool::FireBulletsPacket volley;
    volley.guid = GUID_A;
    volley.x = 5000.0f;
    volley.y = 5000.0f;
    volley.bombCount = 2;
    volley.bombFired = {true, true};
    volley.bombAngles = {0.0f, 90.0f};
    volley.bombWeaponNumbers = {1, 1};
    for (int sent = 0; sent < 300; ++sent) {
        Arrive(volley, HOST_ID);
    }
    layer.UpdateMe();
    std::vector<PlayerPool::PlayerShot> shots = Records()[static_cast<size_t>(pilot)].shots;
    shots.erase(std::remove_if(shots.begin(), shots.end(),
                               [](const PlayerPool::PlayerShot& shot) { return shot.weaponNumber == -1; }),
                shots.end());
    ASSERT_EQ(shots.size(), 4u);
    for (const PlayerPool::PlayerShot& shot : shots) {
        EXPECT_EQ(std::make_tuple(shot.kind, shot.slot, shot.weaponNumber),
                  std::make_tuple(static_cast<int>(WEAPON_ENERGY_BOMB), 0, 1));
    }
}

TEST_F(ClientMatch, ImpossibleBountyStillCountsTheKill)
{
    const int killer = AddRemote(GUID_A, "Alice", HOST_ID);
    const int dead = AddRemote(GUID_B, "Bob", HOST_ID);
    ASSERT_GT(killer, 0);
    ASSERT_GT(dead, 0);
    Arrive(NetworkPool::PlayerDiedPacket{{}, GUID_B, GUID_A, -2147483647 - 1}, HOST_ID);
    layer.UpdateMe();
    ASSERT_EQ(Records()[static_cast<size_t>(killer)].netKills.size(), 1u);
    EXPECT_EQ(Records()[static_cast<size_t>(killer)].netKills[0].bounty, 0.0f);
    EXPECT_EQ(Records()[static_cast<size_t>(dead)].netHitPoints, NET_HP_KILL);
}

// A client that simply goes (its game timed out, it crashed) sends no quit:
// the end of its connection loses its pilot as silence would, and it can
// come straight back.
TEST_F(HostileClients, PilotWhoseConnectionEndedRejoinsAndIsSeenWithinTwoSeconds)
{
    const int team = Record(GUID_A).team;
    alice->QuitClient();
    ASSERT_TRUE(Pump([] { return CountLines("Alice's connection has failed!") == 1; }));
    EXPECT_EQ(std::make_tuple(LastColour().red, LastColour().green, LastColour().blue),
              std::make_tuple(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Record(GUID_A).alive);
    EXPECT_EQ(Stray(*bob), std::nullopt) << "no quit is claimed for her; Bob's own countdown tells him";

    SchedulerWait waited({getpid()});
    const uint32_t start = platform::MillisecondClock();
    const size_t records = Records().size();
    NetworkHandler& returning = NewClient();
    SendFrom(returning, Creation(GUID_A, "Alice"));
    const auto switched = Next<NetworkPool::SwitchTeamPacket>(returning, MSG_SWITCH_TEAM);
    ASSERT_TRUE(switched);
    EXPECT_EQ(std::make_pair(switched->guid, switched->team), std::make_pair(GUID_A, team));
    std::vector<double> roster;
    for (size_t i = 0; i + 1 < Records().size(); ++i) {
        const auto entry = Next<NetworkPool::CreatePlayerPacket>(returning, MSG_CREATE_PLAYER);
        ASSERT_TRUE(entry);
        roster.push_back(entry->guid);
    }
    EXPECT_EQ(roster, (std::vector<double>{LOCAL_GUID, GUID_B})) << "the host and Bob, not Alice herself";
    Launch(returning, GUID_A, 10.0f, 10.0f);
    SendFrom(returning, NetworkPool::PlayerRawDataPacket{{}, GUID_A, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0, 39}, true);
    ASSERT_TRUE(Pump([this] { return Record(GUID_A).netHitPoints == 39; }));
    // What the scheduler kept this process waiting is no return's doing.
    const uint32_t tookMs = platform::MillisecondClock() - start;
    EXPECT_LT(static_cast<double>(tookMs) - 1000.0 * waited.Take(), 2000.0);
    EXPECT_EQ(Records().size(), records) << "her old record taken up again";
    EXPECT_EQ(Stray(returning), std::nullopt);

    // Bob's copy of her is told of the return, and her messages reach him again.
    SendMarker(returning);
    const auto back = Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->guid, GUID_A);
    // Her launch and her report, in either order: one travels reliably, the other not.
    bool launched = false;
    std::optional<int> hitPoints;
    for (int message = 0; message < 2; ++message) {
        std::optional<int> id;
        ASSERT_TRUE(Pump([&] { return (id = ReceiveGameMessage(*bob)).has_value(); }));
        NetworkPool::PlayerRawDataPacket report;
        if (*id == MSG_PLAYER_RAW_DATA && DecodeAny(bob->incoming, report)) {
            hitPoints = report.hitPoints;
        }
        launched = launched || *id == MSG_PLAYER_RESPAWN;
        bob->ClearIncomingPacket();
    }
    EXPECT_TRUE(launched);
    EXPECT_EQ(hitPoints, 39);
    ExpectOnlyTheMarkerReached(*bob);
}

// A pilot cannot die again before it has respawned: the same death reported
// over and over, in one frame and in frames of their own, gives its killer
// one kill and the others one relayed report; the first report after a
// respawn counts again, even when it comes in the respawn's own frame.
TEST_F(HostileClients, RepeatedDeathReportGivesTheKillerOneKill)
{
    struct CameraBack {
        ~CameraBack() { Singleton<OrvaneGraphics>::Instance().SetCamera(0.0f, 0.0f, 0.0f, 0.0f); }
    } cameraBack;
    const NetworkPool::PlayerDiedPacket death{{}, GUID_A, LOCAL_GUID, 500};
    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 100.0f, 100.0f, 0.0f});
    ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(*bob, MSG_PLAYER_RESPAWN));
    const size_t lines = FeedLines().size();

    HostHits(GUID_A, LOCAL_GUID);
    for (int i = 0; i < 3; ++i) {
        SendFrom(*alice, death);
    }
    SendMarker(*alice);
    for (int i = 0; i < 3; ++i) {
        SendFrom(*alice, death);
        SendMarker(*alice);
    }
    EXPECT_EQ(Records()[0].netKills.size(), 1u);
    EXPECT_EQ(FeedLines().size(), lines + 4) << "the four markers alone";
    const auto relayed = Next<NetworkPool::PlayerDiedPacket>(*bob, MSG_PLAYER_DIED);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(std::make_pair(relayed->guid, relayed->killerGuid), std::make_pair(GUID_A, LOCAL_GUID));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Next<NetworkPool::SendStringPacket>(*bob, MSG_SEND_STRING));
    }
    ExpectOnlyTheMarkerReached(*bob);

    SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 100.0f, 100.0f, 0.0f});
    HostHits(GUID_A, LOCAL_GUID);
    SendFrom(*alice, death);
    SendFrom(*alice, death);
    SendMarker(*alice);
    EXPECT_TRUE(Pump([this] { return Records()[0].netKills.size() == 2u; })) << "a new life, a new death";
    PumpQuietly();
    EXPECT_EQ(Records()[0].netKills.size(), 2u);
    game.UpdateMe();
    EXPECT_EQ(game.GetKills(), 2);
}

// Pilots that announce themselves and vanish without a quit, far more than
// the match's bindings: an honest joiner after them still gets its team and
// roster, and is heard.
TEST_F(HostileClients, AnnounceAndVanishConnectionsLockNobodyOut)
{
    constexpr int VANISHED = 300;
    constexpr int AT_ONCE = 25;
    for (int first = 0; first < VANISHED; first += AT_ONCE) {
        std::vector<std::unique_ptr<NetworkHandler>> wave;
        for (int i = first; i < first + AT_ONCE; ++i) {
            wave.push_back(std::make_unique<NetworkHandler>());
            ASSERT_TRUE(loopback::Join(*wave.back(), port));
            SendFrom(*wave.back(), Creation(10000.0 + 2.0 * i, "Vanishing"));
        }
        const double last = 10000.0 + 2.0 * (first + AT_ONCE - 1);
        ASSERT_TRUE(Pump([&] { return Known(last); }, 20000));
        for (auto& client : wave) {
            client->QuitClient();
        }
        ASSERT_TRUE(Pump([&] { return layer.BoundConnections() == 2; }, 20000)) << "Alice and Bob alone";
    }
    const size_t records = Records().size();
    EXPECT_EQ(records, static_cast<size_t>(3 + VANISHED));

    NetworkHandler& honest = Announce(GUID_C, "Honest joiner");
    EXPECT_TRUE(Known(GUID_C));
    Launch(honest, GUID_C, 10.0f, 10.0f);
    SendFrom(honest, NetworkPool::PlayerRawDataPacket{{}, GUID_C, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0, 38}, true);
    EXPECT_TRUE(Pump([this] { return Record(GUID_C).netHitPoints == 38; }));
}

// A client counts silence in its own frames: 100 without game traffic and
// it leaves. Its host here runs two frames for every three of the client's,
// for five minutes of client frames (10000), first with its pilot dead (its
// ship reports every 60 of its frames, 90 of the client's), then paused in
// a menu that stops the match (the host's own report at most 61 frames
// after the ship's last); the client must never reach 100.
TEST_F(HostileClients, ClientStaysWithAHostRunningAtTwoThirdsOfItsFrameRate)
{
    constexpr int CLIENT_SILENCE_FRAMES = 100;
    constexpr int CLIENT_FRAMES = 10000;
    constexpr int HOST_FRAMES_PER_STEP = 2;
    constexpr int CLIENT_FRAMES_PER_STEP = 3;
    // The host's match frames move the camera, which other tests expect where it started.
    struct CameraBack {
        ~CameraBack() { Singleton<OrvaneGraphics>::Instance().SetCamera(0.0f, 0.0f, 0.0f, 0.0f); }
    } cameraBack;
    game.UpdateMe();
    ASSERT_FALSE(game.LocalShip().IsAlive()) << "the first join killed the host's pilot";
    ASSERT_FALSE(Records()[0].alive);
    while (ReceiveGameMessage(*alice)) {
    }
    int silence = CLIENT_SILENCE_FRAMES;
    int quietest = CLIENT_SILENCE_FRAMES;
    const NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    for (int clientFrame = 0; clientFrame < CLIENT_FRAMES; clientFrame += CLIENT_FRAMES_PER_STEP) {
        // What the host sent in its frames is there before the client's next frame.
        bool heard = false;
        for (int hostFrame = 0; hostFrame < HOST_FRAMES_PER_STEP; ++hostFrame) {
            const uint32_t before = network.PositionReportsSent();
            layer.UpdateMe();
            if (clientFrame < CLIENT_FRAMES / 2) {
                game.UpdateMe();
            }
            if (network.PositionReportsSent() != before) {
                ASSERT_TRUE(WaitFor([&] { return (alice->ReceivePacket() == MSG_PLAYER_RAW_DATA); }));
                alice->ClearIncomingPacket();
                heard = true;
            }
        }
        for (int step = 0; step < CLIENT_FRAMES_PER_STEP; ++step) {
            silence = heard ? CLIENT_SILENCE_FRAMES : silence - 1;
            heard = false;
            quietest = std::min(quietest, silence);
            ASSERT_GT(silence, 0) << "timed out at client frame " << clientFrame + step;
        }
    }
    EXPECT_GE(quietest, 5) << "inside the client's patience";
}

TEST_F(HostOnline, CreationWithTheHostsGuidIsRefusedWithoutARestart)
{
    NetworkHandler& client = NewClient();
    SendFrom(client, Creation(LOCAL_GUID + 0.25, "Host's double"));
    SendFrom(client, Creation(GUID_C, "Honest now"));
    ASSERT_TRUE(Pump([this] { return Known(GUID_C); })) << "the refused GUID was not bound";

    EXPECT_EQ(CountLines("Server has been reset!"), 1) << "the honest joiner's restart alone";
    EXPECT_EQ(layer.AnnouncedGuids(), std::vector<double>{GUID_C});
    const auto refusal = Next<NetworkPool::JoinRefusedPacket>(client, MSG_JOIN_REFUSED);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::make_pair(refusal->guid, refusal->reason), std::make_pair(LOCAL_GUID + 0.25, 1)) << "GUID taken";
    const auto team = Next<NetworkPool::SwitchTeamPacket>(client, MSG_SWITCH_TEAM);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->guid, GUID_C);
}

// Far more announcements than a match takes, each from a connection of its
// own that ends again, as many at once as the host takes pilots.
TEST_F(HostMatch, RegistryTakesNoMoreThanItsCapOfRemotePilots)
{
    constexpr int ANNOUNCEMENTS = 1100;
    constexpr int AT_ONCE = 25;
    for (int first = 0; first < ANNOUNCEMENTS; first += AT_ONCE) {
        for (int i = first; i < first + AT_ONCE; ++i) {
            const PlayerID sender{0x7F000001, static_cast<uint16_t>(20000 + i)};
            Arrive(Creation(10000.0 + 2.0 * i, "Pilot"), sender);
        }
        layer.UpdateMe();
        for (int i = first; i < first + AT_ONCE; ++i) {
            Singleton<NetworkPool>::Instance().TakeConnectionEnd(
                PlayerID{0x7F000001, static_cast<uint16_t>(20000 + i)});
        }
        layer.UpdateMe();
        EXPECT_EQ(layer.BoundConnections(), 0u);
    }
    EXPECT_EQ(std::count_if(Records().begin(), Records().end(),
                            [](const PlayerPool::PlayerData& record) { return record.isRemote; }),
              1024);
}

TEST_F(ClientMatch, RegistryTakesNoMoreThanItsCapOfRemotePilots)
{
    for (int frame = 0; frame < 11; ++frame) {
        for (int i = 0; i < 100; ++i) {
            Arrive(Creation(10000.0 + frame * 100 + i, "Pilot"), HOST_ID);
        }
        layer.UpdateMe();
    }
    EXPECT_EQ(std::count_if(Records().begin(), Records().end(),
                            [](const PlayerPool::PlayerData& record) { return record.isRemote; }),
              1024);
}

TEST_F(ClientMatch, MessagesSpeakingForThisMachinesPlayerAreDropped)
{
    Records()[0].alive = true;
    const size_t lines = FeedLines().size();
    Arrive(NetworkPool::PlayerRawDataPacket{{}, LOCAL_GUID, -8000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, -1}, HOST_ID);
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

// A control change or a respawn that names this machine's player moves
// nothing of his: only his own machine says where he is.
TEST_F(ClientMatch, ControlsAndRespawnsSpeakingForThisMachinesPlayerAreDropped)
{
    Records()[0].alive = true;
    const PlayerPool::PlayerData before = Records()[0];
    NetworkPool::PlayerControlPacket control{};
    control.guid = LOCAL_GUID;
    control.forwards = true;
    control.turnLeft = true;
    control.x = 1500.0f;
    control.y = 1600.0f;
    Arrive(control, HOST_ID);
    Arrive(NetworkPool::PlayerRespawnPacket{{}, LOCAL_GUID, 1500.0f, 1600.0f, 90.0f}, HOST_ID);
    layer.UpdateMe();

    const PlayerPool::PlayerData& after = Records()[0];
    EXPECT_EQ(std::make_tuple(after.forwards, after.turnLeft, after.netX, after.netY, after.respawnNotice),
              std::make_tuple(before.forwards, before.turnLeft, before.netX, before.netY, before.respawnNotice));
}

}  // namespace
}  // namespace onlinematch
