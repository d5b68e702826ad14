#include "net/networkhandler.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace {

const char* const MATCH_NAME_SUFFIX = "'s game";
const char* const MAP_TEXT = "Default Map";

const char* GameModeText(int gameMode)
{
    switch (gameMode) {
    case GM_FREE_FOR_ALL:
        return "Free For All Deathmatch";
    case GM_TWO_TEAMS:
        return "Two Teams Deathmatch";
    case GM_FOUR_TEAMS:
        return "Four Teams Deathmatch";
    default:
        return nullptr;
    }
}

// The name-entry screen keeps the Enter key's carriage return at the end of
// the name; the announcement drops the last character to lose it.
std::string MatchName(const std::string& playerName)
{
    const std::string base = playerName.empty() ? playerName : playerName.substr(0, playerName.size() - 1);
    return base + MATCH_NAME_SUFFIX;
}

bool UsableHostText(const std::string& host)
{
    if (host.empty() || host.size() > NetworkHandler::MAX_LOBBY_SERVER_HOST_BYTES) {
        return false;
    }
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// The first line of the settings file, read no further than a usable host
// could reach; a line end of either kind is not part of it.
std::string ReadLobbyServerHost()
{
    std::ifstream file(NetworkHandler::LOBBY_SERVER_FILE, std::ios::binary);
    if (!file) {
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    std::string line(NetworkHandler::MAX_LOBBY_SERVER_HOST_BYTES + 2, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(file.gcount()));
    line.erase(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }

    if (line.empty()) {
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    if (!UsableHostText(line)) {
        std::cerr << "Ignoring the lobby server in " << NetworkHandler::LOBBY_SERVER_FILE << std::endl;
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    return line;
}

}  // namespace

void NetworkHandler::InitLobbyServerConnection()
{
    const std::string host = ReadLobbyServerHost();
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    lobbyServerHost = host;
    masterServer.setMasterserver(lobbyServerHost, LOBBY_REQUEST_PATH);
}

std::string NetworkHandler::LobbyServerHost()
{
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    return lobbyServerHost;
}

void NetworkHandler::HeartBeat(int players)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const char* gameText = GameModeText(data.gameMode);
    if (gameText == nullptr) {
        return;
    }
    const std::string matchName = MatchName(data.playerName);

    const std::lock_guard<std::mutex> lock(lobbyMutex);
    masterServer.sendHeartbeat(HEARTBEAT_PORT, players, matchName, gameText, MAP_TEXT);
}

std::vector<nvx::net::masterServerQuery::tServerQueryItem> NetworkHandler::GetServers()
{
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    masterServer.setMasterserver(lobbyServerHost, LOBBY_REQUEST_PATH);
    return masterServer.requestServers();
}
