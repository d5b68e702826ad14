// The game's LAN search over a link that loses 30 % of the datagrams each
// way. In a network of the test's own, the search's broadcast to the game's
// port reaches a relay listening there, which passes what it does not lose
// on to a host on a port of its own, and the host's answers back.
#include "delayingrelay.h"
#include "loopbackpeers.h"
#include "net/networkinginterfacelayer.h"
#include "platform/messagebox.h"
#include "support/privatenetwork.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint16_t GAME_PORT = 60000;
constexpr const char* BROADCAST_ADDRESS = "255.255.255.255";
constexpr double LOSS_PERCENT = 30.0;
constexpr uint32_t ADMISSION_LIMIT_MS = 5000;
constexpr int SEARCHES = 100;
// A search that finds the host 99 % of the time misses more than 4 of 100
// about once in 270 runs; one that asks only once misses about half.
constexpr int MOST_MISSED = 4;

}  // namespace

TEST(LossyLanSearch, FindsTheHostAtLeast96TimesIn100AtThirtyPercentLossEachWay)
{
    PrivateNetwork network;
    if (!network.IsUp()) {
        GTEST_SKIP() << network.Failure();
    }
    // Like the game's host, it answers while it has admitted fewer than its
    // places, and lets go of joiners it never admits.
    NetworkHandler host;
    host.InitMe(true);
    host.RequireAdmission(ADMISSION_LIMIT_MS);
    ASSERT_TRUE(host.ConnectServer(0, NetworkingInterfaceLayer::MAX_CLIENTS));
    NetworkHandler& searcher = Singleton<NetworkHandler>::Instance();
    Singleton<GlobalGameData>::Instance().joinAddress.clear();
    int boxes = 0;
    platform::SetMessageBoxRecorder([&](const std::string&, const std::string&) { ++boxes; });

    int searches = 0;
    int missed = 0;
    for (; searches < SEARCHES && missed <= MOST_MISSED; ++searches) {
        // A relay of its own each time: the host meets each search's join
        // as a new client, and nothing of an earlier one reaches it.
        LinkImpairment loss;
        loss.lossPercent = LOSS_PERCENT;
        loss.seed = static_cast<uint32_t>(searches + 1);
        const DelayingRelay relay(host.LocalPort(), loss, GAME_PORT);
        searcher.SetGamePort(GAME_PORT);
        searcher.SetLanBroadcastAddress(BROADCAST_ADDRESS);
        missed += Singleton<NetworkingInterfaceLayer>::Instance().JoinGame() ? 0 : 1;
        searcher.QuitClient();
    }

    platform::SetMessageBoxRecorder(nullptr);
    loopback::ResetSingletonHandler();
    EXPECT_EQ(searches, SEARCHES) << missed << " missed in " << searches << " searches";
    EXPECT_LE(missed, MOST_MISSED) << missed << " missed in " << searches << " searches";
    EXPECT_EQ(boxes, missed);
}
