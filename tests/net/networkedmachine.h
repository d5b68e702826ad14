#pragma once

// One machine of a networked match on loopback, run in a process of its own
// (forkedmachines.h): its match brought up as the state machine would, then
// paced frames. A test's machine derives from it and plays its own part in
// Observe and Act.
#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkprocessinglayer.h"
#include "platform/clock.h"
#include "ships/projectilecontact.h"
#include "world/eventlog.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace forked {

inline GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

inline PlayerPool& Pool()
{
    return Singleton<PlayerPool>::Instance();
}

inline NetworkingInterfaceLayer& Network()
{
    return Singleton<NetworkingInterfaceLayer>::Instance();
}

// A machine of the match, known by its pilot.
struct Machine {
    double guid;
    const char* name;
};

// Whether this machine's feed holds the pilot's quit line, whichever of the
// quit texts was drawn.
inline bool FeedHas(const std::string& line)
{
    const std::vector<std::string>& lines = Singleton<EventLog>::Instance().GetLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline bool FeedHasQuitOf(const Machine& pilot)
{
    const std::vector<std::string>& lines = Singleton<EventLog>::Instance().GetLines();
    const std::vector<std::string>& texts = Singleton<GlobalGameData>::Instance().quitMessages;
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), pilot.name + text) != lines.end();
    });
}

class NetworkedMachine {
public:
    NetworkedMachine(const Machine& me, bool host) : me(me), host(host) {}
    virtual ~NetworkedMachine() = default;
    NetworkedMachine(const NetworkedMachine&) = delete;
    NetworkedMachine& operator=(const NetworkedMachine&) = delete;

protected:
    static constexpr uint32_t FRAME_MS = 30;

    bool IsHost() const { return host; }

    // The pilot's index in this machine's registry, -1 when it has none.
    static int IndexOf(const Machine& pilot) { return Pool().GetPlayerByGUID(pilot.guid); }

    // This machine's copy of a remote pilot's ship, null when it has none.
    const SpaceShip* CopyOf(const Machine& pilot) const
    {
        const int index = IndexOf(pilot);
        for (const SpaceShip& copy : game.OnlinePlayers()) {
            if (index > 0 && copy.GetPlayerIndex() == index) {
                return &copy;
            }
        }
        return nullptr;
    }

    // A projectile of the shooter's (a registry index) touching the pilot's
    // ship, as the host's hit test finds it, with these amounts of damage;
    // false while the pilot's ship is not in play on this machine.
    static bool HitShip(const Machine& pilot, int shooter, float energyDamage, float hullDamage)
    {
        const int index = IndexOf(pilot);
        const std::vector<PlayerPool::PlayerData>& records = *Pool().GetPlayersPointer();
        if (index <= 0 || shooter < 0 || static_cast<size_t>(shooter) >= records.size()) {
            return false;
        }
        const PlayerPool::PlayerData& victim = records[static_cast<size_t>(index)];
        ProjectileContact::Warhead warhead;
        warhead.energyDamageMin = warhead.energyDamageMax = energyDamage;
        warhead.hullDamageMin = warhead.hullDamageMax = hullDamage;
        warhead.shooter = shooter;
        warhead.team = records[static_cast<size_t>(shooter)].team;
        return ProjectileContact::HitShips(victim.x, victim.y, victim.width, warhead);
    }

    // The match in play: the host on a free port, a client joining the
    // host's, its pilot in the hull chosen. The local ship is not launched yet.
    void SetUp(uint16_t hostPort, int chassis = SHIP_FIGHTER)
    {
        RandomSource::Seed(static_cast<uint32_t>(me.guid));
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        data.InitMe();
        data.botCount = 0;
        data.networkGame = true;
        data.isHost = host;
        data.localGuid = me.guid;
        data.SetPlayerName(me.name);
        data.startingChassis = chassis;
        data.joinAddress = "127.0.0.1";
        data.gameState = GS_MAIN_GAME_INIT;
        NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
        handler.SetGamePort(host ? 0 : hostPort);
        handler.SetLanBroadcastAddress("127.0.0.1");

        layer.InitMe(&game);
        game.InitMe();
        data.gameState = GS_MAIN_GAME;
    }

    // The host tells the test the port it opened; false when it could not.
    static bool TellPort(int portOut)
    {
        const uint16_t port = Singleton<NetworkHandler>::Instance().LocalPort();
        return write(portOut, &port, sizeof(port)) == static_cast<ssize_t>(sizeof(port));
    }

    // Frames as the engine's loop runs them, until the machine has finished
    // or the deadline has passed.
    void PlayFrames(uint32_t deadlineMs)
    {
        const uint32_t start = platform::MillisecondClock();
        while (!finished && platform::MillisecondClock() - start < deadlineMs) {
            if (inMatch) {
                layer.UpdateMe();
                Observe();
            }
            game.UpdateMe();
            Act();
            ++frame;
            if (paced) {
                platform::SleepMilliseconds(FRAME_MS);
            }
        }
    }

    // Between the network step and the match update: what arrived this
    // frame, before the match applies it.
    virtual void Observe() {}
    // After the match update: the machine's own part of the frame.
    virtual void Act() = 0;

    const Machine me;
    MainGame game;
    NetworkProcessingLayer layer;
    // Frames played so far, counted after each Act.
    int frame = 0;
    bool finished = false;
    bool paced = true;
    // False while the machine is out of the match (at the title menu), where
    // the state machine runs no network step.
    bool inMatch = true;

private:
    const bool host;
};

}  // namespace forked
