#include "net/networkinginterfacelayer.h"

#include "engine/singleton.h"
#include "net/networkhandler.h"

void NetworkingInterfaceLayer::TurnOnMasterServer()
{
    Singleton<NetworkHandler>::Instance().InitLobbyServerConnection();
}

void NetworkingInterfaceLayer::SendHeartbeat(int players)
{
    Singleton<NetworkHandler>::Instance().HeartBeat(players);
}

std::vector<nvx::net::masterServerQuery::tServerQueryItem> NetworkingInterfaceLayer::GetServers()
{
    return Singleton<NetworkHandler>::Instance().GetServers();
}

void NetworkingInterfaceLayer::QuitMe()
{
    // Leaving means a quit message and a disconnect on the game peer; this
    // machine makes no game peer, so there is no match to leave and nothing
    // is sent or changed.
}
