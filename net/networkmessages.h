#pragma once

#include "data/globalGamedata.h"
#include "net/networkpool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class BitStream;

// The wire layouts of the game messages, apart from any peer, so the host's
// relay and handshake can write them for other players and tests and fuzzers
// can drive them on plain bytes.
//
// Encode writes the identifier byte and the fields exactly as the record
// holds them (the time stamp of a stamped kind goes before, by the caller).
// Decode reads the fields that follow the identifier; it fails, and the
// message must be dropped whole, when the message is shorter than its
// layout, a float or GUID is not finite or a block claims more weapon slots
// than any hull has. Neither touches senderId or ageMs.
namespace NetworkMessages {

constexpr size_t WEAPON_KIND_COUNT = 4;

// The most weapon slots of each WeaponKind that any hull of the catalogue has.
using SlotLimits = std::array<int, WEAPON_KIND_COUNT>;
SlotLimits MaxSlotsPerKind(const GlobalGameData& data);
// The weapon slots of each WeaponKind of one hull.
SlotLimits SlotsOf(const GlobalGameData::ShipChassisInfo& chassis);

// One WeaponKind's block of a fire message as a decoded record holds it.
struct SlotBlock {
    int& count;
    std::vector<bool>& fired;
    std::vector<float>& angles;
    std::vector<int>& weaponNumbers;
};

// The blocks in wire order, which is WeaponKind order.
std::array<SlotBlock, WEAPON_KIND_COUNT> SlotBlocks(NetworkPool::FireBulletsPacket& packet);

// The kinds that carry their send time ahead of the identifier.
bool IsStamped(int id);

// Whether received bytes can be a game message at all: a kind of the game,
// at least as long as the shortest message of its kind, after the time
// stamp when one leads. The peer asks it of every message before keeping
// any, so a flood of what no machine acts on costs next to nothing.
bool WorthTakingIn(const uint8_t* bytes, size_t size);
// The same on a host, which takes no damage, reset, kick or join refusal
// from a client: they are the host's word alone.
bool WorthTakingInAsHost(const uint8_t* bytes, size_t size);

void Encode(BitStream& out, const NetworkPool::CreatePlayerPacket& packet);
void Encode(BitStream& out, const NetworkPool::DamagePlayerPacket& packet);
void Encode(BitStream& out, const NetworkPool::UpdatePlayerPowerPlantPacket& packet);
void Encode(BitStream& out, const NetworkPool::UpdatePlayerWeaponPacket& packet);
void Encode(BitStream& out, const NetworkPool::UpdatePlayerEnergyStoragePacket& packet);
void Encode(BitStream& out, const NetworkPool::PlayerControlPacket& packet);
void Encode(BitStream& out, const NetworkPool::PlayerRawDataPacket& packet);
void Encode(BitStream& out, const NetworkPool::QuitPlayerPacket& packet);
void Encode(BitStream& out, const NetworkPool::PlayerRespawnPacket& packet);
void Encode(BitStream& out, const NetworkPool::PlayerDiedPacket& packet);
// Each block runs by its count; a list shorter than its count sends the
// missing slots as not fired.
void Encode(BitStream& out, const NetworkPool::FireBulletsPacket& packet);
void Encode(BitStream& out, const NetworkPool::SwitchTeamPacket& packet);
void Encode(BitStream& out, const NetworkPool::SendStringPacket& packet);
void Encode(BitStream& out, const NetworkPool::ServerResetPacket& packet);
void Encode(BitStream& out, const NetworkPool::PlayerKickPacket& packet);
void Encode(BitStream& out, const NetworkPool::JoinRefusedPacket& packet);

bool Decode(BitStream& in, NetworkPool::CreatePlayerPacket& packet);
bool Decode(BitStream& in, NetworkPool::DamagePlayerPacket& packet);
bool Decode(BitStream& in, NetworkPool::UpdatePlayerPowerPlantPacket& packet);
bool Decode(BitStream& in, NetworkPool::UpdatePlayerWeaponPacket& packet);
bool Decode(BitStream& in, NetworkPool::UpdatePlayerEnergyStoragePacket& packet);
bool Decode(BitStream& in, NetworkPool::PlayerControlPacket& packet);
bool Decode(BitStream& in, NetworkPool::PlayerRawDataPacket& packet);
bool Decode(BitStream& in, NetworkPool::QuitPlayerPacket& packet);
bool Decode(BitStream& in, NetworkPool::PlayerRespawnPacket& packet);
bool Decode(BitStream& in, NetworkPool::PlayerDiedPacket& packet);
bool Decode(BitStream& in, NetworkPool::FireBulletsPacket& packet, const SlotLimits& limits);
bool Decode(BitStream& in, NetworkPool::SwitchTeamPacket& packet);
bool Decode(BitStream& in, NetworkPool::SendStringPacket& packet);
bool Decode(BitStream& in, NetworkPool::ServerResetPacket& packet);
bool Decode(BitStream& in, NetworkPool::PlayerKickPacket& packet);
// A reason this build does not know refuses the message.
bool Decode(BitStream& in, NetworkPool::JoinRefusedPacket& packet);

}  // namespace NetworkMessages
