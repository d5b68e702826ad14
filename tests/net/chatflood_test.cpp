// Connections of a real host's match that say more than a player can: the
// host takes each at a player's pace and drops the rest, counted, before
// relaying or showing it, while an honest pilot's line still reaches the
// others and no honest client loses its link.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace onlinematch {
namespace {

constexpr int FLOODERS = 5;
constexpr int ROUNDS = 20;
constexpr int LINES_A_ROUND = 2;
constexpr int FLOOD_LINES = FLOODERS * ROUNDS * LINES_A_ROUND;
constexpr uint32_t ROUND_MS = 30;
constexpr double FIRST_FLOODER_GUID = 5000.0;
constexpr const char* HONEST_LINE = "Alice> watch the east corridor";

std::string FlooderName(int number)
{
    return "Flooder " + std::to_string(number);
}

// 4,000 bytes under the flooder's own name, so the host takes it as his.
std::string FloodLine(int number)
{
    std::string line = FlooderName(number) + "> ";
    line.resize(4000, 'w');
    return line;
}

class ChatFlood : public AliceAndBobOnline {
protected:
    // Bob's chat lines, counted by who said them; everything else passed by.
    void TakeBobsLines()
    {
        for (std::optional<int> id; (id = bob->ReceivePacket()).has_value();) {
            NetworkPool::SendStringPacket line;
            if (*id == MSG_SEND_STRING && DecodeAny(bob->incoming, line)) {
                ++linesAtBob[line.text.substr(0, line.text.find('>'))];
                lastLineAtBob = line.text;
                honestLineAtBob = honestLineAtBob || line.text == HONEST_LINE;
            }
            bob->ClearIncomingPacket();
        }
    }

    // Bob takes in until Alice's marker, which she sends after all else, has reached him.
    void UntilTheMarkerReachedBob()
    {
        SendMarker();
        ASSERT_TRUE(Pump([&] {
            TakeBobsLines();
            return lastLineAtBob == ALICE_MARKER;
        }));
    }

    std::map<std::string, int> linesAtBob;
    std::string lastLineAtBob;
    bool honestLineAtBob = false;
};

// Five pilots each say two lines of 4,000 bytes every 30 ms for 20 rounds,
// and Alice says one line among them. 8,198 bytes of a pilot's chat pass at
// once, and 500 more a second: two of the flooders' lines each, and a third
// some 7.6 s later.
TEST_F(ChatFlood, LinesBeyondAPilotsPaceAreDroppedAndAnHonestLineGetsThrough)
{
    std::vector<NetworkHandler*> flooders;
    for (int i = 0; i < FLOODERS; ++i) {
        flooders.push_back(&Announce(FIRST_FLOODER_GUID + i, FlooderName(i)));
    }
    TakeBobsLines();

    const uint32_t start = platform::MillisecondClock();
    for (int round = 0; round < ROUNDS; ++round) {
        for (int i = 0; i < FLOODERS; ++i) {
            for (int line = 0; line < LINES_A_ROUND; ++line) {
                SendFrom(*flooders[static_cast<size_t>(i)], NetworkPool::SendStringPacket{{}, FloodLine(i)});
            }
            flooders[static_cast<size_t>(i)]->Flush();
        }
        if (round == ROUNDS / 2) {
            SendFrom(*alice, NetworkPool::SendStringPacket{{}, HONEST_LINE});
        }
        layer.UpdateMe();
        TakeBobsLines();
        platform::SleepMilliseconds(ROUND_MS);
    }
    UntilTheMarkerReachedBob();
    const uint32_t elapsedMs = platform::MillisecondClock() - start;

    EXPECT_TRUE(honestLineAtBob);
    EXPECT_EQ(CountLines(HONEST_LINE), 1) << "on the host's own feed";
    int floodAtBob = 0;
    for (int i = 0; i < FLOODERS; ++i) {
        SCOPED_TRACE(FlooderName(i));
        const int relayed = linesAtBob[FlooderName(i)];
        EXPECT_GE(relayed, 2);
        EXPECT_LE(relayed, 2 + static_cast<int>(elapsedMs / 7600)) << "in " << elapsedMs << " ms";
        EXPECT_EQ(CountLines(FloodLine(i)), relayed) << "the host shows only what it passed on";
        floodAtBob += relayed;
    }
    const MessagePace& paces = Singleton<NetworkPool>::Instance().Paces();
    EXPECT_EQ(paces.Dropped(MSG_SEND_STRING), static_cast<uint64_t>(FLOOD_LINES - floodAtBob));

    EXPECT_TRUE(bob->ClientConnected());
    EXPECT_TRUE(alice->ClientConnected());
    EXPECT_EQ(layer.BoundConnections(), static_cast<size_t>(2 + FLOODERS));
}

struct KindFlood {
    const char* name;
    int id;
};

// Alice's purchases and team switches come 13 at once: eight of each are
// relayed, the rest dropped and counted, and a quarter of a second later one
// more of each would pass.
TEST_F(ChatFlood, PurchasesAndTeamSwitchesBeyondTheirPaceAreDropped)
{
    const int team = Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A))].team;
    const std::vector<KindFlood> kinds = {
        {"engines", MSG_UPDATE_PLAYER_WEAPON},
        {"power plants", MSG_UPDATE_PLAYER_POWER_PLANT},
        {"energy stores", MSG_UPDATE_PLAYER_ENERGY_STORAGE},
        {"team switches", MSG_SWITCH_TEAM},
    };
    const uint32_t start = platform::MillisecondClock();
    for (int i = 0; i < 13; ++i) {
        SendFrom(*alice, NetworkPool::UpdatePlayerWeaponPacket{{}, GUID_A, 1, 1, 1});
        SendFrom(*alice, NetworkPool::UpdatePlayerPowerPlantPacket{{}, GUID_A, 1, 1});
        SendFrom(*alice, NetworkPool::UpdatePlayerEnergyStoragePacket{{}, GUID_A, 1, 1});
        SendFrom(*alice, NetworkPool::SwitchTeamPacket{{}, GUID_A, team});
    }
    std::map<int, int> atBob;
    SendMarker();
    ASSERT_TRUE(Pump([&] {
        for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value(); bob->ClearIncomingPacket()) {
            ++atBob[*id];
        }
        return atBob[MSG_SEND_STRING] > 0;
    }));
    const uint32_t elapsedMs = platform::MillisecondClock() - start;

    const MessagePace& paces = Singleton<NetworkPool>::Instance().Paces();
    for (const KindFlood& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_GE(atBob[kind.id], 8);
        EXPECT_LE(atBob[kind.id], 8 + static_cast<int>(elapsedMs / 250)) << "in " << elapsedMs << " ms";
        EXPECT_EQ(paces.Dropped(kind.id), static_cast<uint64_t>(13 - atBob[kind.id]));
    }
}

// Each connection's pace lasts as long as the connection, and a new hosting
// starts with none.
TEST_F(ChatFlood, PacesAreForgottenWithTheirConnectionsAndAtANewHosting)
{
    const MessagePace& paces = Singleton<NetworkPool>::Instance().Paces();
    NetworkHandler& carol = Announce(GUID_C, "Carol");
    SendMarker();
    ASSERT_EQ(paces.Connections(), 3u) << "the three announcements";

    carol.QuitClient();
    ASSERT_TRUE(Pump([this] { return layer.BoundConnections() == 2; }));
    EXPECT_EQ(paces.Connections(), 2u);

    Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
    layer.UpdateMe();
    EXPECT_EQ(paces.Connections(), 0u);
}

}  // namespace
}  // namespace onlinematch
