#pragma once

// A networked match without a window, in a game folder of its own: default
// settings and the built catalogue, no bots and no map, the match object
// running and the processing layer prepared for it. Messages "arrive" by
// being handed to the receive queues as the intake would, so the frame step
// applies them exactly as if they had come over the wire.
#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "loopbackpeers.h"
#include "net/bitstream.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "net/networkprocessinglayer.h"
#include "support/tempfolder.h"
#include "world/eventlog.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace onlinematch {

constexpr double LOCAL_GUID = 4321.0;
constexpr uint32_t SEED = 20261214;
const PlayerID HOST_ID{0x7F000001, 60000};
const PlayerID CLIENT_A{0x7F000001, 40001};
const PlayerID CLIENT_B{0x7F000001, 40002};

inline GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

inline std::vector<PlayerPool::PlayerData>& Records()
{
    return *Singleton<PlayerPool>::Instance().GetPlayersPointer();
}

inline const std::vector<std::string>& FeedLines()
{
    return Singleton<EventLog>::Instance().GetLines();
}

inline int CountLines(const std::string& line)
{
    int count = 0;
    for (const std::string& posted : FeedLines()) {
        count += posted == line ? 1 : 0;
    }
    return count;
}

inline EventLog::StringColor LastColour()
{
    return Singleton<EventLog>::Instance().GetColours().back();
}

// Hands one message to the receive queues, identifier first, as the intake does.
template <typename Packet> bool Arrive(const Packet& packet, const PlayerID& sender, uint32_t ageMs = 0)
{
    BitStream message;
    NetworkMessages::Encode(message, packet);
    BitStream in(message.GetData(), message.GetNumberOfBytesUsed());
    const int id = in.ReadChar();
    return Singleton<NetworkPool>::Instance().TakeIn(id, in, sender, ageMs);
}

inline NetworkPool::CreatePlayerPacket Creation(double guid, const std::string& name, int team = 5, int kills = 0,
                                                int deaths = 0)
{
    return {{}, guid, SHIP_FIGHTER, team, kills, deaths, name};
}

class OnlineMatch : public ::testing::Test {
protected:
    explicit OnlineMatch(bool hosting) : hosting(hosting) {}

    void SetUp() override
    {
        RandomSource::ClearScript();
        RandomSource::Seed(SEED);
        loopback::ResetSingletonHandler();
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        GlobalGameData& data = Data();
        data.InitMe();
        data.botCount = 0;
        data.networkGame = false;
        data.isHost = hosting;
        data.localGuid = LOCAL_GUID;
        data.quitRequested = false;
        data.gameState = GS_MAIN_GAME_INIT;
        Singleton<EventLog>::Instance().ClearLog();
        game.InitMe();
        data.gameState = GS_MAIN_GAME;
        data.networkGame = true;
        layer.InitMe(&game);
    }

    void TearDown() override
    {
        game.DeleteData();
        // Match frames move the camera, which other tests expect where it started.
        Singleton<OrvaneGraphics>::Instance().SetCamera(0.0f, 0.0f, 0.0f, 0.0f);
        loopback::ResetSingletonHandler();
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        Data().quitRequested = false;
        RandomSource::ClearScript();
    }

    // The registry index of a remote pilot announced and applied in a frame of its own.
    int AddRemote(double guid, const std::string& name, const PlayerID& sender)
    {
        Arrive(Creation(guid, name), sender);
        layer.UpdateMe();
        return Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
    }

    const bool hosting;
    TempFolder folder;
    WorkingDirectory workingDirectory{folder.Root()};
    MainGame game;
    NetworkProcessingLayer layer;
};

class ClientMatch : public OnlineMatch {
protected:
    ClientMatch() : OnlineMatch(false) {}
};

class HostMatch : public OnlineMatch {
protected:
    HostMatch() : OnlineMatch(true) {}
};

}  // namespace onlinematch
