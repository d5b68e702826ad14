#pragma once

// A fresh registry over a 40000-unit arena with empty player grids, the
// game's message tables, an empty feed and a scriptable random source.
#include "data/globalGamedata.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "world/capitalshippool.h"
#include "world/eventlog.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>

namespace registrytest {

constexpr float ARENA_SIZE = 40000.0f;
constexpr double LOCAL_GUID = 1234.25;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalGameData& data = Data();
        data.CreateKillMessages();
        data.gameMode = GM_FREE_FOR_ALL;
        data.localGuid = LOCAL_GUID;
        World& world = Singleton<World>::Instance();
        world.InitMe();
        world.CalculateBuckets(0.0f, 0.0f, ARENA_SIZE, ARENA_SIZE, World::GRID_COUNT);
        Singleton<EventLog>::Instance().ClearLog();
        Singleton<CapitalShipPool>::Instance().ResetPool();
        RandomSource::ClearScript();
    }

    void TearDown() override { RandomSource::ClearScript(); }

    static GlobalGameData& Data() { return Singleton<GlobalGameData>::Instance(); }
    static const EventLog& Feed() { return Singleton<EventLog>::Instance(); }

    PlayerPool::PlayerData& Record(int index) { return (*pool.GetPlayersPointer())[index]; }

    // A ship as a ship's set-up registers it: record, first publication, GUID.
    int AddShip(const std::string& name, bool isBot, bool isRemote = false, float x = 1000.0f, float y = 1000.0f,
                double guid = LOCAL_GUID)
    {
        const int index = pool.AddPlayer(128.0f, 128.0f, pool.GetNextTeam(), name, isBot, isRemote, SHIP_FIGHTER);
        pool.UpdatePlayer(index, x, y, true, 0, 90.0f, 0.0f, 0.0f);
        pool.AddGUID(index, guid);
        return index;
    }

    PlayerPool pool;
};

}  // namespace registrytest
