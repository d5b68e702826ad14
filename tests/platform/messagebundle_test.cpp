// The framing of the messages peers send each other in one packet.
#include "platform/messagebundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bundle = platform::bundle;

namespace {

using Bytes = std::vector<uint8_t>;

// The largest size ForEach and Count are told to accept; the tests below take 65536 bytes and
// refuse 65537.
constexpr size_t MAX_MESSAGE_BYTES = 65536;

// Copies each message out of the packet, so the result doesn't depend on the packet's memory.
// ForEach's return value goes into wellFormed, which lets a test tell a refused packet from its
// list of messages.
std::vector<Bytes> Messages(const Bytes& packet, bool& wellFormed)
{
    std::vector<Bytes> messages;
    wellFormed = bundle::ForEach(packet.data(), packet.size(), MAX_MESSAGE_BYTES,
                                 [&](const uint8_t* bytes, size_t size) { messages.emplace_back(bytes, bytes + size); });
    return messages;
}

// Each length byte carries seven bits, lowest group first, with the top bit set while more bytes
// follow. 300 is 2 * 128 + 44, so it becomes 0x2C with the top bit set, 0xAC, and then 0x02.
TEST(MessageBundle, EachMessageFollowsItsLengthInBaseOneHundredAndTwentyEight)
{
    struct Case {
        size_t size;
        Bytes length;
    };
    const Case cases[] = {
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {65536, {0x80, 0x80, 0x04}},
    };
    for (const Case& c : cases) {
        const Bytes message(c.size, 0x5A);
        // The packet already holds one byte, which shows that Append adds behind what is there.
        // The checks below skip that byte, and BundledSize doesn't count it.
        Bytes packet{0x11};
        bundle::Append(packet, message.data(), message.size());
        ASSERT_EQ(packet.size(), 1 + c.length.size() + c.size) << c.size;
        EXPECT_EQ(Bytes(packet.begin() + 1, packet.begin() + 1 + static_cast<long>(c.length.size())), c.length)
            << c.size;
        EXPECT_EQ(bundle::BundledSize(c.size), c.length.size() + c.size) << c.size;
        EXPECT_EQ(Bytes(packet.begin() + 1 + static_cast<long>(c.length.size()), packet.end()), message) << c.size;
    }
}

TEST(MessageBundle, MessagesComeOutInTheOrderTheyWentIn)
{
    // The 200-byte message is here because its length needs two bytes where the others need one.
    // The sizes in the packet are therefore 1 + 2, 2 + 200, 1 + 6 and 1 + 1, which make 214.
    const std::vector<Bytes> sent{{85, 4}, Bytes(200, 7), {26, 1, 2, 3, 4, 88}, {1}};
    Bytes packet;
    for (const Bytes& message : sent) {
        bundle::Append(packet, message.data(), message.size());
    }
    bool wellFormed = false;
    EXPECT_EQ(Messages(packet, wellFormed), sent);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(packet.size(), 3u + 202 + 7 + 2);
}

// Where a good message comes before the bad part, it must not be handed out either: one fault
// refuses the whole packet before the callback has seen anything. Count answers 0 for the same
// packets.
TEST(MessageBundle, MalformedBundleGivesNoMessageAtAll)
{
    // These length bytes say 1 + 0 * 128 + 4 * 16384 = 65537. All the bytes promised are present,
    // so the size limit is the one reason to refuse this packet.
    Bytes aboveTheLargest{0x81, 0x80, 0x04};
    aboveTheLargest.resize(3 + 65537, 9);
    const struct {
        std::string what;
        Bytes packet;
    } cases[] = {
        {"empty", {}},
        {"a message of no bytes", {0x00}},
        {"a good message, then one of no bytes", {0x02, 85, 4, 0x00}},
        {"a length past the end", {0x05, 1, 2}},
        {"a good message, then a length past the end", {0x02, 85, 4, 0x03, 86}},
        {"a length cut short", {0x02, 85, 4, 0x80}},
        {"a length of four bytes", {0x80, 0x80, 0x80, 0x01, 1}},
        {"a message above the largest", aboveTheLargest},
    };
    for (const auto& c : cases) {
        // Starts out true so that the false expected below has to come from ForEach.
        bool wellFormed = true;
        EXPECT_TRUE(Messages(c.packet, wellFormed).empty()) << c.what;
        EXPECT_FALSE(wellFormed) << c.what;
        EXPECT_EQ(bundle::Count(c.packet.data(), c.packet.size(), MAX_MESSAGE_BYTES, 1000), 0u) << c.what;
    }
}

// 65536 bytes, the largest message a peer sends, is still taken whole.
TEST(MessageBundle, LargestMessageComesOutWhole)
{
    // The length reads 4 * 16384 = 65536, written by hand so that the test doesn't lean on Append.
    Bytes largest{0x80, 0x80, 0x04};
    largest.resize(3 + 65536, 9);
    bool wellFormed = false;
    const std::vector<Bytes> messages = Messages(largest, wellFormed);
    EXPECT_TRUE(wellFormed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Bytes(65536, 9));
    EXPECT_EQ(bundle::Count(largest.data(), largest.size(), MAX_MESSAGE_BYTES, 1000), 1u);
}

// An honest peer sends a bundle once it would grow past 1,200 bytes, and
// each message takes two bytes at least.
TEST(MessageBundle, FullBundleHoldsAtMostSixHundredMessages)
{
    EXPECT_EQ(bundle::FULL_BYTES, 1200u);
    EXPECT_EQ(bundle::MAX_MESSAGES, 600u);
}

// Counting stops one message past the limit, however long the bundle goes on.
TEST(MessageBundle, CountReadsNoFurtherThanOnePastItsLimit)
{
    // 2000 messages of two bytes each, so cutting at byte 1200 leaves exactly 600 whole messages
    // and at 1202 leaves 601.
    const Bytes oneByteMessages = [] {
        Bytes packet;
        for (int i = 0; i < 2000; ++i) {
            packet.push_back(0x01);
            packet.push_back(95);
        }
        return packet;
    }();
    // The last length says five bytes where one follows.
    Bytes cutShort = oneByteMessages;
    // The second byte from the end is the last message's length; the 1999 messages before it stay
    // well formed.
    cutShort[cutShort.size() - 2] = 0x05;
    const struct {
        std::string what;
        Bytes packet;
        size_t limit;
        size_t count;
    } cases[] = {
        {"one message", {0x02, 85, 4}, 600, 1},
        {"four messages", {0x01, 1, 0x02, 2, 2, 0x01, 3, 0x03, 4, 4, 4}, 600, 4},
        {"as many as the limit", Bytes(oneByteMessages.begin(), oneByteMessages.begin() + 1200), 600, 600},
        {"one more than the limit", Bytes(oneByteMessages.begin(), oneByteMessages.begin() + 1202), 600, 601},
        {"far more than the limit", oneByteMessages, 600, 601},
        {"far more, malformed past the limit", cutShort, 600, 601},
        {"malformed within the limit", cutShort, 2000, 0},
    };
    for (const auto& c : cases) {
        // A result of limit + 1 means "more than the limit" and says nothing about the rest of the
        // packet. With a limit of 600 the cut-short bundle gives 601, as its bad end isn't
        // reached; with 2000 the end is read and the result is 0.
        EXPECT_EQ(bundle::Count(c.packet.data(), c.packet.size(), MAX_MESSAGE_BYTES, c.limit), c.count) << c.what;
    }
}

}  // namespace
