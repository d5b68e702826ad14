// A hostile client against the real game through a real host: the game's
// own hosting runs in a process of its own on the game's port, the real game
// joins it through its LAN search and launches its ship, and two clients the
// test plays by hand join as bomber pilots. They learn the game's place from
// its position reports, which the host relays, and for ten seconds each
// fires its two energy bombs and two mine layers of the largest explosions
// at that place every frame. The game must stay live, reporting at its
// cadence (its ship may be shot down meanwhile), and under 300 MB.
#include "firestorm.h"
#include "hostprocess.h"
#include "net/networkmessageid.h"
#include "stormscene.h"
#include "support/waitfor.h"
#include "world/playerpool.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace firestorm {
namespace {

constexpr uint16_t GAME_PORT = 60000;
constexpr double FIRST_HOSTILE_GUID = 8100.0;
constexpr int HOSTILE_CLIENTS = 2;
constexpr int ANY_TEAM = 5;
// Every so many frames a hostile pilot reports its place, as a pilot in
// flight does every 35.
constexpr int REPORT_FRAMES = 30;

// A client speaking the protocol by hand: it announces its bomber pilot,
// takes in what the host relays, and fires where it is told.
class HostileClient {
public:
    HostileClient(double guid, const std::set<double>& known) : guid(guid), known(known)
    {
        handler.SetGamePort(GAME_PORT);
        handler.InitMe(false);
        connected = handler.ConnectMe("127.0.0.1", 0) && WaitFor([&] { return handler.ClientConnected(); });
        Transmit(handler, Bomber(guid, ANY_TEAM, "Hostile " + std::to_string(static_cast<int>(guid))));
        handler.Flush();
    }

    ~HostileClient() { handler.QuitClient(); }
    HostileClient(const HostileClient&) = delete;
    HostileClient& operator=(const HostileClient&) = delete;

    bool Connected() const { return connected; }
    // The pilot of the one machine the test did not make: the real game's.
    const std::optional<double>& Stranger() const { return stranger; }
    const std::optional<std::pair<float, float>>& StrangersPlace() const { return place; }
    bool HostGone() const { return hostGone; }
    void Watch(StormWatch* storm) { watch = storm; }

    void Frame()
    {
        for (std::optional<int> id = handler.ReceivePacket(); id.has_value(); id = handler.ReceivePacket()) {
            TakeIn(*id);
            handler.ClearIncomingPacket();
        }
        ++frame;
        handler.Flush();
    }

    // Its bomber in flight at the stranger's place.
    void Launch()
    {
        Transmit(handler, NetworkPool::PlayerRespawnPacket{{}, guid, place->first, place->second, 0.0f});
        Transmit(handler, FlyingAt(guid, place->first, place->second), true);
        handler.Flush();
    }

    void StormFrame()
    {
        Transmit(handler, Volley(guid, place->first, place->second));
        if (frame % REPORT_FRAMES == 0) {
            Transmit(handler, FlyingAt(guid, place->first, place->second), true);
        }
        Frame();
    }

private:
    void TakeIn(int id)
    {
        if (handler.ConnectionEnded()) {
            hostGone = true;
            return;
        }
        if (id == MSG_CREATE_PLAYER) {
            NetworkPool::CreatePlayerPacket announced;
            if (NetworkMessages::Decode(handler.incoming, announced) && known.count(announced.guid) == 0 && !stranger) {
                stranger = announced.guid;
            }
        } else if (id == MSG_PLAYER_RAW_DATA) {
            NetworkPool::PlayerRawDataPacket report;
            if (NetworkMessages::Decode(handler.incoming, report) && stranger && report.guid == *stranger) {
                if (watch != nullptr) {
                    watch->Heard(report);
                }
                // A shot-down pilot reports no place; the storm stays where he was.
                if (report.x != POSITION_NONE) {
                    place = std::make_pair(report.x, report.y);
                }
            }
        }
    }

    const double guid;
    const std::set<double> known;
    NetworkHandler handler;
    bool connected = false;
    std::optional<double> stranger;
    std::optional<std::pair<float, float>> place;
    bool hostGone = false;
    StormWatch* watch = nullptr;
    int frame = 0;
};

using RelayedStorm = StormScene;

TEST_F(RelayedStorm, JoinedGameKeepsItsCadenceAndMemoryWhileAnotherClientFires)
{
    // The host forks before the test's process has threads of its own.
    hostprocess::HostProcess host(GAME_PORT);
    ASSERT_EQ(host.Port(), GAME_PORT) << "the game's port is taken inside the test's own network";
    std::set<double> known{hostprocess::HOST_GUID};
    for (int i = 0; i < HOSTILE_CLIENTS; ++i) {
        known.insert(FIRST_HOSTILE_GUID + i);
    }
    std::vector<std::unique_ptr<HostileClient>> hostiles;
    for (int i = 0; i < HOSTILE_CLIENTS; ++i) {
        hostiles.push_back(std::make_unique<HostileClient>(FIRST_HOSTILE_GUID + i, known));
        ASSERT_TRUE(hostiles.back()->Connected());
    }
    HostileClient& lookout = *hostiles.front();

    JoiningGame game(display, folder.Path("game-output.txt"));
    ASSERT_GT(game.Pid(), 0);
    game.AlsoOnPath(host.Pid());
    StormWatch watch(game.Pid(), {host.Pid(), screen->ServerPid()});
    lookout.Watch(&watch);
    const JoiningGame::Frame exchange = [&] {
        for (auto& hostile : hostiles) {
            hostile->Frame();
        }
    };
    const JoiningGame::Frame frame = [&] {
        exchange();
        watch.Sample();
    };
    const auto everyHostile = [&](const std::function<bool(const HostileClient&)>& holds) {
        return std::all_of(hostiles.begin(), hostiles.end(), [&](const auto& hostile) { return holds(*hostile); });
    };

    ASSERT_TRUE(game.Opened());
    ASSERT_TRUE(game.JoinLanMatch(frame, [&] {
        return everyHostile([](const HostileClient& hostile) { return hostile.Stranger().has_value(); });
    }));
    ASSERT_TRUE(game.Launch(frame, [&] {
        return everyHostile([](const HostileClient& hostile) { return hostile.StrangersPlace().has_value(); });
    }));
    JoiningGame::PlayFor(frame, BEFORE_STORM);
    for (auto& hostile : hostiles) {
        hostile->Launch();
    }
    // Each hostile machine fires where it last saw the game's ship.
    RunStorm(watch, exchange, [&] {
        for (auto& hostile : hostiles) {
            hostile->StormFrame();
        }
    });

    const std::vector<StormWatch::Gap> late = watch.LateGaps();
    std::cout << "[ storm    ] relayed: " << watch.Describe(late) << "; host at "
              << processstats::ResidentKilobytes(host.Pid()) / 1024 << " MB" << std::endl;
    EXPECT_FALSE(lookout.HostGone()) << "the host dropped the hostile client";
    EXPECT_EQ(OwnGaps(late), 0) << watch.Describe(late);
    EXPECT_LT(watch.PeakResidentKb(), MEMORY_LIMIT_KB);
}

}  // namespace
}  // namespace firestorm
