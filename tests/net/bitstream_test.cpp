/*
 * Pins down the bit layout and the failure behaviour of BitStream. Values are packed back to back,
 * the highest bit of each byte filled first, and multi-byte values go out least significant byte
 * first. Most tests write to a stream and then check either its raw bytes or what the reads return
 * in the same order. The others read hand-made bytes, including truncated and malformed messages,
 * where a read that does not fit must leave the position alone and set the overrun flag.
 */
#include "net/bitstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Copies the used bytes, including a partly filled last one, so its unused low bits take part in
// the comparisons and must be zero.
std::vector<unsigned char> BytesOf(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, BoolThenIntPacksWithoutAlignment)
{
    BitStream stream;
    stream.WriteBool(true);
    stream.WriteInt(0x1234);

    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 17u);
    // The flag takes the top bit, then come 0x34 and 0x12: 1 00110100 00010010 regroups as
    // 10011010 00001001 0, padded with seven zeros to 9A 09 00.
    EXPECT_EQ(BytesOf(stream), (std::vector<unsigned char>{0x9A, 0x09, 0x00}));
    EXPECT_TRUE(stream.ReadBool());
    EXPECT_EQ(stream.ReadInt(), 4660);
    EXPECT_FALSE(stream.Overrun());
}

TEST(BitStream, ReadsHandMadeBytesInPlace)
{
    const unsigned char bytes[] = {0x9A, 0x09, 0x00};
    BitStream stream(bytes, sizeof(bytes));

    // Compares addresses, not contents: the stream reads the caller's array itself, so the array
    // must outlive it.
    EXPECT_EQ(stream.GetData(), bytes);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 24u);
    EXPECT_TRUE(stream.ReadBool());
    EXPECT_EQ(stream.ReadInt(), 0x1234);
    // A stream built from bytes counts whole bytes, so the seven padding bits after the 17 real
    // ones remain as unread.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 7u);
}

struct FixedWidthCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*write)(BitStream&);
    std::vector<unsigned char> bytes;
};

TEST(BitStream, WritesEachPrimitiveLeastSignificantByteFirst)
{
    // The shifted cases show byte order surviving misalignment: seven ones followed by 34 12
    // become 11111110 01101000 00100100, which is FE 68 24.
    const FixedWidthCase cases[] = {
        {"char", [](BitStream& s) { s.WriteChar(-2); }, {0xFE}},
        {"int", [](BitStream& s) { s.WriteInt(-2); }, {0xFE, 0xFF}},
        {"long", [](BitStream& s) { s.WriteLong(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"float", [](BitStream& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](BitStream& s) { s.WriteDouble(-2.0); }, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"bits",
         [](BitStream& s) {
             s.Write1();
             s.Write0();
             s.Write1();
         },
         {0xA0}},
        {"string", [](BitStream& s) { s.WriteString("Hi"); }, {0x02, 0x00, 'H', 'i'}},
        {"empty string", [](BitStream& s) { s.WriteString(""); }, {0x00, 0x00}},
        {"int seven bits in",
         [](BitStream& s) {
             for (int bit = 0; bit < 7; ++bit) {
                 s.Write1();
             }
             s.WriteInt(0x1234);
         },
         {0xFE, 0x68, 0x24}},
        {"shifted long",
         [](BitStream& s) {
             s.Write1();
             s.WriteLong(-1);
         },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x80}},
    };
    for (const FixedWidthCase& c : cases) {
        BitStream stream;
        c.write(stream);
        EXPECT_EQ(BytesOf(stream), c.bytes) << c.what;
    }
}

TEST(BitStream, IntKeepsLowSixteenBitsSignExtended)
{
    BitStream stream;
    stream.WriteInt(-2);
    // 40000 does not fit in 16 signed bits, so it comes back as 40000 - 65536 = -25536.
    stream.WriteInt(static_cast<int16_t>(40000));

    EXPECT_EQ(stream.ReadInt(), -2);
    EXPECT_EQ(stream.ReadInt(), 40000 - 65536);
}

TEST(BitStream, EveryPrimitiveRoundTripsAtEveryBitOffset)
{
    // Leads of 0 to 7 bits cover each position within a byte at which a value can start.
    for (int lead = 0; lead < 8; ++lead) {
        BitStream stream;
        for (int bit = 0; bit < lead; ++bit) {
            stream.Write1();
        }
        stream.WriteChar(-128);
        stream.WriteInt(-32768);
        stream.WriteLong(std::numeric_limits<int32_t>::min());
        stream.WriteFloat(-123.5f);
        stream.WriteDouble(0.1);
        stream.WriteBool(false);
        stream.WriteString("Kelvaner> hello");

        for (int bit = 0; bit < lead; ++bit) {
            EXPECT_TRUE(stream.ReadBool()) << lead;
        }
        EXPECT_EQ(stream.ReadChar(), -128) << lead;
        EXPECT_EQ(stream.ReadInt(), -32768) << lead;
        EXPECT_EQ(stream.ReadLong(), std::numeric_limits<int32_t>::min()) << lead;
        EXPECT_EQ(stream.ReadFloat(), -123.5f) << lead;
        EXPECT_EQ(stream.ReadDouble(), 0.1) << lead;
        EXPECT_FALSE(stream.ReadBool()) << lead;
        EXPECT_EQ(stream.ReadString(), "Kelvaner> hello") << lead;
        // A written stream counts bits rather than whole bytes, so no padding is left over
        // whatever the lead.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << lead;
        EXPECT_FALSE(stream.Overrun()) << lead;
    }
}

TEST(BitStream, FloatsKeepTheirExactBitPattern)
{
    BitStream stream;
    stream.WriteFloat(std::numeric_limits<float>::infinity());
    stream.WriteFloat(std::numeric_limits<float>::denorm_min());
    stream.WriteDouble(-0.0);

    EXPECT_EQ(stream.ReadFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(stream.ReadFloat(), std::numeric_limits<float>::denorm_min());
    // -0.0 compares equal to 0.0, so only the sign bit shows that the pattern survived.
    EXPECT_TRUE(std::signbit(stream.ReadDouble()));
}

TEST(BitStream, NegativeStringLengthReadsEmptyAndConsumesNothingMore)
{
    // The length prefix FF FF reads as -1; its 16 bits are consumed, and the next read starts at
    // 'a'.
    const unsigned char bytes[] = {0xFF, 0xFF, 'a', 'b'};
    BitStream stream(bytes, sizeof(bytes));

    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.GetReadOffset(), 16u);
    EXPECT_EQ(stream.ReadChar(), 'a');
    EXPECT_FALSE(stream.Overrun());
}

TEST(BitStream, StringLengthBeyondTheMessageReadsNothingAndOverruns)
{
    const unsigned char bytes[] = {0x05, 0x00, 'a', 'b'};
    BitStream stream(bytes, sizeof(bytes));

    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_TRUE(stream.Overrun());
    // The prefix promises five bytes but two follow, so the read also gives back the 16 bits of
    // the length.
    EXPECT_EQ(stream.GetReadOffset(), 0u);
}

TEST(BitStream, ReadPastTheEndKeepsPositionAndGivesFixedValues)
{
    const unsigned char bytes[] = {0x80};
    BitStream stream(bytes, sizeof(bytes));
    // Leaves seven bits, too few for any of the reads below.
    stream.ReadBool();

    // A failed ReadInt gives -1, while the other numeric reads give zero.
    EXPECT_EQ(stream.ReadInt(), -1);
    EXPECT_EQ(stream.ReadLong(), 0);
    EXPECT_EQ(stream.ReadFloat(), 0.0f);
    EXPECT_EQ(stream.ReadDouble(), 0.0);
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.GetReadOffset(), 1u);
    EXPECT_TRUE(stream.Overrun());

    EXPECT_EQ(stream.ReadChar(), 0);
    EXPECT_EQ(stream.GetReadOffset(), 1u);
}

TEST(BitStream, EmptyStreamReadsNothing)
{
    BitStream stream(nullptr, 0);

    EXPECT_FALSE(stream.ReadBool());
    EXPECT_EQ(stream.ReadInt(), -1);
    EXPECT_TRUE(stream.Overrun());
}

TEST(BitStream, ResetEmptiesAndClearsTheOverrun)
{
    BitStream stream;
    stream.WriteChar(7);
    // Only 8 of the 16 bits needed are there, which sets the overrun that Reset has to clear.
    stream.ReadInt();
    ASSERT_TRUE(stream.Overrun());

    stream.Reset();

    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 0u);
    EXPECT_FALSE(stream.Overrun());
    stream.WriteChar(9);
    EXPECT_EQ(stream.ReadChar(), 9);
}

TEST(BitStream, OverlongStringIsCutToTheLargestLength)
{
    const std::string text(BitStream::MAX_STRING_BYTES + 10, 'x');
    BitStream stream;
    stream.WriteString(text);

    // 16 bits of length prefix, then 8 for each byte kept.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 16u + 8u * BitStream::MAX_STRING_BYTES);
    EXPECT_EQ(stream.ReadString(), text.substr(0, BitStream::MAX_STRING_BYTES));
}

TEST(BitStream, WritingAfterReadingInPlaceLeavesTheSourceBytesAlone)
{
    const unsigned char bytes[] = {0x12};
    BitStream stream(bytes, sizeof(bytes));
    // Appending has to move the stream to storage of its own, since it was reading the caller's
    // const array.
    stream.WriteChar(0x34);

    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(BytesOf(stream), (std::vector<unsigned char>{0x12, 0x34}));
}

TEST(BitStream, BitsOutsideOneToThirtyTwoAreRefused)
{
    BitStream stream;
    stream.WriteBits(0xFF, 0);
    stream.WriteBits(0xFF, 33);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);

    stream.WriteBits(0xDEADBEEF, 32);
    uint32_t value = 0;
    // The refused read consumes nothing, so the next one still finds all 32 bits.
    EXPECT_FALSE(stream.ReadBits(value, 33));
    EXPECT_TRUE(stream.ReadBits(value, 32));
    EXPECT_EQ(value, 0xDEADBEEFu);
}

// A message one flag short is cut short: the missing flag reads false and
// the stream tells of the overrun, so the message is dropped.
TEST(BitStream, FlagPastTheEndOverruns)
{
    constexpr int FLAGS_IN_A_BYTE = 8;
    const unsigned char bytes[] = {0xFF};
    BitStream stream(bytes, sizeof(bytes));
    for (int flag = 0; flag < FLAGS_IN_A_BYTE; ++flag) {
        ASSERT_TRUE(stream.ReadBool()) << flag;
    }
    // Reading exactly to the end is no overrun; only the ninth flag, beyond the last bit, causes
    // one.
    ASSERT_FALSE(stream.Overrun());

    EXPECT_FALSE(stream.ReadBool());
    EXPECT_TRUE(stream.Overrun());
}

}  // namespace
