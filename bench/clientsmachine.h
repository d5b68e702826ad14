#pragma once

// The clients of a host benchmark, in a process of their own, so that what
// the host's process spends is the host's alone. The host tells them its
// port once, then each frame's number; they join, play a frame for each
// number and take in whatever reaches them, until the host closes the pipes.
#include "net/forkedmachines.h"
#include "net/networkhandler.h"
#include "net/networkpool.h"
#include "netbench.h"
#include "support/tempfolder.h"
#include "support/waituntil.h"
#include "world/playerpool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace netbench {

using Clients = std::vector<std::unique_ptr<NetworkHandler>>;

constexpr int CLIENT_POLL_MS = 2;

// Each client takes in what has reached it; with flush, it also sends what
// it has waiting.
inline void TakeIn(const Clients& clients, bool flush)
{
    for (const std::unique_ptr<NetworkHandler>& client : clients) {
        while (client->ReceivePacket()) {
        }
        client->ClearIncomingPacket();
        if (flush) {
            client->Flush();
        }
    }
}

// The clients' machine's start: joins the host at the port read from
// portPipe with count clients, each announcing a fighter under guidOf(its
// number). False when a client could not join.
inline bool JoinHost(int portPipe, int count, const std::function<double(int)>& guidOf, Clients& clients)
{
    uint16_t port = 0;
    if (!ReadWhole(portPipe, &port, sizeof port)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<NetworkHandler>());
        NetworkHandler& client = *clients.back();
        client.SetGamePort(port);
        client.InitMe(false);
        if (!client.ConnectMe("127.0.0.1", 0) || !WaitUntil([&] { return client.ClientConnected(); })) {
            return false;
        }
        SendAsClient(client, NetworkPool::CreatePlayerPacket{{}, guidOf(i), SHIP_FIGHTER, 0, 0, 0, "Pilot"},
                     Stamped::NO);
    }
    return true;
}

// The clients' machine's play: play(frame) for every frame number read from
// framePipe, the clients taking in between, until the host closes the pipe.
inline int PlayToldFrames(int framePipe, const Clients& clients, const std::function<void(int64_t)>& play)
{
    for (;;) {
        pollfd waiting{framePipe, POLLIN, 0};
        if (poll(&waiting, 1, CLIENT_POLL_MS) > 0) {
            int64_t frame = 0;
            if (!ReadWhole(framePipe, &frame, sizeof frame)) {
                return 0;
            }
            play(frame);
        }
        TakeIn(clients, false);
    }
}

// The host's side: forks the clients' machine, which runs run(portPipe,
// framePipe) in folder, before the host's peer exists, so that it holds
// nothing of it.
class ClientsMachine {
public:
    ClientsMachine(const TempFolder& folder, const std::function<int(int portPipe, int framePipe)>& run)
    {
        int portPipe[2];
        int framePipe[2];
        if (pipe(portPipe) != 0) {
            return;
        }
        if (pipe(framePipe) != 0) {
            close(portPipe[0]);
            close(portPipe[1]);
            return;
        }
        pid = forked::StartMachine(folder, [&] { return run(portPipe[0], framePipe[0]); }, {portPipe[1], framePipe[1]});
        close(portPipe[0]);
        close(framePipe[0]);
        portOut = portPipe[1];
        frameOut = framePipe[1];
    }
    ~ClientsMachine() { End(); }
    ClientsMachine(const ClientsMachine&) = delete;
    ClientsMachine& operator=(const ClientsMachine&) = delete;

    bool Forked() const { return pid > 0; }

    // Tells the clients the host's port, then runs hostStep until the pool
    // knows lastGuid, the last client's pilot.
    bool Joined(uint16_t port, double lastGuid, const std::function<void()>& hostStep)
    {
        PlayerPool& pool = Singleton<PlayerPool>::Instance();
        return WriteWhole(portOut, &port, sizeof port) && WaitUntil(
                                                              [&] {
                                                                  hostStep();
                                                                  return pool.GetPlayerByGUID(lastGuid) != -1;
                                                              },
                                                              JOIN_WAIT_MS);
    }

    bool TellFrame(int64_t frame) { return WriteWhole(frameOut, &frame, sizeof frame); }

    // Closes the pipes, which ends the clients, and waits for them.
    void End()
    {
        if (pid <= 0) {
            return;
        }
        close(frameOut);
        close(portOut);
        forked::WaitForMachine(pid, JOIN_WAIT_MS);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int portOut = -1;
    int frameOut = -1;
};

}  // namespace netbench
