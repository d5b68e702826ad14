#pragma once

// A LAN search that no host answers: the game's search goes to a loopback
// socket that takes it and never replies, and the message boxes the failed
// search shows are kept. Everything is put back when it goes.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "platform/messagebox.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

class SilentLanSearch {
public:
    SilentLanSearch()
    {
        silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bound = silent >= 0 && bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
        handler.QuitClient();
        handler.SetGamePort(ntohs(address.sin_port));
        handler.SetLanBroadcastAddress("127.0.0.1");
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        data.networkGame = true;
        data.isHost = false;
        data.joinAddress.clear();
        platform::SetMessageBoxRecorder(
            [this](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    }

    ~SilentLanSearch()
    {
        End();
        Singleton<GlobalGameData>::Instance().networkGame = false;
    }

    SilentLanSearch(const SilentLanSearch&) = delete;
    SilentLanSearch& operator=(const SilentLanSearch&) = delete;

    bool Bound() const { return bound; }

    // Stops listening and puts the game's port, broadcast address and
    // message boxes back; the boxes shown so far stay readable.
    void End()
    {
        if (silent >= 0) {
            close(silent);
            silent = -1;
            platform::SetMessageBoxRecorder(nullptr);
            NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
            handler.SetGamePort(60000);
            handler.SetLanBroadcastAddress("255.255.255.255");
        }
    }

    const std::vector<std::string>& Boxes() const { return boxes; }

private:
    int silent = -1;
    bool bound = false;
    std::vector<std::string> boxes;
};
