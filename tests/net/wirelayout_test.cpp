// Every game message pinned to its bytes: the identifier and the fields in
// their wire order, bits filling each byte from the top, numbers least
// significant byte first, the last byte filled with zeros. The bytes are
// written out by hand; each row also decodes them back into its record.
#include "net/bitstream.h"
#include "net/networkmessages.h"
#include "packetsamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct WireCase {
    std::string kind;
    std::function<BitStream()> encode;
    Bytes bytes;
    // Identifier and fields; a stamped kind's 40 stamp bits come on top.
    size_t bits;
    std::function<bool(const Bytes&)> decodesToTheRecord;
};

template <typename Packet> WireCase Case(const std::string& kind, const Packet& packet, Bytes bytes, size_t bits)
{
    return {kind, [packet] { return Encoded(packet); }, std::move(bytes), bits,
            [packet](const Bytes& wire) {
                BitStream in(wire.data(), wire.size());
                in.ReadChar();
                Packet received;
                return DecodeAny(in, received) && Fields(received) == Fields(packet);
            }};
}

std::string Hex(const Bytes& bytes)
{
    std::ostringstream text;
    for (const uint8_t byte : bytes) {
        text << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte) << ' ';
    }
    return text.str();
}

// Doubles 1.0 = 00 .. F0 3F, 2.0 = 00 .. 00 40, -2.0 = 00 .. 00 C0, 0.5 = 00 .. E0 3F;
// floats 1.0 = 00 00 80 3F, 2.0 = 00 00 00 40, -1.0 = 00 00 80 BF, 0.5 = 00 00 00 3F, 3.0 = 00 00 40 40.
std::vector<WireCase> Cases()
{
    NetworkPool::FireBulletsPacket fire;
    fire.guid = 1.0;
    fire.x = 1.0f;
    fire.y = 2.0f;
    fire.heading = -1.0f;
    fire.vx = 0.5f;
    fire.vy = 3.0f;
    fire.gunCount = 2;
    fire.gunFired = {true, false};
    fire.gunAngles = {1.0f, 0.0f};
    fire.gunWeaponNumbers = {3, -1};
    fire.bombCount = 1;
    fire.bombFired = {false};
    fire.bombAngles = {0.0f};
    fire.bombWeaponNumbers = {-1};
    fire.missileCount = 1;
    fire.missileFired = {true};
    fire.missileAngles = {-1.0f};
    fire.missileWeaponNumbers = {1};
    fire.mineCount = 0;

    return {
        // GUID, chassis 2, team 3, name "Ab" between team and kills, kills 5, deaths -1.
        Case("82 create", NetworkPool::CreatePlayerPacket{{}, 1.0, 2, 3, 5, -1, "Ab"},
             {0x52, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 'A', 'b', 0x05, 0x00, 0xFF, 0xFF},
             168),
        // The two floats before the two GUIDs: energy 1.0, hull 2.0, victim -2.0, attacker 0.5.
        Case("83 damage", NetworkPool::DamagePlayerPacket{{}, -2.0, 0.5, 1.0f, 2.0f},
             {0x53, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, 200),
        // Numbers 7 and -2, GUID last.
        Case("84 power plant", NetworkPool::UpdatePlayerPowerPlantPacket{{}, 1.0, 7, -2},
             {0x54, 0x07, 0x00, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 104),
        // Engines 3, 4, 5, GUID 2.0 last.
        Case("85 weapon", NetworkPool::UpdatePlayerWeaponPacket{{}, 2.0, 3, 4, 5},
             {0x55, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x40}, 120),
        // Stores 6 and 0x1234, GUID last.
        Case("86 energy store", NetworkPool::UpdatePlayerEnergyStoragePacket{{}, 1.0, 6, 0x1234},
             {0x56, 0x06, 0x00, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 104),
        // GUID, the keys forwards 1, backwards 0, left 1, right 1, then five floats four bits off the byte edge.
        Case("87 control",
             NetworkPool::PlayerControlPacket{
                 {}, 1.0, true, false, true, true, false, false, false, false, 1.0f, 2.0f, -1.0f, 0.5f, 3.0f, 0},
             {0x57, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 0xB0, 0x00, 0x08, 0x03, 0xF0, 0x00,
              0x00, 0x04, 0x00, 0x00, 0x08, 0x0B, 0xF0, 0x00, 0x00, 0x03, 0xF0, 0x00, 0x04, 0x04, 0x00},
             236),
        // Five floats, hit points 149, GUID 2.0 last.
        Case("88 position", NetworkPool::PlayerRawDataPacket{{}, 2.0, 1.0f, 2.0f, -1.0f, 0.5f, 3.0f, 0, 149},
             {0x58, 0, 0, 0x80, 0x3F, 0,    0,    0, 0x40, 0, 0, 0x80, 0xBF, 0, 0,   0,
              0x3F, 0, 0, 0x40, 0x40, 0x95, 0x00, 0, 0,    0, 0, 0,    0,    0, 0x40},
             248),
        Case("89 quit", NetworkPool::QuitPlayerPacket{{}, -2.0}, {0x59, 0, 0, 0, 0, 0, 0, 0, 0xC0}, 72),
        // x 2.0, y 3.0, heading 0.5, GUID last.
        Case("90 respawn", NetworkPool::PlayerRespawnPacket{{}, 1.0, 2.0f, 3.0f, 0.5f},
             {0x5A, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 168),
        // Dead pilot 1.0, killer 2.0, bounty 70000 in 32 bits.
        Case("91 died", NetworkPool::PlayerDiedPacket{{}, 1.0, 2.0, 70000},
             {0x5B, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x70, 0x11, 0x01, 0x00}, 168),
        // GUID, two gun slots, the ship state; gun 0 fired (angle 1.0, weapon 3), gun 1 not;
        // one bomb slot, not fired; one missile slot, fired (angle -1.0, weapon 1); no mine slots.
        Case("92 fire", fire,
             {0x5C, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 0x02, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
              0x00, 0x40, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x40, 0x40, 0x80, 0x00, 0x40,
              0x1F, 0x81, 0x80, 0x00, 0x40, 0x00, 0x20, 0x10, 0x00, 0x08, 0x0B, 0xF0, 0x10, 0x00, 0x00, 0x00},
             396),
        Case("93 switch team", NetworkPool::SwitchTeamPacket{{}, 2.0, -3},
             {0x5D, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xFD, 0xFF}, 88),
        Case("94 chat", NetworkPool::SendStringPacket{{}, "Hi"}, {0x5E, 0x02, 0x00, 'H', 'i'}, 40),
        Case("95 reset", NetworkPool::ServerResetPacket{}, {0x5F}, 8),
        Case("96 kick", NetworkPool::PlayerKickPacket{{}, 0.5}, {0x60, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, 72),
    };
}

}  // namespace

TEST(WireLayout, EveryKindIsWrittenAsItsHandMadeBytes)
{
    const std::vector<WireCase> cases = Cases();
    ASSERT_EQ(cases.size(), 15u);
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const BitStream written = c.encode();
        const Bytes bytes(written.GetData(), written.GetData() + written.GetNumberOfBytesUsed());
        EXPECT_EQ(bytes, c.bytes) << Hex(bytes) << "\nexpected\n" << Hex(c.bytes);
        EXPECT_EQ(written.GetNumberOfBitsUsed(), c.bits);
    }
}

TEST(WireLayout, EveryKindReadsItsHandMadeBytesBackIntoTheRecord)
{
    for (const WireCase& c : Cases()) {
        EXPECT_TRUE(c.decodesToTheRecord(c.bytes)) << c.kind;
    }
}
