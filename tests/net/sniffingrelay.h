#pragma once

// A UDP relay on loopback between one client and a host, reading the
// datagrams it passes on: which game messages travel, and whether each went
// reliably or not, as the peers' own protocol marks it in every send command
// that carries a bundle of them.
#include "support/loopbackrelay.h"

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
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
        : relay(hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) {
              // Seen before it is passed on, so whoever has received it finds it in the list.
              Read(bytes, size, toHost);
              relay.Pass(bytes, size, toHost);
          })
    {
    }

    uint16_t Port() const { return relay.Port(); }

    // Game messages seen so far, in the order they passed, with the channel
    // each travelled on.
    std::vector<Sent> Seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

private:
    static constexpr uint16_t SENT_TIME_FLAG = 1 << 15;
    static constexpr uint16_t COMPRESSED_FLAG = 1 << 14;
    static constexpr uint8_t CLOCK_CHANNEL = 1;

    static uint16_t BigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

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
            // Game messages travel on every channel but the time exchange's.
            const uint8_t channel = bytes[offset + 1];
            if (dataLength > 0 && channel != CLOCK_CHANNEL) {
                std::lock_guard<std::mutex> lock(mutex);
                // A reliable command sent again after a lost acknowledgement holds the same messages.
                if (!reliable || !Repeat(toHost, channel, BigEndian16(bytes + offset + 2))) {
                    ReadBundle(bytes + offset + commandSize, dataLength, toHost, reliable, channel);
                }
            }
            offset += commandSize + dataLength;
        }
    }

    // The game messages of one command, back to back, each after its length
    // in base 128, low seven bits first.
    void ReadBundle(const uint8_t* bytes, size_t size, bool toHost, bool reliable, uint8_t channel)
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
            sent.channel = channel;
            sent.payload.assign(bytes + at, bytes + at + length);
            seen.push_back(std::move(sent));
            at += length;
        }
    }

    bool Repeat(bool toHost, uint8_t channel, uint16_t sequence)
    {
        const uint32_t key = (toHost ? 1u << 24 : 0u) | (static_cast<uint32_t>(channel) << 16) | sequence;
        for (const uint32_t earlier : reliableSeen) {
            if (earlier == key) {
                return true;
            }
        }
        reliableSeen.push_back(key);
        return false;
    }

    std::mutex mutex;
    std::vector<Sent> seen;
    std::vector<uint32_t> reliableSeen;
    // Last, so its thread stops before what it reads into goes.
    LoopbackRelay relay;
};
