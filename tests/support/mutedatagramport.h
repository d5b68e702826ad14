#pragma once

// A UDP port on 127.0.0.1 that takes in every datagram and never answers,
// as a joining client meets a host whose machine is gone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class MuteDatagramPort {
public:
    MuteDatagramPort()
    {
        socketHandle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(own);
        if (socketHandle >= 0 && bind(socketHandle, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0 &&
            getsockname(socketHandle, reinterpret_cast<sockaddr*>(&own), &length) == 0) {
            port = ntohs(own.sin_port);
        }
    }

    ~MuteDatagramPort()
    {
        if (socketHandle >= 0) {
            close(socketHandle);
        }
    }

    MuteDatagramPort(const MuteDatagramPort&) = delete;
    MuteDatagramPort& operator=(const MuteDatagramPort&) = delete;

    // 0 when no port could be had.
    uint16_t Port() const { return port; }

private:
    int socketHandle = -1;
    uint16_t port = 0;
};
