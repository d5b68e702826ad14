#pragma once

#include "net/masterServerQuery.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
    // The host's word on a hit, for every client. A host also keeps each hit
    // it dealt until its network step takes them (TakeHitsDealt).
    void SendDamage(double victimGuid, double attackerGuid, float energyDamage, float hullDamage);
    // The own pilot's death, with its bounty and the GUID of whoever hit it last.
    void SendDeath(float bounty, double killerGuid);
    // An engine the own pilot bought, for the copies of its ship.
    void SendEngine(int engineNumber);
    // A change of the own pilot's movement keys; the fire flags are not sent.
    void SendControls(bool forwards, bool backwards, bool turnLeft, bool turnRight, bool fireGuns, bool fireBombs,
                      bool fireMissiles, bool fireMines, float x, float y, float heading, float vx, float vy);
    // A chat line for every other machine, cut to MAX_CHAT_LINE_BYTES.
    void SendString(const std::string& text);
    // The own pilot's shots of this frame as one message; nothing when none fired.
    void SendGuns(float x, float y, float heading, float vx, float vy);
    // A client's announcement of its own ship to the host.
    void SendCreation(int chassisType, int team, std::string name);
    // The own ship's periodic position; unreliable.
    void SendPositionalUpdate(float x, float y, float heading, float vx, float vy, int hitPoints);
    // The own ship's new life at (x, y).
    void SendRespawn(float x, float y, float heading);
    // The host's restart of the match on every client.
    void SendServerReset();
    // The host's removal of the pilot with this GUID.
    void KickPlayer(double guid);

    // The longest chat line (name, "> " and what was typed) that the chat
    // entry makes and that any machine sends, passes on or keeps: far beyond
    // what anyone types into one line, and well within what the message's
    // 16-bit length carries.
    static constexpr size_t MAX_CHAT_LINE_BYTES = 4096;
    static constexpr unsigned short MAX_CLIENTS = 32;
    // A client whose connection has announced no pilot this long after its
    // time exchange holds a place for nobody and is let go.
    static constexpr uint32_t ANNOUNCEMENT_WAIT_MS = 5000;
    // The LAN search listens this many times, this long each, for a host's answer.
    static constexpr int LAN_SEARCH_TRIES = 801;
    static constexpr uint32_t LAN_SEARCH_WAIT_MS = 5;
    // It asks again every this many tries (some 100 ms), 41 times in all, so
    // a lost ping or answer costs a moment rather than the search: at 30 %
    // loss each way about half the asks are answered, and all 41 go
    // unanswered about once in 10^12 searches.
    static constexpr int LAN_SEARCH_TRIES_PER_PING = 20;
    static constexpr const char* NO_LAN_GAME_TEXT = "No game could be found on your LAN.";
    static constexpr const char* NO_LAN_GAME_CAPTION = "Error";

    // Starts listening for clients on the game port.
    void HostGame();
    // Connects to the chosen address, or to the first host found on the LAN;
    // false when none was found (the game is back at the title menu).
    bool JoinGame();
    // Grows by one at every HostGame and JoinGame, so whoever applies the
    // received messages knows when a new peer has begun.
    int SessionNumber() const { return sessionNumber; }
    // Grows by one at every position report this machine sends, so a host
    // can tell how long its clients have gone without one.
    uint32_t PositionReportsSent() const { return positionReportsSent; }
    // Restarts this machine has told its clients of.
    uint32_t ResetsSent() const { return resetsSent; }
    // Grows by the fired slots of every fire message this machine sends.
    uint32_t ShotsSent() const { return shotsSent; }

    // A hit this host dealt: whom, by whom, and when on this machine's clock.
    struct HostHit {
        double victimGuid = 0.0;
        double attackerGuid = 0.0;
        uint32_t ms = 0;
    };
    // The hits dealt since the last call, oldest first.
    std::vector<HostHit> TakeHitsDealt();
    // Hits kept for the network step at most: far more than a frame's
    // projectiles deal; the oldest give way.
    static constexpr size_t MAX_HITS_KEPT = 4096;

    std::array<std::vector<Gun>, WEAPON_KIND_COUNT> guns;

private:
    std::vector<HostHit> hitsDealt;
    int sessionNumber = 0;
    uint32_t positionReportsSent = 0;
    uint32_t resetsSent = 0;
    uint32_t shotsSent = 0;
};
