#include "net/networkinginterfacelayer.h"

#include "engine/singleton.h"
#include "net/networkhandler.h"

#include <algorithm>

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

void NetworkingInterfaceLayer::InitMe(int gunSlots, int bombSlots, int missileSlots, int mineSlots)
{
    const int counts[WEAPON_KIND_COUNT] = {gunSlots, bombSlots, missileSlots, mineSlots};
    for (int kind = 0; kind < WEAPON_KIND_COUNT; ++kind) {
        guns[kind].assign(static_cast<size_t>(std::max(counts[kind], 0)), Gun{});
    }
}

void NetworkingInterfaceLayer::RegisterGun(float angle, int slot, int weaponNumber, int kind)
{
    if (kind < 0 || kind >= WEAPON_KIND_COUNT || slot < 0 || slot >= static_cast<int>(guns[kind].size())) {
        return;
    }
    guns[kind][slot].angle = angle;
    guns[kind][slot].weaponNumber = weaponNumber;
}

void NetworkingInterfaceLayer::SendDamage(double, double, float, float)
{
    // Like QuitMe: this machine makes no game peer yet, so there is no
    // client to tell and nothing is sent.
}

// Like SendDamage, these have no game peer to go to yet.
void NetworkingInterfaceLayer::SendDeath(float, double) {}

void NetworkingInterfaceLayer::SendEngine(int) {}

void NetworkingInterfaceLayer::SendControls(bool, bool, bool, bool, bool, bool, bool, bool, float, float, float, float,
                                            float)
{
}

void NetworkingInterfaceLayer::SendString(const std::string&) {}
