#pragma once

// The built catalogue, a one-wall arena and three registered ships: the own
// ship (record 0), a bot and a remote pilot's copy. The wall is a vertical
// strip; a beacon in the far corner widens the map's grid over the ships.

#include "ships/chassis.h"
#include "support/catalogue.h"
#include "support/shiparena.h"
#include "support/stillcamera.h"
#include "world/eventlog.h"
#include "world/formationdata.h"

#include <gtest/gtest.h>

namespace hulltest {

using namespace shiparena::strip;

constexpr float OPEN_X = 5000.0f;
constexpr float OPEN_Y = 5000.0f;
constexpr int OWN = 0;
constexpr int BOT = 1;
constexpr int REMOTE = 2;
constexpr double LOCAL_GUID = 7.0;
constexpr double REMOTE_GUID = 31.0;
constexpr int ENGINE_ROW = 4;

class HullTest : public ::testing::Test, public shiparena::Singletons {
protected:
    void SetUp() override
    {
        GlobalGameData& data = shiparena::PlayAlone();
        shiparena::ClearTyping(data);
        data.localGuid = LOCAL_GUID;
        BuildCatalogue(data);
        shiparena::strip::Load(folder);

        Pool().ResetPool();
        Register(128.0f, 0, "Own", false, false);
        Register(128.0f, 1, "Bot", true, false);
        Register(128.0f, 2, "Faraway", false, true);
        Pool().AddGUID(REMOTE, REMOTE_GUID);
        Singleton<FormationData>::Instance().Reset();
        Singleton<EventLog>::Instance().ClearLog();

        // The camera's shake draws randoms: it settles before any script.
        rendertest::StillTheCamera();
        shiparena::strip::CameraOver(OPEN_X, OPEN_Y);
        shiparena::RunOutExplosions();
        shiparena::ReleaseInput();
    }

    void TearDown() override
    {
        RandomSource::ClearScript();
        Data().networkGame = false;
        shiparena::ClearTyping(Data());
    }

    static int Register(float size, int team, const std::string& name, bool isBot, bool isRemote)
    {
        const int index = Pool().AddPlayer(size, size, team, name, isBot, isRemote, 0);
        Pool().UpdatePlayer(index, OPEN_X + 1000.0f * static_cast<float>(index), OPEN_Y, true, 0, 90.0f, 0.0f, 0.0f);
        return index;
    }

    // A hull on chassis row `type` with the default components, full, as the ship entity builds it.
    static Chassis MakeHull(int type, int index)
    {
        Chassis hull;
        hull.InitMe(type, index == OWN);
        hull.MakeFlyable();
        hull.SetToRespawnValues();
        return hull;
    }

    TempFolder folder;
};

}  // namespace hulltest
