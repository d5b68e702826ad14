#pragma once

// The built catalogue, a one-wall arena and three registered ships: the own
// ship (record 0), a bot and a remote pilot's copy. The wall is a vertical
// strip; a beacon in the far corner widens the map's grid over the ships.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/chassis.h"
#include "ships/explosionmanager.h"
#include "support/tempfolder.h"
#include "world/eventlog.h"
#include "world/formationdata.h"
#include "world/mapfixture.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace hulltest {

constexpr float WALL_LEFT = 2000.0f;
constexpr float WALL_RIGHT = 2100.0f;
constexpr float WALL_TOP = 1000.0f;
constexpr float WALL_BOTTOM = 9000.0f;
constexpr float OPEN_X = 5000.0f;
constexpr float OPEN_Y = 5000.0f;
constexpr int OWN = 0;
constexpr int BOT = 1;
constexpr int REMOTE = 2;
constexpr double LOCAL_GUID = 7.0;
constexpr double REMOTE_GUID = 31.0;
constexpr int ENGINE_ROW = 4;
constexpr int RANDOM_MAX = RandomSource::RANDOM_MAX;

class HullTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RandomSource::ClearScript();
        GlobalGameData& data = Data();
        data.networkGame = false;
        data.isHost = false;
        data.chatTyping = false;
        data.chatLine.clear();
        data.typedChars.clear();
        data.charTyped = false;
        data.localGuid = LOCAL_GUID;
        BuildCatalogue(data);

        World& world = Singleton<World>::Instance();
        world.InitMe();
        world.LoadWorld(
            worldtest::WriteMap(folder, worldtest::MapText({{WALL_LEFT, WALL_TOP, WALL_RIGHT, WALL_BOTTOM, MAP_WALL},
                                                            {19990.0f, 19990.0f, 20000.0f, 20000.0f, MAP_BEACON}})));

        Pool().ResetPool();
        Register(128.0f, 0, "Own", false, false);
        Register(128.0f, 1, "Bot", true, false);
        Register(128.0f, 2, "Faraway", false, true);
        Pool().AddGUID(REMOTE, REMOTE_GUID);
        Singleton<FormationData>::Instance().Reset();
        Singleton<EventLog>::Instance().ClearLog();

        // The camera's shake draws randoms: it settles before any script.
        OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        while (graphics.GetShake() > 0.0f) {
            graphics.SetCamera(OPEN_X, OPEN_Y, 20000.0f, 20000.0f);
        }
        graphics.SetCamera(OPEN_X, OPEN_Y, 20000.0f, 20000.0f);
        ExplosionManager& explosions = Singleton<ExplosionManager>::Instance();
        for (int frame = 0; frame <= EXPLOSION_FRAMES; ++frame) {
            explosions.UpdateMe();
        }
        OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        for (auto& key : input.keys) {
            key = false;
        }
        input.leftButton = false;
        input.rightButton = false;
    }

    void TearDown() override
    {
        RandomSource::ClearScript();
        Data().networkGame = false;
        Data().chatTyping = false;
        Data().chatLine.clear();
        Data().typedChars.clear();
        Data().charTyped = false;
    }

    static GlobalGameData& Data() { return Singleton<GlobalGameData>::Instance(); }
    static PlayerPool& Pool() { return Singleton<PlayerPool>::Instance(); }
    static PlayerPool::PlayerData& Record(int index) { return (*Pool().GetPlayersPointer())[index]; }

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

    static int ActiveExplosions()
    {
        int active = 0;
        for (const ExplosionManager::Explosion& explosion : Singleton<ExplosionManager>::Instance().Explosions()) {
            active += explosion.active ? 1 : 0;
        }
        return active;
    }

    TempFolder folder;

private:
    static void BuildCatalogue(GlobalGameData& data)
    {
        data.CreateShipChassisInfo();
        data.CreateEnergyStorageInfo();
        data.CreatePowerPlantInfo();
        data.CreateEngineInfo();
        data.CreateForwardWeaponsInfo();
        data.CreateEnergyBombsInfo();
        data.CreateMissleLaunchersInfo();
        data.CreateMineLayersInfo();
        data.CreateKillMessages();
        data.CreateQuickBattleForwardGuns();
        data.CreateQuickBattleEnergyBombs();
        data.CreateQuickBattleMissleLaunchers();
        data.CreateQuickBattleMineLaunchers();
        data.CreateQuickBattlePowerPlants();
        data.CreateQuickBattleEnergyStores();
        data.CreateQuickBattleEngines();
        data.CreateFormations();
    }
};

}  // namespace hulltest
