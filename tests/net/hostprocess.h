#pragma once

// The real game hosting a match in a process of its own, frame by frame as
// its loop would run it, for tests whose own process is a joining client.
// It must be started before the test's process starts any thread of its own.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkhandler.h"
#include "net/networkprocessinglayer.h"
#include "platform/clock.h"
#include "support/pipewait.h"
#include "support/tempfolder.h"
#include "world/maingame.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace hostprocess {

constexpr double HOST_GUID = 5555.0;
constexpr const char* HOST_NAME = "Host pilot";
constexpr uint32_t FRAME_MS = 30;

// The host's whole run: it hosts on gamePort (0: a free one), tells the
// port through portOut and plays its frames, each frameMs apart, until the
// test ends it. A test that dies first takes it along (forked::StartMachine);
// a time limit of its own would end it under a test that a busy machine slowed.
inline int PlayHost(int portOut, uint16_t gamePort, uint32_t frameMs)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.InitMe();
    data.botCount = 0;
    data.networkGame = true;
    data.isHost = true;
    data.localGuid = HOST_GUID;
    data.SetPlayerName(HOST_NAME);
    data.gameState = GS_MAIN_GAME_INIT;
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    handler.SetGamePort(gamePort);

    NetworkProcessingLayer layer;
    MainGame game;
    layer.InitMe(&game);
    game.InitMe();
    data.gameState = GS_MAIN_GAME;
    const uint16_t port = handler.LocalPort();
    if (write(portOut, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port))) {
        return 2;
    }
    close(portOut);

    for (;;) {
        layer.UpdateMe();
        game.UpdateMe();
        platform::SleepMilliseconds(frameMs);
    }
}

class HostProcess {
public:
    // A slow host's frames are longer than the game's own.
    explicit HostProcess(uint16_t gamePort = 0, uint32_t frameMs = FRAME_MS)
    {
        int portPipe[2];
        if (pipe(portPipe) != 0) {
            return;
        }
        pid = forked::StartMachine(folder, [&] { return PlayHost(portPipe[1], gamePort, frameMs); }, {portPipe[0]});
        close(portPipe[1]);
        if (!ReadFromPipe(portPipe[0], &port, sizeof(port), {pid}, "the host never wrote its port")) {
            port = 0;
            Kill();
        }
        close(portPipe[0]);
    }
    ~HostProcess() { Kill(); }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Ends the host at once, as a crash or a pulled plug would: it says no
    // goodbye. Once this returns, it sends nothing more.
    void Kill()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // 0 when the host did not come up.
    uint16_t Port() const { return port; }
    pid_t Pid() const { return pid; }

private:
    TempFolder folder;
    pid_t pid = -1;
    uint16_t port = 0;
};

}  // namespace hostprocess
