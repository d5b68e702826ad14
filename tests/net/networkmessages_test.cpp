/*
 * Checks the wire layout of the game's messages by turning packets into bits and back. Sample
 * packets are encoded into a BitStream, measured in bits or compared with bytes worked out by
 * hand, then decoded and compared with what was sent. A second group of checks feeds raw byte
 * arrays to the filter that decides, by identifier and length, what a peer or a host takes in. The
 * tests share no state.
 */
#include "net/networkmessages.h"

#include "data/globalGamedata.h"
#include "net/bitstream.h"
#include "net/networkmessageid.h"
#include "packetsamples.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// An identifier byte and a 32-bit time stand before a stamped message, five bytes in all.
constexpr size_t STAMP_BITS = 8 + 32;

std::vector<unsigned char> BytesOf(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Counts the bits a message takes on the wire. Encode writes no stamp, so one is added for the
// stamped kinds, told by the identifier in the first byte: control encodes to 236 bits and counts
// as 276.
template <typename Packet> size_t MessageBits(const Packet& packet)
{
    BitStream stream;
    NetworkMessages::Encode(stream, packet);
    return stream.GetNumberOfBitsUsed() + (NetworkMessages::IsStamped(stream.GetData()[0]) ? STAMP_BITS : 0);
}

template <typename Packet> void ExpectRoundTrip(const Packet& sent)
{
    const Packet received = DecodedFrom<Packet>(Encoded(sent));
    EXPECT_EQ(Fields(received), Fields(sent));
}

}  // namespace

TEST(NetworkMessages, EveryKindHasTheBitCountOfItsLayout)
{
    NetworkPool::CreatePlayerPacket namedFive = SampleCreate();
    namedFive.name = "Hello";
    // The sums follow the layout: control is 40 bits of stamp, 8 of identifier, 64 of guid, 4 keys
    // and five 32-bit floats, 276 together. Fire spends one bit on each slot and 48 more on a
    // fired one, a 32-bit angle and a 16-bit weapon number, so six slots with two fired add 6 + 96
    // = 102 bits to the header.
    const struct {
        const char* kind;
        size_t bits;
        size_t expected;
    } cases[] = {
        {"create", MessageBits(namedFive), 152 + 8 * 5},
        {"damage", MessageBits(SampleDamage()), 200},
        {"power plant", MessageBits(SamplePowerPlant()), 104},
        {"weapon", MessageBits(SampleWeapon()), 120},
        {"energy store", MessageBits(SampleEnergyStore()), 104},
        {"control", MessageBits(SampleControl()), 276},
        {"raw data", MessageBits(SampleRawData()), 288},
        {"quit", MessageBits(SampleQuit()), 72},
        {"respawn", MessageBits(SampleRespawn()), 168},
        {"died", MessageBits(SampleDied()), 168},
        {"fire, two of six slots fired", MessageBits(SampleFire()), 336 + 6 + 2 * 48},
        {"switch team", MessageBits(SampleSwitchTeam()), 88},
        {"chat, ten bytes", MessageBits(NetworkPool::SendStringPacket{{}, "0123456789"}), 104},
        {"chat, empty", MessageBits(NetworkPool::SendStringPacket{}), 24},
        {"reset", MessageBits(NetworkPool::ServerResetPacket{}), 8},
        {"kick", MessageBits(SampleKick()), 72},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bits, c.expected) << c.kind;
    }
}

TEST(NetworkMessages, EveryKindDecodesToWhatWasEncoded)
{
    ExpectRoundTrip(SampleCreate());
    ExpectRoundTrip(SampleDamage());
    ExpectRoundTrip(SamplePowerPlant());
    ExpectRoundTrip(SampleWeapon());
    ExpectRoundTrip(SampleEnergyStore());
    ExpectRoundTrip(SampleControl());
    ExpectRoundTrip(SampleRawData());
    ExpectRoundTrip(SampleQuit());
    ExpectRoundTrip(SampleRespawn());
    ExpectRoundTrip(SampleDied());
    ExpectRoundTrip(SampleFire());
    ExpectRoundTrip(SampleSwitchTeam());
    ExpectRoundTrip(NetworkPool::SendStringPacket{{}, "Kelvaner> gg"});
    ExpectRoundTrip(NetworkPool::ServerResetPacket{});
    ExpectRoundTrip(SampleKick());
}

TEST(NetworkMessages, SwitchTeamMatchesHandMadeBytes)
{
    NetworkPool::SwitchTeamPacket packet;
    packet.guid = 1.0;
    packet.team = 3;

    // The guid 1.0 is a little-endian double ending in F0 3F, and the team follows as a 16-bit
    // integer, low byte first. One identifier byte, eight and two make eleven.
    const std::vector<unsigned char> expected = {0x5D, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x03, 0x00};
    EXPECT_EQ(BytesOf(Encoded(packet)), expected);
}

TEST(NetworkMessages, ControlKeysShiftTheFloatsOffByteBoundaries)
{
    NetworkPool::PlayerControlPacket packet;
    packet.forwards = true;
    packet.turnLeft = true;
    packet.x = 1.0f;

    // After the identifier and eight zero guid bytes come four key bits, 1010 for forwards and
    // turn left, filling the top half of byte 9. The float 1.0, bytes 00 00 80 3F, then starts
    // half a byte in: its 8 lands in the low half of byte 11, its 3 in the low half of byte 12 and
    // its F in the top half of byte 13. The last half byte is padding.
    std::vector<unsigned char> expected(30, 0x00);
    expected[0] = 0x57;
    expected[9] = 0xA0;
    expected[11] = 0x08;
    expected[12] = 0x03;
    expected[13] = 0xF0;
    EXPECT_EQ(BytesOf(Encoded(packet)), expected);
}

TEST(NetworkMessages, ControlDecodesWithEveryFireKeyReleased)
{
    NetworkPool::PlayerControlPacket sent = SampleControl();
    // The four fire keys have no bits in the layout, so even when held down at the sender they
    // come out released.
    sent.fireGuns = sent.fireBombs = sent.fireMissiles = sent.fireMines = true;

    const auto received = DecodedFrom<NetworkPool::PlayerControlPacket>(Encoded(sent));

    EXPECT_FALSE(received.fireGuns || received.fireBombs || received.fireMissiles || received.fireMines);
}

TEST(NetworkMessages, FireWithOneOfTwoGunsFiredFillsEveryList)
{
    NetworkPool::FireBulletsPacket sent;
    sent.gunCount = 2;
    sent.gunFired = {false, true};
    sent.gunAngles = {0.0f, 93.5f};
    sent.gunWeaponNumbers = {-1, 4};
    EXPECT_EQ(MessageBits(sent), 386u);

    const auto received = DecodedFrom<NetworkPool::FireBulletsPacket>(Encoded(sent));

    EXPECT_EQ(received.gunFired, (std::vector<bool>{false, true}));
    // An unfired slot sends its bit only; the decoder fills in angle 0 and weapon number -1 so
    // that the three lists keep one entry for each slot.
    EXPECT_EQ(received.gunAngles, (std::vector<float>{0.0f, 93.5f}));
    EXPECT_EQ(received.gunWeaponNumbers, (std::vector<int>{-1, 4}));
    EXPECT_TRUE(received.bombFired.empty() && received.missileFired.empty() && received.mineFired.empty());
}

TEST(NetworkMessages, FireWithoutSlotsIsTheBareHeader)
{
    const NetworkPool::FireBulletsPacket sent;
    EXPECT_EQ(MessageBits(sent), 336u);
    const auto received = DecodedFrom<NetworkPool::FireBulletsPacket>(Encoded(sent));
    EXPECT_TRUE(received.gunFired.empty() && received.gunAngles.empty() && received.gunWeaponNumbers.empty());
}

TEST(NetworkMessages, FireListsShorterThanTheirCountSendMissingSlotsAsNotFired)
{
    NetworkPool::FireBulletsPacket sent;
    // Slot 0 has an entry in each list and travels as fired. Slot 1 is marked fired and has weapon
    // number 3 but no angle, and slot 2 has nothing, so both go out as not fired.
    sent.gunCount = 3;
    sent.gunFired = {true, true};
    sent.gunAngles = {10.0f};
    sent.gunWeaponNumbers = {2, 3};

    const auto received = DecodedFrom<NetworkPool::FireBulletsPacket>(Encoded(sent));

    EXPECT_EQ(received.gunFired, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(received.gunWeaponNumbers, (std::vector<int>{2, -1, -1}));
}

TEST(NetworkMessages, IntsTravelAsSixteenBitsAndTheBountyAsThirtyTwo)
{
    NetworkPool::CreatePlayerPacket create = SampleCreate();
    create.kills = 40000;
    NetworkPool::PlayerDiedPacket died = SampleDied();
    died.bounty = 40000;

    // 40000 does not fit a signed 16-bit field and comes back as 40000 - 65536 = -25536; the
    // bounty has 32 bits and survives.
    EXPECT_EQ(DecodedFrom<NetworkPool::CreatePlayerPacket>(Encoded(create)).kills, 40000 - 65536);
    EXPECT_EQ(DecodedFrom<NetworkPool::PlayerDiedPacket>(Encoded(died)).bounty, 40000);
}

TEST(NetworkMessages, CreateWithEmptyNameReadsTheScoresAfterIt)
{
    NetworkPool::CreatePlayerPacket sent = SampleCreate();
    sent.name.clear();
    EXPECT_EQ(MessageBits(sent), 152u);

    // An empty name still sends its 16-bit length of zero, and the decoder must step past exactly
    // that much or the scores read wrong.
    const auto received = DecodedFrom<NetworkPool::CreatePlayerPacket>(Encoded(sent));

    EXPECT_EQ(received.name, "");
    EXPECT_EQ(received.kills, sent.kills);
    EXPECT_EQ(received.deaths, sent.deaths);
}

TEST(NetworkMessages, SlotLimitsAreTheWidestHullOfEachKind)
{
    GlobalGameData data;
    data.CreateShipChassisInfo();

    const NetworkMessages::SlotLimits limits = NetworkMessages::MaxSlotsPerKind(data);

    EXPECT_EQ(limits[WEAPON_FORWARD_GUN], 4);
    EXPECT_EQ(limits[WEAPON_ENERGY_BOMB], 2);
    EXPECT_EQ(limits[WEAPON_MISSLE_LAUNCHER], 2);
    EXPECT_EQ(limits[WEAPON_MINE_LAYER], 4);
}

TEST(NetworkMessages, OnlyControlPositionAndFireAreStamped)
{
    // Each value an identifier byte can hold is tried. MessageBits relies on this answer to add
    // the stamp.
    for (int id = 0; id < 256; ++id) {
        const bool stamped = id == MSG_PLAYER_CONTROL || id == MSG_PLAYER_RAW_DATA || id == MSG_FIRE_BULLETS;
        EXPECT_EQ(NetworkMessages::IsStamped(id), stamped) << id;
    }
}

// What a peer keeps of what arrives: a game message at least as long as the
// shortest of its kind (every text and list empty), with or without a time
// stamp of five bytes before it; identifier byte included.
TEST(NetworkMessages, OnlyGameMessagesAsLongAsTheirKindAreWorthTakingIn)
{
    const std::pair<int, size_t> shortest[] = {
        {MSG_CREATE_PLAYER, 19},
        {MSG_DAMAGE_PLAYER, 25},
        {MSG_UPDATE_PLAYER_POWER_PLANT, 13},
        {MSG_UPDATE_PLAYER_WEAPON, 15},
        {MSG_UPDATE_PLAYER_ENERGY_STORAGE, 13},
        {MSG_PLAYER_CONTROL, 30},
        {MSG_PLAYER_RAW_DATA, 31},
        {MSG_QUIT_PLAYER, 9},
        {MSG_PLAYER_RESPAWN, 21},
        {MSG_PLAYER_DIED, 21},
        {MSG_FIRE_BULLETS, 37},
        {MSG_SWITCH_TEAM, 11},
        {MSG_SEND_STRING, 3},
        {MSG_SERVER_RESET, 1},
        {MSG_PLAYER_KICK, 9},
        {MSG_JOIN_REFUSED, 11},
    };
    for (const auto& [id, size] : shortest) {
        SCOPED_TRACE(id);
        std::vector<uint8_t> message(size, 0);
        message[0] = static_cast<uint8_t>(id);
        std::vector<uint8_t> stamped{26, 1, 2, 3, 4};
        stamped.insert(stamped.end(), message.begin(), message.end());
        EXPECT_TRUE(NetworkMessages::WorthTakingIn(message.data(), message.size()));
        EXPECT_TRUE(NetworkMessages::WorthTakingIn(stamped.data(), stamped.size()));
        // One byte less leaves the inner message too short, as the stamp does not count towards
        // its length. For the one-byte reset a bare stamp remains.
        EXPECT_FALSE(NetworkMessages::WorthTakingIn(stamped.data(), stamped.size() - 1));
        if (size > 1) {
            EXPECT_FALSE(NetworkMessages::WorthTakingIn(message.data(), message.size() - 1));
        }
    }
    for (const uint8_t id : {0, 20, 26, 27, 81, 98, 200, 255}) {
        SCOPED_TRACE(static_cast<int>(id));
        std::vector<uint8_t> message(40, 0);
        // 26 opens a stamp, and the zeros after it hold no game identifier, so it is refused even
        // at 40 bytes.
        message[0] = id;
        EXPECT_FALSE(NetworkMessages::WorthTakingIn(message.data(), 1));
        EXPECT_FALSE(NetworkMessages::WorthTakingIn(message.data(), message.size()));
    }
}

// Damage, resets, kicks and join refusals come only from the host.
TEST(NetworkMessages, AHostTakesNoDamageResetKickOrRefusalFromAClient)
{
    for (int id = MSG_CREATE_PLAYER; id <= MSG_JOIN_REFUSED; ++id) {
        SCOPED_TRACE(id);
        // Forty bytes exceed the longest minimum, the 37 of fire, so length cannot be the cause of
        // a refusal.
        std::vector<uint8_t> message(40, 0);
        message[0] = static_cast<uint8_t>(id);
        const bool hostOnly = id == MSG_DAMAGE_PLAYER || id == MSG_SERVER_RESET || id == MSG_PLAYER_KICK ||
                              id == MSG_JOIN_REFUSED;
        EXPECT_TRUE(NetworkMessages::WorthTakingIn(message.data(), message.size()));
        EXPECT_EQ(NetworkMessages::WorthTakingInAsHost(message.data(), message.size()), !hostOnly);
    }
}
