// The game-message decoders and the receive queues over arbitrary bytes. The
// input is a frame of messages, each one byte of length and then that many
// bytes, an identifier first, as the intake hands them over. Every kind is
// reached by its identifier. A decoded record, encoded again, must decode to
// a record that encodes to the same bits; the frame ends as the processing
// layer ends it, by copying and then emptying every queue.
#include "fuzzsupport.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkmessageid.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"

#include <algorithm>
#include <cstdint>

namespace {

const PlayerID SENDER{0x7F000001, 50000};
constexpr uint32_t AGE_MS = 30;

const NetworkMessages::SlotLimits& Limits()
{
    // Built on the first call and kept for all later inputs. The chassis info is created first
    // because the limits are computed from the same game data.
    static const NetworkMessages::SlotLimits limits = [] {
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        data.CreateShipChassisInfo();
        return NetworkMessages::MaxSlotsPerKind(data);
    }();
    return limits;
}

// The fire message alone needs the slot limits to decode. Overload resolution prefers this plain
// function to the template below, so CheckRoundTrip can treat every kind alike.
bool DecodeAny(BitStream& in, NetworkPool::FireBulletsPacket& packet)
{
    return NetworkMessages::Decode(in, packet, Limits());
}

template <typename Packet> bool DecodeAny(BitStream& in, Packet& packet)
{
    return NetworkMessages::Decode(in, packet);
}

template <typename Packet> BitStream Encoded(const Packet& packet)
{
    BitStream stream;
    NetworkMessages::Encode(stream, packet);
    return stream;
}

bool SameBits(const BitStream& a, const BitStream& b)
{
    // The bit counts are compared first: once they match, both streams have the same number of
    // bytes and the comparison cannot run past the end of b.
    return a.GetNumberOfBitsUsed() == b.GetNumberOfBitsUsed() &&
           std::equal(a.GetData(), a.GetData() + a.GetNumberOfBytesUsed(), b.GetData());
}

// What the decoder accepts survives a trip through the encoder unchanged.
template <typename Packet> void CheckRoundTrip(const uint8_t* bytes, size_t size)
{
    BitStream in(bytes, size);
    // Steps over the identifier, which the caller has already used to choose the packet type.
    in.ReadChar();
    Packet first;
    if (!DecodeAny(in, first)) {
        return;
    }
    // The first encoding is the reference, not the received bytes. Comparing two encodings also
    // spares the records a comparison of their own.
    const BitStream once = Encoded(first);
    // The reader gets whole bytes, so up to seven padding bits may follow the record: 13 bits
    // arrive as 16.
    BitStream reader(once.GetData(), once.GetNumberOfBytesUsed());
    reader.ReadChar();
    Packet second;
    // A record that was accepted once must be accepted again after encoding; a refusal here is a
    // finding, unlike the one above.
    FUZZ_CHECK(DecodeAny(reader, second));
    FUZZ_CHECK(SameBits(once, Encoded(second)));
}

void CheckRoundTrip(int id, const uint8_t* bytes, size_t size)
{
    switch (id) {
    case MSG_CREATE_PLAYER:
        return CheckRoundTrip<NetworkPool::CreatePlayerPacket>(bytes, size);
    case MSG_DAMAGE_PLAYER:
        return CheckRoundTrip<NetworkPool::DamagePlayerPacket>(bytes, size);
    case MSG_UPDATE_PLAYER_POWER_PLANT:
        return CheckRoundTrip<NetworkPool::UpdatePlayerPowerPlantPacket>(bytes, size);
    case MSG_UPDATE_PLAYER_WEAPON:
        return CheckRoundTrip<NetworkPool::UpdatePlayerWeaponPacket>(bytes, size);
    case MSG_UPDATE_PLAYER_ENERGY_STORAGE:
        return CheckRoundTrip<NetworkPool::UpdatePlayerEnergyStoragePacket>(bytes, size);
    case MSG_PLAYER_CONTROL:
        return CheckRoundTrip<NetworkPool::PlayerControlPacket>(bytes, size);
    case MSG_PLAYER_RAW_DATA:
        return CheckRoundTrip<NetworkPool::PlayerRawDataPacket>(bytes, size);
    case MSG_QUIT_PLAYER:
        return CheckRoundTrip<NetworkPool::QuitPlayerPacket>(bytes, size);
    case MSG_PLAYER_RESPAWN:
        return CheckRoundTrip<NetworkPool::PlayerRespawnPacket>(bytes, size);
    case MSG_PLAYER_DIED:
        return CheckRoundTrip<NetworkPool::PlayerDiedPacket>(bytes, size);
    case MSG_FIRE_BULLETS:
        return CheckRoundTrip<NetworkPool::FireBulletsPacket>(bytes, size);
    case MSG_SWITCH_TEAM:
        return CheckRoundTrip<NetworkPool::SwitchTeamPacket>(bytes, size);
    case MSG_SEND_STRING:
        return CheckRoundTrip<NetworkPool::SendStringPacket>(bytes, size);
    case MSG_SERVER_RESET:
        return CheckRoundTrip<NetworkPool::ServerResetPacket>(bytes, size);
    case MSG_PLAYER_KICK:
        return CheckRoundTrip<NetworkPool::PlayerKickPacket>(bytes, size);
    case MSG_JOIN_REFUSED:
        return CheckRoundTrip<NetworkPool::JoinRefusedPacket>(bytes, size);
    // Other identifiers have no record to check here, though the pool has been offered the message
    // too.
    default:
        return;
    }
}

// Adds up every queue that a message kind above can fill. A new kind needs its queue added here,
// or the count would fall short of the accepted messages.
size_t QueuedRecords(const NetworkPool& pool)
{
    return pool.ReceiveDamagePlayerUpdates().size() + pool.ReceiveControlUpdates().size() +
           pool.ReceiveWeaponUpdates().size() + pool.ReceivePowerPlantUpdates().size() +
           pool.ReceiveEnergyStorageUpdates().size() + pool.ReceiveCreatePlayerUpdates().size() +
           pool.ReceivePlayerRawDataUpdates().size() + pool.ReceievePlayerRespawnUpdates().size() +
           pool.ReceivePlayerDiedUpdates().size() + pool.ReceiveFireBulletsUpdates().size() +
           pool.ReceiveSwitchTeamUpdates().size() + pool.ReceiveQuitPlayerUpdates().size() +
           pool.ReceiveMessageUpdates().size() + pool.ReceivePlayerKickPackets().size() +
           pool.ReceiveServerResetPackets().size() + pool.ReceiveJoinRefusals().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first input also fills the shared game data's chassis info here, before the pool sees a
    // message.
    Limits();
    NetworkPool pool;
    size_t accepted = 0;
    size_t offset = 0;
    while (offset < size) {
        // A length beyond the input is cut to what is left: 200 with 10 bytes remaining gives 10.
        // A length byte at the very end gives 0.
        const size_t length = std::min<size_t>(data[offset], size - offset - 1);
        const uint8_t* message = data + offset + 1;
        // Moves on before the empty case is skipped, so a zero length still uses up its byte and
        // the loop ends.
        offset += 1 + length;
        if (length == 0) {
            continue;
        }
        BitStream in(message, length);
        const int id = in.ReadChar();
        if (pool.TakeIn(id, in, SENDER, AGE_MS)) {
            ++accepted;
        }
        // Takes the raw message again, because the pool has already read from the stream. It runs
        // whether or not the pool accepted the message.
        CheckRoundTrip(id, message, length);
    }
    // Each accepted message must have left exactly one record, and each refused one none.
    FUZZ_CHECK(QueuedRecords(pool) == accepted);
    pool.DeleteIncomingPackets();
    FUZZ_CHECK(QueuedRecords(pool) == 0);
    return 0;
}
