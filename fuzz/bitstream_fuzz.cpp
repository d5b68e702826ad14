// The bit reader over arbitrary bytes. The first byte says how many of the
// following bytes are read operations; the rest is the message they read.
// No read may pass the end, a failed read must not move, and the values read,
// written to a second stream and read back the same way, must write the very
// same bits again.
#include "fuzzsupport.h"

#include "net/bitstream.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int OPERATION_KINDS = 8;
constexpr int MAX_BITS = 32;

// One read from in, its value appended to out; false when the read failed.
bool ReadAndCopy(uint8_t operation, BitStream& in, BitStream& out)
{
    switch (operation % OPERATION_KINDS) {
    case 0:
        out.WriteBool(in.ReadBool());
        break;
    case 1:
        out.WriteChar(in.ReadChar());
        break;
    case 2:
        out.WriteInt(in.ReadInt());
        break;
    case 3:
        out.WriteLong(in.ReadLong());
        break;
    case 4:
        out.WriteFloat(in.ReadFloat());
        break;
    case 5:
        out.WriteDouble(in.ReadDouble());
        break;
    case 6:
        out.WriteString(in.ReadString());
        break;
    default: {
        const int bitCount = 1 + (operation / OPERATION_KINDS) % MAX_BITS;
        uint32_t value = 0;
        if (in.ReadBits(value, bitCount)) {
            out.WriteBits(value, bitCount);
        }
        break;
    }
    }
    return !in.Overrun();
}

void AppendBits(BitStream& from, BitStream& to)
{
    uint32_t bit = 0;
    while (from.ReadBits(bit, 1)) {
        to.WriteBits(bit, 1);
    }
}

// Runs the operations until one fails, copying the values of those that
// succeeded; how many succeeded.
size_t ReadAll(const uint8_t* operations, size_t count, BitStream& in, BitStream& out)
{
    for (size_t done = 0; done < count; ++done) {
        const size_t before = in.GetReadOffset();
        BitStream value;
        const bool read = ReadAndCopy(operations[done], in, value);
        FUZZ_CHECK(in.GetReadOffset() <= in.GetNumberOfBitsUsed());
        if (!read) {
            FUZZ_CHECK(in.GetReadOffset() == before);
            return done;
        }
        AppendBits(value, out);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t operationCount = std::min<size_t>(data[0], size - 1);
    const uint8_t* operations = data + 1;
    const size_t messageSize = size - 1 - operationCount;

    BitStream in(messageSize == 0 ? nullptr : operations + operationCount, messageSize);
    BitStream copy;
    const size_t succeeded = ReadAll(operations, operationCount, in, copy);

    BitStream copyReader(copy.GetData(), copy.GetNumberOfBytesUsed());
    BitStream again;
    FUZZ_CHECK(ReadAll(operations, succeeded, copyReader, again) == succeeded);
    FUZZ_CHECK(again.GetNumberOfBitsUsed() == copy.GetNumberOfBitsUsed());
    FUZZ_CHECK(std::equal(copy.GetData(), copy.GetData() + copy.GetNumberOfBytesUsed(), again.GetData()));
    return 0;
}
