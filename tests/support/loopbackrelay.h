#pragma once

// A UDP socket on loopback that stands between one client and a host: the
// client joins Port(), and a thread of its own hands every datagram either
// side sends to the owner, who passes it on (or holds it) with Pass. The
// owner declares its relay last, so the thread has stopped before anything
// else of the owner's is gone. Given a port of its own, the relay listens
// there on every address, so a LAN search's broadcast to that port reaches
// it too (in a network of the test's own). Its thread parks while the test
// forks a machine.
#include "support/forkgate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class LoopbackRelay {
public:
    // A datagram as it arrived, and whether it is on its way to the host.
    using Received = std::function<void(const uint8_t* bytes, size_t size, bool toHost)>;
    // Work between datagrams; it tells how long the relay may wait for the next one.
    using Idle = std::function<int()>;

    LoopbackRelay(
        uint16_t hostPort, Received received, Idle idle = [] { return IDLE_WAIT_MS; }, uint16_t ownPort = 0)
        : received(std::move(received)), idle(std::move(idle))
    {
        host.sin_family = AF_INET;
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host.sin_port = htons(hostPort);
        socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(ownPort == 0 ? INADDR_LOOPBACK : INADDR_ANY);
        own.sin_port = htons(ownPort);
        socklen_t length = sizeof(own);
        if (socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0 &&
            getsockname(socketFd, reinterpret_cast<sockaddr*>(&own), &length) == 0) {
            port = ntohs(own.sin_port);
            ForkGate::Instance().Enter();
            thread = std::thread([this] { Run(); });
        }
    }

    ~LoopbackRelay()
    {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
            ForkGate::Instance().Leave();
        }
        if (socketFd >= 0) {
            close(socketFd);
        }
    }

    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    uint16_t Port() const { return port; }

    // Sends a datagram on to the host, or to the client once it has been
    // heard from. Only the relay's own thread calls it.
    void Pass(const uint8_t* bytes, size_t size, bool toHost)
    {
        if (!toHost && !haveClient) {
            return;
        }
        const sockaddr_in& to = toHost ? host : client;
        sendto(socketFd, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

private:
    static constexpr int IDLE_WAIT_MS = 20;

    void Run()
    {
        std::vector<uint8_t> buffer(65536);
        while (!stopping) {
            ForkGate::Instance().Pass();
            pollfd waiting{socketFd, POLLIN, 0};
            if (poll(&waiting, 1, idle()) <= 0) {
                continue;
            }
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t size =
                recvfrom(socketFd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (size <= 0) {
                continue;
            }
            const bool fromHost = from.sin_port == host.sin_port && from.sin_addr.s_addr == host.sin_addr.s_addr;
            if (!fromHost) {
                client = from;
                haveClient = true;
            }
            received(buffer.data(), static_cast<size_t>(size), !fromHost);
        }
    }

    Received received;
    Idle idle;
    int socketFd = -1;
    uint16_t port = 0;
    sockaddr_in host{};
    sockaddr_in client{};
    bool haveClient = false;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
