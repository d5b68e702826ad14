/*
 * Writes and reads messages that each follow their base-128 length. Count steps through a bundle
 * with ReadLength, which moves the position past the length only; the caller then skips the
 * message itself. Zero is the reading side's failure value, so a message of length zero makes the
 * bundle malformed.
 */
#include "platform/messagebundle.h"

namespace platform::bundle {

namespace {

constexpr uint8_t MORE = 0x80;
constexpr uint8_t DIGIT = 0x7F;
constexpr unsigned DIGIT_BITS = 7;

}  // namespace

size_t BundledSize(size_t size)
{
    size_t lengthBytes = 1;
    for (size_t rest = size >> DIGIT_BITS; rest != 0; rest >>= DIGIT_BITS) {
        ++lengthBytes;
    }
    return lengthBytes + size;
}

void Append(std::vector<uint8_t>& bundle, const uint8_t* bytes, size_t size)
{
    size_t rest = size;
    while (rest > DIGIT) {
        // A size of 300 becomes 0xAC 0x02: the low seven bits are 44, sent with the top bit set,
        // and 300 >> 7 is 2.
        bundle.push_back(static_cast<uint8_t>((rest & DIGIT) | MORE));
        rest >>= DIGIT_BITS;
    }
    bundle.push_back(static_cast<uint8_t>(rest));
    bundle.insert(bundle.end(), bytes, bytes + size);
}

size_t ReadLength(const uint8_t* data, size_t size, size_t& at, size_t maxMessageBytes)
{
    size_t length = 0;
    for (size_t digit = 0; digit < MAX_LENGTH_BYTES; ++digit) {
        if (at >= size) {
            return 0;
        }
        const uint8_t byte = data[at++];
        length |= static_cast<size_t>(byte & DIGIT) << (DIGIT_BITS * digit);
        if ((byte & MORE) == 0) {
            // Here at is no greater than size, so the subtraction cannot wrap.
            return length <= maxMessageBytes && length <= size - at ? length : 0;
        }
    }
    // The last byte allowed still announced another one.
    return 0;
}

size_t Count(const uint8_t* data, size_t size, size_t maxMessageBytes, size_t limit)
{
    size_t count = 0;
    size_t at = 0;
    while (at < size) {
        if (count == limit) {
            return limit + 1;
        }
        const size_t length = ReadLength(data, size, at, maxMessageBytes);
        if (length == 0) {
            return 0;
        }
        at += length;
        ++count;
    }
    return count;
}

}  // namespace platform::bundle
