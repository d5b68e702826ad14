#pragma once

// The fire that costs a client the most to draw: bombers, each of whose two
// energy-bomb slots and two mine layers fires, every frame, the row of its
// table with the largest explosion, all at one place (the client's own ship).
// Messages go out as a machine's peer sends them, built by the game's codec.
#include "data/globalGamedata.h"
#include "net/networkhandler.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"

#include <vector>

namespace firestorm {

// The bomber has the most energy-bomb and mine-layer slots of the three hulls.
constexpr int BOMBER_GUNS = 2;
constexpr int BOMBER_BOMBS = 2;
constexpr int BOMBER_MISSILES = 2;
constexpr int BOMBER_MINES = 2;
constexpr int BOMBER_HULL_POINTS = 250;
// "Heavy Disruption Bomb": an explosion 1536 wide and the widest glow, 612.
constexpr int LARGEST_BOMB_ROW = 14;
// "High Explosive Mine": an explosion 1536 wide, the largest of the mines
// that explode.
constexpr int LARGEST_MINE_ROW = 1;
constexpr float SECOND_SLOT_ANGLE = 180.0f;

enum class Route { EVERYONE, ONE_MACHINE };

// Sends a message, stamped when its kind is, as the game's own senders do:
// a client's goes to its host, a host's to every client or to one.
template <typename Packet>
void Transmit(NetworkHandler& handler, const Packet& packet, bool unreliable = false, Route route = Route::EVERYONE,
              PlayerID to = UNASSIGNED_PLAYER_ID)
{
    BitStream probe;
    NetworkMessages::Encode(probe, packet);
    handler.ClearOutgoingPacket();
    if (NetworkMessages::IsStamped(static_cast<int8_t>(probe.GetData()[0]))) {
        handler.TimeStampPacket();
    }
    NetworkMessages::Encode(handler.outgoing, packet);
    if (route == Route::ONE_MACHINE) {
        handler.SendToPlayer(to);
    } else if (unreliable) {
        handler.SendUnreliable();
    } else {
        handler.Send();
    }
    handler.ClearOutgoingPacket();
}

// One frame of a bomber's fire at (x, y): both bombs and both mine layers.
inline NetworkPool::FireBulletsPacket Volley(double guid, float x, float y)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = x;
    packet.y = y;
    packet.gunCount = BOMBER_GUNS;
    packet.gunFired.assign(BOMBER_GUNS, false);
    packet.gunAngles.assign(BOMBER_GUNS, 0.0f);
    packet.gunWeaponNumbers.assign(BOMBER_GUNS, -1);
    packet.bombCount = BOMBER_BOMBS;
    packet.bombFired.assign(BOMBER_BOMBS, true);
    packet.bombAngles = {0.0f, SECOND_SLOT_ANGLE};
    packet.bombWeaponNumbers.assign(BOMBER_BOMBS, LARGEST_BOMB_ROW);
    packet.missileCount = BOMBER_MISSILES;
    packet.missileFired.assign(BOMBER_MISSILES, false);
    packet.missileAngles.assign(BOMBER_MISSILES, 0.0f);
    packet.missileWeaponNumbers.assign(BOMBER_MISSILES, -1);
    packet.mineCount = BOMBER_MINES;
    packet.mineFired.assign(BOMBER_MINES, true);
    packet.mineAngles = {0.0f, SECOND_SLOT_ANGLE};
    packet.mineWeaponNumbers.assign(BOMBER_MINES, LARGEST_MINE_ROW);
    return packet;
}

// A bomber pilot in flight at (x, y), whole, as its position report tells.
inline NetworkPool::PlayerRawDataPacket FlyingAt(double guid, float x, float y)
{
    NetworkPool::PlayerRawDataPacket report;
    report.guid = guid;
    report.x = x;
    report.y = y;
    report.hitPoints = BOMBER_HULL_POINTS;
    return report;
}

inline NetworkPool::CreatePlayerPacket Bomber(double guid, int team, const std::string& name)
{
    return {{}, guid, SHIP_BOMBER, team, 0, 0, name};
}

}  // namespace firestorm
