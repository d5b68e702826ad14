// A time-stamped message carries the sender's clock as it was when the stamp
// was written, so the age a receiver gives it counts all of its way: the
// time it waited to be sent as well as the trip.
#include "net/bitstream.h"
#include "net/networkhandler.h"
#include "net/networkmessageid.h"
#include "platform/clock.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// Long enough to tell one reading of the clock from a later one.
constexpr uint32_t CLOCK_MOVES_MS = 5;
// What the receiver's knowledge of a peer's clock may be off by, on
// loopback, where both read the same clock: half a round trip.
constexpr uint32_t TRIP_LEEWAY_MS = 100;
// Far more than that leeway.
constexpr uint32_t HELD_BEFORE_SENDING_MS = 400;

void LetClockMove()
{
    const uint32_t from = platform::MillisecondClock();
    WaitFor([from] { return platform::MillisecondClock() - from >= CLOCK_MOVES_MS; });
}

// The stamp at the start of what handler has written: the byte 26, then 32 bits.
std::optional<uint32_t> WrittenStamp(const NetworkHandler& handler)
{
    BitStream written;
    written.SetData(handler.outgoing.GetData(), handler.outgoing.GetNumberOfBytesUsed());
    const int id = written.ReadChar();
    const auto stamp = static_cast<uint32_t>(written.ReadLong());
    if (id != 26 || written.Overrun()) {
        return std::nullopt;
    }
    return stamp;
}

// Times wrap at 32 bits: t lies within [from, to] when it is no further from
// `from` than `to` is.
bool Within(uint32_t t, uint32_t from, uint32_t to)
{
    return t - from <= to - from;
}

}  // namespace

// Each stamp is the clock read as it is written: not zero, not the time of
// the peer's start, not that of an earlier stamp or of a message received.
TEST(TimeStamp, StampIsTheClockAtTheMomentOfWriting)
{
    NetworkHandler handler;
    handler.InitMe(false);
    for (int message = 0; message < 3; ++message) {
        SCOPED_TRACE(message);
        LetClockMove();
        handler.ClearOutgoingPacket();
        const uint32_t before = platform::MillisecondClock();
        handler.TimeStampPacket();
        const uint32_t after = platform::MillisecondClock();
        handler.WriteChar(MSG_PLAYER_CONTROL);

        const std::optional<uint32_t> stamp = WrittenStamp(handler);
        ASSERT_TRUE(stamp.has_value());
        EXPECT_TRUE(Within(*stamp, before, after))
            << "stamped " << static_cast<int32_t>(before - *stamp) << " ms before it was written";
    }
}

// A client writes a stamped fire message and sends it only a while later:
// the host finds it as old as the time since it was written.
TEST(TimeStamp, MessageSentLateIsAsOldAsItsStamp)
{
    NetworkHandler host;
    host.InitMe(true);
    ASSERT_TRUE(host.ConnectServer(0, 32));
    NetworkHandler client;
    client.SetGamePort(host.LocalPort());
    client.InitMe(false);
    ASSERT_TRUE(client.ConnectMe("127.0.0.1", 0));
    ASSERT_TRUE(WaitFor([&] { return client.ClientConnected(); }));

    LetClockMove();
    client.ClearOutgoingPacket();
    const uint32_t before = platform::MillisecondClock();
    client.TimeStampPacket();
    const uint32_t after = platform::MillisecondClock();
    client.WriteChar(MSG_FIRE_BULLETS);
    client.WriteBool(true);
    platform::SleepMilliseconds(HELD_BEFORE_SENDING_MS);
    client.Send();

    std::optional<int> id;
    ASSERT_TRUE(WaitFor([&] { return (id = host.ReceivePacket()).has_value(); }));
    const uint32_t received = platform::MillisecondClock();
    ASSERT_EQ(id, MSG_FIRE_BULLETS);
    EXPECT_TRUE(host.ReadBool());

    // In the host's clock, the stamp is when the client wrote it.
    EXPECT_TRUE(Within(host.packetTime, before - TRIP_LEEWAY_MS, after + TRIP_LEEWAY_MS))
        << "stamped " << static_cast<int32_t>(host.packetTime - after) << " ms after it was written";
    EXPECT_GE(received - host.packetTime, HELD_BEFORE_SENDING_MS - TRIP_LEEWAY_MS);
}
