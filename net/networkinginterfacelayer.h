#pragma once

#include "net/masterServerQuery.h"

#include <array>
#include <string>
#include <vector>

// The one door through which the rest of the game reaches the network.
// Everything runs on the game thread, except SendHeartbeat, which the
// heartbeat thread also calls.
class NetworkingInterfaceLayer {
public:
    // Points the lobby client at the lobby server; sends nothing.
    void TurnOnMasterServer();

    // Announces this host to the lobby; blocks until the exchange is over.
    void SendHeartbeat(int players);

    // The lobby's list of announced matches; blocks until the lobby answers.
    std::vector<nvx::net::masterServerQuery::tServerQueryItem> GetServers();

    // Leaves the match this machine's game peer is in.
    void QuitMe();

    // One slot of the local ship's table of fired weapons; weaponNumber -1: not fired.
    struct Gun {
        float angle = 0.0f;
        int weaponNumber = -1;
    };
    static constexpr int WEAPON_KIND_COUNT = 4;

    // Sizes the four tables of fired slots (indexed by WeaponKind) to the
    // local hull's slot counts, every slot not fired.
    void InitMe(int guns, int bombs, int missiles, int mines);
    // Marks a slot of the local ship as fired this frame with its final angle
    // and catalogue row; a kind or slot outside the tables is ignored.
    void RegisterGun(float angle, int slot, int weaponNumber, int kind);
    // The host's word on a hit, for every client.
    void SendDamage(double victimGuid, double attackerGuid, float energyDamage, float hullDamage);
    // The own pilot's death, with its bounty and the GUID of whoever hit it last.
    void SendDeath(float bounty, double killerGuid);
    // An engine the own pilot bought, for the copies of its ship.
    void SendEngine(int engineNumber);
    // A change of the own pilot's movement keys; the fire flags are not sent.
    void SendControls(bool forwards, bool backwards, bool turnLeft, bool turnRight, bool fireGuns, bool fireBombs,
                      bool fireMissiles, bool fireMines, float x, float y, float heading, float vx, float vy);
    // A chat line for every other machine.
    void SendString(const std::string& text);

    std::array<std::vector<Gun>, WEAPON_KIND_COUNT> guns;
};
