// The time exchange as a peer receives it: a request is answered on the
// clock channel with the request's own time and this machine's, within a
// budget of answers each peer has of its own.
#include "platform/peerintake.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using platform::PeerAddress;
using platform::PeerIntake;

namespace {

constexpr PeerAddress FIRST_PEER{0x7F000001, 40001};
constexpr PeerAddress SECOND_PEER{0x7F000001, 40002};

// Delivers one five-byte time request: a leading 0, then the four bytes of the sender's own time.
// The time is the same in each request, so only the arrival time `now` can affect how many are
// answered.
void Request(PeerIntake& intake, PeerIntake::Link link, uint32_t now)
{
    const uint8_t request[] = {0, 0x11, 0x22, 0x33, 0x44};
    intake.Received(link, PeerIntake::CLOCK_CHANNEL, request, sizeof request, false, now);
}

// The clock replies among actions sent to link; any other action fails.
size_t RepliesTo(const std::vector<PeerIntake::Action>& actions, PeerIntake::Link link)
{
    // Answers for another link are checked but not counted, so one batch of actions can be passed
    // in once for each peer.
    size_t replies = 0;
    for (const PeerIntake::Action& action : actions) {
        EXPECT_EQ(action.kind, PeerIntake::Action::Kind::SEND_CLOCK_MESSAGE) << "the connection stays";
        EXPECT_EQ(action.bytes.at(0), PeerIntake::CLOCK_REPLY);
        replies += action.link == link ? 1 : 0;
    }
    return replies;
}

}  // namespace

TEST(PeerIntakeClock, RequestIsAnsweredWithItsOwnTimeAndTheTimeOfArrival)
{
    PeerIntake intake;
    intake.Connected(1, PeerAddress{0x7F000001, 40001}, 1000);
    intake.Tick(1000);
    // Empties the queue of whatever connecting and the tick put there, so that the single action
    // expected below can only be the reply.
    intake.TakeActions();

    const uint8_t request[] = {0, 0x11, 0x22, 0x33, 0x44};
    intake.Received(1, PeerIntake::CLOCK_CHANNEL, request, sizeof request, false, 0x0A0B0C0D);

    const std::vector<PeerIntake::Action> actions = intake.TakeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, PeerIntake::Action::Kind::SEND_CLOCK_MESSAGE);
    EXPECT_EQ(actions[0].link, 1u);
    // The leading 1 marks a reply. The request's four time bytes come back untouched, and the
    // arrival time 0x0A0B0C0D follows with its lowest byte first.
    EXPECT_EQ(actions[0].bytes, (std::vector<uint8_t>{1, 0x11, 0x22, 0x33, 0x44, 0x0D, 0x0C, 0x0B, 0x0A}));
}

// The budget is a burst of four answers, refilled by one every 50 ms. Requests 1 ms apart end at
// 1099, so only the refill at 1050 is added: 4 + 1 = 5. Requests 10 ms apart end at 1990, which
// takes in the 19 refills from 1050 to 1950: 4 + 19 = 23.
TEST(PeerIntakeClock, FloodOfRequestsGetsOnlyThePeersBudgetOfAnswers)
{
    const struct {
        uint32_t apartMs;
        size_t requests;
        size_t answers;
    } cases[] = {
        {0, 100, 4},
        {1, 100, 5},
        {10, 100, 23},
    };
    for (const auto& c : cases) {
        PeerIntake intake;
        intake.Connected(1, FIRST_PEER, 1000);
        for (size_t i = 0; i < c.requests; ++i) {
            Request(intake, 1, 1000 + static_cast<uint32_t>(i) * c.apartMs);
        }
        EXPECT_EQ(RepliesTo(intake.TakeActions(), 1), c.answers) << "requests " << c.apartMs << " ms apart";
        // Each request is either answered or counted as dropped, and going over this budget does
        // not cost the peer its connection.
        EXPECT_EQ(intake.Dropped(), c.requests - c.answers);
        EXPECT_TRUE(intake.Has(1));
        EXPECT_EQ(intake.Held().heldBackMessages, 0u) << "nothing kept of what goes unanswered";
        EXPECT_EQ(intake.Held().waitingMessages, 0u);
    }
}

// The steps share one intake, so each starts from what the last one left. The four answers at 1000
// empty the budget and 1050 brings one back, which is used at once. By 1200 another 150 ms have
// passed, enough for three.
TEST(PeerIntakeClock, AnswersComeBackOnePerFiftyMillisecondsUpToFour)
{
    const struct {
        uint32_t now;
        int requests;
        size_t answers;
    } steps[] = {
        {1000, 10, 4},
        // Asking too early does not put the next answer off.
        {1049, 1, 0},
        {1050, 2, 1},
        {1200, 5, 3},
        // A long pause brings back no more than the burst.
        {9000, 10, 4},
    };
    PeerIntake intake;
    intake.Connected(1, FIRST_PEER, 1000);
    for (const auto& step : steps) {
        for (int i = 0; i < step.requests; ++i) {
            Request(intake, 1, step.now);
        }
        EXPECT_EQ(RepliesTo(intake.TakeActions(), 1), step.answers) << "at " << step.now;
    }
}

// As an honest peer asks, seen when its requests arrive: every 100 ms until
// its first answer, then once a second. The clock wraps on the way.
TEST(PeerIntakeClock, HonestRequestsAreAllAnswered)
{
    const struct {
        const char* name;
        std::vector<uint32_t> arrivals;
    } cases[] = {
        {"retries through the whole exchange",
         {0,    100,  200,  300,  400,  500,  600,  700,  800,  900,  1000, 1100, 1200, 1300, 1400, 1500, 1600,
          1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800, 2900, 3000, 3100, 3200, 3300,
          3400, 3500, 3600, 3700, 3800, 3900, 4000, 4100, 4200, 4300, 4400, 4500, 4600, 4700, 4800, 4900}},
        {"a retry crossing the first answer, then once a second",
         {50, 150, 250, 350, 1351, 2351, 3351, 4351, 5351, 6351, 7351, 8351}},
        {"a late retry arriving with the next, then once a second", {0, 100, 299, 300, 1300, 2300, 3300}},
        {"retries held up and delivered together", {0, 400, 400, 400, 400, 500, 600, 700, 800, 900}},
    };
    for (const auto& c : cases) {
        // The clock reaches zero 512 ms after this start, so every case has arrivals on both sides
        // of the wrap. Elapsed time has to come from unsigned subtraction, as a plain comparison
        // of times would fail there.
        const uint32_t start = 0xFFFFFE00u;
        PeerIntake intake;
        intake.Connected(1, FIRST_PEER, start);
        for (const uint32_t arrival : c.arrivals) {
            Request(intake, 1, start + arrival);
        }
        // In the last case the answer at 0 is long refilled by 400, so the four requests arriving
        // together just fit the full burst. The next, 100 ms later, finds two answers back.
        EXPECT_EQ(RepliesTo(intake.TakeActions(), 1), c.arrivals.size()) << c.name;
        EXPECT_EQ(intake.Dropped(), 0u) << c.name;
    }
}

// Budgets belong to links: both peers have the same host address here and differ only in port. The
// flooder asks first in every millisecond, so a shared budget would already be spent when the
// other peer's request comes.
TEST(PeerIntakeClock, OnePeersFloodLeavesAnotherPeersAnswers)
{
    PeerIntake intake;
    intake.Connected(1, FIRST_PEER, 1000);
    intake.Connected(2, SECOND_PEER, 1000);
    size_t floodAnswers = 0;
    size_t honestAnswers = 0;
    for (uint32_t now = 1000; now < 2000; ++now) {
        for (int i = 0; i < 10; ++i) {
            Request(intake, 1, now);
        }
        if (now % 100 == 0) {
            Request(intake, 2, now);
        }
        // Taking the actions empties the queue, so the batch is kept and counted for both links.
        const std::vector<PeerIntake::Action> actions = intake.TakeActions();
        floodAnswers += RepliesTo(actions, 1);
        honestAnswers += RepliesTo(actions, 2);
    }
    // The second peer asks at 1000, 1100 and so on to 1900, ten times. The flooder gets its burst
    // of four and the 19 refills up to 1950.
    EXPECT_EQ(honestAnswers, 10u);
    EXPECT_EQ(floodAnswers, 23u);
}
