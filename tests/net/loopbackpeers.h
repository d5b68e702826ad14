#pragma once

// Machines of a match on the loopback interface for the tests of the game's
// own networking: the machine under test is the handler singleton, every
// other machine a NetworkHandler of its own, and hosts listen on free ports.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "packetsamples.h"
#include "support/waitfor.h"

#include <chrono>
#include <optional>
#include <thread>

namespace loopback {

constexpr const char* ADDRESS = "127.0.0.1";
// Long enough for a stray message on loopback to have shown up.
constexpr int QUIET_WAIT_MS = 150;

inline std::optional<int> ReceiveWithin(NetworkHandler& handler, int timeoutMs = ARRIVAL_WAIT_MS)
{
    std::optional<int> id;
    WaitFor([&] { return (id = handler.ReceivePacket()).has_value(); }, timeoutMs);
    return id;
}

// The next message, which must be of kind id, decoded; the handler lets go of it.
template <typename Packet> std::optional<Packet> ReceiveAs(NetworkHandler& handler, int id)
{
    const std::optional<int> received = ReceiveWithin(handler);
    EXPECT_EQ(received, id) << "the next message, awaited for " << ARRIVAL_WAIT_MS << " ms";
    Packet packet;
    const bool decoded = received == id && DecodeAny(handler.incoming, packet);
    handler.ClearIncomingPacket();
    if (!decoded) {
        return std::nullopt;
    }
    return packet;
}

// After a moment's quiet: nothing waits at the handler.
inline std::optional<int> StrayMessage(NetworkHandler& handler)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_WAIT_MS));
    const std::optional<int> stray = handler.ReceivePacket();
    handler.ClearIncomingPacket();
    return stray;
}

inline bool StartHosting(NetworkHandler& host, unsigned short maxClients = 32)
{
    host.InitMe(true);
    return host.ConnectServer(0, maxClients);
}

// A client handler joined to the host listening on port.
inline bool Join(NetworkHandler& client, uint16_t port)
{
    client.SetGamePort(port);
    client.InitMe(false);
    return client.ConnectMe(ADDRESS, 0) && WaitFor([&] { return client.ClientConnected(); });
}

// The singleton handler back to no peer, its ports and LAN search on loopback.
inline void ResetSingletonHandler(uint16_t gamePort = 0)
{
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    handler.QuitClient();
    handler.SetGamePort(gamePort);
    handler.SetLanBroadcastAddress(ADDRESS);
}

}  // namespace loopback
