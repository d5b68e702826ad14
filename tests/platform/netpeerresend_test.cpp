// A reliable message lost again and again while the rest of its stream gets
// through, as on a lossy link: it is sent again at a steady pace, not at
// waits that double with each loss; and so is the host's answer to a
// joining client while the client's acknowledgements are lost. Through a
// relay on loopback.
#include "platform/clock.h"
#include "platform/netpeer.h"

#include "support/loopbackrelay.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using platform::NetPeer;

namespace {

using Bytes = std::vector<uint8_t>;

// The times a relay noted, for a failure's message.
std::string Listed(const std::vector<uint32_t>& times)
{
    std::string listed;
    for (const uint32_t at : times) {
        listed += " " + std::to_string(at);
    }
    return listed;
}

// Loses every datagram on its way to the host that holds a copy of the
// marked message, from the first copy until lossMs later, and notes when
// each copy came by.
class LosingRelay {
public:
    LosingRelay(uint16_t hostPort, Bytes marked, uint32_t lossMs)
        : marked(std::move(marked)), lossMs(lossMs),
          relay(hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) { Received(bytes, size, toHost); })
    {
    }

    uint16_t Port() const { return relay.Port(); }

    // When each copy came by, in ms after the first.
    std::vector<uint32_t> Copies()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return copies;
    }

    // Whether copies pass again.
    bool LossOver()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return first && platform::MillisecondClock() - *first >= lossMs;
    }

private:
    void Received(const uint8_t* bytes, size_t size, bool toHost)
    {
        if (toHost && std::search(bytes, bytes + size, marked.begin(), marked.end()) != bytes + size) {
            const std::lock_guard<std::mutex> lock(mutex);
            const uint32_t now = platform::MillisecondClock();
            if (!first) {
                first = now;
            }
            copies.push_back(now - *first);
            if (copies.back() < lossMs) {
                return;
            }
        }
        relay.Pass(bytes, size, toHost);
    }

    const Bytes marked;
    const uint32_t lossMs;
    std::mutex mutex;
    std::optional<uint32_t> first;
    std::vector<uint32_t> copies;
    // Last, so its thread stops before what it reads into goes.
    LoopbackRelay relay;
};

// Over 6 s, a copy at least every 500 ms makes at least 12 copies (the first
// waits, a few round trips, are shorter still); a busy machine may send some
// late. Waits that double from the first reach 6 s by the 8th copy.
TEST(ResendPace, MessageLostAgainAndAgainIsSentAgainAtLeastEveryHalfSecond)
{
    constexpr uint32_t LOSS_MS = 6000;
    constexpr int STREAM_GAP_MS = 20;
    constexpr int WARM_UP_MESSAGES = 50;
    const Bytes marked = {'l', 'o', 's', 't', ' ', 'a', 'g', 'a', 'i', 'n', ' ', '&', ' ', 'a', 'g', 'a', 'i', 'n'};

    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 4));
    LosingRelay link(host.LocalPort(), marked, LOSS_MS);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", link.Port()));
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); })) << "the client's connection through the relay";

    std::vector<Bytes> sent;
    std::vector<Bytes> arrived;
    const auto takeIn = [&] {
        while (const auto packet = host.Receive()) {
            arrived.emplace_back(packet->Data(), packet->Data() + packet->Size());
        }
    };
    const auto send = [&](const Bytes& message) {
        ASSERT_TRUE(client.Send(message.data(), message.size(), NetPeer::Delivery::RELIABLE));
        sent.push_back(message);
        takeIn();
        std::this_thread::sleep_for(std::chrono::milliseconds(STREAM_GAP_MS));
    };
    const auto streamMessage = [&] {
        const size_t number = sent.size();
        return Bytes{'s', static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
    };

    // Each acknowledged on its own, so that the link's round trip is measured
    // as loopback's.
    for (int i = 0; i < WARM_UP_MESSAGES; ++i) {
        send(streamMessage());
    }
    ASSERT_TRUE(WaitFor([&] {
        takeIn();
        return arrived.size() == sent.size();
    })) << "the stream before the lost message: "
        << arrived.size() << " of " << sent.size();

    // The rest of the stream keeps the link from falling silent: it arrives
    // and is acknowledged, and waits for the lost message to be delivered.
    send(marked);
    ASSERT_TRUE(WaitFor([&] {
        send(streamMessage());
        return link.LossOver();
    })) << "the lost message's copies for 6 s";
    EXPECT_TRUE(WaitFor([&] {
        takeIn();
        return arrived.size() == sent.size();
    })) << "the whole stream once the lost message passes: "
        << arrived.size() << " of " << sent.size();
    EXPECT_EQ(arrived, sent);

    std::vector<uint32_t> copies = link.Copies();
    const auto lost = std::count_if(copies.begin(), copies.end(), [&](uint32_t at) { return at < LOSS_MS; });
    EXPECT_GE(lost, 10) << "copies lost, at ms after the first:" << Listed(copies);
}

// Loses every datagram a joining client sends for lossMs after its first,
// its request to join, or passes that first one, and notes when each
// datagram either way came by meanwhile. With the request passed and the
// client's acknowledgements lost, the host's datagrams are its answers to
// the request, sent again and again; with the request lost, the client's
// datagrams are the request, sent again and again.
class JoinRelay {
public:
    JoinRelay(uint16_t hostPort, uint32_t lossMs, bool passRequest)
        : lossMs(lossMs), passRequest(passRequest),
          relay(hostPort, [this](const uint8_t* bytes, size_t size, bool toHost) { Received(bytes, size, toHost); })
    {
    }

    uint16_t Port() const { return relay.Port(); }

    // When each datagram came by during the loss, in ms after the request.
    std::vector<uint32_t> Seen(bool toHost)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return toHost ? clientSent : hostSent;
    }

private:
    void Received(const uint8_t* bytes, size_t size, bool toHost)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            const uint32_t now = platform::MillisecondClock();
            const bool first = !request;
            if (first) {
                request = now;
            }
            if (now - *request < lossMs) {
                (toHost ? clientSent : hostSent).push_back(now - *request);
                if (toHost && !(first && passRequest)) {
                    return;
                }
            }
        }
        relay.Pass(bytes, size, toHost);
    }

    const uint32_t lossMs;
    const bool passRequest;
    std::mutex mutex;
    std::optional<uint32_t> request;
    std::vector<uint32_t> clientSent;
    std::vector<uint32_t> hostSent;
    LoopbackRelay relay;
};

struct JoinLossCase {
    const char* name;
    // Whether the request to join passes, and so whose datagrams are the ones sent again.
    bool passRequest;
};

void PrintTo(const JoinLossCase& c, std::ostream* out)
{
    *out << c.name;
}

class JoinResendPace : public ::testing::TestWithParam<JoinLossCase> {};

// Within 3.5 s (a client gives up learning its host's clock 5 s after its
// connection came up), copies at least every 560 ms (the library's first
// guess at the round trip, with the spread allowed for a paced peer) make 7;
// waits that double from the first make 3. Once the loss is over, the
// client joins.
TEST_P(JoinResendPace, LostHandshakeIsSentAgainAtLeastEveryHalfSecond)
{
    constexpr uint32_t LOSS_MS = 3500;
    const JoinLossCase& c = GetParam();

    NetPeer host;
    ASSERT_TRUE(host.StartHost(0, 4));
    JoinRelay link(host.LocalPort(), LOSS_MS, c.passRequest);
    NetPeer client;
    ASSERT_TRUE(client.Connect("127.0.0.1", link.Port()));
    EXPECT_TRUE(WaitFor([&] { return client.Connected(); })) << "the client's connection once the loss is over";
    EXPECT_TRUE(host.FirstRemote().has_value()) << "the host never took the client in";

    // The host's answers while the request's acknowledgements are lost, or the request itself.
    const std::vector<uint32_t> copies = link.Seen(!c.passRequest);
    EXPECT_GE(copies.size(), 5u) << "copies while the client's datagrams were lost, at ms after the request:"
                                 << Listed(copies);
}

INSTANTIATE_TEST_SUITE_P(Handshake, JoinResendPace,
                         ::testing::Values(JoinLossCase{"host_answer", true}, JoinLossCase{"client_request", false}),
                         [](const ::testing::TestParamInfo<JoinLossCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
