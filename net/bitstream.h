#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bit packing of every game message. Bits fill each byte from its most
// significant bit down, values follow each other with no alignment, and a
// value of several bytes goes least significant byte first.
//
// A stream either builds a message in bytes of its own or reads bytes it is
// pointed at in place. A read that would run past the end reads nothing,
// leaves the read position where it was and marks the stream as overrun, so a
// decoder can read a whole layout and then refuse the message once.
class BitStream {
public:
    BitStream() = default;
    // Reads the given bytes in place; they must outlive the reading.
    BitStream(const unsigned char* data, size_t byteCount);

    // Empties the stream: no bytes, both positions at the start, not overrun.
    void Reset();
    // Points the reader at other bytes, read position at their first bit.
    void SetData(const unsigned char* data, size_t byteCount);

    // The low bitCount bits of value (at most 32), most significant first.
    void WriteBits(uint32_t value, int bitCount);
    void Write0();
    void Write1();
    void WriteBool(bool value);
    void WriteChar(int8_t value);
    // Callers' int values keep their low 16 bits.
    void WriteInt(int16_t value);
    void WriteLong(int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    // A 16-bit byte count, then the bytes; a string longer than
    // MAX_STRING_BYTES has only its first MAX_STRING_BYTES sent.
    void WriteString(const std::string& value);

    // False, with nothing read, when fewer than bitCount bits are left.
    bool ReadBits(uint32_t& value, int bitCount);
    bool ReadBool();
    int8_t ReadChar();
    // -1 past the end, so a string length that cannot be read gives "".
    int16_t ReadInt();
    int32_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // A length of zero or below gives "" and reads nothing more; a length
    // beyond the end of the message gives "", reads nothing and overruns.
    std::string ReadString();

    const unsigned char* GetData() const;
    size_t GetNumberOfBytesUsed() const;
    size_t GetNumberOfBitsUsed() const { return bitLength; }
    size_t GetReadOffset() const { return readOffset; }
    size_t GetNumberOfUnreadBits() const { return bitLength - readOffset; }
    // True once any read since the last Reset or SetData ran past the end.
    bool Overrun() const { return overrun; }

    static constexpr size_t MAX_STRING_BYTES = 32767;

private:
    void OwnBytes();
    bool ReadBytes(uint64_t& value, int byteCount);
    void WriteBytes(uint64_t value, int byteCount);

    std::vector<unsigned char> ownBytes;
    const unsigned char* readBytes = nullptr;
    size_t bitLength = 0;
    size_t readOffset = 0;
    bool overrun = false;
};
