#pragma once

// A lobby server on an ephemeral 127.0.0.1 port for the screens that talk to
// it: it answers every request with the current server list and keeps the
// requests it was sent. The game is pointed at it through the lobby setting
// file of a temporary game folder.

#include "data/tempgamefolder.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"

#include "support/loopbackhttplistener.h"

#include <mutex>
#include <string>
#include <vector>

namespace uitest {

class LoopbackLobby {
public:
    struct Server {
        std::string ip;
        std::string name;
        std::string game;
        std::string map;
        int maxPlayers = 0;
    };

    LoopbackLobby()
    {
        listener.Open([this](const std::string& request, const std::string&) { return Answer(request); });

        TempGameFolder::Write(NetworkHandler::LOBBY_SERVER_FILE,
                              "127.0.0.1:" + std::to_string(listener.Port()) + "\r\n");
        Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
    }

    LoopbackLobby(const LoopbackLobby&) = delete;
    LoopbackLobby& operator=(const LoopbackLobby&) = delete;

    void SetServers(const std::vector<Server>& servers)
    {
        std::string body = "<?xml version=\"1.0\"?>\n<servers>";
        for (const Server& s : servers) {
            body += "<server ip=\"" + s.ip + "\" port=\"9928\" name=\"" + s.name + "\" game=\"" + s.game + "\" map=\"" +
                    s.map + "\" maxplayers=\"" + std::to_string(s.maxPlayers) + "\"/>";
        }
        body += "</servers>";
        const std::lock_guard<std::mutex> lock(mutex);
        reply = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
    }

    // Each request up to its blank line, in the order they came.
    std::vector<std::string> Requests()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }

private:
    // The request is kept before the reply goes, so a caller that has its
    // answer also finds its request recorded.
    std::string Answer(const std::string& received)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(received);
        return reply;
    }

    std::mutex mutex;
    std::string reply = "HTTP/1.0 200 OK\r\n\r\n<?xml version=\"1.0\"?>\n<servers></servers>";
    std::vector<std::string> requests;
    // Last, so its thread stops before the state it answers from goes.
    LoopbackHttpListener listener;
};

}  // namespace uitest
