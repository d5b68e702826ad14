#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nvx::net {

// The lobby server's protocol: plain HTTP/1.0 GET requests, one connection
// each, to a request script that announces matches and lists them as XML.
// It knows nothing of the game; the caller supplies every value.
class masterServerQuery {
public:
    struct tServerQueryItem {
        std::string ip;
        uint16_t port = 0;
        std::string name;
        std::string game;
        std::string map;
        uint16_t maxPlayers = 0;
    };

    virtual ~masterServerQuery() = default;

    // host is a name or a dotted IPv4 address, optionally followed by
    // ":port" when the lobby does not listen on the usual HTTP port.
    void setMasterserver(const std::string& host, const std::string& path);

    // Every byte, letters and digits included, becomes %xx.
    std::string strURLEncode(const std::string& s) const;

    void sendHeartbeat(int port, int maxPlayers, const std::string& name, const std::string& game,
                       const std::string& map);
    std::vector<tServerQueryItem> requestServers();
    // The entries of a list reply's body. A body that holds no element, or
    // one the nesting guard refuses, gives none and the parse diagnostic.
    std::vector<tServerQueryItem> readServerList(const std::string& body) const;

    // The reply's body; empty when the lobby could not be reached or the
    // exchange failed.
    std::string sendRequestToMasterserver(const std::string& query);

private:
    std::string requestPath;
    std::string masterServerHost;
};

}  // namespace nvx::net
