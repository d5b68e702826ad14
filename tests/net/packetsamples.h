/*
 * Builds fixed packets for tests and carries them through NetworkMessages and back. A sample goes
 * through Encoded into a BitStream, DecodedFrom takes the identifier and then the fields out of a
 * copy of its bytes, and Fields turns both packets into tuples that compare by value. The guid
 * 1234.5678 has no exact float form, so a guid narrowed to float on the way would compare unequal.
 * Each sample call returns a new packet, which a test may change without touching another's.
 */
#pragma once

// One filled record of every game message kind, their wire fields for
// comparing, and encoding and decoding on plain bytes.
#include "data/globalGamedata.h"
#include "net/bitstream.h"
#include "net/networkmessages.h"

#include <gtest/gtest.h>

#include <tuple>

inline NetworkPool::CreatePlayerPacket SampleCreate()
{
    // The values follow the order in which the packet declares its members, so reordering those
    // members changes what a sample means. The negative last count shows up a decoder that loses
    // the sign.
    return {{}, 1234.5678, SHIP_BOMBER, 2, 17, -3, "An awesome Kelvaner"};
}

inline NetworkPool::DamagePlayerPacket SampleDamage()
{
    return {{}, 77.25, 1234.5678, 12.5f, -0.75f};
}

inline NetworkPool::UpdatePlayerPowerPlantPacket SamplePowerPlant()
{
    return {{}, 1234.5678, 5, -1};
}

inline NetworkPool::UpdatePlayerWeaponPacket SampleWeapon()
{
    return {{}, 1234.5678, 3, 3, 3};
}

inline NetworkPool::UpdatePlayerEnergyStoragePacket SampleEnergyStore()
{
    // 32767 is the largest value a signed 16-bit integer holds.
    return {{}, 1234.5678, 2, 32767};
}

inline NetworkPool::PlayerControlPacket SampleControl()
{
    return {{},    1234.5678, true,    false,  false,  true, false,  false,
            false, false,     3500.5f, -20.0f, 271.0f, 1.5f, -2.25f, 0};
}

inline NetworkPool::PlayerRawDataPacket SampleRawData()
{
    return {{}, 1234.5678, 3500.5f, 12.0f, 45.0f, -0.5f, 0.125f, 0, 149};
}

inline NetworkPool::QuitPlayerPacket SampleQuit()
{
    return {{}, 1234.5678};
}

inline NetworkPool::PlayerRespawnPacket SampleRespawn()
{
    return {{}, 1234.5678, 100.0f, 200.0f, 90.0f};
}

inline NetworkPool::PlayerDiedPacket SampleDied()
{
    return {{}, 1234.5678, 98765.4321, 2500};
}

// Six slots over the four kinds, two of them fired.
inline NetworkPool::FireBulletsPacket SampleFire()
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = 1234.5678;
    packet.x = 10.0f;
    packet.y = 20.0f;
    packet.heading = 30.0f;
    packet.vx = 0.5f;
    packet.vy = -0.5f;
    // Each kind's count equals the length of its three lists, and one index means the same slot in
    // all three: gun 0 is fired at 33.75 with weapon 7, gun 1 is not fired and holds angle 0 and
    // weapon -1.
    packet.gunCount = 2;
    packet.gunFired = {true, false};
    packet.gunAngles = {33.75f, 0.0f};
    packet.gunWeaponNumbers = {7, -1};
    packet.bombCount = 1;
    packet.bombFired = {false};
    packet.bombAngles = {0.0f};
    packet.bombWeaponNumbers = {-1};
    packet.missileCount = 2;
    packet.missileFired = {false, true};
    packet.missileAngles = {0.0f, -12.0f};
    packet.missileWeaponNumbers = {-1, 1};
    packet.mineCount = 1;
    packet.mineFired = {false};
    packet.mineAngles = {0.0f};
    packet.mineWeaponNumbers = {-1};
    return packet;
}

inline NetworkPool::SwitchTeamPacket SampleSwitchTeam()
{
    return {{}, 1234.5678, 3};
}

inline NetworkPool::PlayerKickPacket SampleKick()
{
    return {{}, 1234.5678};
}

// The fields that travel, for comparing a record with its decoded copy.
inline auto Fields(const NetworkPool::CreatePlayerPacket& p)
{
    // make_tuple copies the values, so the tuple stays valid when the packet was a temporary, as
    // in Fields(DecodedFrom<Packet>(stream)).
    return std::make_tuple(p.guid, p.chassisType, p.team, p.kills, p.deaths, p.name);
}
inline auto Fields(const NetworkPool::DamagePlayerPacket& p)
{
    return std::make_tuple(p.victimGuid, p.attackerGuid, p.energyDamage, p.hullDamage);
}
inline auto Fields(const NetworkPool::UpdatePlayerPowerPlantPacket& p)
{
    return std::make_tuple(p.guid, p.powerPlantNumber, p.powerPlantNumber2);
}
inline auto Fields(const NetworkPool::UpdatePlayerWeaponPacket& p)
{
    return std::make_tuple(p.guid, p.engineNumber, p.engineNumber2, p.engineNumber3);
}
inline auto Fields(const NetworkPool::UpdatePlayerEnergyStoragePacket& p)
{
    return std::make_tuple(p.guid, p.energyStorageNumber, p.energyStorageNumber2);
}
inline auto Fields(const NetworkPool::PlayerControlPacket& p)
{
    // Four of the sample's eight flags and its last number stay out of the tuple, so a difference
    // in them does not fail a comparison.
    return std::make_tuple(p.guid, p.forwards, p.backwards, p.turnLeft, p.turnRight, p.x, p.y, p.heading, p.vx, p.vy);
}
inline auto Fields(const NetworkPool::PlayerRawDataPacket& p)
{
    return std::make_tuple(p.guid, p.x, p.y, p.heading, p.vx, p.vy, p.hitPoints);
}
inline auto Fields(const NetworkPool::QuitPlayerPacket& p)
{
    return std::make_tuple(p.guid);
}
inline auto Fields(const NetworkPool::PlayerRespawnPacket& p)
{
    return std::make_tuple(p.guid, p.x, p.y, p.heading);
}
inline auto Fields(const NetworkPool::PlayerDiedPacket& p)
{
    return std::make_tuple(p.guid, p.killerGuid, p.bounty);
}
inline auto Fields(const NetworkPool::FireBulletsPacket& p)
{
    return std::make_tuple(p.guid, p.x, p.y, p.heading, p.vx, p.vy, p.gunCount, p.gunFired, p.gunAngles,
                           p.gunWeaponNumbers, p.bombCount, p.bombFired, p.bombAngles, p.bombWeaponNumbers,
                           p.missileCount, p.missileFired, p.missileAngles, p.missileWeaponNumbers, p.mineCount,
                           p.mineFired, p.mineAngles, p.mineWeaponNumbers);
}
inline auto Fields(const NetworkPool::SwitchTeamPacket& p)
{
    return std::make_tuple(p.guid, p.team);
}
inline auto Fields(const NetworkPool::SendStringPacket& p)
{
    return std::make_tuple(p.text);
}
inline auto Fields(const NetworkPool::ServerResetPacket&)
{
    // Two empty tuples are equal whatever happened, so for this kind the result of decoding is the
    // real check.
    return std::make_tuple();
}
inline auto Fields(const NetworkPool::PlayerKickPacket& p)
{
    return std::make_tuple(p.guid);
}

template <typename Packet> BitStream Encoded(const Packet& packet)
{
    BitStream stream;
    NetworkMessages::Encode(stream, packet);
    return stream;
}

inline NetworkMessages::SlotLimits CatalogueSlotLimits()
{
    // A GlobalGameData of its own keeps the limits independent of what a test did to the
    // Singleton's.
    GlobalGameData data;
    data.CreateShipChassisInfo();
    return NetworkMessages::MaxSlotsPerKind(data);
}

// Overload resolution prefers this plain function to the template below for the one kind whose
// Decode also needs slot limits, so DecodedFrom can call DecodeAny for either sort.
inline bool DecodeAny(BitStream& in, NetworkPool::FireBulletsPacket& packet)
{
    return NetworkMessages::Decode(in, packet, CatalogueSlotLimits());
}

template <typename Packet> bool DecodeAny(BitStream& in, Packet& packet)
{
    return NetworkMessages::Decode(in, packet);
}

// Reads the identifier as the intake does, then the fields.
template <typename Packet> Packet DecodedFrom(const BitStream& message)
{
    BitStream in(message.GetData(), message.GetNumberOfBytesUsed());
    // The identifier is skipped, not compared with Packet: naming the matching type is up to the
    // caller.
    in.ReadChar();
    Packet packet;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile here.
    // After a failed decode the test is marked failed, yet the caller still gets the packet as
    // decoding left it.
    EXPECT_TRUE(DecodeAny(in, packet));
    return packet;
}
