// The real game leaving a match, or failing to find one, as its player
// does it: the game joins a host the test plays by hand, over the LAN or
// from the lobby's list, or hosts a match a client of the test's joins, and
// then leaves; or it looks for a LAN game where there is none. What the
// other machine receives, what the game says and its exit status are checked.
#include "announcinglobby.h"
#include "handmadehost.h"
#include "net/masterServerQuery.h"
#include "stormscene.h"
#include "support/gamefolder.h"
#include "support/waitfor.h"
#include "ui/screenshots.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace firestorm {
namespace {

constexpr uint16_t GAME_PORT = 60000;
constexpr double CLIENT_GUID = 6100.0;
constexpr int LOBBY_MAX_PLAYERS = 32;
constexpr int CLIENT_TEAM = 5;
constexpr const char* NO_LAN_GAME = "Error: No game could be found on your LAN.";
// Share of the window that may differ from the title menu as it first
// showed: the crosshair and a hovered button's hint.
constexpr double SAME_SCREEN_SHARE = 0.02;

// A client of the test's own on the host's port: it announces a bomber
// pilot and takes note of who the host is and whether it said it left.
class WatchingClient {
public:
    WatchingClient()
    {
        handler.SetGamePort(GAME_PORT);
        handler.InitMe(false);
        connected = handler.ConnectMe("127.0.0.1", 0) && WaitFor([&] { return handler.ClientConnected(); });
        if (connected) {
            Transmit(handler, Bomber(CLIENT_GUID, CLIENT_TEAM, "Watching pilot"));
            handler.Flush();
        }
    }

    ~WatchingClient() { handler.QuitClient(); }
    WatchingClient(const WatchingClient&) = delete;
    WatchingClient& operator=(const WatchingClient&) = delete;

    bool Connected() const { return connected; }
    // The host has announced its own pilot: the client is in.
    bool Answered() const { return hostGuid.has_value(); }
    bool HostQuit() const { return hostQuit; }
    bool HostGone() const { return hostGone; }

    void Frame()
    {
        for (std::optional<int> id = handler.ReceivePacket(); id.has_value(); id = handler.ReceivePacket()) {
            TakeIn(*id);
            handler.ClearIncomingPacket();
        }
        handler.Flush();
    }

private:
    void TakeIn(int id)
    {
        if (handler.ConnectionEnded()) {
            hostGone = true;
            return;
        }
        // The host announces its own pilot first, before any other it knows.
        if (id == MSG_CREATE_PLAYER && !hostGuid) {
            NetworkPool::CreatePlayerPacket announced;
            if (NetworkMessages::Decode(handler.incoming, announced) && announced.guid != CLIENT_GUID) {
                hostGuid = announced.guid;
            }
        } else if (id == MSG_QUIT_PLAYER) {
            NetworkPool::QuitPlayerPacket quit;
            hostQuit =
                hostQuit || (NetworkMessages::Decode(handler.incoming, quit) && hostGuid && quit.guid == *hostGuid);
        }
    }

    NetworkHandler handler;
    bool connected = false;
    std::optional<double> hostGuid;
    bool hostQuit = false;
    bool hostGone = false;
};

// Another program holds the game's port: the game hosts on it.
bool GamePortTaken()
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(GAME_PORT);
    const bool taken =
        bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 && errno == EADDRINUSE;
    close(probe);
    return taken;
}

// Where the title menu shows a notice in red, and the least a line of text lights.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};
constexpr Box NOTICE{600, 145, 1024, 175};
constexpr int TEXT_PIXELS = 40;

int RedIn(const screenshots::Screenshot& shot, const Box& box)
{
    return shot.CountIn(box.left, box.top, box.right, box.bottom,
                        [](const screenshots::Rgb& c) { return c.r > 150 && c.g < 80 && c.b < 80; });
}

class LeavingModes : public StormScene {
protected:
    // The host listening, the game started and in the host's match over the LAN.
    static void JoinOverLan(HandMadeHost& host, JoiningGame& game, const JoiningGame::Frame& frame)
    {
        ASSERT_TRUE(host.Listening()) << "the game's port is taken inside the test's own network";
        ASSERT_GT(game.Pid(), 0);
        ASSERT_TRUE(game.Opened());
        ASSERT_TRUE(game.JoinLanMatch(frame, [&] { return host.Joined(); }));
    }

    // The game, told to leave, ends with status 0, and the host got its quit
    // and saw its connection end.
    static void ExpectItLeftTheHost(JoiningGame& game, HandMadeHost& host, const JoiningGame::Frame& frame)
    {
        const int status = game.ExitStatus(frame);
        game.Play(frame, [&] { return host.ClientGone(); });
        EXPECT_EQ(status, 0) << game.Output();
        EXPECT_TRUE(host.ClientQuit()) << "no quit message in the game's name reached the host";
        EXPECT_TRUE(host.ClientGone()) << "the game's connection never ended";
    }
};

TEST_F(LeavingModes, JoinedGameWhoseWindowIsClosedTellsTheHostItLeftAndEndsWithStatusZero)
{
    HandMadeHost host(0);
    JoiningGame game(display, folder.Path("game-output.txt"));
    const JoiningGame::Frame frame = [&] { host.Frame(); };
    ASSERT_NO_FATAL_FAILURE(JoinOverLan(host, game, frame));

    game.CloseWindow();
    ExpectItLeftTheHost(game, host, frame);
}

TEST_F(LeavingModes, JoinedGameQuitFromItsEscapeMenuTellsTheHostItLeftAndEndsWithStatusZero)
{
    HandMadeHost host(0);
    JoiningGame game(display, folder.Path("game-output.txt"));
    const JoiningGame::Frame frame = [&] { host.Frame(); };
    ASSERT_NO_FATAL_FAILURE(JoinOverLan(host, game, frame));
    ASSERT_TRUE(game.Launch(frame, [&] { return host.Launched(); }));

    ASSERT_TRUE(game.QuitByEscapeMenu(frame));
    ExpectItLeftTheHost(game, host, frame);
}

TEST_F(LeavingModes, GameJoinedFromTheLobbysListTellsTheHostItLeftWhenItsWindowIsClosed)
{
    AnnouncingLobby lobby;
    lobby.Open();
    // The host's announcement, as a hosting game makes it.
    nvx::net::masterServerQuery announcer;
    announcer.setMasterserver(lobby.HostSetting(), NetworkHandler::LOBBY_REQUEST_PATH);
    announcer.sendHeartbeat(GAME_PORT, LOBBY_MAX_PLAYERS, "Hand host", "Deathmatch", "map2");
    ASSERT_EQ(lobby.Matches().size(), 1u) << "the lobby never heard of the host";
    const std::filesystem::path gameFolder = folder.Root() / "game";
    ASSERT_TRUE(std::filesystem::create_directory(gameFolder));
    ASSERT_TRUE(gamefolder::Make(gameFolder, true));
    std::ofstream(gameFolder / NetworkHandler::LOBBY_SERVER_FILE) << lobby.HostSetting() << "\r\n";

    HandMadeHost host(0);
    ASSERT_TRUE(host.Listening()) << "the game's port is taken inside the test's own network";
    JoiningGame game(display, folder.Path("game-output.txt"), gameFolder.string());
    ASSERT_GT(game.Pid(), 0);
    const JoiningGame::Frame frame = [&] { host.Frame(); };
    ASSERT_TRUE(game.Opened());
    ASSERT_TRUE(game.JoinInternetMatch(frame, [&] { return host.Joined(); }));

    game.CloseWindow();
    ExpectItLeftTheHost(game, host, frame);
}

TEST_F(LeavingModes, GameThatLeftByItsRespawnMenuToldTheHostAndJoinsTheNextMatchAfresh)
{
    std::optional<HandMadeHost> host(std::in_place, 0);
    JoiningGame game(display, folder.Path("game-output.txt"));
    const JoiningGame::Frame frame = [&] { host->Frame(); };
    ASSERT_NO_FATAL_FAILURE(JoinOverLan(*host, game, frame));

    ASSERT_TRUE(game.LeaveByRespawnMenu(frame));
    game.Play(frame, [&] { return host->ClientGone(); });
    EXPECT_TRUE(host->ClientQuit()) << "no quit message in the game's name reached the first host";
    EXPECT_TRUE(host->ClientGone()) << "the game's connection never ended";

    host.emplace(0);
    ASSERT_TRUE(host->Listening()) << "the game still holds the game's port";
    ASSERT_TRUE(game.JoinLanMatch(frame, [&] { return host->Joined(); })) << "no second match";
    game.CloseWindow();
    EXPECT_EQ(game.ExitStatus(frame), 0) << game.Output();
    game.Play(frame, [&] { return host->ClientGone(); });
    EXPECT_TRUE(host->ClientQuit()) << "no quit message in the game's name reached the second host";
}

TEST_F(LeavingModes, JoinedGameKickedByTheHostTellsTheHostItLeftAndEndsWithStatusZero)
{
    HandMadeHost host(0);
    JoiningGame game(display, folder.Path("game-output.txt"));
    const JoiningGame::Frame frame = [&] { host.Frame(); };
    ASSERT_NO_FATAL_FAILURE(JoinOverLan(host, game, frame));

    host.KickClient();
    ExpectItLeftTheHost(game, host, frame);
}

TEST_F(LeavingModes, JoinedGameWhoseHostLeavesGoesBackToTheTitleMenuAndStillEndsWithStatusZero)
{
    std::optional<HandMadeHost> host(std::in_place, 0);
    ASSERT_TRUE(host->Listening()) << "the game's port is taken inside the test's own network";
    JoiningGame game(display, folder.Path("game-output.txt"));
    ASSERT_GT(game.Pid(), 0);
    const JoiningGame::Frame frame = [&] { host->Frame(); };
    ASSERT_TRUE(game.Opened());
    const screenshots::Screenshot title = screenshots::Take(display, game.GameWindow());
    ASSERT_TRUE(game.JoinLanMatch(frame, [&] { return host->Joined(); }));

    host->Leave();
    host.reset();
    const JoiningGame::Frame nothing = [] {};
    EXPECT_TRUE(game.Play(nothing, [&] { return game.ChangedSinceOpened() < SAME_SCREEN_SHARE; }))
        << "the title menu never came back (" << game.RanOut() << ")\n"
        << game.Output();
    // The title says why: "Connection Timed Out." in red.
    const screenshots::Screenshot back = screenshots::Take(display, game.GameWindow());
    EXPECT_GE(RedIn(back, NOTICE) - RedIn(title, NOTICE), TEXT_PIXELS);
    game.CloseWindow();
    EXPECT_EQ(game.ExitStatus(nothing), 0) << game.Output();
    EXPECT_EQ(game.Output().find("Error"), std::string::npos) << game.Output();
}

TEST_F(LeavingModes, HostingGameWhoseWindowIsClosedTellsItsClientItLeftAndEndsWithStatusZero)
{
    JoiningGame game(display, folder.Path("game-output.txt"));
    ASSERT_GT(game.Pid(), 0);
    ASSERT_TRUE(game.Opened());
    std::optional<WatchingClient> client;
    const JoiningGame::Frame frame = [&] {
        if (client) {
            client->Frame();
        }
    };
    ASSERT_TRUE(game.HostLanMatch(frame, GamePortTaken));
    client.emplace();
    ASSERT_TRUE(client->Connected());
    ASSERT_TRUE(game.Play(frame, [&] { return client->Answered(); }))
        << "the host never took the client in (" << game.RanOut() << ")";

    game.CloseWindow();
    const int status = game.ExitStatus(frame);
    game.Play(frame, [&] { return client->HostGone(); });

    EXPECT_EQ(status, 0) << game.Output();
    EXPECT_TRUE(client->HostQuit()) << "no quit message in the host's name reached the client";
    EXPECT_TRUE(client->HostGone()) << "the host's connection never ended";
}

TEST_F(LeavingModes, LanSearchWithoutAHostSaysSoAndGoesBackToTheTitleMenu)
{
    JoiningGame game(display, folder.Path("game-output.txt"));
    ASSERT_GT(game.Pid(), 0);
    ASSERT_TRUE(game.Opened());
    const JoiningGame::Frame nothing = [] {};
    ASSERT_TRUE(game.JoinLanMatch(nothing, [&] { return game.Output().find(NO_LAN_GAME) != std::string::npos; }));

    EXPECT_TRUE(game.Play(nothing, [&] { return game.ChangedSinceOpened() < SAME_SCREEN_SHARE; }))
        << "the title menu never came back (" << game.RanOut() << ")";
    // The one error shown is the one that says why.
    const std::string output = game.Output();
    EXPECT_EQ(output.find("Error"), output.find(NO_LAN_GAME)) << output;
    EXPECT_EQ(output.find("Error", output.find(NO_LAN_GAME) + 1), std::string::npos) << output;
    game.CloseWindow();
    EXPECT_EQ(game.ExitStatus(nothing), 0) << game.Output();
}

}  // namespace
}  // namespace firestorm
