// The real heartbeat loop, run by virtual time against loopback lobbies: one
// announcement every 50 s while an internet match is hosted, 200 ms polls in
// between, and the quit flag honoured at the next poll.
#include "data/globalGamedata.h"
#include "data/tempgamefolder.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "net/masterServerQuery.h"
#include "net/networkinginterfacelayer.h"
#include "support/loopbackhttpserver.h"
#include "support/virtualclock.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const LOBBY_SERVER_FILE = "Data/Loading Data/LobbyServer.zvs";
const char* const LOBBY_REPLY = "HTTP/1.0 200 OK\r\n\r\n";
constexpr uint32_t PERIOD_MS = 50000;
// The period is noticed at the first poll after it is over.
constexpr uint32_t LATEST_MS = PERIOD_MS + 200 + 1;

::testing::AssertionResult OnePeriodApart(uint32_t earlier, uint32_t later)
{
    const uint32_t gap = later - earlier;
    if (gap > PERIOD_MS && gap <= LATEST_MS) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << earlier << " and " << later << " are " << gap << " ms apart";
}

// Lobbies that answer one exchange each: a fresh one is put in place as soon
// as the last has been asked, before the next heartbeat can go out. Only the
// heartbeat loop's thread uses it, between its exchanges.
class LobbyQueue {
public:
    LobbyQueue() { Next(); }

    // True when a heartbeat has reached the lobby since the last look.
    bool TakeHeartbeat()
    {
        const std::string request = lobby->Request();
        if (request.empty()) {
            return false;
        }
        requests.push_back(request);
        Next();
        return true;
    }

    std::vector<std::string> requests;

private:
    void Next()
    {
        lobby = std::make_unique<LoopbackHttpServer>(LOBBY_REPLY);
        TempGameFolder::Write(LOBBY_SERVER_FILE, lobby->HostSetting() + "\r\n");
        Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
    }

    std::unique_ptr<LoopbackHttpServer> lobby;
};

class HeartbeatLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.quitRequested = false;
        data.networkGame = true;
        data.isHost = true;
        data.lanGame = false;
        data.gameMode = GM_FREE_FOR_ALL;
        data.gameState = GS_MAIN_GAME;
    }

    // Runs the loop until `count` heartbeats have gone out and gives the
    // clock readings at which each was seen; `each` runs at every reading.
    std::vector<uint32_t> RunHeartbeats(VirtualClock& clock, size_t count, const std::function<void()>& each = {})
    {
        std::vector<uint32_t> sent;
        clock.onReading = [&] {
            if (each) {
                each();
            }
            if (lobbies.TakeHeartbeat()) {
                sent.push_back(clock.Now());
            }
            if (sent.size() == count) {
                data.quitRequested = true;
            }
        };
        engine.SetPacing(clock.Pacing());
        engine.RunHeartbeat();
        return sent;
    }

    const TempGameFolder folder;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneEngine engine;
    LobbyQueue lobbies;
};

TEST_F(HeartbeatLoopTest, AnnouncesEvery50SecondsAcrossTheWrapPollingEvery200Milliseconds)
{
    constexpr uint32_t START = UINT32_MAX - 60000;
    VirtualClock clock(START);

    const std::vector<uint32_t> sent = RunHeartbeats(clock, 3);

    ASSERT_EQ(sent.size(), 3u);
    // The first comes a whole period after the loop started.
    EXPECT_TRUE(OnePeriodApart(START, sent[0]));
    EXPECT_TRUE(OnePeriodApart(sent[0], sent[1]));
    EXPECT_TRUE(OnePeriodApart(sent[1], sent[2]));
    ASSERT_FALSE(clock.Sleeps().empty());
    for (const uint32_t sleep : clock.Sleeps()) {
        EXPECT_EQ(sleep, 200u);
    }
}

TEST_F(HeartbeatLoopTest, HostingThatStartsAfterACheckWaitsForTheNextPeriod)
{
    constexpr uint32_t START = 1000;
    constexpr uint32_t HOSTING_FROM = START + 60000;
    data.lanGame = true;
    VirtualClock clock(START);

    const std::vector<uint32_t> sent = RunHeartbeats(clock, 1, [&] {
        if (clock.Now() >= HOSTING_FROM) {
            data.lanGame = false;
        }
    });

    // The check at 50 s found a LAN game and still started a new period.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GT(sent[0] - START, 2 * PERIOD_MS);
    EXPECT_LE(sent[0] - START, 2 * LATEST_MS);
}

TEST_F(HeartbeatLoopTest, QuitIsHonouredAtTheNextPoll)
{
    constexpr size_t QUIT_IN_SLEEP = 5;
    VirtualClock clock(1000);
    clock.afterSleep = [&] {
        if (clock.Sleeps().size() == QUIT_IN_SLEEP) {
            data.quitRequested = true;
        }
    };
    engine.SetPacing(clock.Pacing());

    engine.RunHeartbeat();

    EXPECT_EQ(clock.Sleeps().size(), QUIT_IN_SLEEP);
    EXPECT_FALSE(lobbies.TakeHeartbeat());
}

// Meant for ThreadSanitizer: the game thread renames the player while the
// heartbeat thread reads the name for its announcements.
class HeartbeatThreads : public HeartbeatLoopTest {};

TEST_F(HeartbeatThreads, NameRewrittenWhileHeartbeatsAreSent)
{
    constexpr size_t HEARTBEATS = 12;
    // One name fits in a string's own buffer, the other does not.
    const std::string names[] = {"Ann\r", "Bartholomew of the Outer Rim\r"};
    const std::string encodedMatchNames[] = {
        nvx::net::masterServerQuery().strURLEncode("Ann's game"),
        nvx::net::masterServerQuery().strURLEncode("Bartholomew of the Outer Rim's game"),
    };
    data.SetPlayerName(names[0]);

    VirtualClock clock(1000);
    clock.onReading = [&] {
        if (lobbies.TakeHeartbeat() && lobbies.requests.size() == HEARTBEATS) {
            data.quitRequested = true;
        }
    };
    engine.SetPacing(clock.Pacing());
    std::thread heartbeat(&OrvaneEngine::RunHeartbeat, &engine);

    size_t renames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ARRIVAL_WAIT_MS);
    while (!data.quitRequested && std::chrono::steady_clock::now() < deadline) {
        data.SetPlayerName(names[++renames % 2]);
    }
    // Ends the heartbeat thread too, should its announcements not all have come.
    data.quitRequested = true;
    heartbeat.join();

    ASSERT_EQ(lobbies.requests.size(), HEARTBEATS) << "announcements within " << ARRIVAL_WAIT_MS << " ms";
    for (const std::string& request : lobbies.requests) {
        const bool first = request.find("&name=" + encodedMatchNames[0] + " HTTP/1.0\r\n") != std::string::npos;
        const bool second = request.find("&name=" + encodedMatchNames[1] + " HTTP/1.0\r\n") != std::string::npos;
        EXPECT_TRUE(first || second) << request;
    }
}

}  // namespace
