// This machine joins the real game hosting a match in a process of its own,
// beside pilots of the test's own: a joiner the host cannot take lands on
// the title with the reason shown, one whose GUID another pilot holds gets
// in under a fresh GUID, and none is told of pilots who left before it came.
#include "hostonline.h"
#include "hostprocess.h"

#include <gtest/gtest.h>

#include "engine/randomsource.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "support/schedulerwait.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace onlinematch {
namespace {

using hostprocess::HOST_GUID;

constexpr double MY_GUID = 4242.0;
constexpr int PLAY_LIMIT_MS = 20000;
constexpr uint32_t JOIN_WITHIN_MS = 2000;
constexpr int CLAIM_ATTEMPTS = 100;

// The next message of kind id at a pilot of the test's own that passes
// wanted; what comes before it is passed over.
template <typename Packet>
std::optional<Packet> Await(NetworkHandler& pilot, int id, const std::function<bool(const Packet&)>& wanted)
{
    std::optional<Packet> found;
    WaitFor(
        [&] {
            while (const std::optional<int> received = pilot.ReceivePacket()) {
                Packet packet;
                if (*received == id && DecodeAny(pilot.incoming, packet) && wanted(packet)) {
                    found = packet;
                    pilot.ClearIncomingPacket();
                    return true;
                }
            }
            return false;
        },
        PLAY_LIMIT_MS);
    return found;
}

class JoiningClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host.Port(), 0);
        RandomSource::ClearScript();
        RandomSource::Seed(SEED);
        loopback::ResetSingletonHandler(host.Port());
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        GlobalGameData& data = Data();
        data.InitMe();
        data.botCount = 0;
        data.networkGame = true;
        data.isHost = false;
        data.localGuid = MY_GUID;
        data.SetPlayerName("Joiner");
        data.joinAddress = loopback::ADDRESS;
        data.quitRequested = false;
        data.gameState = GS_MAIN_GAME_INIT;
        Singleton<EventLog>::Instance().ClearLog();
        platform::SetMessageBoxRecorder(
            [this](const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); });
        layer.InitMe(&game);
    }

    void TearDown() override
    {
        game.DeleteData();
        loopback::ResetSingletonHandler();
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        platform::SetMessageBoxRecorder(nullptr);
        Data().joinAddress.clear();
        Data().quitRequested = false;
        RandomSource::ClearScript();
    }

    // A pilot of the test's own, announced and taken in by the host.
    NetworkHandler& Pilot(double guid, const std::string& name)
    {
        pilots.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& pilot = *pilots.back();
        EXPECT_TRUE(loopback::Join(pilot, host.Port()));
        SendFrom(pilot, Creation(guid, name));
        EXPECT_TRUE(Await<NetworkPool::SwitchTeamPacket>(pilot, MSG_SWITCH_TEAM,
                                                         [guid](const auto& team) { return team.guid == guid; }));
        return pilot;
    }

    // A pilot of the test's own that announces a GUID until the host takes
    // it in, as soon as the GUID's last holder is gone.
    NetworkHandler& Claim(double guid, const std::string& name)
    {
        pilots.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& pilot = *pilots.back();
        EXPECT_TRUE(loopback::Join(pilot, host.Port()));
        bool taken = false;
        for (int attempt = 0; attempt < CLAIM_ATTEMPTS && !taken; ++attempt) {
            SendFrom(pilot, Creation(guid, name));
            WaitFor(
                [&] {
                    while (const std::optional<int> received = pilot.ReceivePacket()) {
                        NetworkPool::SwitchTeamPacket team;
                        NetworkPool::JoinRefusedPacket refusal;
                        if (*received == MSG_SWITCH_TEAM && DecodeAny(pilot.incoming, team) && team.guid == guid) {
                            taken = true;
                            return true;
                        }
                        if (*received == MSG_JOIN_REFUSED && DecodeAny(pilot.incoming, refusal)) {
                            return true;
                        }
                    }
                    return false;
                },
                loopback::QUIET_WAIT_MS);
        }
        EXPECT_TRUE(taken);
        return pilot;
    }

    // A pilot of the test's own quits, and the witness hears it.
    void Quit(NetworkHandler& pilot, double guid, NetworkHandler& witness)
    {
        SendFrom(pilot, NetworkPool::QuitPlayerPacket{{}, guid});
        EXPECT_TRUE(Await<NetworkPool::QuitPlayerPacket>(witness, MSG_QUIT_PLAYER,
                                                         [guid](const auto& quit) { return quit.guid == guid; }));
        pilot.QuitClient();
    }

    // This machine sets up its match and begins joining the host.
    void Join()
    {
        game.InitMe();
        Data().gameState = GS_MAIN_GAME;
    }

    // This machine's frames, as its loop runs them, until done.
    bool Play(const std::function<bool()>& done)
    {
        const uint32_t start = platform::MillisecondClock();
        while (platform::MillisecondClock() - start < PLAY_LIMIT_MS) {
            layer.UpdateMe();
            if (game.IsRunning()) {
                game.UpdateMe();
            }
            if (done()) {
                return true;
            }
            platform::SleepMilliseconds(hostprocess::FRAME_MS);
        }
        return false;
    }

    bool Knows(double guid) { return Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) > 0; }

    int LinesEndingWith(const std::string& ending)
    {
        int count = 0;
        for (const std::string& line : FeedLines()) {
            count +=
                line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
        }
        return count;
    }

    // Started first, before this process has any thread of its own.
    hostprocess::HostProcess host;
    TempFolder folder;
    WorkingDirectory workingDirectory{folder.Root()};
    MainGame game;
    NetworkProcessingLayer layer;
    std::vector<std::unique_ptr<NetworkHandler>> pilots;
    std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(JoiningClient, FullMatchSendsTheJoinerToTheTitleSayingWhy)
{
    for (int i = 0; i < 32; ++i) {
        Pilot(10000.0 + 2.0 * i, "Pilot");
    }

    Join();
    ASSERT_TRUE(Play([] { return Data().gameState == GS_ROOT_MENU; }));
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"The game is full: no more pilots can join it.", "Error"}}));
    EXPECT_FALSE(game.IsRunning());
    EXPECT_FALSE(Singleton<NetworkHandler>::Instance().SetUp());
    EXPECT_EQ(CountLines("Connection Timed Out."), 0) << "told, not left to time out";
}

// Pilot R's machine crashed; a stranger who read R's GUID in a roster
// announced it first. R's machine comes back under the same GUID.
TEST_F(JoiningClient, JoinerWhoseGuidAnotherHoldsGetsInUnderAFreshGuidWithinTwoSeconds)
{
    NetworkHandler& witness = Pilot(7000.0, "Witness");
    Pilot(MY_GUID, "Joiner").QuitClient();
    Claim(MY_GUID, "Stranger");

    Join();
    SchedulerWait waited({getpid(), host.Pid()});
    const uint32_t start = platform::MillisecondClock();
    ASSERT_TRUE(Play([this] { return Knows(HOST_GUID) && Knows(7000.0); }));
    // What the scheduler kept this machine and the host waiting is no join's doing.
    const uint32_t tookMs = platform::MillisecondClock() - start;
    EXPECT_LT(static_cast<double>(tookMs) - 1000.0 * waited.Take(), JOIN_WITHIN_MS);
    const double fresh = Data().localGuid;
    EXPECT_NE(fresh, MY_GUID);
    EXPECT_EQ(Records()[0].guid, fresh);
    EXPECT_TRUE(Await<NetworkPool::CreatePlayerPacket>(witness, MSG_CREATE_PLAYER, [fresh](const auto& creation) {
        return creation.guid == fresh && creation.name == "Joiner";
    })) << "the others are told of the newcomer";
}

// Three pilots came and went before this machine joins; one stays.
TEST_F(JoiningClient, JoinerIsNeverToldOfPilotsWhoLeftBeforeItCame)
{
    const std::vector<std::pair<double, std::string>> departed = {
        {7100.0, "Gone one"}, {7200.0, "Gone two"}, {7300.0, "Gone three"}};
    std::vector<NetworkHandler*> leavers;
    for (const auto& [guid, name] : departed) {
        leavers.push_back(&Pilot(guid, name));
    }
    NetworkHandler& stayer = Pilot(7400.0, "Stayer");
    for (size_t i = 0; i < leavers.size(); ++i) {
        Quit(*leavers[i], departed[i].first, stayer);
    }

    Join();
    ASSERT_TRUE(Play([this] { return Knows(HOST_GUID) && Knows(7400.0); }));
    for (const auto& [guid, name] : departed) {
        EXPECT_FALSE(Knows(guid)) << name;
    }
    // Far past the 400 frames a silent pilot's copy counts out.
    for (int frame = 0; frame < 450; ++frame) {
        game.UpdateMe();
    }
    for (const auto& [guid, name] : departed) {
        EXPECT_EQ(LinesEndingWith(name + "'s connection has failed!"), 0) << name;
    }
}

}  // namespace
}  // namespace onlinematch
