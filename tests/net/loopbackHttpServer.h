#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A one-connection HTTP server on an ephemeral 127.0.0.1 port: it records
// the request it is sent and answers with a canned reply, or never answers.
class LoopbackHttpServer {
public:
    enum class Behaviour { REPLY, NEVER_ANSWER };

    explicit LoopbackHttpServer(std::string reply, Behaviour behaviour = Behaviour::REPLY);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "127.0.0.1:<port>", the form the lobby server setting takes.
    std::string HostSetting() const;

    // Everything received up to the request's blank line; empty when no
    // client has connected.
    std::string Request();

private:
    void Serve();

    std::string reply;
    Behaviour behaviour;
    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::mutex requestMutex;
    std::string request;
    std::thread thread;
};

// A 127.0.0.1 port held bound but not listening, so connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string HostSetting() const;

private:
    int socketHandle = -1;
    uint16_t port = 0;
};

// A 127.0.0.1 port that listens but never accepts, its queue already full,
// so a new connection attempt is left waiting for the handshake.
class UnacceptingPort {
public:
    UnacceptingPort();
    ~UnacceptingPort();
    UnacceptingPort(const UnacceptingPort&) = delete;
    UnacceptingPort& operator=(const UnacceptingPort&) = delete;

    uint16_t Port() const { return port; }

private:
    static constexpr int QUEUE_FILLERS = 8;

    int listener = -1;
    int fillers[QUEUE_FILLERS] = {};
    uint16_t port = 0;
};
