/*
 * Packs values into a byte buffer bit by bit and unpacks them in the same order, so a reader must
 * ask for the same types and widths the writer used. Two positions drive it: bitLength, where the
 * next write goes, and readOffset, which never passes it. Single bits and odd widths go through
 * WriteBits and ReadBits, whole numbers, floats and string bytes through WriteBytes and ReadBytes.
 * The two paths order bytes differently: on a byte boundary WriteInt(0x1234) stores 0x34 0x12,
 * WriteBits(0x1234, 16) stores 0x12 0x34, so a value written by one can't be read by the other.
 */
#include "net/bitstream.h"

#include <cstring>

namespace {

constexpr int BITS_PER_BYTE = 8;
constexpr int MAX_BITS_PER_CALL = 32;

// A mask of the lowest count bits, count from 1 to 8.
uint32_t LowBits(int count)
{
    return (1u << count) - 1u;
}

}  // namespace

BitStream::BitStream(const unsigned char* data, size_t byteCount)
{
    SetData(data, byteCount);
}

void BitStream::Reset()
{
    ownBytes.clear();
    readBytes = nullptr;
    bitLength = 0;
    readOffset = 0;
    overrun = false;
}

void BitStream::SetData(const unsigned char* data, size_t byteCount)
{
    ownBytes.clear();
    readBytes = data;
    // A null pointer counts as no bits whatever byteCount says, so reads overrun instead of
    // touching it.
    bitLength = data == nullptr ? 0 : byteCount * BITS_PER_BYTE;
    readOffset = 0;
    overrun = false;
}

void BitStream::WriteBits(uint32_t value, int bitCount)
{
    if (bitCount <= 0 || bitCount > MAX_BITS_PER_CALL) {
        return;
    }
    // This must come before the loop, which appends to ownBytes and assumes its last byte is the
    // one bitLength ends in.
    OwnBytes();
    // As many bits at a time as the current byte has room for.
    int left = bitCount;
    while (left > 0) {
        const int used = static_cast<int>(bitLength % BITS_PER_BYTE);
        if (used == 0) {
            ownBytes.push_back(0);
        }
        const int room = BITS_PER_BYTE - used;
        const int take = left < room ? left : room;
        // Takes the highest bits still unsent. Writing 101 with 6 bits used first takes 2 bits, (5
        // >> 1) & 3 = 10, to fill the byte, then puts the last 1 at the top of a new byte as 0x80.
        const uint32_t chunk = (value >> (left - take)) & LowBits(take);
        // The OR relies on the unused low bits of the last byte being zero, which both this
        // function and WriteBytes leave so.
        ownBytes.back() |= static_cast<unsigned char>(chunk << (room - take));
        bitLength += static_cast<size_t>(take);
        left -= take;
    }
}

void BitStream::Write0()
{
    WriteBits(0, 1);
}

void BitStream::Write1()
{
    WriteBits(1, 1);
}

void BitStream::WriteBool(bool value)
{
    WriteBits(value ? 1u : 0u, 1);
}

void BitStream::WriteChar(int8_t value)
{
    WriteBytes(static_cast<uint8_t>(value), 1);
}

void BitStream::WriteInt(int16_t value)
{
    WriteBytes(static_cast<uint16_t>(value), 2);
}

void BitStream::WriteLong(int32_t value)
{
    WriteBytes(static_cast<uint32_t>(value), 4);
}

void BitStream::WriteFloat(float value)
{
    uint32_t pattern = 0;
    // Copying the bit pattern carries the value over exactly, with no rounding or conversion.
    std::memcpy(&pattern, &value, sizeof(pattern));
    WriteBytes(pattern, 4);
}

void BitStream::WriteDouble(double value)
{
    uint64_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof(pattern));
    WriteBytes(pattern, 8);
}

void BitStream::WriteString(const std::string& value)
{
    // The cap is the largest count an int16_t holds; a higher one would turn negative and be read
    // back as an empty string.
    const size_t byteCount = value.size() < MAX_STRING_BYTES ? value.size() : MAX_STRING_BYTES;
    WriteInt(static_cast<int16_t>(byteCount));
    for (size_t i = 0; i < byteCount; ++i) {
        WriteChar(static_cast<int8_t>(value[i]));
    }
}

bool BitStream::ReadBits(uint32_t& value, int bitCount)
{
    // A bad bit count is refused without marking an overrun, since it says nothing about the
    // message's length.
    if (bitCount <= 0 || bitCount > MAX_BITS_PER_CALL) {
        return false;
    }
    if (GetNumberOfUnreadBits() < static_cast<size_t>(bitCount)) {
        overrun = true;
        return false;
    }
    const unsigned char* bytes = GetData();
    uint32_t result = 0;
    int left = bitCount;
    while (left > 0) {
        const int unread = BITS_PER_BYTE - static_cast<int>(readOffset % BITS_PER_BYTE);
        const int take = left < unread ? left : unread;
        // The mirror of the chunk in WriteBits: the unread bits of the byte lie at its low end,
        // and the highest of them are taken first.
        const uint32_t chunk =
            (static_cast<uint32_t>(bytes[readOffset / BITS_PER_BYTE]) >> (unread - take)) & LowBits(take);
        result = (result << take) | chunk;
        readOffset += static_cast<size_t>(take);
        left -= take;
    }
    value = result;
    return true;
}

bool BitStream::ReadBool()
{
    uint32_t bit = 0;
    // A bit past the end reads as false, just like a stored 0; Overrun tells the two apart.
    return ReadBits(bit, 1) && bit == 1;
}

int8_t BitStream::ReadChar()
{
    // A failed ReadBytes leaves its argument alone, so the zero set here is what the caller gets
    // past the end.
    uint64_t byte = 0;
    ReadBytes(byte, 1);
    return static_cast<int8_t>(byte);
}

int16_t BitStream::ReadInt()
{
    uint64_t value = 0;
    if (!ReadBytes(value, 2)) {
        return -1;
    }
    return static_cast<int16_t>(value);
}

int32_t BitStream::ReadLong()
{
    uint64_t value = 0;
    ReadBytes(value, 4);
    return static_cast<int32_t>(value);
}

float BitStream::ReadFloat()
{
    uint64_t value = 0;
    ReadBytes(value, 4);
    const auto pattern = static_cast<uint32_t>(value);
    float result = 0.0f;
    std::memcpy(&result, &pattern, sizeof(result));
    return result;
}

double BitStream::ReadDouble()
{
    uint64_t pattern = 0;
    ReadBytes(pattern, 8);
    double result = 0.0;
    std::memcpy(&result, &pattern, sizeof(result));
    return result;
}

std::string BitStream::ReadString()
{
    // Kept because ReadInt moves past the 16-bit length before it is known whether the bytes it
    // promises are there.
    const size_t start = readOffset;
    const int16_t length = ReadInt();
    if (length <= 0) {
        return std::string();
    }
    const auto byteCount = static_cast<size_t>(length);
    // Checked before the result is allocated, so its size is bounded by the bytes that really
    // arrived.
    if (GetNumberOfUnreadBits() < byteCount * BITS_PER_BYTE) {
        readOffset = start;
        overrun = true;
        return std::string();
    }
    std::string result(byteCount, '\0');
    for (size_t i = 0; i < byteCount; ++i) {
        result[i] = static_cast<char>(ReadChar());
    }
    return result;
}

const unsigned char* BitStream::GetData() const
{
    // The pointer into ownBytes holds only until the next write, which may reallocate them.
    return readBytes != nullptr ? readBytes : ownBytes.data();
}

size_t BitStream::GetNumberOfBytesUsed() const
{
    // Rounds up so that a partly filled last byte counts: 9 bits give (9 + 7) / 8 = 2 bytes.
    return (bitLength + BITS_PER_BYTE - 1) / BITS_PER_BYTE;
}

// Appending to bytes read in place would write into someone else's buffer;
// the stream takes a copy of its own first.
void BitStream::OwnBytes()
{
    if (readBytes != nullptr) {
        // Copied before readBytes is cleared, as it is the source. The bits keep their places, so
        // readOffset stays right and reading can go on after a write.
        ownBytes.assign(readBytes, readBytes + GetNumberOfBytesUsed());
        readBytes = nullptr;
    }
}

// Whole bytes, least significant first, so that a value is either read
// completely or not at all. Off a byte boundary each byte is the end of one
// stored byte and the start of the next, which is there since the bits are.
bool BitStream::ReadBytes(uint64_t& value, int byteCount)
{
    if (GetNumberOfUnreadBits() < static_cast<size_t>(byteCount) * BITS_PER_BYTE) {
        overrun = true;
        return false;
    }
    const unsigned char* bytes = GetData() + readOffset / BITS_PER_BYTE;
    const int shift = static_cast<int>(readOffset % BITS_PER_BYTE);
    uint64_t result = 0;
    for (int i = 0; i < byteCount; ++i) {
        uint32_t byte = bytes[i];
        if (shift != 0) {
            // With shift 3, stored bytes 0x1F 0xE0 give 0xF8 | 0x07 = 0xFF; the mask drops the
            // bits of the first byte that were read before.
            byte = ((byte << shift) | (static_cast<uint32_t>(bytes[i + 1]) >> (BITS_PER_BYTE - shift))) & 0xffu;
        }
        result |= static_cast<uint64_t>(byte) << (BITS_PER_BYTE * i);
    }
    readOffset += static_cast<size_t>(byteCount) * BITS_PER_BYTE;
    value = result;
    return true;
}

// Off a byte boundary each byte fills the rest of the last stored byte and
// starts a new one.
void BitStream::WriteBytes(uint64_t value, int byteCount)
{
    OwnBytes();
    // Worked out once, since adding whole bytes doesn't change how far into a byte the stream
    // stands.
    const int used = static_cast<int>(bitLength % BITS_PER_BYTE);
    for (int i = 0; i < byteCount; ++i) {
        const auto byte = static_cast<unsigned char>(value >> (BITS_PER_BYTE * i));
        if (used == 0) {
            ownBytes.push_back(byte);
        } else {
            // With 3 bits used, 0xFF leaves 0x1F in the old byte and 0xE0 in the new one, whose 3
            // top bits are then the used ones for the next round.
            ownBytes.back() |= static_cast<unsigned char>(byte >> used);
            ownBytes.push_back(static_cast<unsigned char>(byte << (BITS_PER_BYTE - used)));
        }
    }
    bitLength += static_cast<size_t>(byteCount) * BITS_PER_BYTE;
}
