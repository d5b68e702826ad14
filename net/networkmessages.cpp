/*
 * Converts packet structures to bytes and back, and judges raw bytes before they are decoded. Each
 * Encode writes an identifier and then the fields; the matching Decode starts behind the
 * identifier and must read the same fields in the same order and widths, because nothing in the
 * message names them. A Decode that returns false may leave its packet half filled, so the result
 * must be checked before the packet is used. Fire messages share slot helpers whose limits come
 * from the ship data. The intake filters compare a message's size with the shortest encoding of
 * its kind, measured by running Encode itself.
 */
#include "net/networkmessages.h"

#include "data/globalGamedata.h"
#include "net/bitstream.h"
#include "net/networkmessageid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace NetworkMessages {

namespace {

// Fillers that DecodeSlots stores for a slot that did not fire, since the message carries only a
// flag for it. The -1 agrees with the mark NetworkingInterfaceLayer::Gun uses.
constexpr float NOT_FIRED_ANGLE = 0.0f;
constexpr int NOT_FIRED_WEAPON = -1;

void WriteId(BitStream& out, NetworkMessageId id)
{
    // The identifiers end at 97, so each fits a signed byte.
    out.WriteChar(static_cast<int8_t>(id));
}

// A message is taken only when it held its whole layout.
bool Complete(const BitStream& in)
{
    // Most Decode overloads read every field first and ask once at the end, which relies on the
    // stream remembering that an earlier read ran short.
    return !in.Overrun();
}

bool Finite(std::initializer_list<double> values)
{
    // Floats widen to double without becoming or ceasing to be finite, so one list serves both
    // coordinates and GUIDs.
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Writes one flag per slot, and the angle and weapon number only behind a set flag. Fired {true,
// false, true} goes out as flag, angle, number, flag, flag, angle, number; DecodeSlots reads the
// same pattern.
void EncodeSlots(BitStream& out, int count, const std::vector<bool>& fired, const std::vector<float>& angles,
                 const std::vector<int>& weaponNumbers)
{
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(i);
        // The count and the three lists are separate fields and may disagree; a slot missing from
        // any list goes out as not fired instead of being read out of bounds. Each length is
        // tested before its list is indexed.
        const bool sent = slot < fired.size() && fired[slot] && slot < angles.size() && slot < weaponNumbers.size();
        out.WriteBool(sent);
        if (sent) {
            out.WriteFloat(angles[slot]);
            out.WriteInt(static_cast<int16_t>(weaponNumbers[slot]));
        }
    }
}

// The count comes first; the lists are filled only when every slot is there.
bool DecodeSlots(BitStream& in, int limit, const SlotBlock& block)
{
    // A count above the limit is refused before anything is reserved, so the message cannot
    // dictate the size of the allocation. Overrun comes first because a count read past the end
    // means nothing.
    if (in.Overrun() || block.count > limit) {
        return false;
    }
    // A packet may be used for more than one message, so entries of an earlier one must not stay
    // in front of the new ones.
    block.fired.clear();
    block.angles.clear();
    block.weaponNumbers.clear();
    // The count is bounded by the largest hull, so each list is allocated once.
    const auto slots = static_cast<size_t>(std::max(block.count, 0));
    block.fired.reserve(slots);
    block.angles.reserve(slots);
    block.weaponNumbers.reserve(slots);
    // A negative count passes the limit test, but it reserves nothing and this loop runs no turn,
    // so the lists stay empty.
    for (int i = 0; i < block.count; ++i) {
        const bool slotFired = in.ReadBool();
        block.fired.push_back(slotFired);
        block.angles.push_back(slotFired ? in.ReadFloat() : NOT_FIRED_ANGLE);
        block.weaponNumbers.push_back(slotFired ? in.ReadInt() : NOT_FIRED_WEAPON);
        // Testing at every slot stops a cut-off message at once. The filler angle is finite, so
        // only an angle really read can fail here.
        if (in.Overrun() || !std::isfinite(block.angles.back())) {
            return false;
        }
    }
    return true;
}

}  // namespace

SlotLimits SlotsOf(const GlobalGameData::ShipChassisInfo& chassis)
{
    SlotLimits slots{};
    slots[WEAPON_FORWARD_GUN] = chassis.forwardGunSlots;
    slots[WEAPON_ENERGY_BOMB] = chassis.energyBombSlots;
    slots[WEAPON_MISSLE_LAUNCHER] = chassis.missleLauncherSlots;
    slots[WEAPON_MINE_LAYER] = chassis.mineLayerSlots;
    return slots;
}

// Each kind's maximum is taken on its own, so the limits may come from different hulls: {4, 0, 2,
// 0} and {2, 1, 0, 3} give {4, 1, 2, 3}. With no hull loaded all limits are 0, and any fire
// message with a slot in it is refused.
SlotLimits MaxSlotsPerKind(const GlobalGameData& data)
{
    SlotLimits limits{};
    for (const GlobalGameData::ShipChassisInfo& chassis : data.shipChassisInfo) {
        const SlotLimits slots = SlotsOf(chassis);
        for (size_t kind = 0; kind < WEAPON_KIND_COUNT; ++kind) {
            limits[kind] = std::max(limits[kind], slots[kind]);
        }
    }
    return limits;
}

// The blocks refer into the packet and are valid only as long as it lives. Their order must agree
// with the weapon kind constants, because Decode pairs each block with its limit by index.
std::array<SlotBlock, WEAPON_KIND_COUNT> SlotBlocks(NetworkPool::FireBulletsPacket& packet)
{
    return {{
        {packet.gunCount, packet.gunFired, packet.gunAngles, packet.gunWeaponNumbers},
        {packet.bombCount, packet.bombFired, packet.bombAngles, packet.bombWeaponNumbers},
        {packet.missileCount, packet.missileFired, packet.missileAngles, packet.missileWeaponNumbers},
        {packet.mineCount, packet.mineFired, packet.mineAngles, packet.mineWeaponNumbers},
    }};
}

// True for the kinds that carry position, heading and velocity together; a respawn has no velocity
// and is not among them. The id meant is the game message's own, not the time stamp's.
bool IsStamped(int id)
{
    return id == MSG_PLAYER_CONTROL || id == MSG_PLAYER_RAW_DATA || id == MSG_FIRE_BULLETS;
}

void Encode(BitStream& out, const NetworkPool::CreatePlayerPacket& packet)
{
    WriteId(out, MSG_CREATE_PLAYER);
    out.WriteDouble(packet.guid);
    // Int fields are cut to 16 bits here and in the other overloads, so only values from -32768 to
    // 32767 arrive unchanged.
    out.WriteInt(static_cast<int16_t>(packet.chassisType));
    out.WriteInt(static_cast<int16_t>(packet.team));
    out.WriteString(packet.name);
    out.WriteInt(static_cast<int16_t>(packet.kills));
    out.WriteInt(static_cast<int16_t>(packet.deaths));
}

void Encode(BitStream& out, const NetworkPool::DamagePlayerPacket& packet)
{
    WriteId(out, MSG_DAMAGE_PLAYER);
    // The GUIDs follow the damages here, while some other kinds open with theirs; a guid can
    // therefore be found only by the Decode of its own kind.
    out.WriteFloat(packet.energyDamage);
    out.WriteFloat(packet.hullDamage);
    out.WriteDouble(packet.victimGuid);
    out.WriteDouble(packet.attackerGuid);
}

void Encode(BitStream& out, const NetworkPool::UpdatePlayerPowerPlantPacket& packet)
{
    WriteId(out, MSG_UPDATE_PLAYER_POWER_PLANT);
    out.WriteInt(static_cast<int16_t>(packet.powerPlantNumber));
    out.WriteInt(static_cast<int16_t>(packet.powerPlantNumber2));
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::UpdatePlayerWeaponPacket& packet)
{
    WriteId(out, MSG_UPDATE_PLAYER_WEAPON);
    out.WriteInt(static_cast<int16_t>(packet.engineNumber));
    out.WriteInt(static_cast<int16_t>(packet.engineNumber2));
    out.WriteInt(static_cast<int16_t>(packet.engineNumber3));
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::UpdatePlayerEnergyStoragePacket& packet)
{
    WriteId(out, MSG_UPDATE_PLAYER_ENERGY_STORAGE);
    out.WriteInt(static_cast<int16_t>(packet.energyStorageNumber));
    out.WriteInt(static_cast<int16_t>(packet.energyStorageNumber2));
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::PlayerControlPacket& packet)
{
    WriteId(out, MSG_PLAYER_CONTROL);
    out.WriteDouble(packet.guid);
    // Only the movement flags are written; adding the fire flags would shift every later field for
    // the receiver.
    out.WriteBool(packet.forwards);
    out.WriteBool(packet.backwards);
    out.WriteBool(packet.turnLeft);
    out.WriteBool(packet.turnRight);
    out.WriteFloat(packet.x);
    out.WriteFloat(packet.y);
    out.WriteFloat(packet.heading);
    out.WriteFloat(packet.vx);
    out.WriteFloat(packet.vy);
}

void Encode(BitStream& out, const NetworkPool::PlayerRawDataPacket& packet)
{
    WriteId(out, MSG_PLAYER_RAW_DATA);
    out.WriteFloat(packet.x);
    out.WriteFloat(packet.y);
    out.WriteFloat(packet.heading);
    out.WriteFloat(packet.vx);
    out.WriteFloat(packet.vy);
    out.WriteInt(static_cast<int16_t>(packet.hitPoints));
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::QuitPlayerPacket& packet)
{
    WriteId(out, MSG_QUIT_PLAYER);
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::PlayerRespawnPacket& packet)
{
    WriteId(out, MSG_PLAYER_RESPAWN);
    out.WriteFloat(packet.x);
    out.WriteFloat(packet.y);
    out.WriteFloat(packet.heading);
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::PlayerDiedPacket& packet)
{
    WriteId(out, MSG_PLAYER_DIED);
    out.WriteDouble(packet.guid);
    out.WriteDouble(packet.killerGuid);
    // Not cut to 16 bits like the other whole numbers, since WholeBounty lets any int through and
    // a bounty may pass 32767.
    out.WriteLong(packet.bounty);
}

void Encode(BitStream& out, const NetworkPool::FireBulletsPacket& packet)
{
    WriteId(out, MSG_FIRE_BULLETS);
    out.WriteDouble(packet.guid);
    // This count travels apart from its slots, with the ship state between them; moving it would
    // break the matching Decode.
    out.WriteInt(static_cast<int16_t>(packet.gunCount));
    out.WriteFloat(packet.x);
    out.WriteFloat(packet.y);
    out.WriteFloat(packet.heading);
    out.WriteFloat(packet.vx);
    out.WriteFloat(packet.vy);
    // The loop runs over the full int count while the receiver goes by the 16 bits written above,
    // so a count must not exceed 32767.
    EncodeSlots(out, packet.gunCount, packet.gunFired, packet.gunAngles, packet.gunWeaponNumbers);
    out.WriteInt(static_cast<int16_t>(packet.bombCount));
    EncodeSlots(out, packet.bombCount, packet.bombFired, packet.bombAngles, packet.bombWeaponNumbers);
    out.WriteInt(static_cast<int16_t>(packet.missileCount));
    EncodeSlots(out, packet.missileCount, packet.missileFired, packet.missileAngles, packet.missileWeaponNumbers);
    out.WriteInt(static_cast<int16_t>(packet.mineCount));
    EncodeSlots(out, packet.mineCount, packet.mineFired, packet.mineAngles, packet.mineWeaponNumbers);
}

void Encode(BitStream& out, const NetworkPool::SwitchTeamPacket& packet)
{
    WriteId(out, MSG_SWITCH_TEAM);
    out.WriteDouble(packet.guid);
    out.WriteInt(static_cast<int16_t>(packet.team));
}

void Encode(BitStream& out, const NetworkPool::SendStringPacket& packet)
{
    WriteId(out, MSG_SEND_STRING);
    out.WriteString(packet.text);
}

void Encode(BitStream& out, const NetworkPool::ServerResetPacket&)
{
    // The identifier is the whole message, as the packet has no field to send.
    WriteId(out, MSG_SERVER_RESET);
}

void Encode(BitStream& out, const NetworkPool::PlayerKickPacket& packet)
{
    WriteId(out, MSG_PLAYER_KICK);
    out.WriteDouble(packet.guid);
}

void Encode(BitStream& out, const NetworkPool::JoinRefusedPacket& packet)
{
    WriteId(out, MSG_JOIN_REFUSED);
    out.WriteDouble(packet.guid);
    out.WriteInt(static_cast<int16_t>(packet.reason));
}

bool Decode(BitStream& in, NetworkPool::CreatePlayerPacket& packet)
{
    packet.guid = in.ReadDouble();
    packet.chassisType = in.ReadInt();
    packet.team = in.ReadInt();
    // The name's length decides where kills and deaths begin, so it must be read before them.
    packet.name = in.ReadString();
    packet.kills = in.ReadInt();
    packet.deaths = in.ReadInt();
    // Only the form is judged: chassisType and team may hold any 16-bit value and need a range
    // check before they index anything.
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::DamagePlayerPacket& packet)
{
    packet.energyDamage = in.ReadFloat();
    packet.hullDamage = in.ReadFloat();
    packet.victimGuid = in.ReadDouble();
    packet.attackerGuid = in.ReadDouble();
    return Complete(in) && Finite({packet.energyDamage, packet.hullDamage, packet.victimGuid, packet.attackerGuid});
}

bool Decode(BitStream& in, NetworkPool::UpdatePlayerPowerPlantPacket& packet)
{
    packet.powerPlantNumber = in.ReadInt();
    packet.powerPlantNumber2 = in.ReadInt();
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::UpdatePlayerWeaponPacket& packet)
{
    packet.engineNumber = in.ReadInt();
    packet.engineNumber2 = in.ReadInt();
    packet.engineNumber3 = in.ReadInt();
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::UpdatePlayerEnergyStoragePacket& packet)
{
    packet.energyStorageNumber = in.ReadInt();
    packet.energyStorageNumber2 = in.ReadInt();
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::PlayerControlPacket& packet)
{
    packet.guid = in.ReadDouble();
    packet.forwards = in.ReadBool();
    packet.backwards = in.ReadBool();
    packet.turnLeft = in.ReadBool();
    packet.turnRight = in.ReadBool();
    // These are not in the message; setting them keeps a reused packet from showing old flags.
    packet.fireGuns = false;
    packet.fireBombs = false;
    packet.fireMissiles = false;
    packet.fireMines = false;
    packet.x = in.ReadFloat();
    packet.y = in.ReadFloat();
    packet.heading = in.ReadFloat();
    packet.vx = in.ReadFloat();
    packet.vy = in.ReadFloat();
    return Complete(in) && Finite({packet.guid, packet.x, packet.y, packet.heading, packet.vx, packet.vy});
}

bool Decode(BitStream& in, NetworkPool::PlayerRawDataPacket& packet)
{
    packet.x = in.ReadFloat();
    packet.y = in.ReadFloat();
    packet.heading = in.ReadFloat();
    packet.vx = in.ReadFloat();
    packet.vy = in.ReadFloat();
    packet.hitPoints = in.ReadInt();
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid, packet.x, packet.y, packet.heading, packet.vx, packet.vy});
}

bool Decode(BitStream& in, NetworkPool::QuitPlayerPacket& packet)
{
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::PlayerRespawnPacket& packet)
{
    packet.x = in.ReadFloat();
    packet.y = in.ReadFloat();
    packet.heading = in.ReadFloat();
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid, packet.x, packet.y, packet.heading});
}

bool Decode(BitStream& in, NetworkPool::PlayerDiedPacket& packet)
{
    packet.guid = in.ReadDouble();
    packet.killerGuid = in.ReadDouble();
    packet.bounty = in.ReadLong();
    // The bounty is a whole number and cannot be NaN or infinite, so only the GUIDs are tested.
    return Complete(in) && Finite({packet.guid, packet.killerGuid});
}

bool Decode(BitStream& in, NetworkPool::FireBulletsPacket& packet, const SlotLimits& limits)
{
    packet.guid = in.ReadDouble();
    packet.gunCount = in.ReadInt();
    packet.x = in.ReadFloat();
    packet.y = in.ReadFloat();
    packet.heading = in.ReadFloat();
    packet.vx = in.ReadFloat();
    packet.vy = in.ReadFloat();
    // A bad ship state is refused before any list is touched. Overrun needs no test yet, as
    // DecodeSlots begins with one.
    if (!Finite({packet.guid, packet.x, packet.y, packet.heading, packet.vx, packet.vy})) {
        return false;
    }
    // The gun count stands before the ship state, every other count right
    // before its own slots.
    const std::array<SlotBlock, WEAPON_KIND_COUNT> blocks = SlotBlocks(packet);
    for (size_t kind = 0; kind < blocks.size(); ++kind) {
        if (kind != WEAPON_FORWARD_GUN) {
            blocks[kind].count = in.ReadInt();
        }
        // On failure the kinds already decoded stay filled, so the packet must then be dropped as
        // a whole.
        if (!DecodeSlots(in, limits[kind], blocks[kind])) {
            return false;
        }
    }
    // No Complete check is needed: the last DecodeSlots tested for overrun after the final read,
    // be it a slot or a count of 0.
    return true;
}

bool Decode(BitStream& in, NetworkPool::SwitchTeamPacket& packet)
{
    packet.guid = in.ReadDouble();
    packet.team = in.ReadInt();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::SendStringPacket& packet)
{
    packet.text = in.ReadString();
    // Empty text is accepted, and MAX_CHAT_LINE_BYTES is not applied here; SendString cuts to it
    // on the sending side.
    return Complete(in);
}

bool Decode(BitStream&, NetworkPool::ServerResetPacket&)
{
    return true;
}

bool Decode(BitStream& in, NetworkPool::PlayerKickPacket& packet)
{
    packet.guid = in.ReadDouble();
    return Complete(in) && Finite({packet.guid});
}

bool Decode(BitStream& in, NetworkPool::JoinRefusedPacket& packet)
{
    packet.guid = in.ReadDouble();
    packet.reason = in.ReadInt();
    // Here a value is judged as well as the form, so a new reason must be added to this test or
    // its messages will be refused.
    return Complete(in) && Finite({packet.guid}) &&
           (packet.reason == NetworkPool::JoinRefusedPacket::GUID_TAKEN ||
            packet.reason == NetworkPool::JoinRefusedPacket::MATCH_FULL);
}

namespace {

// Length of what stands before the identifier in a stamped message: the ID_TIMESTAMP byte and four
// bytes of stamp, which puts the identifier at bytes[5].
constexpr size_t STAMP_BYTES = 5;

// Measures a default packet, so the minimum follows every change to Encode by itself. It relies on
// default packets having empty texts and slot counts of 0.
template <typename Packet> size_t ShortestOf()
{
    BitStream message;
    Encode(message, Packet{});
    return message.GetNumberOfBytesUsed();
}

// Identifier included: the record with every text and list empty.
size_t ShortestMessage(int id)
{
    // Built once, at the first call. Entries must stand in identifier order: damage, 83, is entry
    // 83 - 82 = 1 of 16. A new last identifier must extend both the size and the list, since an
    // entry left out would be 0 and let any length pass.
    static const std::array<size_t, MSG_JOIN_REFUSED - MSG_CREATE_PLAYER + 1> shortest{
        ShortestOf<NetworkPool::CreatePlayerPacket>(),
        ShortestOf<NetworkPool::DamagePlayerPacket>(),
        ShortestOf<NetworkPool::UpdatePlayerPowerPlantPacket>(),
        ShortestOf<NetworkPool::UpdatePlayerWeaponPacket>(),
        ShortestOf<NetworkPool::UpdatePlayerEnergyStoragePacket>(),
        ShortestOf<NetworkPool::PlayerControlPacket>(),
        ShortestOf<NetworkPool::PlayerRawDataPacket>(),
        ShortestOf<NetworkPool::QuitPlayerPacket>(),
        ShortestOf<NetworkPool::PlayerRespawnPacket>(),
        ShortestOf<NetworkPool::PlayerDiedPacket>(),
        ShortestOf<NetworkPool::FireBulletsPacket>(),
        ShortestOf<NetworkPool::SwitchTeamPacket>(),
        ShortestOf<NetworkPool::SendStringPacket>(),
        ShortestOf<NetworkPool::ServerResetPacket>(),
        ShortestOf<NetworkPool::PlayerKickPacket>(),
        ShortestOf<NetworkPool::JoinRefusedPacket>(),
    };
    // The caller must have checked the range of id; a smaller one would wrap to a huge index.
    return shortest[static_cast<size_t>(id - MSG_CREATE_PLAYER)];
}

size_t IdentifierAt(const uint8_t* bytes)
{
    return bytes[0] == platform::NetPeer::ID_TIMESTAMP ? STAMP_BYTES : 0;
}

}  // namespace

bool WorthTakingIn(const uint8_t* bytes, size_t size)
{
    const size_t at = IdentifierAt(bytes);
    // A stamp with nothing behind it, 5 bytes in all, is refused before bytes[at] is read; this
    // also keeps size - at below from wrapping.
    if (size <= at) {
        return false;
    }
    const int id = bytes[at];
    // The range test must come first, as it guards the table lookup: 81 and 98 fail without
    // reaching it. The length is only a lower bound, so a message with a cut-off name or slot list
    // can pass here and is left for Decode to refuse.
    return id >= MSG_CREATE_PLAYER && id <= MSG_JOIN_REFUSED && size - at >= ShortestMessage(id);
}

bool WorthTakingInAsHost(const uint8_t* bytes, size_t size)
{
    if (!WorthTakingIn(bytes, size)) {
        return false;
    }
    // WorthTakingIn has already shown that this byte exists.
    const int id = bytes[IdentifierAt(bytes)];
    // These four are a host's word to its clients, so a host takes them from nobody. A new message
    // meant only for clients has to be added here as well.
    return id != MSG_DAMAGE_PLAYER && id != MSG_SERVER_RESET && id != MSG_PLAYER_KICK && id != MSG_JOIN_REFUSED;
}

}  // namespace NetworkMessages
