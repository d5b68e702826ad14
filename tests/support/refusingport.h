#pragma once

// A 127.0.0.1 port held bound but not listening, so connecting is refused.
#include "support/loopbackhttplistener.h"

#include <cstdint>
#include <string>

class RefusingPort {
public:
    RefusingPort() : socketHandle(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port(BindToLoopback(socketHandle)) {}
    ~RefusingPort() { close(socketHandle); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string HostSetting() const { return "127.0.0.1:" + std::to_string(port); }

private:
    int socketHandle = -1;
    uint16_t port = 0;
};
