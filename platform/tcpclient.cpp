/*
 * Sends one request over TCP and collects the answer until the peer closes. Exchange sets a
 * deadline, then runs Connect, SendAll and ReceiveUntilClose in turn, each only if the one before
 * gave OK, and closes the socket whatever came out. The steps share the non-blocking socket handle
 * and the deadline. Before each wait they turn the deadline into the milliseconds left and sleep
 * in poll, so time spent in one step shortens the next.
 */
#include "platform/tcpclient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

TcpClient::~TcpClient()
{
    Close();
}

TcpClient::Result TcpClient::Exchange(const std::string& host, uint16_t port, const std::string& request,
                                      std::string& reply)
{
    // Set before the name lookup, so a slow lookup uses up the time of the later steps.
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EXCHANGE_TIMEOUT_MS);

    std::string received;
    Result result = Connect(host, port);
    if (result == Result::OK) {
        result = SendAll(request);
    }
    if (result == Result::OK) {
        result = ReceiveUntilClose(received);
    }
    Close();

    // After a failure the caller's string keeps its old contents; a partly received reply is
    // dropped.
    if (result == Result::OK) {
        reply = std::move(received);
    }
    return result;
}

TcpClient::Result TcpClient::Connect(const std::string& host, uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return Result::UNRESOLVED;
    }
    sockaddr_in address{};
    // Only the first address found is tried, copied out because freeaddrinfo releases the list.
    const bool usable = found != nullptr && found->ai_addrlen >= sizeof(address);
    if (usable) {
        std::memcpy(&address, found->ai_addr, sizeof(address));
    }
    if (found != nullptr) {
        freeaddrinfo(found);
    }
    if (!usable) {
        return Result::UNRESOLVED;
    }
    address.sin_port = htons(port);

    // Non-blocking throughout, so that every wait below has a time limit.
    socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) {
        return Result::NO_SOCKET;
    }

    if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return Result::OK;
    }
    // An interrupted connect carries on in the background like one in progress, so both are waited
    // for.
    if (errno != EINPROGRESS && errno != EINTR) {
        return Result::NOT_CONNECTED;
    }
    // If the lookup took 3500 ms, 1500 of the 5000 remain, and that is the limit here instead of
    // 3000.
    if (!WaitUntilReady(POLLOUT, std::min(CONNECT_TIMEOUT_MS, MillisecondsLeft()))) {
        return Result::NOT_CONNECTED;
    }
    // A socket also turns writable when its connection attempt fails; SO_ERROR tells the two
    // apart.
    int connectError = 0;
    socklen_t errorSize = sizeof(connectError);
    if (getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &connectError, &errorSize) != 0 || connectError != 0) {
        return Result::NOT_CONNECTED;
    }
    return Result::OK;
}

TcpClient::Result TcpClient::SendAll(const std::string& request)
{
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL: a server that hangs up early must not kill the process with SIGPIPE.
        const ssize_t count = send(socketHandle, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            // The kernel may take only part: of 3000 bytes with 1200 taken, the next send offers
            // the other 1800.
            sent += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitUntilReady(POLLOUT, MillisecondsLeft())) {
                return Result::TIMED_OUT;
            }
        } else {
            return Result::SEND_FAILED;
        }
    }
    return Result::OK;
}

TcpClient::Result TcpClient::ReceiveUntilClose(std::string& reply)
{
    char chunk[RECEIVE_CHUNK_BYTES];
    while (true) {
        if (!WaitUntilReady(POLLIN, MillisecondsLeft())) {
            return Result::TIMED_OUT;
        }
        const ssize_t count = recv(socketHandle, chunk, sizeof(chunk), 0);
        if (count == 0) {
            return Result::OK;
        }
        if (count > 0) {
            // Checked before appending, so exactly 1048576 bytes still pass and one more is
            // refused.
            if (reply.size() + static_cast<size_t>(count) > MAX_REPLY_BYTES) {
                return Result::REPLY_TOO_LARGE;
            }
            reply.append(chunk, static_cast<size_t>(count));
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Result::RECEIVE_FAILED;
        }
    }
}

int TcpClient::MillisecondsLeft() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// True also when poll reports an error or hang-up; the caller's next socket call then shows which.
bool TcpClient::WaitUntilReady(short events, int timeoutMs) const
{
    // A fixed end keeps signals from stretching the wait: 3000 ms interrupted after 1000 resumes
    // with 2000.
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        pollfd entry{socketHandle, events, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(waitEnd - std::chrono::steady_clock::now());
        const int ready = poll(&entry, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

void TcpClient::Close()
{
    if (socketHandle >= 0) {
        close(socketHandle);
        // Makes a second Close, such as the destructor's, do nothing rather than close a
        // descriptor number reused elsewhere.
        socketHandle = -1;
    }
}

}  // namespace platform
