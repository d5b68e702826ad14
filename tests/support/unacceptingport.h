/*
 * The constructor binds and listens, then aims connections of its own at the port; they stay open
 * until the destructor, since closing them earlier could free the queue.
 */
#pragma once

// A 127.0.0.1 port that listens but never accepts, its queue already full,
// so a new connection attempt is left waiting for the handshake.
#include "support/loopbackhttplistener.h"

#include <cstdint>

class UnacceptingPort {
public:
    UnacceptingPort()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        port = BindToLoopback(listener);
        // Linux still queues one connection at a backlog of 0, so the fillers below are needed
        // too.
        listen(listener, 0);

        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        for (int& filler : fillers) {
            // Non-blocking, so connect returns at once; a blocking one would hang the constructor
            // when the queue is full.
            filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        }
    }

    ~UnacceptingPort()
    {
        for (const int filler : fillers) {
            close(filler);
        }
        close(listener);
    }

    UnacceptingPort(const UnacceptingPort&) = delete;
    UnacceptingPort& operator=(const UnacceptingPort&) = delete;

    uint16_t Port() const { return port; }

private:
    static constexpr int QUEUE_FILLERS = 8;

    int listener = -1;
    int fillers[QUEUE_FILLERS] = {};
    uint16_t port = 0;
};
