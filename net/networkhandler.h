#pragma once

#include "net/masterServerQuery.h"

#include <mutex>
#include <string>
#include <vector>

// This machine's link to the other machines and to the lobby server.
class NetworkHandler {
public:
    static constexpr const char* LOBBY_REQUEST_PATH = "/ZV3LobbyServer/request.php";
    static constexpr const char* LOBBY_SERVER_FILE = "Data/Loading Data/LobbyServer.zvs";
    static constexpr const char* DEFAULT_LOBBY_SERVER_HOST = "localhost";
    static constexpr size_t MAX_LOBBY_SERVER_HOST_BYTES = 255;
    // The port the lobby lists for a match; hosts really listen on the game port.
    static constexpr int HEARTBEAT_PORT = 9928;

    // Reads the lobby server host from its settings file (the default when
    // the file is missing, empty or refused) and points the lobby client at it.
    void InitLobbyServerConnection();
    std::string LobbyServerHost();

    // Announces this host's match; sends nothing for an unknown game mode.
    void HeartBeat(int players);

    std::vector<nvx::net::masterServerQuery::tServerQueryItem> GetServers();

private:
    // The heartbeat thread and the game thread both talk to the lobby; their
    // exchanges, and the host setting they read, are kept one at a time.
    std::mutex lobbyMutex;
    std::string lobbyServerHost = DEFAULT_LOBBY_SERVER_HOST;
    nvx::net::masterServerQuery masterServer;
};
