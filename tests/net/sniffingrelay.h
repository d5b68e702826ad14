#pragma once

// A UDP relay on loopback between one client and a host, reading the
// datagrams it passes on: which game messages travel, and whether each went
// reliably or not, as the peers' own protocol marks it in every send command
// that carries a bundle of them.
#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class SniffingRelay {
public:
    struct Sent {
        bool toHost = false;
        bool reliable = false;
        int channel = 0;
        std::vector<uint8_t> payload;
    };

    // Clients join Port(); what they send goes on to the host at hostPort.
    explicit SniffingRelay(uint16_t hostPort)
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

    ~SniffingRelay()
    {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        if (socketFd >= 0) {
            close(socketFd);
        }
    }

    SniffingRelay(const SniffingRelay&) = delete;
    SniffingRelay& operator=(const SniffingRelay&) = delete;

    uint16_t Port() const { return port; }

    // Game-channel messages seen so far, in the order they passed.
    std::vector<Sent> Seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

private:
    static constexpr uint16_t SENT_TIME_FLAG = 1 << 15;
    static constexpr uint16_t COMPRESSED_FLAG = 1 << 14;
    static constexpr uint8_t GAME_CHANNEL = 0;

    static uint16_t BigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

    void Run()
    {
        std::vector<uint8_t> buffer(65536);
        while (!stopping) {
            pollfd waiting{socketFd, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) {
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
            // Seen before it is passed on, so whoever has received it finds it in the list.
            Read(buffer.data(), static_cast<size_t>(size), !fromHost);
            if (fromHost) {
                if (haveClient) {
                    sendto(socketFd, buffer.data(), static_cast<size_t>(size), 0,
                           reinterpret_cast<const sockaddr*>(&client), sizeof(client));
                }
            } else {
                client = from;
                haveClient = true;
                sendto(socketFd, buffer.data(), static_cast<size_t>(size), 0, reinterpret_cast<const sockaddr*>(&host),
                       sizeof(host));
            }
        }
    }

    // A datagram: a header, then commands back to back, each followed by its data.
    void Read(const uint8_t* bytes, size_t size, bool toHost)
    {
        if (size < 2) {
            return;
        }
        const uint16_t header = BigEndian16(bytes);
        if ((header & COMPRESSED_FLAG) != 0) {
            return;
        }
        size_t offset = (header & SENT_TIME_FLAG) != 0 ? 4 : 2;
        while (offset + 4 <= size) {
            const uint8_t command = bytes[offset] & ENET_PROTOCOL_COMMAND_MASK;
            const size_t commandSize = enet_protocol_command_size(command);
            if (commandSize == 0 || offset + commandSize > size) {
                return;
            }
            size_t dataLength = 0;
            bool reliable = false;
            switch (command) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                dataLength = BigEndian16(bytes + offset + 4);
                reliable = true;
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                dataLength = BigEndian16(bytes + offset + 6);
                break;
            default:
                break;
            }
            if (offset + commandSize + dataLength > size) {
                return;
            }
            if (dataLength > 0 && bytes[offset + 1] == GAME_CHANNEL) {
                std::lock_guard<std::mutex> lock(mutex);
                // A reliable command sent again after a lost acknowledgement holds the same messages.
                if (!reliable || !Repeat(toHost, BigEndian16(bytes + offset + 2))) {
                    ReadBundle(bytes + offset + commandSize, dataLength, toHost, reliable);
                }
            }
            offset += commandSize + dataLength;
        }
    }

    // The game messages of one command, back to back, each after its length
    // in base 128, low seven bits first.
    void ReadBundle(const uint8_t* bytes, size_t size, bool toHost, bool reliable)
    {
        size_t at = 0;
        while (at < size) {
            size_t length = 0;
            for (unsigned shift = 0; at < size; shift += 7) {
                const uint8_t digit = bytes[at++];
                length |= static_cast<size_t>(digit & 0x7F) << shift;
                if ((digit & 0x80) == 0) {
                    break;
                }
            }
            if (length > size - at) {
                return;
            }
            Sent sent;
            sent.toHost = toHost;
            sent.reliable = reliable;
            sent.channel = GAME_CHANNEL;
            sent.payload.assign(bytes + at, bytes + at + length);
            seen.push_back(std::move(sent));
            at += length;
        }
    }

    bool Repeat(bool toHost, uint16_t sequence)
    {
        const uint32_t key = (toHost ? 1u << 16 : 0u) | sequence;
        for (const uint32_t earlier : reliableSeen) {
            if (earlier == key) {
                return true;
            }
        }
        reliableSeen.push_back(key);
        return false;
    }

    int socketFd = -1;
    uint16_t port = 0;
    sockaddr_in host{};
    sockaddr_in client{};
    bool haveClient = false;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::mutex mutex;
    std::vector<Sent> seen;
    std::vector<uint32_t> reliableSeen;
};
