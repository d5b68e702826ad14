#pragma once

#include <memory>

#include "data/globalGamedata.h"

// The catalogue, purchase lists, formations and texts as the game's start-up
// builds them, without touching any file.
inline void BuildCatalogue(GlobalGameData& data)
{
    data.CreateShipChassisInfo();
    data.CreateStaticCapitalShips();
    data.CreateEnergyStorageInfo();
    data.CreatePowerPlantInfo();
    data.CreateEngineInfo();
    data.CreateForwardWeaponsInfo();
    data.CreateEnergyBombsInfo();
    data.CreateMissleLaunchersInfo();
    data.CreateMineLayersInfo();
    data.CreateKillMessages();
    data.CreateBotNames();
    data.CreateQuickBattleForwardGuns();
    data.CreateQuickBattleEnergyBombs();
    data.CreateQuickBattleMissleLaunchers();
    data.CreateQuickBattleMineLaunchers();
    data.CreateQuickBattlePowerPlants();
    data.CreateQuickBattleEnergyStores();
    data.CreateQuickBattleEngines();
    data.CreateQuickBattleMainMenu();
    data.CreateQuitMessages();
    data.CreateEntranceMessages();
    data.CreateFormations();
}

// One built catalogue for tests that only read it.
inline const GlobalGameData& BuiltCatalogue()
{
    static const std::unique_ptr<GlobalGameData> data = [] {
        auto built = std::make_unique<GlobalGameData>();
        BuildCatalogue(*built);
        return built;
    }();
    return *data;
}
