#pragma once

// A one-request-per-connection HTTP listener on an ephemeral 127.0.0.1 port,
// the ground both test lobbies stand on. Each request, read up to its blank
// line, is handed with the caller's address to the answer function, whose
// result is sent back before the connection closes. Nothing is served until
// Open: a process that forks does so before, since a forked child inherits
// any lock another thread held at that moment.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Binds a socket to an ephemeral 127.0.0.1 port and gives the port, or 0
// when it could not be bound.
inline uint16_t BindToLoopback(int socketHandle)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return 0;
    }
    socklen_t size = sizeof(address);
    getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

class LoopbackHttpListener {
public:
    using AnswerFunction = std::function<std::string(const std::string& request, const std::string& peerIp)>;

    LoopbackHttpListener()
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
    }

    ~LoopbackHttpListener()
    {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        close(listener);
    }

    LoopbackHttpListener(const LoopbackHttpListener&) = delete;
    LoopbackHttpListener& operator=(const LoopbackHttpListener&) = delete;

    void Open(AnswerFunction answerFunction)
    {
        answer = std::move(answerFunction);
        thread = std::thread(&LoopbackHttpListener::Serve, this);
    }

    uint16_t Port() const { return port; }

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
            sockaddr_in peer{};
            socklen_t size = sizeof(peer);
            const int connection = accept(listener, reinterpret_cast<sockaddr*>(&peer), &size);
            if (connection >= 0) {
                char ip[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof(ip));
                Reply(connection, answer(ReadRequest(connection), ip));
                close(connection);
            }
        }
    }

    std::string ReadRequest(int connection)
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
        return received;
    }

    static void Reply(int connection, const std::string& reply)
    {
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t count = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<size_t>(count);
        }
    }

    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> stopping{false};
    AnswerFunction answer;
    std::thread thread;
};
