#pragma once

// What the tests of the screens over a running match share: pilots put
// straight into the player registry, clicks on the rows of a menu list,
// a real match set up in a folder of its own, this machine's network peer
// on loopback with a machine of the test's own, and the dark veil over a
// lit screen.

#include "data/globalGamedata.h"
#include "net/loopbackpeers.h"
#include "net/networkinginterfacelayer.h"
#include "support/mapfixture.h"
#include "support/tempfolder.h"
#include "ui/listbox.h"
#include "widgettest.h"
#include "world/eventlog.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace overlaytest {

using rendertest::Rgba;
using uitest::WidgetRenderTest;
using uitest::WidgetTest;

constexpr double LOCAL_GUID = 4321.25;
constexpr double REMOTE_GUID = 9876.5;

struct Pilot {
    std::string name;
    int kills = 0;
    int deaths = 0;
    bool isBot = false;
    bool isRemote = false;
    int countdown = CONNECTION_COUNTDOWN;
    double guid = LOCAL_GUID;
};

inline GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

inline PlayerPool& Pool()
{
    return Singleton<PlayerPool>::Instance();
}

inline PlayerPool::PlayerData& Record(int index)
{
    return (*Pool().GetPlayersPointer())[static_cast<size_t>(index)];
}

// A record as a ship's set-up leaves it, with the scores and countdown given.
inline int AddPilot(const Pilot& pilot)
{
    PlayerPool& pool = Pool();
    const int index =
        pool.AddPlayer(128.0f, 128.0f, pool.GetNextTeam(), pilot.name, pilot.isBot, pilot.isRemote, SHIP_FIGHTER);
    pool.AddGUID(index, pilot.guid);
    PlayerPool::PlayerData& record = Record(index);
    record.kills = pilot.kills;
    record.deaths = pilot.deaths;
    record.connectionCountdown = pilot.countdown;
    return index;
}

// An empty registry and feed, a single-player game on this machine.
inline void ResetMatchState()
{
    GlobalGameData& data = Data();
    data.gameMode = GM_FREE_FOR_ALL;
    data.localGuid = LOCAL_GUID;
    data.networkGame = false;
    data.isHost = false;
    data.quitRequested = false;
    Pool().ResetPool();
    Singleton<EventLog>::Instance().ClearLog();
}

// The mouse in the middle of the box of row `row` of a list whose top row
// (the scroll-up row) has its pen at (x, y) in text space.
inline void PointAtListRow(OrvaneInput& input, float x, float y, int row)
{
    input.mouseX = static_cast<int>(x) + 10;
    input.mouseY =
        static_cast<int>(OrvaneGraphics::VIRTUAL_HEIGHT - (y - ListBox::ROW_HEIGHT * row + ListBox::ROW_HEIGHT / 2));
}

inline void ClickListRow(OrvaneInput& input, float x, float y, int row)
{
    PointAtListRow(input, x, y, row);
    input.leftButton = true;
}

// A match set up as the state machine's set-up frame does it, single player,
// in a folder of its own that holds a small arena map.
class RunningMatch {
public:
    explicit RunningMatch(int botCount) : workingDirectory(PrepareFolder(folder))
    {
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        GlobalGameData& data = Data();
        data.InitMe();
        ResetMatchState();
        data.glowsEnabled = false;
        data.backgroundObjectsEnabled = false;
        data.flyingScheme = FLY_KEYBOARD;
        data.botCount = botCount;
        data.gameState = GS_MAIN_GAME_INIT;
        game.InitMe();
        data.gameState = GS_RESPAWN_SCREEN;
    }
    ~RunningMatch() { game.DeleteData(); }
    RunningMatch(const RunningMatch&) = delete;
    RunningMatch& operator=(const RunningMatch&) = delete;

    MainGame game;

private:
    static const std::filesystem::path& PrepareFolder(const TempFolder& folder)
    {
        std::filesystem::create_directories(folder.Root() / "Data/Maps");
        worldtest::WriteMap(folder, worldtest::MapText({{9000, 9000, 9500, 9500}}), MainGame::MAP_FILE);
        return folder.Root();
    }

    TempFolder folder{"zv-overlays"};
    WorkingDirectory workingDirectory;
};

// This machine hosting on a free loopback port, with one client of the
// test's own joined to it.
class HostingWithOneClient {
public:
    HostingWithOneClient()
    {
        NetworkHandler& self = Singleton<NetworkHandler>::Instance();
        loopback::ResetSingletonHandler();
        ready = loopback::StartHosting(self) && loopback::Join(client, self.LocalPort());
    }
    ~HostingWithOneClient() { loopback::ResetSingletonHandler(); }
    HostingWithOneClient(const HostingWithOneClient&) = delete;
    HostingWithOneClient& operator=(const HostingWithOneClient&) = delete;

    bool Ready() const { return ready; }

    NetworkHandler client;

private:
    bool ready = false;
};

// This machine joined as a client to a host of the test's own on loopback.
class JoinedToAHost {
public:
    JoinedToAHost()
    {
        NetworkHandler& self = Singleton<NetworkHandler>::Instance();
        if (!loopback::StartHosting(host)) {
            return;
        }
        loopback::ResetSingletonHandler(host.LocalPort());
        Data().joinAddress = loopback::ADDRESS;
        ready = Singleton<NetworkingInterfaceLayer>::Instance().JoinGame() &&
                WaitFor([&self] { return self.ClientConnected(); });
    }
    ~JoinedToAHost() { loopback::ResetSingletonHandler(); }
    JoinedToAHost(const JoinedToAHost&) = delete;
    JoinedToAHost& operator=(const JoinedToAHost&) = delete;

    bool Ready() const { return ready; }

    NetworkHandler host;

private:
    bool ready = false;
};

// Draws the screen white under the menu camera, so the veil shows as grey.
inline void LightTheScreen(OrvaneGraphics& graphics)
{
    graphics.BindTexture(TEX_WHITE);
    graphics.DrawQuadColoredNoCheck(512.0f, 384.0f, 1024.0f, 768.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

// White seen through the veil of opacity 0.6.
constexpr Rgba VEILED_WHITE{102, 102, 102, 255};

inline bool BlendingIsOn()
{
    return glIsEnabled(GL_BLEND) == GL_TRUE;
}

}  // namespace overlaytest
