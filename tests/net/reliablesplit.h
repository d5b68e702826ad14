#pragma once

// A datagram of the peers' protocol parted in two, each behind the
// datagram's own header: the commands that carry reliable data (whole
// messages or their fragments), and the rest (acknowledgements, unsequenced
// and unreliable data, pings, connection traffic). The game's peers neither
// compress nor checksum, so the commands follow the header as they are.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct ReliableSplit {
    // Each empty when the datagram has no command of its kind.
    std::vector<uint8_t> reliable;
    std::vector<uint8_t> rest;
};

namespace reliablesplit {

constexpr size_t PEER_ID_BYTES = 2;
constexpr size_t SENT_TIME_BYTES = 2;

inline size_t BigEndian16(const uint8_t* bytes)
{
    return static_cast<size_t>(bytes[0] << 8 | bytes[1]);
}

// Where a command's data length sits, 0 for a command without data.
inline size_t DataLengthAt(uint8_t command)
{
    switch (command) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        return offsetof(ENetProtocolSendReliable, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        return offsetof(ENetProtocolSendUnreliable, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        return offsetof(ENetProtocolSendUnsequenced, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        return offsetof(ENetProtocolSendFragment, dataLength);
    default:
        return 0;
    }
}

// The command's bytes with its data, 0 when they run past the datagram.
inline size_t CommandLength(const uint8_t* bytes, size_t left)
{
    if (left < sizeof(ENetProtocolCommandHeader)) {
        return 0;
    }
    const uint8_t command = bytes[0] & ENET_PROTOCOL_COMMAND_MASK;
    const size_t fixed = enet_protocol_command_size(command);
    const size_t lengthAt = DataLengthAt(command);
    if (fixed == 0 || fixed > left) {
        return 0;
    }
    const size_t whole = fixed + (lengthAt != 0 ? BigEndian16(bytes + lengthAt) : 0);
    return whole <= left ? whole : 0;
}

// The size of the datagram's header, 0 when its commands cannot be read
// one by one (compressed, or cut short).
inline size_t HeaderBytes(const uint8_t* bytes, size_t size)
{
    if (size < PEER_ID_BYTES || (BigEndian16(bytes) & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        return 0;
    }
    const size_t header =
        PEER_ID_BYTES + ((BigEndian16(bytes) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? SENT_TIME_BYTES : 0);
    return size < header ? 0 : header;
}

// Calls visit with each command of the datagram after its header, whole;
// false when a command runs past the datagram, where the walk stops.
template <typename Visit> bool ForEachCommand(const uint8_t* bytes, size_t size, size_t header, Visit visit)
{
    for (size_t at = header; at < size;) {
        const size_t length = CommandLength(bytes + at, size - at);
        if (length == 0) {
            return false;
        }
        visit(bytes + at, length);
        at += length;
    }
    return true;
}

}  // namespace reliablesplit

// A datagram that cannot be read command by command (compressed, cut short)
// is left whole in rest.
inline ReliableSplit SplitOffReliable(const uint8_t* bytes, size_t size)
{
    using namespace reliablesplit;
    ReliableSplit split;
    const std::vector<uint8_t> whole(bytes, bytes + size);
    const size_t header = HeaderBytes(bytes, size);
    if (header == 0) {
        split.rest = whole;
        return split;
    }
    split.reliable.assign(bytes, bytes + header);
    split.rest = split.reliable;
    const bool readWhole = ForEachCommand(bytes, size, header, [&](const uint8_t* command, size_t length) {
        const uint8_t kind = command[0] & ENET_PROTOCOL_COMMAND_MASK;
        const bool reliable =
            kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE || kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT;
        std::vector<uint8_t>& part = reliable ? split.reliable : split.rest;
        part.insert(part.end(), command, command + length);
    });
    if (!readWhole) {
        return ReliableSplit{{}, whole};
    }
    for (std::vector<uint8_t>* part : {&split.reliable, &split.rest}) {
        if (part->size() == header) {
            part->clear();
        }
    }
    return split;
}
