// A hostile host against the real game: the game joins, through its LAN
// search, a host the test plays by hand on the game's port, and launches its
// ship. For ten seconds the host then relays bomber pilots sitting at the
// ship's own place, each firing its two energy bombs and two mine layers of
// the largest explosions every frame. The game must go on drawing and
// playing: its position reports keep their cadence, it stays joined, and
// its memory stays under 300 MB.
#include "handmadehost.h"
#include "stormscene.h"

#include <iostream>

namespace firestorm {
namespace {

class HandMadeHostStorm : public StormScene, public ::testing::WithParamInterface<int> {};

TEST_P(HandMadeHostStorm, JoinedGameKeepsItsCadenceAndMemory)
{
    HandMadeHost host(GetParam());
    ASSERT_TRUE(host.Listening()) << "the game's port is taken inside the test's own network";
    JoiningGame game(display, folder.Path("game-output.txt"));
    ASSERT_GT(game.Pid(), 0);
    StormWatch watch(game.Pid(), {screen->ServerPid()});
    host.Watch(&watch);
    const JoiningGame::Frame frame = [&] {
        host.Frame();
        watch.Sample();
    };

    ASSERT_TRUE(game.Opened());
    ASSERT_TRUE(game.JoinLanMatch(frame, [&] { return host.Joined(); }));
    ASSERT_TRUE(game.Launch(frame, [&] { return host.Launched(); }));
    JoiningGame::PlayFor(frame, BEFORE_STORM);
    host.LaunchPilots();
    RunStorm(
        watch, [&] { host.Frame(); }, [&] { host.StormFrame(); });

    const std::vector<StormWatch::Gap> late = watch.LateGaps();
    std::cout << "[ storm    ] " << GetParam() << " pilots: " << watch.Describe(late) << std::endl;
    EXPECT_FALSE(host.ClientGone()) << "the game left the match\n" << game.Output();
    EXPECT_EQ(OwnGaps(late), 0) << watch.Describe(late);
    EXPECT_LT(watch.PeakResidentKb(), MEMORY_LIMIT_KB);
}

INSTANTIATE_TEST_SUITE_P(Pilots, HandMadeHostStorm, ::testing::Values(2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Bombers";
                         });

}  // namespace
}  // namespace firestorm
