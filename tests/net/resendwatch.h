#pragma once

// Watches the datagrams of the peers' protocol on a link, each way, and
// keeps the longest wait between two copies of one reliable command (data,
// pings, connection traffic: anything the other side acknowledges): how
// long a sender let a datagram wait unacknowledged before it sent it again.
#include "reliablesplit.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

class ResendWatch {
public:
    void Saw(const uint8_t* bytes, size_t size, bool toHost, uint32_t now)
    {
        const size_t header = reliablesplit::HeaderBytes(bytes, size);
        if (header == 0) {
            return;
        }
        reliablesplit::ForEachCommand(bytes, size, header, [&](const uint8_t* command, size_t) {
            if ((command[0] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) == 0) {
                return;
            }
            const uint32_t key = (toHost ? 1u << 24 : 0u) | static_cast<uint32_t>(command[1]) << 16 |
                                 static_cast<uint32_t>(reliablesplit::BigEndian16(command + 2));
            const auto [seen, first] = lastSeen.try_emplace(key, now);
            if (!first) {
                longestGapMs = std::max(longestGapMs, now - seen->second);
                seen->second = now;
            }
        });
    }

    uint32_t LongestGapMs() const { return longestGapMs; }

private:
    // When each command was last seen, by its direction, channel and
    // reliable sequence number.
    std::map<uint32_t, uint32_t> lastSeen;
    uint32_t longestGapMs = 0;
};
