// A chat line typed into a client's chat entry reaches another machine
// whole, through a real host on loopback: the host is a process of its own
// running its match, the typing client is this process's game, and the
// other machine a plain client that reads what the host passes on.
#include "engine/OrvaneInput.h"
#include "forkedmachines.h"
#include "hostonline.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "support/pipewait.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <optional>
#include <string>

namespace onlinematch {
namespace {

constexpr int VK_RETURN = 0x0D;
constexpr uint32_t FRAME_MS = 20;
constexpr uint32_t HOST_DEADLINE_MS = 90000;
constexpr int JOIN_WAIT_MS = 30000;
constexpr double HOST_GUID = 777.0;
constexpr double READER_GUID = 888.0;

NetworkingInterfaceLayer& Network()
{
    return Singleton<NetworkingInterfaceLayer>::Instance();
}

// True once the test has closed its end of the pipe.
bool StopAsked(int stopFd)
{
    pollfd waiting{stopFd, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

// The host's machine: it runs its match until the test lets it go, and
// tells by its exit code whether it showed the line in its own feed.
int RunHost(int portOut, int stopFd, const std::string& line)
{
    Singleton<PlayerPool>::Instance().ResetPool();
    Singleton<EventLog>::Instance().ClearLog();
    GlobalGameData& data = Data();
    data.InitMe();
    data.botCount = 0;
    data.networkGame = true;
    data.isHost = true;
    data.localGuid = HOST_GUID;
    data.SetPlayerName("Host pilot");
    data.gameState = GS_MAIN_GAME_INIT;
    Singleton<NetworkHandler>::Instance().SetGamePort(0);
    MainGame game;
    NetworkProcessingLayer layer;
    layer.InitMe(&game);
    game.InitMe();
    data.gameState = GS_MAIN_GAME;
    // A flying host reports every 35 frames, so a client whose frames run
    // faster on a busy machine still hears it well inside its time-out.
    game.RespawnPlayer();
    const uint16_t port = Singleton<NetworkHandler>::Instance().LocalPort();
    if (write(portOut, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port))) {
        return 2;
    }
    const uint32_t start = platform::MillisecondClock();
    while (!StopAsked(stopFd) && platform::MillisecondClock() - start < HOST_DEADLINE_MS) {
        layer.UpdateMe();
        game.UpdateMe();
        platform::SleepMilliseconds(FRAME_MS);
    }
    return CountLines(line) == 1 ? 0 : 1;
}

// What a player types: 400 characters, letters, digits, blanks and signs.
std::string FourHundredCharacters()
{
    const std::string sentence = "Regroup at beacon 7, then sweep the east corridor; watch for mines! ";
    std::string typed;
    while (typed.size() < 400) {
        typed += sentence;
    }
    typed.resize(400);
    return typed;
}

class TypedChat : public ClientMatch {
protected:
    void SetUp() override
    {
        int portPipe[2];
        ASSERT_EQ(pipe(portPipe), 0);
        int stopPipe[2];
        ASSERT_EQ(pipe(stopPipe), 0);
        stopOut = stopPipe[1];
        const std::string line = "Typist> \r" + FourHundredCharacters();
        host = forked::StartMachine(hostFolder, [&] { return RunHost(portPipe[1], stopPipe[0], line); },
                                    {portPipe[0], stopPipe[1]});
        close(portPipe[1]);
        close(stopPipe[0]);
        const bool portRead = ReadFromPipe(portPipe[0], &port, sizeof(port), {host}, "the host never wrote its port");
        close(portPipe[0]);
        if (!portRead) {
            kill(host, SIGKILL);
        }
        ASSERT_TRUE(portRead && port != 0);

        ClientMatch::SetUp();
        Data().SetPlayerName("Typist");
        Singleton<NetworkHandler>::Instance().SetGamePort(port);
        Data().joinAddress = loopback::ADDRESS;
        ASSERT_TRUE(Network().JoinGame());
        const PlayerPool::PlayerData& me = Records()[0];
        Network().SendCreation(me.chassisType, me.team, Data().PlayerName());
        ASSERT_TRUE(loopback::Join(reader, port));
        SendFrom(reader, Creation(READER_GUID, "Reader"));
    }

    void TearDown() override
    {
        StopHost();
        Data().joinAddress.clear();
        ClientMatch::TearDown();
    }

    // The host's verdict: 0 when its own feed showed the line once.
    int StopHost()
    {
        if (stopOut >= 0) {
            close(stopOut);
            stopOut = -1;
            hostResult = forked::WaitForMachine(host, HOST_DEADLINE_MS + 10000);
        }
        return hostResult;
    }

    // One frame of the typing client, as the state machine runs it, with
    // what the keyboard gave this frame; the reader takes what has come.
    void Frame(std::optional<char> typed = std::nullopt, bool enter = false)
    {
        Data().typedChars = typed.has_value() ? std::string(1, *typed) : std::string();
        if (enter) {
            Singleton<OrvaneInput>::Instance().keys[VK_RETURN] = true;
        }
        layer.UpdateMe();
        game.UpdateMe();
        Data().typedChars.clear();
        while (const std::optional<int> id = reader.ReceivePacket()) {
            NetworkPool::SendStringPacket chat;
            if (*id == MSG_SEND_STRING && DecodeAny(reader.incoming, chat)) {
                received = chat.text;
            }
            reader.ClearIncomingPacket();
        }
        platform::SleepMilliseconds(FRAME_MS);
    }

    // Frames until done, or false after timeoutMs.
    bool FramesUntil(const std::function<bool()>& done, int timeoutMs)
    {
        const uint32_t start = platform::MillisecondClock();
        while (!done()) {
            if (platform::MillisecondClock() - start > static_cast<uint32_t>(timeoutMs)) {
                return false;
            }
            Frame();
        }
        return true;
    }

    TempFolder hostFolder;
    pid_t host = -1;
    int stopOut = -1;
    int hostResult = -1;
    uint16_t port = 0;
    NetworkHandler reader;
    std::optional<std::string> received;
};

TEST_F(TypedChat, FourHundredTypedCharactersArriveWholeAtAnotherMachine)
{
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    ASSERT_TRUE(FramesUntil(
        [&] { return pool.GetPlayerByGUID(HOST_GUID) > 0 && pool.GetPlayerByGUID(READER_GUID) > 0; }, JOIN_WAIT_MS));
    game.RespawnPlayer();
    ASSERT_TRUE(game.LocalShip().IsAlive());

    const std::string typed = FourHundredCharacters();
    Frame('\r', true);
    for (const char c : typed) {
        Frame(c);
    }
    Frame('\r', true);
    const std::string line = "Typist> \r" + typed;
    EXPECT_EQ(CountLines(line), 1) << "posted on the typist's own feed";

    ASSERT_TRUE(FramesUntil([&] { return received.has_value(); }, JOIN_WAIT_MS));
    EXPECT_EQ(received->size(), 409u);
    EXPECT_EQ(*received, line);
    EXPECT_EQ(StopHost(), 0) << "the host showed the line whole";
}

}  // namespace
}  // namespace onlinematch
