#pragma once

// A one-connection HTTP server on an ephemeral 127.0.0.1 port: it records
// the request it is sent and answers with a canned reply, or never answers.
// Later connections are held unanswered, as if never accepted.
#include "support/loopbackhttplistener.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class LoopbackHttpServer {
public:
    enum class Behaviour { REPLY, NEVER_ANSWER };

    explicit LoopbackHttpServer(std::string cannedReply, Behaviour serverBehaviour = Behaviour::REPLY)
        : reply(std::move(cannedReply)), behaviour(serverBehaviour)
    {
        listener.Open([this](const std::string& received, const std::string&) { return Answer(received); });
    }

    // The listener's thread may be holding a connection; it lets go now.
    ~LoopbackHttpServer() { stopping = true; }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "127.0.0.1:<port>", the form the lobby server setting takes.
    std::string HostSetting() const { return "127.0.0.1:" + std::to_string(listener.Port()); }

    // Everything received up to the request's blank line; empty when no
    // client has connected.
    std::string Request()
    {
        const std::lock_guard<std::mutex> lock(requestMutex);
        return request;
    }

private:
    static constexpr int HOLD_STEP_MS = 20;

    // The first request is recorded and answered, or held; any later one is held.
    std::string Answer(const std::string& received)
    {
        const bool first = !served;
        served = true;
        if (first) {
            const std::lock_guard<std::mutex> lock(requestMutex);
            request = received;
        }
        if (first && behaviour == Behaviour::REPLY) {
            return reply;
        }
        while (!stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(HOLD_STEP_MS));
        }
        return "";
    }

    const std::string reply;
    const Behaviour behaviour;
    std::atomic<bool> stopping{false};
    // Only the listener's thread reads and sets it.
    bool served = false;
    std::mutex requestMutex;
    std::string request;
    // Last, so that its thread has ended before anything it reads goes.
    LoopbackHttpListener listener;
};
