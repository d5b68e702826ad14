#pragma once

// A host the test plays by hand on the game's port, as a hostile machine
// could: it answers one joining client's announcement as the game's host
// does (its team, then the roster: the host's own pilot and bomber pilots
// of its making), keeps the client's match heard, and relays its bombers
// flying and firing wherever it likes. The client's position reports tell
// it where the client's ship is.
#include "firestorm.h"
#include "net/networkmessageid.h"
#include "stormwatch.h"
#include "world/playerpool.h"

#include <optional>
#include <string>
#include <vector>

namespace firestorm {

class HandMadeHost {
public:
    static constexpr uint16_t GAME_PORT = 60000;
    static constexpr double HOST_GUID = 7777.0;
    static constexpr double FIRST_PILOT_GUID = 9100.0;
    static constexpr int HOST_TEAM = 1;
    static constexpr int CLIENT_TEAM = 2;
    static constexpr int FIRST_PILOT_TEAM = 3;
    // The host's own pilot stays unlaunched; its keep-alive report, like the
    // pilots' position reports, goes out about once a second.
    static constexpr int REPORT_FRAMES = 30;

    explicit HandMadeHost(int pilots)
    {
        handler.InitMe(true);
        listening = handler.ConnectServer(GAME_PORT, MAX_CLIENTS);
        for (int i = 0; i < pilots; ++i) {
            pilotGuids.push_back(FIRST_PILOT_GUID + i);
        }
    }

    ~HandMadeHost() { handler.QuitClient(); }
    HandMadeHost(const HandMadeHost&) = delete;
    HandMadeHost& operator=(const HandMadeHost&) = delete;

    bool Listening() const { return listening; }
    bool Joined() const { return clientGuid.has_value(); }
    // The client's ship has reported a place on the map.
    bool Launched() const { return place.has_value(); }
    // The client's connection ended: it left or timed out.
    bool ClientGone() const { return clientGone; }
    // The client said it was leaving, in its own name.
    bool ClientQuit() const { return clientQuit; }
    void Watch(StormWatch* storm) { watch = storm; }

    // One frame: everything that arrived taken in and answered.
    void Frame()
    {
        for (std::optional<int> id = handler.ReceivePacket(); id.has_value(); id = handler.ReceivePacket()) {
            TakeIn(*id);
            handler.ClearIncomingPacket();
        }
        if (frame % REPORT_FRAMES == 0) {
            Transmit(
                handler,
                NetworkPool::PlayerRawDataPacket{{}, HOST_GUID, POSITION_NONE, POSITION_NONE, 0.0f, 0.0f, 0.0f, 0, 1},
                true);
        }
        ++frame;
        handler.Flush();
    }

    // The bombers come to the client's ship.
    void LaunchPilots()
    {
        for (const double guid : pilotGuids) {
            Transmit(handler, NetworkPool::PlayerRespawnPacket{{}, guid, place->x, place->y, 0.0f});
            Transmit(handler, FlyingAt(guid, place->x, place->y), true);
        }
        handler.Flush();
    }

    // Kicks the client out, as the host's kick-player menu does.
    void KickClient()
    {
        Transmit(handler, NetworkPool::PlayerKickPacket{{}, *clientGuid});
        handler.Flush();
    }

    // Leaves the match as the game's host does: its quit, then the
    // disconnection. No frame is played after it.
    void Leave()
    {
        Transmit(handler, NetworkPool::QuitPlayerPacket{{}, HOST_GUID});
        handler.Flush();
        handler.QuitClient();
    }

    // A frame in which every bomber fires its volley at the client's ship.
    void StormFrame()
    {
        const bool reporting = frame % REPORT_FRAMES == 0;
        for (const double guid : pilotGuids) {
            Transmit(handler, Volley(guid, place->x, place->y));
            if (reporting) {
                Transmit(handler, FlyingAt(guid, place->x, place->y), true);
            }
        }
        Frame();
    }

private:
    static constexpr unsigned short MAX_CLIENTS = 32;
    static constexpr const char* HOST_NAME = "Hand host";

    struct Place {
        float x;
        float y;
    };

    void TakeIn(int id)
    {
        if (handler.ConnectionEnded()) {
            clientGone = clientGone || handler.GetLastID() == client;
            return;
        }
        BitStream& in = handler.incoming;
        if (id == MSG_CREATE_PLAYER) {
            NetworkPool::CreatePlayerPacket announced;
            if (NetworkMessages::Decode(in, announced) && !clientGuid) {
                client = handler.GetLastID();
                clientGuid = announced.guid;
                Answer();
            }
        } else if (id == MSG_PLAYER_RAW_DATA) {
            NetworkPool::PlayerRawDataPacket report;
            if (NetworkMessages::Decode(in, report) && clientGuid && report.guid == *clientGuid) {
                if (watch != nullptr) {
                    watch->Heard(report);
                }
                if (report.x != POSITION_NONE) {
                    place = Place{report.x, report.y};
                }
            }
        } else if (id == MSG_QUIT_PLAYER) {
            NetworkPool::QuitPlayerPacket quit;
            clientQuit = clientQuit || (NetworkMessages::Decode(in, quit) && clientGuid && quit.guid == *clientGuid);
        }
    }

    // The join handshake: the client's team, then the roster.
    void Answer()
    {
        Transmit(handler, NetworkPool::SwitchTeamPacket{{}, *clientGuid, CLIENT_TEAM}, false, Route::ONE_MACHINE,
                 client);
        Transmit(handler, NetworkPool::CreatePlayerPacket{{}, HOST_GUID, SHIP_FIGHTER, HOST_TEAM, 0, 0, HOST_NAME},
                 false, Route::ONE_MACHINE, client);
        for (size_t i = 0; i < pilotGuids.size(); ++i) {
            Transmit(handler,
                     Bomber(pilotGuids[i], FIRST_PILOT_TEAM + static_cast<int>(i), "Bomber " + std::to_string(i + 1)),
                     false, Route::ONE_MACHINE, client);
        }
    }

    NetworkHandler handler;
    bool listening = false;
    std::vector<double> pilotGuids;
    PlayerID client = UNASSIGNED_PLAYER_ID;
    std::optional<double> clientGuid;
    std::optional<Place> place;
    bool clientGone = false;
    bool clientQuit = false;
    StormWatch* watch = nullptr;
    int frame = 0;
};

}  // namespace firestorm
