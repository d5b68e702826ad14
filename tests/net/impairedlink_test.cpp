// The impaired link the whole-game tests fly over, on plain datagrams: it
// loses, repeats and reorders as its seed draws, the same way every run; it
// falls silent and then delivers everything in order; and while the client
// holds its reliable stream, the reliable commands of a datagram wait and
// the rest passes at once.
#include "delayingrelay.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Far beyond any hop on loopback, however busy the machine.
constexpr int ARRIVAL_WAIT_MS = 3000;
// A drain ends after this long without a datagram, so it must outlast every pause the link makes
// in between: the periodic silences below last 250 ms.
constexpr int QUIET_MS = 300;

// A UDP socket on loopback at a port of its own.
class LoopbackSocket {
public:
    // Binding to port 0 lets the system pick a free port, and getsockname then reads back which
    // one it was. If any step fails, port stays 0.
    LoopbackSocket()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own = Loopback(0);
        socklen_t length = sizeof(own);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) == 0) {
            port = ntohs(own.sin_port);
        }
    }
    ~LoopbackSocket()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    uint16_t Port() const { return port; }

    void SendTo(uint16_t to, const Bytes& bytes) const
    {
        const sockaddr_in address = Loopback(to);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }

    // Waits up to waitMs for one datagram; 0 only looks at what has already arrived. A timeout and
    // a failed read both give nothing, while an empty datagram gives an empty vector.
    std::optional<Bytes> Receive(int waitMs) const
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, waitMs) <= 0) {
            return std::nullopt;
        }
        // No UDP payload is this large, so recv never cuts a datagram short; the buffer then
        // shrinks to the size received.
        Bytes bytes(65536);
        const ssize_t size = recv(fd, bytes.data(), bytes.size(), 0);
        if (size < 0) {
            return std::nullopt;
        }
        bytes.resize(static_cast<size_t>(size));
        return bytes;
    }

private:
    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    int fd = -1;
    uint16_t port = 0;
};

// The number travels in the machine's own byte order, which is enough because NumberOf reads it
// back in the same process.
Bytes Numbered(uint32_t number)
{
    Bytes bytes(sizeof(number));
    std::memcpy(bytes.data(), &number, sizeof(number));
    return bytes;
}

// Copies at most four bytes: a shorter datagram leaves the remaining bytes zero, and an empty one
// reads as 0.
uint32_t NumberOf(const Bytes& bytes)
{
    uint32_t number = 0;
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof(number)));
    return number;
}

// What the host end saw of numbered datagrams sent through one link.
struct Arrivals {
    std::set<uint32_t> lost;
    std::set<uint32_t> repeated;
    // Datagrams that came after one sent later than them.
    int overtaken = 0;
    DelayingRelay::Tally tally;
};

// Each call builds its own sockets and link, so two calls with the same impairment start from the
// same seed and can be compared.
Arrivals SendNumbered(const LinkImpairment& impairment, uint32_t count)
{
    LoopbackSocket host;
    LoopbackSocket client;
    DelayingRelay link(host.Port(), impairment);
    std::vector<int> seen(count, 0);
    uint32_t latest = 0;
    Arrivals arrivals;
    const auto take = [&](const Bytes& bytes) {
        const uint32_t number = NumberOf(bytes);
        // Anything outside the numbers sent would index past the end of seen.
        if (number >= count) {
            return;
        }
        // Only a first arrival can count as overtaken, so a late repeat is not mistaken for
        // reordering. Arrivals 0, 2, 1, 2 give one overtaken datagram, the 1, and one repeated,
        // the 2.
        if (++seen[number] == 1) {
            arrivals.overtaken += number < latest ? 1 : 0;
            latest = std::max(latest, number);
        }
    };
    for (uint32_t number = 0; number < count; ++number) {
        client.SendTo(link.Port(), Numbered(number));
        // Paced, and read as they come, so no socket's buffer overflows.
        while (const std::optional<Bytes> bytes = host.Receive(0)) {
            take(*bytes);
        }
        platform::SleepMilliseconds(1);
    }
    // Datagrams still delayed in the link arrive after the last send; the losses and the tally are
    // right only once these are in.
    while (const std::optional<Bytes> bytes = host.Receive(QUIET_MS)) {
        take(*bytes);
    }
    for (uint32_t number = 0; number < count; ++number) {
        if (seen[number] == 0) {
            arrivals.lost.insert(number);
        }
        if (seen[number] > 1) {
            arrivals.repeated.insert(number);
        }
    }
    arrivals.tally = link.Counts();
    return arrivals;
}

TEST(ImpairedLink, LosesRepeatsAndReordersAsItsSeedDrawsEveryRun)
{
    LinkImpairment impairment;
    impairment.minDelayMs = 0;
    impairment.maxDelayMs = 30;
    impairment.lossPercent = 10.0;
    impairment.duplicatePercent = 3.0;
    impairment.seed = 7;

    const Arrivals first = SendNumbered(impairment, 500);
    const Arrivals second = SendNumbered(impairment, 500);

    // Of 500 datagrams, 10 percent loss means about 50 lost and 3 percent repetition about 15
    // repeated; the bounds leave wide room around both.
    EXPECT_GT(first.lost.size(), 25u);
    EXPECT_LT(first.lost.size(), 80u);
    EXPECT_GT(first.repeated.size(), 4u);
    EXPECT_LT(first.repeated.size(), 30u);
    EXPECT_GT(first.overtaken, 50);
    EXPECT_EQ(first.tally.datagrams, 500u);
    // The link's own count must match what the host end missed, which also shows that no socket
    // dropped a datagram by itself.
    EXPECT_EQ(first.tally.lost, first.lost.size());
    EXPECT_EQ(first.tally.duplicated, first.repeated.size());
    // Which datagrams are lost or repeated must match between runs. The overtaken count is not
    // compared, as it also depends on real arrival times.
    EXPECT_EQ(second.lost, first.lost);
    EXPECT_EQ(second.repeated, first.repeated);
}

// However their delays would have ordered them.
TEST(ImpairedLink, AskedSilenceHoldsEverythingThenDeliversItInOrder)
{
    LoopbackSocket host;
    LoopbackSocket client;
    // Declared before the link, which keeps a pointer to it, so the link is destroyed first.
    LinkCue cue;
    ASSERT_TRUE(cue.IsUp());
    LinkImpairment impairment;
    impairment.maxDelayMs = 100;
    // Equal limits fix the length of the silence, so the test can check it against a number.
    impairment.silenceMinMs = 600;
    impairment.silenceMaxMs = 600;
    impairment.cue = &cue;
    DelayingRelay link(host.Port(), impairment);

    // Shows that the link passes traffic before the silence, and takes this datagram out of the
    // order checked later.
    client.SendTo(link.Port(), Numbered(100));
    const std::optional<Bytes> before = host.Receive(ARRIVAL_WAIT_MS);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(NumberOf(*before), 100u);

    // Read before the request, so the time measured covers the whole silence; the check for 550
    // leaves 50 ms of slack under the 600.
    const uint32_t asked = platform::MillisecondClock();
    cue.AskForSilence();
    // Ten sends 10 ms apart take about 100 ms, well within the silence, and delays of up to 100 ms
    // could otherwise swap them.
    for (uint32_t number = 0; number < 10; ++number) {
        client.SendTo(link.Port(), Numbered(number));
        platform::SleepMilliseconds(10);
    }
    const std::optional<Bytes> first = host.Receive(ARRIVAL_WAIT_MS);
    ASSERT_TRUE(first.has_value());
    EXPECT_GE(platform::MillisecondClock() - asked, 550u);
    std::vector<uint32_t> order{NumberOf(*first)};
    while (const std::optional<Bytes> bytes = host.Receive(QUIET_MS)) {
        order.push_back(NumberOf(*bytes));
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(link.Counts().silences, 1u);
}

TEST(ImpairedLink, PeriodicSilencesLeaveGapsAndLoseNothing)
{
    LoopbackSocket host;
    LoopbackSocket client;
    LinkImpairment impairment;
    impairment.silenceEveryMs = 400;
    impairment.silenceMinMs = 250;
    impairment.silenceMaxMs = 250;
    DelayingRelay link(host.Port(), impairment);

    std::vector<uint32_t> order;
    int gaps = 0;
    uint32_t lastArrival = platform::MillisecondClock();
    const auto take = [&](const Bytes& bytes) {
        const uint32_t now = platform::MillisecondClock();
        // A 250 ms silence shows as a pause of at least 200 ms between arrivals. The unsigned
        // difference stays right even if the clock wraps.
        gaps += now - lastArrival >= 200 ? 1 : 0;
        lastArrival = now;
        order.push_back(NumberOf(bytes));
    };
    for (uint32_t number = 0; number < 300; ++number) {
        client.SendTo(link.Port(), Numbered(number));
        // Each round ends with 5 ms of quiet, so 300 rounds last at least 1.5 s, time for two
        // cycles of 400 ms of traffic and 250 ms of silence.
        while (const std::optional<Bytes> bytes = host.Receive(5)) {
            take(*bytes);
        }
    }
    while (const std::optional<Bytes> bytes = host.Receive(QUIET_MS)) {
        take(*bytes);
    }

    std::vector<uint32_t> sent(300);
    for (uint32_t number = 0; number < 300; ++number) {
        sent[number] = number;
    }
    // One comparison rules out loss, repetition and reordering together.
    EXPECT_EQ(order, sent);
    EXPECT_GE(gaps, 2);
    EXPECT_GE(link.Counts().silences, 2u);
}

// A datagram of the peers' protocol: the sent-time header, an
// acknowledgement, unsequenced data, two reliable commands with data, a ping.
const Bytes HEADER{0x80, 0x12, 0x12, 0x34};
const Bytes ACKNOWLEDGE{0x01, 0x00, 0x00, 0x05, 0x00, 0x04, 0x12, 0x00};
const Bytes UNSEQUENCED{0x49, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 'a', 'b', 'c'};
const Bytes RELIABLE_7{0x86, 0x00, 0x00, 0x07, 0x00, 0x03, 'x', 'y', 'z'};
const Bytes RELIABLE_8{0x86, 0x00, 0x00, 0x08, 0x00, 0x02, 'u', 'v'};
const Bytes PING{0x85, 0xFF, 0x00, 0x09};

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes whole;
    for (const Bytes& part : parts) {
        whole.insert(whole.end(), part.begin(), part.end());
    }
    return whole;
}

TEST(ImpairedLink, HeldReliableCommandsWaitForTheClientWhileTheRestPasses)
{
    LoopbackSocket host;
    LoopbackSocket client;
    LinkCue cue;
    ASSERT_TRUE(cue.IsUp());
    LinkImpairment impairment;
    impairment.cue = &cue;
    DelayingRelay link(host.Port(), impairment);
    // Reliable commands stand between the others, so the link has to pick them out of the middle
    // and close the gaps.
    const Bytes datagram = Joined({HEADER, ACKNOWLEDGE, RELIABLE_7, UNSEQUENCED, RELIABLE_8, PING});

    client.SendTo(link.Port(), datagram);
    const std::optional<Bytes> whole = host.Receive(ARRIVAL_WAIT_MS);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, datagram);

    cue.HoldReliable(true);
    client.SendTo(link.Port(), datagram);
    // Nothing but the header would remain of this datagram while held, so the host must receive
    // nothing for it, not even a bare header.
    client.SendTo(link.Port(), Joined({HEADER, RELIABLE_8}));
    const std::optional<Bytes> passed = host.Receive(ARRIVAL_WAIT_MS);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(*passed, Joined({HEADER, ACKNOWLEDGE, UNSEQUENCED, PING}));
    EXPECT_FALSE(host.Receive(QUIET_MS).has_value()) << "a reliable command passed while held";

    cue.HoldReliable(false);
    const std::optional<Bytes> released = host.Receive(ARRIVAL_WAIT_MS);
    const std::optional<Bytes> releasedNext = host.Receive(ARRIVAL_WAIT_MS);
    ASSERT_TRUE(released.has_value() && releasedNext.has_value());
    // Each held datagram comes out as one of its own, its header in front of its reliable
    // commands, in the order they were sent.
    EXPECT_EQ(*released, Joined({HEADER, RELIABLE_7, RELIABLE_8}));
    EXPECT_EQ(*releasedNext, Joined({HEADER, RELIABLE_8}));
    // Counts datagrams, not commands: three commands waited, but they came in two datagrams.
    EXPECT_EQ(link.Counts().reliableHeld, 2u);
}

}  // namespace
