// The time exchange as a peer receives it: a request is answered on the
// clock channel with the request's own time and this machine's.
#include "platform/peerintake.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::PeerAddress;
using platform::PeerIntake;

TEST(PeerIntakeClock, RequestIsAnsweredWithItsOwnTimeAndTheTimeOfArrival)
{
    PeerIntake intake;
    intake.Connected(1, PeerAddress{0x7F000001, 40001}, 1000);
    intake.Tick(1000);
    intake.TakeActions();

    const uint8_t request[] = {0, 0x11, 0x22, 0x33, 0x44};
    intake.Received(1, PeerIntake::CLOCK_CHANNEL, request, sizeof request, false, 0x0A0B0C0D);

    const std::vector<PeerIntake::Action> actions = intake.TakeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, PeerIntake::Action::Kind::SEND_CLOCK_MESSAGE);
    EXPECT_EQ(actions[0].link, 1u);
    EXPECT_EQ(actions[0].bytes, (std::vector<uint8_t>{1, 0x11, 0x22, 0x33, 0x44, 0x0D, 0x0C, 0x0B, 0x0A}));
}
