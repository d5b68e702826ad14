// A sender that goes over its budget in a pass of the network thread, and
// does so again within a second of that pass, is cut off; one that goes over
// now and then is not. The times are those of a real millisecond clock,
// which has long left zero when a match starts and wraps at 32 bits.
#include "platform/peerintake.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using platform::PeerAddress;
using platform::PeerIntake;

namespace {

constexpr PeerAddress FLOODER{0x7F000001, 40001};
constexpr PeerIntake::Link FLOODER_LINK = 1;
// An honest peer puts at most 600 messages in a bundle.
constexpr size_t OVER_BUDGET_BUNDLE = 601;
constexpr uint32_t AN_HOUR_MS = 60 * 60 * 1000;

// One pass of the network thread at `now`, in which the flooder's bundle is
// read: an unreliable one of `messages` messages.
void Pass(PeerIntake& intake, size_t messages, uint32_t now)
{
    intake.StartPass();
    intake.Charge(FLOODER_LINK, messages, false, now);
    intake.EndPass(now);
}

bool DroppedFlooder(PeerIntake& intake)
{
    bool dropped = false;
    for (const PeerIntake::Action& action : intake.TakeActions()) {
        dropped = dropped || (action.kind == PeerIntake::Action::Kind::DROP_CONNECTION && action.link == FLOODER_LINK);
    }
    return dropped;
}

}  // namespace

TEST(PeerIntakePasses, SenderOverItsBudgetInTwoPassesWithinASecondIsCutOff)
{
    const struct {
        const char* when;
        uint32_t connectedAt;
        // The flooder's over-budget passes, in ms after it connected.
        std::vector<uint32_t> overAt;
        // The pass after which it is cut off; none when it stays.
        int cutOffAfter;
    } cases[] = {
        {"just after start-up", 200, {100, 600}, 1},
        {"an hour in", AN_HOUR_MS, {100, 600}, 1},
        {"a day in", 24 * AN_HOUR_MS, {5000, 5030}, 1},
        {"a second apart", AN_HOUR_MS, {100, 1100}, 1},
        {"across the clock's wrap", 0xFFFFFE00u, {100, 700}, 1},
        {"just over a second apart", AN_HOUR_MS, {100, 1101}, -1},
        {"ten seconds apart", AN_HOUR_MS, {100, 10100, 20100}, -1},
        {"ten seconds apart across the clock's wrap", 0xFFFFFE00u, {100, 10100}, -1},
        {"once now and then", 24 * AN_HOUR_MS, {100, 2100, 4100, 6100}, -1},
        {"again within a second of the last", AN_HOUR_MS, {100, 1600, 2500}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        PeerIntake intake;
        intake.Connected(FLOODER_LINK, FLOODER, c.connectedAt);
        uint32_t lastPass = c.connectedAt;
        for (size_t i = 0; i < c.overAt.size(); ++i) {
            const uint32_t now = c.connectedAt + c.overAt[i];
            // A pass within the budget in between changes nothing.
            Pass(intake, 10, lastPass + (now - lastPass) / 2);
            Pass(intake, OVER_BUDGET_BUNDLE, now);
            lastPass = now;
            const bool cutOff = static_cast<int>(i) == c.cutOffAfter;
            EXPECT_EQ(DroppedFlooder(intake), cutOff) << "over-budget pass " << i;
            EXPECT_EQ(intake.Has(FLOODER_LINK), !cutOff) << "over-budget pass " << i;
            if (cutOff) {
                break;
            }
        }
    }
}

// The game hears where the cut-off sender's messages end.
TEST(PeerIntakePasses, CutOffSenderEndsWithTheNoticeOfALostConnection)
{
    const uint32_t start = 24 * AN_HOUR_MS;
    PeerIntake intake;
    intake.Connected(FLOODER_LINK, FLOODER, start);
    Pass(intake, OVER_BUDGET_BUNDLE, start + 100);
    Pass(intake, OVER_BUDGET_BUNDLE, start + 400);

    const auto notice = intake.Take();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->Sender(), FLOODER);
    EXPECT_TRUE(notice->ConnectionEnded());
    ASSERT_EQ(notice->Size(), 1u);
    EXPECT_EQ(notice->Data()[0], 21);
    EXPECT_FALSE(intake.Take().has_value());
}
