#pragma once

// A UDP relay on loopback between one client and a host that holds every
// datagram a fixed time before passing it on, both ways: a slow link for a
// kernel without a traffic shaper. Order is kept; nothing is read or lost.
#include "platform/clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

class DelayingRelay {
public:
    // The client joins Port(); what it sends reaches the host at hostPort delayMs later.
    DelayingRelay(uint16_t hostPort, uint32_t delayMs) : delayMs(delayMs)
    {
        host.sin_family = AF_INET;
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host.sin_port = htons(hostPort);
        socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(own);
        if (socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0 &&
            getsockname(socketFd, reinterpret_cast<sockaddr*>(&own), &length) == 0) {
            port = ntohs(own.sin_port);
            thread = std::thread([this] { Run(); });
        }
    }

    ~DelayingRelay()
    {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        if (socketFd >= 0) {
            close(socketFd);
        }
    }

    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    uint16_t Port() const { return port; }

private:
    struct Held {
        uint32_t dueMs;
        bool toHost;
        std::vector<uint8_t> bytes;
    };

    void Run()
    {
        std::vector<uint8_t> buffer(65536);
        while (!stopping) {
            SendDue();
            int waitMs = 20;
            if (!held.empty()) {
                const auto untilDue = static_cast<int32_t>(held.front().dueMs - platform::MillisecondClock());
                waitMs = std::clamp<int32_t>(untilDue, 0, 20);
            }
            pollfd waiting{socketFd, POLLIN, 0};
            if (poll(&waiting, 1, waitMs) <= 0) {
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
            held.push_back(Held{platform::MillisecondClock() + delayMs, !fromHost,
                                std::vector<uint8_t>(buffer.begin(), buffer.begin() + size)});
        }
    }

    // One delay for every datagram, so the queue is in due order.
    void SendDue()
    {
        const uint32_t now = platform::MillisecondClock();
        while (!held.empty() && static_cast<int32_t>(now - held.front().dueMs) >= 0) {
            const Held& datagram = held.front();
            if (datagram.toHost || haveClient) {
                const sockaddr_in& to = datagram.toHost ? host : client;
                sendto(socketFd, datagram.bytes.data(), datagram.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            }
            held.pop_front();
        }
    }

    const uint32_t delayMs;
    int socketFd = -1;
    uint16_t port = 0;
    sockaddr_in host{};
    sockaddr_in client{};
    bool haveClient = false;
    std::deque<Held> held;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
