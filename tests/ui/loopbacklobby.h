#pragma once

// A lobby server on an ephemeral 127.0.0.1 port for the screens that talk to
// it: it answers every request with the current server list and keeps the
// requests it was sent. The game is pointed at it through the lobby setting
// file of a temporary game folder.

#include "data/tempgamefolder.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        listen(listener, 8);
        thread = std::thread(&LoopbackLobby::Serve, this);

        TempGameFolder::Write(NetworkHandler::LOBBY_SERVER_FILE, "127.0.0.1:" + std::to_string(port) + "\r\n");
        Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
    }

    ~LoopbackLobby()
    {
        stopping = true;
        thread.join();
        close(listener);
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
    static constexpr int POLL_STEP_MS = 20;
    static constexpr size_t MAX_REQUEST_BYTES = 64 * 1024;

    static bool Readable(int socketHandle)
    {
        pollfd entry{socketHandle, POLLIN, 0};
        return poll(&entry, 1, POLL_STEP_MS) > 0;
    }

    void Serve()
    {
        while (!stopping) {
            if (!Readable(listener)) {
                continue;
            }
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0) {
                Answer(connection);
                close(connection);
            }
        }
    }

    // The request is kept before the reply goes, so a caller that has its
    // answer also finds its request recorded.
    void Answer(int connection)
    {
        std::string received;
        char chunk[1024];
        while (!stopping && received.find("\r\n\r\n") == std::string::npos && received.size() < MAX_REQUEST_BYTES) {
            if (!Readable(connection)) {
                continue;
            }
            const ssize_t count = recv(connection, chunk, sizeof(chunk), 0);
            if (count <= 0) {
                break;
            }
            received.append(chunk, static_cast<size_t>(count));
        }
        std::string answer;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(received);
            answer = reply;
        }
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t count = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<size_t>(count);
        }
    }

    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string reply = "HTTP/1.0 200 OK\r\n\r\n<?xml version=\"1.0\"?>\n<servers></servers>";
    std::vector<std::string> requests;
    std::thread thread;
};

}  // namespace uitest
