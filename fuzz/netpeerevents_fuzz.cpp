// The peer's handling of what arrives on its connections, without sockets:
// connections coming and going, game and clock channel messages, LAN
// answers, the clock ticking, and the game taking messages, in any order.
// The input is a list of events, each an operation byte and its arguments.
// Promises checked: what is held back and what waits stay within their
// budgets; a connection whose clock is unknown after the time limit is
// gone; each sender's messages arrive in the order sent, and the notice of a
// connection's end after them all, once for every ended connection; no
// stamp arrives later than now.
#include "fuzzsupport.h"

#include "platform/peerintake.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

using platform::NetPeer;
using platform::PeerAddress;
using platform::PeerIntake;

namespace {

// More links than addresses, so Connect often finds an address taken. At most four links are live
// at once, since a live link holds its address alone.
constexpr size_t LINKS = 6;
constexpr size_t ADDRESSES = 4;
constexpr uint32_t LOOPBACK = 0x7F000001;
// Lies outside the loopback addresses of the links, so Take can tell a LAN answer from a
// connection's packet by its sender alone.
const PeerAddress LAN_HOST{0xC0A80001, 60000};

// The fuzz input, read front to back; past its end every read gives zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Empty() const { return position >= size; }
    uint8_t Byte() { return position < size ? data[position++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t Long() { return static_cast<uint32_t>(Word() | static_cast<uint32_t>(Word()) << 16); }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Lowest byte first, the order ReadLong expects: 0x01020304 is stored as 04 03 02 01.
void WriteLong(uint32_t value, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t ReadLong(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Where a game message of the given first byte keeps its sequence number.
size_t SequenceOffset(uint8_t first)
{
    // A timestamped message holds its identifier in byte 0 and the stamp in bytes 1 to 4, so the
    // number starts at 5; in other messages it follows the identifier directly.
    return first == NetPeer::ID_TIMESTAMP ? 5 : 1;
}

// Drives the intake and keeps a small model of what it should hold: which links live, at which
// address, and how many ends each address has seen. The checks compare the two, so every change of
// a connection must reach both.
class Run {
public:
    explicit Run(uint32_t start) : now(start) {}

    void Step(Input& in)
    {
        // Reads at least the operation byte, so the caller's loop over the input ends.
        switch (in.Byte() % 9) {
        case 0:
            Connect(in.Byte() % LINKS, in.Byte() % ADDRESSES);
            break;
        case 1:
            intake.Heard(LinkName(in.Byte() % LINKS), now);
            break;
        case 2:
            SendGame(in, 1);
            break;
        case 3:
            SendGame(in, 1 + in.Word() % 9000);
            break;
        case 4:
            SendClock(in);
            break;
        case 5: {
            const size_t link = in.Byte() % LINKS;
            // Only a live link is ended, because Gone counts an end for which Take must later see
            // exactly one notice. Heard and the sending steps may name a link that is not live.
            if (live[link]) {
                intake.Ended(LinkName(link), now);
                Gone(link);
            }
            break;
        }
        case 6:
            now += in.Word() % 8000;
            intake.Tick(now);
            // Has to come before the clock check: a connection dropped by the tick stays live in
            // the model until its action is read here, and would be blamed for its unknown clock.
            CheckActions();
            CheckClocksInTime();
            break;
        case 7:
            Take(in.Word() % 5000);
            break;
        case 8:
            intake.Pong(LAN_HOST);
            break;
        }
        // Actions go first, since a drop found here adds a notice to the allowance that
        // CheckBudgets works out.
        CheckActions();
        CheckBudgets();
    }

    // Every connection ends; then everything waiting is taken.
    void Finish()
    {
        for (size_t link = 0; link < LINKS; ++link) {
            if (live[link]) {
                intake.Ended(LinkName(link), now);
                Gone(link);
            }
        }
        // The bound is never the limit here; Take returns when the intake has nothing left. Only
        // then must the holdings be zero and the notices match the ended connections at each
        // address.
        Take(SIZE_MAX);
        const NetPeer::Holdings held = intake.Held();
        FUZZ_CHECK(held.waitingMessages == 0 && held.waitingBytes == 0);
        FUZZ_CHECK(held.heldBackMessages == 0 && held.heldBackBytes == 0);
        for (size_t address = 0; address < ADDRESSES; ++address) {
            FUZZ_CHECK(noticesTaken[address] == ended[address]);
        }
    }

private:
    // Spreads the indices into distinct names that are never zero: link 2 becomes 0x1080.
    // CheckActions searches these names to get back to the index.
    static PeerIntake::Link LinkName(size_t link) { return 0x1000 + link * 0x40; }
    static PeerAddress Address(size_t index) { return PeerAddress{LOOPBACK, static_cast<uint16_t>(50000 + index)}; }

    static std::optional<size_t> AddressIndex(const PeerAddress& address)
    {
        for (size_t i = 0; i < ADDRESSES; ++i) {
            if (Address(i) == address) {
                return i;
            }
        }
        return std::nullopt;
    }

    // No two live connections share an address, as with the library.
    void Connect(size_t link, size_t address)
    {
        for (size_t other = 0; other < LINKS; ++other) {
            if (live[other] && other != link && addressOf[other] == address) {
                return;
            }
        }
        // A new connection on a live link ends the old one without a call to Ended, and the intake
        // still owes its notice. Gone must run before addressOf is overwritten, or the end would
        // be counted at the new address.
        if (live[link]) {
            Gone(link);
        }
        intake.Connected(LinkName(link), Address(address), now);
        live[link] = true;
        addressOf[link] = address;
        connectedAt[link] = now;
    }

    // Changes the model only; the intake has been told already, has dropped the link itself, or is
    // about to see it replaced.
    void Gone(size_t link)
    {
        live[link] = false;
        ++ended[addressOf[link]];
    }

    void SendGame(Input& in, size_t count)
    {
        const size_t link = in.Byte() % LINKS;
        const uint8_t flags = in.Byte();
        const uint8_t first = in.Byte();
        const uint32_t stamp = in.Long();
        // The offset plus four always leaves room for the sequence number. A plain message with an
        // extra byte count of 10 has 1 + 4 + 10 = 15 bytes.
        size_t size = SequenceOffset(first) + 4 + in.Byte();
        // Large messages one at a time; floods are of small ones.
        if ((flags & 0x80) && count == 1) {
            size += in.Word() * 2u;
        }
        std::vector<uint8_t> bytes(size, 0xA5);
        bytes[0] = first;
        if (first == NetPeer::ID_TIMESTAMP) {
            WriteLong(stamp, bytes.data() + 1);
        }
        for (size_t i = 0; i < count; ++i) {
            // One counter serves all links and starts at 1, so the numbers at an address rise even
            // across successive connections, and the first exceeds the zero in lastTaken.
            WriteLong(++sequence, bytes.data() + SequenceOffset(first));
            intake.Received(LinkName(link), (flags & 0x40) ? 2 : PeerIntake::GAME_CHANNEL, bytes.data(), bytes.size(),
                            (flags & 1) != 0, now);
            // Checked after each copy, so a connection dropped in the middle of a flood leaves the
            // model at once. The remaining copies are still sent to its link.
            CheckActions();
        }
    }

    void SendClock(Input& in)
    {
        const size_t link = in.Byte() % LINKS;
        const uint8_t kind = in.Byte();
        std::vector<uint8_t> bytes;
        if (kind % 3 == 0) {
            bytes.resize(PeerIntake::CLOCK_REQUEST_BYTES);
            bytes[0] = PeerIntake::CLOCK_REQUEST;
            WriteLong(in.Long(), bytes.data() + 1);
        } else if (kind % 3 == 1) {
            // A reply to a request of a moment ago, or to any time at all.
            bytes.resize(PeerIntake::CLOCK_REPLY_BYTES);
            bytes[0] = PeerIntake::CLOCK_REPLY;
            // Without the top bit the echoed time lies 0 to 199 ms back. The subtraction may wrap
            // below zero, as the clock itself does.
            WriteLong((kind & 0x80) ? in.Long() : now - in.Word() % 200, bytes.data() + 1);
            WriteLong(in.Long(), bytes.data() + 5);
        } else {
            // Anything from 0 to 11 arbitrary bytes, so malformed and empty clock messages get
            // their turn.
            bytes.resize(in.Byte() % 12);
            for (uint8_t& byte : bytes) {
                byte = in.Byte();
            }
        }
        intake.Received(LinkName(link), PeerIntake::CLOCK_CHANNEL, bytes.data(), bytes.size(), false, now);
    }

    void Take(size_t most)
    {
        for (size_t taken = 0; taken < most; ++taken) {
            const std::optional<NetPeer::Packet> packet = intake.Take();
            if (!packet) {
                return;
            }
            FUZZ_CHECK(packet->Size() > 0);
            const uint8_t* data = packet->Data();
            if (packet->Sender() == LAN_HOST) {
                FUZZ_CHECK(packet->Size() == 1 && data[0] == NetPeer::ID_PONG && !packet->ConnectionEnded());
                continue;
            }
            const std::optional<size_t> address = AddressIndex(packet->Sender());
            FUZZ_CHECK(address.has_value());
            if (packet->ConnectionEnded()) {
                FUZZ_CHECK(packet->Size() == 1);
                FUZZ_CHECK(data[0] == NetPeer::ID_DISCONNECTION_NOTIFICATION || data[0] == NetPeer::ID_CONNECTION_LOST);
                ++noticesTaken[*address];
                // A notice may not come before the model has counted the end it reports.
                FUZZ_CHECK(noticesTaken[*address] <= ended[*address]);
                continue;
            }
            const size_t offset = SequenceOffset(data[0]);
            FUZZ_CHECK(packet->Size() >= offset + 4);
            const uint32_t number = ReadLong(data + offset);
            // Strictly rising, so a repeated or reordered message fails, while a gap left by a
            // discarded one passes.
            FUZZ_CHECK(number > lastTaken[*address]);
            lastTaken[*address] = number;
            if (data[0] == NetPeer::ID_TIMESTAMP) {
                // The signed difference survives the clock's wrap: with now at 5, a stamp of
                // 0xFFFFFFFE gives -7 and passes, while a stamp of 10 gives 5 and fails.
                FUZZ_CHECK(static_cast<int32_t>(ReadLong(data + 1) - now) <= 0);
            }
        }
    }

    void CheckActions()
    {
        for (const PeerIntake::Action& action : intake.TakeActions()) {
            size_t link = 0;
            // Turns the name back into an index; a name that is none of the links' stops at LINKS
            // and fails the next check.
            while (link < LINKS && LinkName(link) != action.link) {
                ++link;
            }
            FUZZ_CHECK(link < LINKS);
            if (action.kind == PeerIntake::Action::Kind::DROP_CONNECTION) {
                FUZZ_CHECK(live[link]);
                // The intake must have forgotten the link by the time it asks for the drop, while
                // the model still has it live. A second drop of the same connection would
                // therefore fail.
                FUZZ_CHECK(!intake.Has(action.link));
                Gone(link);
            } else {
                const bool request = action.bytes.size() == PeerIntake::CLOCK_REQUEST_BYTES &&
                                     action.bytes[0] == PeerIntake::CLOCK_REQUEST;
                const bool reply =
                    action.bytes.size() == PeerIntake::CLOCK_REPLY_BYTES && action.bytes[0] == PeerIntake::CLOCK_REPLY;
                FUZZ_CHECK(request || reply);
            }
        }
        // With all actions applied, the intake and the model must agree on every link, including
        // those that never connected.
        for (size_t link = 0; link < LINKS; ++link) {
            FUZZ_CHECK(intake.Has(LinkName(link)) == live[link]);
        }
    }

    void CheckClocksInTime()
    {
        for (size_t link = 0; link < LINKS; ++link) {
            // Unsigned subtraction gives the right age even when the clock has wrapped since the
            // connection was made.
            if (live[link] && now - connectedAt[link] >= PeerIntake::CLOCK_EXCHANGE_LIMIT_MS) {
                FUZZ_CHECK(intake.ClockKnown(LinkName(link)));
            }
        }
    }

    void CheckBudgets()
    {
        size_t notices = 0;
        for (size_t address = 0; address < ADDRESSES; ++address) {
            // Ends not yet reported to the game. Take keeps the second count from passing the
            // first, so this cannot underflow.
            notices += ended[address] - noticesTaken[address];
        }
        const NetPeer::Holdings held = intake.Held();
        FUZZ_CHECK(held.heldBackBytes <= PeerIntake::ALL_HELD_BACK_BYTES);
        FUZZ_CHECK(held.heldBackMessages <= LINKS * PeerIntake::HELD_BACK_MESSAGES);
        // Notices and LAN answers are one byte each plus the overhead, and are allowed on top of
        // the message budgets.
        const size_t noticeBytes = notices * (1 + PeerIntake::MESSAGE_OVERHEAD_BYTES);
        const size_t pongBytes = PeerIntake::MAX_PONGS * (1 + PeerIntake::MESSAGE_OVERHEAD_BYTES);
        FUZZ_CHECK(held.waitingMessages <=
                   ADDRESSES * 2 * PeerIntake::WAITING_MESSAGES + notices + PeerIntake::MAX_PONGS);
        FUZZ_CHECK(held.waitingBytes <= ADDRESSES * 2 * PeerIntake::WAITING_BYTES + noticeBytes + pongBytes);
    }

    PeerIntake intake;
    uint32_t now;
    uint32_t sequence = 0;
    std::array<bool, LINKS> live{};
    // Keeps its value after the link has ended and means something only once the link has
    // connected.
    std::array<size_t, LINKS> addressOf{};
    std::array<uint32_t, LINKS> connectedAt{};
    std::array<size_t, ADDRESSES> ended{};
    std::array<size_t, ADDRESSES> noticesTaken{};
    std::array<uint32_t, ADDRESSES> lastTaken{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    // The first four bytes set the starting time, so a run can begin just short of the clock's
    // wrap. An empty input starts at zero and goes straight to Finish.
    Run run(in.Long());
    while (!in.Empty()) {
        run.Step(in);
    }
    run.Finish();
    return 0;
}
