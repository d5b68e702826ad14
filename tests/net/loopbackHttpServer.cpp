/*
 * Gives lobby tests a peer on loopback whose port the system picks. LoopbackHttpServer handles a
 * single connection on its own thread: it waits for a client, collects the request up to its blank
 * line, then sends the reply or holds the connection until the destructor sets stopping.
 * RefusingPort and UnacceptingPort need no thread, since the kernel alone refuses or stalls their
 * clients.
 */
#include "loopbackHttpServer.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int POLL_STEP_MS = 20;
constexpr size_t MAX_REQUEST_BYTES = 64 * 1024;

// Binding to port 0 makes the system choose a free port, which getsockname then reads back.
// Returns 0 when the bind fails.
uint16_t BindToLoopback(int socketHandle)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return 0;
    }
    socklen_t size = sizeof(address);
    getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Waits 20 ms at most, so that a loop around it soon sees stopping.
bool Readable(int socketHandle)
{
    pollfd entry{socketHandle, POLLIN, 0};
    return poll(&entry, 1, POLL_STEP_MS) > 0;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string cannedReply, Behaviour serverBehaviour)
    : reply(std::move(cannedReply)), behaviour(serverBehaviour)
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port = BindToLoopback(listener);
    listen(listener, 4);
    // Started last, as Serve uses the listener at once. Clients may connect before it accepts: the
    // listen queue holds them.
    thread = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Set before the join, which would otherwise never return if no client came or the server
    // never answers. The listener closes after it because Serve still polls it.
    stopping = true;
    thread.join();
    close(listener);
}

std::string LoopbackHttpServer::HostSetting() const
{
    return "127.0.0.1:" + std::to_string(port);
}

std::string LoopbackHttpServer::Request()
{
    const std::lock_guard<std::mutex> lock(requestMutex);
    return request;
}

void LoopbackHttpServer::Serve()
{
    while (!stopping && !Readable(listener)) {
    }
    if (stopping) {
        return;
    }
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) {
        return;
    }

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
    {
        // Stored before the answer goes out, so a client that has its reply can count on Request()
        // being filled.
        const std::lock_guard<std::mutex> lock(requestMutex);
        request = received;
    }

    if (behaviour == Behaviour::NEVER_ANSWER) {
        while (!stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(POLL_STEP_MS));
        }
    } else {
        size_t sent = 0;
        while (sent < reply.size()) {
            // MSG_NOSIGNAL turns a client's hang-up into an error here instead of a SIGPIPE that
            // would end the test process.
            const ssize_t count = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<size_t>(count);
        }
    }
    close(connection);
}

RefusingPort::RefusingPort()
{
    socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port = BindToLoopback(socketHandle);
}

RefusingPort::~RefusingPort()
{
    close(socketHandle);
}

std::string RefusingPort::HostSetting() const
{
    return "127.0.0.1:" + std::to_string(port);
}

UnacceptingPort::UnacceptingPort()
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port = BindToLoopback(listener);
    listen(listener, 0);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    for (int& filler : fillers) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the
        // constructor.
        filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
}

UnacceptingPort::~UnacceptingPort()
{
    for (const int filler : fillers) {
        close(filler);
    }
    close(listener);
}
