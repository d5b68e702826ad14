// A packet of the game channel over arbitrary bytes, read as a bundle of
// messages. Either it is malformed and gives no message, or every message
// lies inside the packet, is between 1 byte and the largest message, and
// the messages together with their lengths make up the whole packet;
// bundled again, they read back the same.
#include "fuzzsupport.h"

#include "platform/messagebundle.h"
#include "platform/netpeer.h"

#include <vector>

namespace bundle = platform::bundle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t LARGEST = platform::NetPeer::MAX_MESSAGE_BYTES;
    std::vector<std::vector<uint8_t>> messages;
    size_t covered = 0;
    const bool wellFormed = bundle::ForEach(data, size, LARGEST, [&](const uint8_t* bytes, size_t length) {
        FUZZ_CHECK(bytes >= data && bytes + length <= data + size);
        FUZZ_CHECK(length >= 1 && length <= LARGEST);
        covered += length;
        messages.emplace_back(bytes, bytes + length);
    });
    if (!wellFormed) {
        FUZZ_CHECK(messages.empty());
        return 0;
    }
    FUZZ_CHECK(!messages.empty());
    // Each length takes 1 to 3 bytes.
    FUZZ_CHECK(covered + messages.size() <= size && size <= covered + 3 * messages.size());

    std::vector<uint8_t> again;
    for (const std::vector<uint8_t>& message : messages) {
        bundle::Append(again, message.data(), message.size());
    }
    std::vector<std::vector<uint8_t>> readBack;
    FUZZ_CHECK(bundle::ForEach(again.data(), again.size(), LARGEST, [&](const uint8_t* bytes, size_t length) {
        readBack.emplace_back(bytes, bytes + length);
    }));
    FUZZ_CHECK(readBack == messages);
    return 0;
}
