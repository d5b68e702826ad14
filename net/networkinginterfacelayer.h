#pragma once

#include "net/masterServerQuery.h"

#include <vector>

// The one door through which the rest of the game reaches the network.
// Everything runs on the game thread, except SendHeartbeat, which the
// heartbeat thread also calls.
class NetworkingInterfaceLayer {
public:
    // Points the lobby client at the lobby server; sends nothing.
    void TurnOnMasterServer();

    // Announces this host to the lobby; blocks until the exchange is over.
    void SendHeartbeat(int players);

    // The lobby's list of announced matches; blocks until the lobby answers.
    std::vector<nvx::net::masterServerQuery::tServerQueryItem> GetServers();

    // Leaves the match this machine's game peer is in.
    void QuitMe();
};
