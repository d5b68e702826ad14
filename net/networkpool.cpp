/*
 * Moves game messages between the network handler and typed records, in both directions. Coming
 * in, UpdateMe pulls messages from the handler one at a time, TakeIn picks the Add method by
 * identifier, and that method decodes the bytes into a record and appends it to the queue of its
 * kind. The queues fill up until DeleteIncomingPackets empties them, so readers must take their
 * records before that call. Going out, the Send methods pass a record to SendPacket, which encodes
 * it into the handler's one shared outgoing stream and picks the delivery. Handler and game data
 * are reached through singletons.
 */
#include "net/networkpool.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkmessageid.h"
#include "net/networkmessages.h"
#include "platform/clock.h"

#include <utility>

namespace {

// Decodes one message into a record of its kind and queues it; a message
// that fails to decode leaves the queue as it was.
template <typename Packet, typename... Limits>
bool Queue(std::vector<Packet>& queue, BitStream& message, const PlayerID& sender, const Limits&... limits)
{
    Packet packet;
    if (!NetworkMessages::Decode(message, packet, limits...)) {
        return false;
    }
    // Decode leaves senderId alone, so it is set here from the connection the message came by, not
    // from anything in its bytes.
    packet.senderId = sender;
    queue.push_back(std::move(packet));
    return true;
}

// The stamped kinds also keep how long their message spent on its last hop.
template <typename Packet, typename... Limits>
bool QueueStamped(std::vector<Packet>& queue, BitStream& message, const PlayerID& sender, uint32_t ageMs,
                  const Limits&... limits)
{
    if (!Queue(queue, message, sender, limits...)) {
        return false;
    }
    // back() is the record Queue has just appended, which holds only because a failed decode has
    // already returned.
    queue.back().ageMs = ageMs;
    return true;
}

// Whether SendPacket writes the send time ahead of the identifier. The choice made at a send call
// has to agree with NetworkMessages::IsStamped for that kind.
enum class Stamp { NONE, STAMPED };

// Builds one message in the handler's outgoing stream, sends it and leaves
// the stream empty for the next.
template <typename Packet>
void SendPacket(const Packet& packet, Stamp stamp = Stamp::NONE,
                platform::NetPeer::Delivery delivery = platform::NetPeer::Delivery::RELIABLE)
{
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    // The stream is shared by all kinds, so anything left in it would go out in front of this
    // message.
    handler.ClearOutgoingPacket();
    // The time stamp leads the message, so it must be written before Encode adds the identifier
    // byte.
    if (stamp == Stamp::STAMPED) {
        handler.TimeStampPacket();
    }
    NetworkMessages::Encode(handler.outgoing, packet);
    switch (delivery) {
    case platform::NetPeer::Delivery::RELIABLE:
        handler.Send();
        break;
    case platform::NetPeer::Delivery::RELIABLE_ANY_ORDER:
        handler.SendAnyOrder();
        break;
    case platform::NetPeer::Delivery::UNRELIABLE:
        handler.SendUnreliable();
        break;
    }
    handler.ClearOutgoingPacket();
}

// Messages about the local player carry this machine's GUID whatever the
// record holds.
template <typename Packet> Packet AsLocalPlayer(Packet packet)
{
    // The record came in by value, so the caller's own copy keeps the GUID it had.
    packet.guid = Singleton<GlobalGameData>::Instance().localGuid;
    return packet;
}

}  // namespace

void NetworkPool::SetMyPlayerData(double guid)
{
    myGuid = guid;
}

bool NetworkPool::Hosting() const
{
    return Singleton<NetworkHandler>::Instance().isServer;
}

void NetworkPool::UpdateMe()
{
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    for (int taken = 0; taken < MAX_MESSAGES_PER_FRAME; ++taken) {
        // An empty result means nothing is waiting, which ends the frame's intake early.
        const std::optional<int> id = handler.ReceivePacket();
        if (!id) {
            break;
        }
        // Checked before the identifier is used: the end of a connection is not a game message and
        // has no layout to decode. It still counts towards MAX_MESSAGES_PER_FRAME.
        if (handler.ConnectionEnded()) {
            TakeConnectionEnd(handler.GetLastID());
            handler.ClearIncomingPacket();
            continue;
        }
        const uint32_t now = platform::MillisecondClock();
        // The short circuit means a client never charges the pace; only a host does, by sender,
        // kind, size and time. A message refused here is still cleared below, so it is dropped and
        // not retried.
        if (!Hosting() || pace.Take(handler.GetLastID(), *id, handler.incoming.GetNumberOfBytesUsed(), now)) {
            // The result is ignored on purpose of the loop: a message that fails to decode has
            // queued nothing, and the next one is read as usual. The age is the time between
            // packetTime and now, in milliseconds.
            TakeIn(*id, handler.incoming, handler.GetLastID(), now - handler.packetTime);
        }
        handler.ClearIncomingPacket();
    }
}

// Bounded by the messages one frame takes in.
void NetworkPool::TakeConnectionEnd(const PlayerID& sender)
{
    endedConnections.push_back(sender);
    pace.Forget(sender);
}

void NetworkPool::ForgetPaces()
{
    pace.Clear();
}

bool NetworkPool::TakeIn(int id, BitStream& message, const PlayerID& sender, uint32_t ageMs)
{
    // Only control, raw data and fire messages are handed ageMs; for the other kinds it is
    // ignored.
    switch (id) {
    case MSG_CREATE_PLAYER:
        return AddCPP(message, sender);
    case MSG_DAMAGE_PLAYER:
        return AddDPP(message, sender);
    case MSG_UPDATE_PLAYER_POWER_PLANT:
        return AddUPPPP(message, sender);
    case MSG_UPDATE_PLAYER_WEAPON:
        return AddUPWP(message, sender);
    case MSG_UPDATE_PLAYER_ENERGY_STORAGE:
        return AddUPESP(message, sender);
    case MSG_PLAYER_CONTROL:
        return AddPCP(message, sender, ageMs);
    case MSG_PLAYER_RAW_DATA:
        return AddPRDP(message, sender, ageMs);
    case MSG_QUIT_PLAYER:
        return AddQPP(message, sender);
    case MSG_PLAYER_RESPAWN:
        return AddPRP(message, sender);
    case MSG_PLAYER_DIED:
        return AddPDP(message, sender);
    case MSG_FIRE_BULLETS:
        return AddFBP(message, sender, ageMs);
    case MSG_SWITCH_TEAM:
        return AddSTP(message, sender);
    case MSG_SEND_STRING:
        return AddSSP(message, sender);
    case MSG_SERVER_RESET:
        return AddSRP(message, sender);
    case MSG_PLAYER_KICK:
        return AddPKP(message, sender);
    case MSG_JOIN_REFUSED:
        return AddJRP(message, sender);
    default:
        return false;
    }
}

// Empties the queues only. The spent fire records, the paces and lifeEventsTaken live on, so
// arrival numbers keep rising from frame to frame.
void NetworkPool::DeleteIncomingPackets()
{
    damagePlayerUpdates.clear();
    controlUpdates.clear();
    weaponUpdates.clear();
    powerPlantUpdates.clear();
    energyStorageUpdates.clear();
    createPlayerUpdates.clear();
    playerRawDataUpdates.clear();
    playerRespawnUpdates.clear();
    playerDiedUpdates.clear();
    fireBulletsUpdates.clear();
    switchTeamUpdates.clear();
    quitPlayerUpdates.clear();
    messageUpdates.clear();
    playerKickPackets.clear();
    serverResetPackets.clear();
    joinRefusals.clear();
    endedConnections.clear();
}

std::vector<NetworkPool::FireBulletsPacket> NetworkPool::TakeFireBulletsUpdates(std::vector<FireBulletsPacket> spent)
{
    // Replaces whatever spare records were left over, so the spares never build up beyond one
    // batch.
    spentFire = std::move(spent);
    std::vector<FireBulletsPacket> taken;
    taken.swap(fireBulletsUpdates);
    // The swap gave the queue's storage away with the records. Reserving the same size again lets
    // a frame with as much fire, say 12 records after 12, queue without reallocating.
    fireBulletsUpdates.reserve(taken.size());
    return taken;
}

void NetworkPool::SendCreatePlayerPacket(CreatePlayerPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendDamagePlayerPacket(DamagePlayerPacket packet)
{
    // Sent as given: this record names a victim and an attacker and has no guid field for
    // AsLocalPlayer to fill.
    SendPacket(packet);
}

void NetworkPool::SendPowerPlantUpdate(UpdatePlayerPowerPlantPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendWeaponUpdate(UpdatePlayerWeaponPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendEnergyStoragePacket(UpdatePlayerEnergyStoragePacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

// Stamped, and judged by their send time wherever they come in the stream,
// unlike a pilot's deaths and respawns, which must come in turn.
void NetworkPool::SendControlUpdate(PlayerControlPacket packet)
{
    SendPacket(AsLocalPlayer(packet), Stamp::STAMPED, platform::NetPeer::Delivery::RELIABLE_ANY_ORDER);
}

// Positions are sent often enough that a lost one is soon replaced.
void NetworkPool::SendPlayerRawDataPacket(PlayerRawDataPacket packet)
{
    SendPacket(AsLocalPlayer(packet), Stamp::STAMPED, platform::NetPeer::Delivery::UNRELIABLE);
}

void NetworkPool::SendPlayerQuitPacket(QuitPlayerPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendRespawnPlayerPacket(PlayerRespawnPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendPlayerDiedPacket(PlayerDiedPacket packet)
{
    SendPacket(AsLocalPlayer(packet));
}

void NetworkPool::SendFireBulletsPacket(FireBulletsPacket packet)
{
    SendPacket(AsLocalPlayer(packet), Stamp::STAMPED, platform::NetPeer::Delivery::RELIABLE_ANY_ORDER);
}

void NetworkPool::SendSwitchTeamPacket(SwitchTeamPacket packet)
{
    // The GUID goes out as the caller set it, not replaced by this machine's, so the caller must
    // fill it in.
    SendPacket(packet);
}

void NetworkPool::SendMessagePacket(SendStringPacket packet)
{
    SendPacket(packet);
}

void NetworkPool::SendServerResetPacket()
{
    // The record has no field but senderId, which is not encoded, so the identifier is the whole
    // message.
    SendPacket(ServerResetPacket());
}

void NetworkPool::SendPlayerKickPacket(PlayerKickPacket packet)
{
    // The guid names the pilot to be kicked, so it must not pass through AsLocalPlayer, which
    // would put this machine's in its place.
    SendPacket(packet);
}

bool NetworkPool::AddCPP(BitStream& message, const PlayerID& sender)
{
    return Queue(createPlayerUpdates, message, sender);
}

bool NetworkPool::AddDPP(BitStream& message, const PlayerID& sender)
{
    return Queue(damagePlayerUpdates, message, sender);
}

bool NetworkPool::AddUPPPP(BitStream& message, const PlayerID& sender)
{
    return Queue(powerPlantUpdates, message, sender);
}

bool NetworkPool::AddUPWP(BitStream& message, const PlayerID& sender)
{
    return Queue(weaponUpdates, message, sender);
}

bool NetworkPool::AddUPESP(BitStream& message, const PlayerID& sender)
{
    return Queue(energyStorageUpdates, message, sender);
}

bool NetworkPool::AddPCP(BitStream& message, const PlayerID& sender, uint32_t ageMs)
{
    return QueueStamped(controlUpdates, message, sender, ageMs);
}

bool NetworkPool::AddPRDP(BitStream& message, const PlayerID& sender, uint32_t ageMs)
{
    return QueueStamped(playerRawDataUpdates, message, sender, ageMs);
}

bool NetworkPool::AddQPP(BitStream& message, const PlayerID& sender)
{
    return Queue(quitPlayerUpdates, message, sender);
}

bool NetworkPool::AddPRP(BitStream& message, const PlayerID& sender)
{
    if (!Queue(playerRespawnUpdates, message, sender)) {
        return false;
    }
    // Shared with AddPDP so that records in two separate queues can be put back in order: a death,
    // a respawn and a death get 1, 2 and 3. Counted only after a good decode, so a dropped message
    // uses no number, and 0 stays the mark of a record not numbered here.
    playerRespawnUpdates.back().arrival = ++lifeEventsTaken;
    return true;
}

bool NetworkPool::AddPDP(BitStream& message, const PlayerID& sender)
{
    if (!Queue(playerDiedUpdates, message, sender)) {
        return false;
    }
    playerDiedUpdates.back().arrival = ++lifeEventsTaken;
    return true;
}

bool NetworkPool::AddFBP(BitStream& message, const PlayerID& sender, uint32_t ageMs)
{
    // The limits span the whole catalogue, not the sender's own hull, so a block that passes may
    // still claim more slots than that hull has.
    const NetworkMessages::SlotLimits limits = NetworkMessages::MaxSlotsPerKind(Singleton<GlobalGameData>::Instance());
    FireBulletsPacket packet;
    // Does the work of QueueStamped by hand, because the record may be a recycled one whose lists
    // already have room. With 3 spares and 5 messages, the first three reuse lists and the last
    // two start from empty ones.
    if (!spentFire.empty()) {
        packet = std::move(spentFire.back());
        spentFire.pop_back();
    }
    if (!NetworkMessages::Decode(message, packet, limits)) {
        // A spare taken for a message that fails is not put back; it goes with the local record.
        return false;
    }
    // A recycled record still holds its former sender and age, and Decode touches neither, so both
    // must be overwritten before it is queued.
    packet.senderId = sender;
    packet.ageMs = ageMs;
    fireBulletsUpdates.push_back(std::move(packet));
    return true;
}

bool NetworkPool::AddSTP(BitStream& message, const PlayerID& sender)
{
    return Queue(switchTeamUpdates, message, sender);
}

bool NetworkPool::AddSSP(BitStream& message, const PlayerID& sender)
{
    return Queue(messageUpdates, message, sender);
}

bool NetworkPool::AddSRP(BitStream& message, const PlayerID& sender)
{
    return Queue(serverResetPackets, message, sender);
}

bool NetworkPool::AddPKP(BitStream& message, const PlayerID& sender)
{
    return Queue(playerKickPackets, message, sender);
}

bool NetworkPool::AddJRP(BitStream& message, const PlayerID& sender)
{
    return Queue(joinRefusals, message, sender);
}
