#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Peers send each other a frame's messages back to back in one packet of
// the network library, so a host relaying dozens of messages to each client
// pays for one packet per client instead of one per message. Each message
// follows its length, a base-128 number with the low seven bits first and
// the top bit of a byte set when another byte follows: 1 byte below 128,
// 2 below 16384, 3 for the rest.
namespace bundle {

constexpr size_t MAX_LENGTH_BYTES = 3;
// A sender closes a bundle before it grows past this, so that with the
// library's headers and a frame's acknowledgements it still fits one
// datagram; only a bundle of one message is ever larger.
constexpr size_t FULL_BYTES = 1200;
// Each message takes at least its length byte and one byte of its own.
constexpr size_t MAX_MESSAGES = FULL_BYTES / 2;

// What a message of size bytes takes in a bundle.
size_t BundledSize(size_t size);

// Adds a message of 1 to maxMessageBytes bytes to the end of a bundle.
void Append(std::vector<uint8_t>& bundle, const uint8_t* bytes, size_t size);

// Reads the length at data[at], leaving at just past it; 0 when it is
// malformed or says more than maxMessageBytes or than what follows it.
size_t ReadLength(const uint8_t* data, size_t size, size_t& at, size_t maxMessageBytes);

// The number of messages of a well-formed bundle: every length between 1
// and maxMessageBytes, and the last message ending where the bundle does.
// 0 when it is malformed; limit + 1, read no further, when it holds more
// than limit messages.
size_t Count(const uint8_t* data, size_t size, size_t maxMessageBytes, size_t limit);

// Calls visit(bytes, size) for each message of a bundle, in order, only
// when the whole bundle is well formed. False, visiting none, otherwise.
template <typename Visit> bool ForEach(const uint8_t* data, size_t size, size_t maxMessageBytes, Visit visit)
{
    if (Count(data, size, maxMessageBytes, size) == 0) {
        return false;
    }
    size_t at = 0;
    while (at < size) {
        const size_t length = ReadLength(data, size, at, maxMessageBytes);
        visit(data + at, length);
        at += length;
    }
    return true;
}

}  // namespace bundle

}  // namespace platform
