#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One request and its whole reply over a fresh IPv4 TCP connection, for
// servers that close the connection after replying. Every step is bounded in
// time, so a silent or slow server holds the calling thread for seconds, not
// for as long as the operating system would wait.
class TcpClient {
public:
    enum class Result {
        OK,
        UNRESOLVED,
        NO_SOCKET,
        NOT_CONNECTED,
        SEND_FAILED,
        RECEIVE_FAILED,
        TIMED_OUT,
        REPLY_TOO_LARGE,
    };

    static constexpr int CONNECT_TIMEOUT_MS = 3000;
    static constexpr int EXCHANGE_TIMEOUT_MS = 5000;
    static constexpr size_t RECEIVE_CHUNK_BYTES = 1024;
    static constexpr size_t MAX_REPLY_BYTES = 1024 * 1024;

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Connects to host (a name or a dotted IPv4 address) on port, sends the
    // request, and reads until the server closes. The reply is filled only
    // when the result is OK; the connection is closed in every case. A
    // connection not made within CONNECT_TIMEOUT_MS is NOT_CONNECTED; the
    // whole exchange ends by EXCHANGE_TIMEOUT_MS. Looking up a name is the
    // system resolver's and not bounded here: a dotted address or a name in
    // the hosts file is found at once.
    Result Exchange(const std::string& host, uint16_t port, const std::string& request, std::string& reply);

private:
    Result Connect(const std::string& host, uint16_t port);
    Result SendAll(const std::string& request);
    Result ReceiveUntilClose(std::string& reply);
    int MillisecondsLeft() const;
    bool WaitUntilReady(short events, int timeoutMs) const;
    void Close();

    int socketHandle = -1;
    std::chrono::steady_clock::time_point deadline;
};

}  // namespace platform
