// An internet match found through the lobby, end to end: two game processes
// point their lobby setting at a lobby on loopback. The host picks "host" on
// the internet page of the set-up screen, which announces its match, and
// starts it from the ship-class menu; the other picks "join", finds the
// match on the server list, chooses it and a class, and its match set-up
// joins the host at the address the lobby gave.
#include "announcinglobby.h"
#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkprocessinglayer.h"
#include "support/pipewait.h"
#include "ui/mainmenu.h"
#include "ui/serverlist.h"
#include "ui/setupgamemenu.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr uint32_t FRAME_MS = 30;
// Ends a machine whose script never finishes; far longer than one takes
// even on a busy machine under a sanitizer.
constexpr uint32_t MACHINE_DEADLINE_MS = 90000;
constexpr int LINGER_FRAMES = 20;
constexpr double HOST_GUID = 515.0;
constexpr double JOINER_GUID = 616.0;
// Buttons of the set-up screen's pages and of the ship-class menu, in window pixels.
constexpr int INTERNET_X = 490;
constexpr int JOIN_X = 155;
constexpr int HOST_X = 320;
constexpr int FIGHTER_X = 320;
constexpr int BUTTON_ROW_Y = 100;
// The first server row of a short list.
constexpr int FIRST_ROW_X = 60;
constexpr int FIRST_ROW_Y = 768 - 576;

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

void Click(int x, int y)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    input.mouseX = x;
    input.mouseY = y;
    input.leftButton = true;
}

// A fresh game of this machine, its lobby setting pointing at lobbyHost.
void StartGame(double guid, const char* name, const std::string& lobbyHost)
{
    std::filesystem::create_directories("Data/Loading Data");
    std::ofstream(NetworkHandler::LOBBY_SERVER_FILE) << lobbyHost << "\r\n";
    RandomSource::Seed(static_cast<uint32_t>(guid));
    Data().InitMe();
    Data().localGuid = guid;
    Data().SetPlayerName(name);
    Data().gameState = GS_SET_UP_GAME_MENU;
    Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
    Singleton<NetworkHandler>::Instance().SetLanBroadcastAddress("127.0.0.1");
}

// The internet page of the set-up screen, then one of its two buttons.
void ChooseOnInternetPage(int buttonX)
{
    SetUpGameMenu setUp;
    setUp.InitMe();
    Click(INTERNET_X, BUTTON_ROW_Y);
    setUp.UpdateMe();
    Click(buttonX, BUTTON_ROW_Y);
    setUp.UpdateMe();
}

void ChooseFighter()
{
    MainMenu classMenu;
    classMenu.InitMe();
    Click(FIGHTER_X, BUTTON_ROW_Y);
    classMenu.UpdateMe();
}

bool Knows(double guid)
{
    return Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) > 0;
}

// The match this machine set up, played until it knows the other pilot
// and a moment longer, so its last answers get out.
bool PlayUntilKnown(MainGame& game, NetworkProcessingLayer& layer, double otherGuid)
{
    const uint32_t start = platform::MillisecondClock();
    int lingered = 0;
    while (lingered < LINGER_FRAMES && platform::MillisecondClock() - start < MACHINE_DEADLINE_MS) {
        layer.UpdateMe();
        game.UpdateMe();
        lingered += Knows(otherGuid) ? 1 : 0;
        platform::SleepMilliseconds(FRAME_MS);
    }
    return Knows(otherGuid);
}

int Fail(const char* what)
{
    std::fprintf(stderr, "failed: %s (state %d)\n", what, Data().gameState.load());
    return 1;
}

// The fighter chosen on the ship-class menu, and the match set up and played
// until this machine knows the other pilot. atStart runs once the match is
// up, before its first frame, and names what failed, or gives nothing.
int FlyAFighterUntilKnown(double otherGuid, const char* known, const std::function<const char*()>& atStart = {})
{
    ChooseFighter();
    if (Data().gameState != GS_MAIN_GAME_INIT) {
        return Fail("class chosen");
    }
    MainGame game;
    NetworkProcessingLayer layer;
    layer.InitMe(&game);
    game.InitMe();
    Data().gameState = GS_MAIN_GAME;
    if (const char* failed = atStart ? atStart() : nullptr) {
        return Fail(failed);
    }
    const bool joined = PlayUntilKnown(game, layer, otherGuid);
    Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
    return joined ? 0 : Fail(known);
}

int Host(const std::string& lobbyHost, int portOut)
{
    StartGame(HOST_GUID, "Hosting pilot", lobbyHost);
    Singleton<NetworkHandler>::Instance().SetGamePort(0);
    ChooseOnInternetPage(HOST_X);
    if (Data().gameState != GS_MAIN_MENU || !Data().networkGame || !Data().isHost || Data().lanGame) {
        return Fail("hosting an internet match");
    }
    return FlyAFighterUntilKnown(JOINER_GUID, "joiner known", [portOut]() -> const char* {
        const uint16_t port = Singleton<NetworkHandler>::Instance().LocalPort();
        const bool handed = write(portOut, &port, sizeof(port)) == static_cast<ssize_t>(sizeof(port));
        return handed ? nullptr : "port handed over";
    });
}

// The joiner reads the port its host listens on from portIn before it
// starts. The test closes its end once it has passed the port on or given up
// on it, which ends the read.
int Joiner(const std::string& lobbyHost, int portIn)
{
    uint16_t hostPort = 0;
    if (read(portIn, &hostPort, sizeof(hostPort)) != static_cast<ssize_t>(sizeof(hostPort))) {
        return Fail("port handed over");
    }
    StartGame(JOINER_GUID, "Joining pilot", lobbyHost);
    // Hosts listen on the game port; the test's host took a free one.
    Singleton<NetworkHandler>::Instance().SetGamePort(hostPort);
    ChooseOnInternetPage(JOIN_X);
    if (Data().gameState != GS_SERVER_LIST || !Data().networkGame || Data().isHost) {
        return Fail("joining an internet match");
    }
    ServerList list;
    list.InitMe();
    list.UpdateMe();
    Click(FIRST_ROW_X, FIRST_ROW_Y);
    list.UpdateMe();
    if (Data().gameState != GS_MAIN_MENU || Data().joinAddress != "127.0.0.1") {
        return Fail("server chosen");
    }
    return FlyAFighterUntilKnown(HOST_GUID, "host known");
}

}  // namespace

TEST(LobbyMatch, AnnouncedMatchIsListedChosenAndJoined)
{
    AnnouncingLobby lobby;
    const TempFolder folders[2];
    int hostPortPipe[2];
    int joinerPortPipe[2];
    ASSERT_EQ(pipe(hostPortPipe), 0);
    ASSERT_EQ(pipe(joinerPortPipe), 0);
    // Both machines start before the lobby's thread does; the joiner waits
    // for the port the host listens on.
    const pid_t host = forked::StartMachine(folders[0], [&] { return Host(lobby.HostSetting(), hostPortPipe[1]); },
                                            {hostPortPipe[0], joinerPortPipe[0], joinerPortPipe[1]});
    const pid_t joiner =
        forked::StartMachine(folders[1], [&] { return Joiner(lobby.HostSetting(), joinerPortPipe[0]); },
                             {hostPortPipe[0], hostPortPipe[1], joinerPortPipe[1]});
    close(hostPortPipe[1]);
    close(joinerPortPipe[0]);
    lobby.Open();

    uint16_t port = 0;
    const bool portRead = ReadFromPipe(hostPortPipe[0], &port, sizeof(port), {host}, "the host never wrote its port");
    if (!portRead) {
        kill(host, SIGKILL);
    }
    const bool portPassed =
        portRead && write(joinerPortPipe[1], &port, sizeof(port)) == static_cast<ssize_t>(sizeof(port));
    close(hostPortPipe[0]);
    close(joinerPortPipe[1]);
    const int joinerResult = forked::WaitForMachine(joiner, MACHINE_DEADLINE_MS + 10000);
    const int hostResult = forked::WaitForMachine(host, MACHINE_DEADLINE_MS + 10000);

    ASSERT_TRUE(portPassed);
    EXPECT_EQ(hostResult, 0) << "host";
    EXPECT_EQ(joinerResult, 0) << "joiner";
    const std::vector<AnnouncingLobby::Match> matches = lobby.Matches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].ip, "127.0.0.1");
    EXPECT_EQ(matches[0].name, "Hosting pilo's game");
    EXPECT_EQ(matches[0].game, "Free For All Deathmatch");
    EXPECT_EQ(matches[0].map, "Default Map");
    EXPECT_EQ(matches[0].players, 1);
    EXPECT_EQ(lobby.ListRequests(), 1);
}
