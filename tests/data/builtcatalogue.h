/*
 * Gives tests one shared, read-only catalogue, filled by running the Create methods in turn on the
 * first call.
 */
#pragma once

#include <memory>

#include "data/globalGamedata.h"

// The catalogue, purchase lists, formations and texts as the builders make
// them, without touching any file.
inline const GlobalGameData& BuiltCatalogue()
{
    // A function-local static is initialised once, even when threads race to it. The lambda
    // finishes the whole build before the pointer is set, so no caller sees a half-filled
    // catalogue.
    static const std::unique_ptr<GlobalGameData> data = [] {
        auto built = std::make_unique<GlobalGameData>();
        built->CreateShipChassisInfo();
        built->CreateStaticCapitalShips();
        built->CreateEnergyStorageInfo();
        built->CreatePowerPlantInfo();
        built->CreateEngineInfo();
        built->CreateForwardWeaponsInfo();
        built->CreateEnergyBombsInfo();
        built->CreateMissleLaunchersInfo();
        built->CreateMineLayersInfo();
        built->CreateKillMessages();
        built->CreateBotNames();
        built->CreateQuickBattleForwardGuns();
        built->CreateQuickBattleEnergyBombs();
        built->CreateQuickBattleMissleLaunchers();
        built->CreateQuickBattleMineLaunchers();
        built->CreateQuickBattlePowerPlants();
        built->CreateQuickBattleEnergyStores();
        built->CreateQuickBattleEngines();
        built->CreateQuickBattleMainMenu();
        built->CreateQuitMessages();
        built->CreateEntranceMessages();
        built->CreateFormations();
        return built;
    }();
    // The static pointer keeps ownership; callers must not delete the object.
    return *data;
}
