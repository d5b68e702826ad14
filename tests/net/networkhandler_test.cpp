/*
 * Drives the lobby traffic over loopback. A test writes the lobby host into a temporary game
 * folder, turns the master server on, lets the interface layer singleton send its request, and
 * then compares the text that a local HTTP server received. Player name and game mode live in the
 * global game data singleton, which outlasts a single test, so tests set what they depend on
 * before they act. The last test needs no lobby and checks leaving while no game peer exists.
 */
#include "net/networkhandler.h"

#include "data/globalGamedata.h"
#include "data/tempgamefolder.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "support/loopbackhttpserver.h"

#include <gtest/gtest.h>

namespace {

const char* const LOBBY_SERVER_FILE = "Data/Loading Data/LobbyServer.zvs";

// The file has to be in place before the master server is turned on, as the host comes from there.
// The CR LF at its end must be cut off on reading, or the Host header expected below would not
// match.
void PointLobbyAt(const std::string& host)
{
    TempGameFolder::Write(LOBBY_SERVER_FILE, host + "\r\n");
    Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
}

void SetHost(const std::string& playerName, int gameMode)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.SetPlayerName(playerName);
    data.gameMode = gameMode;
}

std::string Encoded(const std::string& text)
{
    return nvx::net::masterServerQuery().strURLEncode(text);
}

}  // namespace

// A usable setting is the first line of the file, 1 to 255 characters without blanks or control
// characters; otherwise the host is localhost. An overlong line is refused, not shortened: 255
// letters are kept, 256 give localhost.
TEST(NetworkHandler, LobbyServerSettingIsReadOrFallsBackToLocalhost)
{
    const struct {
        bool fileExists;
        // The NUL case passes its length, 3 + 1 + 4 = 8, because a plain literal would end at
        // "nul", which is a valid host.
        std::string content;
        std::string host;
    } cases[] = {
        {false, "", "localhost"},
        {true, "", "localhost"},
        {true, "\n", "localhost"},
        {true, "127.0.0.1:8080", "127.0.0.1:8080"},
        {true, "lobby.example.org\r\nsecond line", "lobby.example.org"},
        {true, std::string(255, 'a') + "\n", std::string(255, 'a')},
        {true, std::string(256, 'a'), "localhost"},
        {true, std::string(4096, 'a'), "localhost"},
        {true, "two words", "localhost"},
        {true, "tab\there", "localhost"},
        {true, " leading", "localhost"},
        {true, "bell\a", "localhost"},
        {true, std::string("nul\0byte", 8), "localhost"},
    };
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    for (const auto& c : cases) {
        // Declared inside the loop so that no case sees the file of the one before it.
        const TempGameFolder folder;
        if (c.fileExists) {
            TempGameFolder::Write(LOBBY_SERVER_FILE, c.content);
        }
        // GoogleTest allows one stderr capture at a time, so it is ended within the same pass. The
        // captured text is dropped.
        testing::internal::CaptureStderr();
        handler.InitLobbyServerConnection();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(handler.LobbyServerHost(), c.host) << c.content;
    }
}

TEST(NetworkHandler, HeartbeatRequestIsSentByteForByte)
{
    const TempGameFolder folder;
    LoopbackHttpServer server("HTTP/1.0 200 OK\r\n\r\nwhatever the lobby says");
    PointLobbyAt(server.HostSetting());
    SetHost("Ann\r", GM_FREE_FOR_ALL);

    Singleton<NetworkingInterfaceLayer>::Instance().SendHeartbeat(3);

    // Letters are escaped as well, in lower-case hex: "Ann" becomes %41%6e%6e.
    EXPECT_EQ(server.Request(),
              "GET /ZV3LobbyServer/request.php?request=heartbeat&port=9928&maxplayers=3"
              "&game=%46%72%65%65%20%46%6f%72%20%41%6c%6c%20%44%65%61%74%68%6d%61%74%63%68"
              "&map=%44%65%66%61%75%6c%74%20%4d%61%70"
              "&name=%41%6e%6e%27%73%20%67%61%6d%65 HTTP/1.0\r\n"
              "Host: " + server.HostSetting() + "\r\n"
              "Accept: text/html, image/jpeg, image/gif, */*\r\n\r\n");
}

// The match name is the player name without its last character, whatever that is: "Kelvaner" gives
// "Kelvane's game" and "Q\r" gives "Q's game". An empty name has nothing to lose and gives "'s
// game".
TEST(NetworkHandler, HeartbeatNamesTheMatchAfterThePlayerAndItsMode)
{
    const struct {
        std::string playerName;
        int gameMode;
        int players;
        std::string matchName;
        std::string gameText;
    } cases[] = {
        {"Kelvaner", GM_TWO_TEAMS, 7, "Kelvane's game", "Two Teams Deathmatch"},
        {"", GM_FOUR_TEAMS, 32, "'s game", "Four Teams Deathmatch"},
        {"Q\r", GM_FREE_FOR_ALL, 1, "Q's game", "Free For All Deathmatch"},
    };
    const TempGameFolder folder;
    for (const auto& c : cases) {
        LoopbackHttpServer server("HTTP/1.0 200 OK\r\n\r\n");
        PointLobbyAt(server.HostSetting());
        SetHost(c.playerName, c.gameMode);

        Singleton<NetworkingInterfaceLayer>::Instance().SendHeartbeat(c.players);

        const std::string expectedQuery = "?request=heartbeat&port=9928&maxplayers=" + std::to_string(c.players) +
                                          "&game=" + Encoded(c.gameText) + "&map=" + Encoded("Default Map") +
                                          "&name=" + Encoded(c.matchName) + " HTTP/1.0\r\n";
        EXPECT_NE(server.Request().find(expectedQuery), std::string::npos) << c.playerName;
    }
}

TEST(NetworkHandler, UnknownGameModeSendsNoHeartbeat)
{
    const TempGameFolder folder;
    for (const int gameMode : {3, -1}) {
        LoopbackHttpServer server("HTTP/1.0 200 OK\r\n\r\n");
        PointLobbyAt(server.HostSetting());
        SetHost("Ann\r", gameMode);

        Singleton<NetworkingInterfaceLayer>::Instance().SendHeartbeat(2);

        EXPECT_EQ(server.Request(), "") << gameMode;
    }
}

TEST(NetworkHandler, ServerListComesFromTheConfiguredLobby)
{
    const TempGameFolder folder;
    LoopbackHttpServer server("HTTP/1.0 200 OK\r\n\r\n<servers><server ip=\"127.0.0.3\" name=\"Cy's game\"/></servers>");
    PointLobbyAt(server.HostSetting());

    const auto servers = Singleton<NetworkingInterfaceLayer>::Instance().GetServers();

    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].ip, "127.0.0.3");
    EXPECT_EQ(servers[0].name, "Cy's game");
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" test.
    EXPECT_EQ(server.Request().rfind("GET /ZV3LobbyServer/request.php?request=servers HTTP/1.0\r\n", 0), 0u);
}

TEST(NetworkingInterfaceLayer, QuitMeWithoutPeerLeavesTheLanFlagAlone)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // Leaving with a peer sets this flag to true, so a false afterwards shows that nothing was
    // done.
    data.lanGame = false;

    Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();

    EXPECT_FALSE(data.lanGame);
}
