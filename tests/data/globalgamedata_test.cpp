/*
 * Follows a GlobalGameData object from blank after construction, through InitMe, which fills in
 * the start-up state and the catalogue, to a second InitMe that must change nothing in the result.
 * InitMe reads files, so each test that calls it creates a TempGameFolder first. Where a reset is
 * checked, the fields are given other values beforehand, to tell what gets reset from what was
 * blank already.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/globalGamedata.h"
#include "tempgamefolder.h"

TEST(GlobalGameData, ConstructionLeavesEverythingZeroAndEmpty)
{
    const auto data = std::make_unique<GlobalGameData>();

    EXPECT_EQ(data->gameState, 0);
    EXPECT_FALSE(data->quitRequested);
    EXPECT_FALSE(data->networkGame);
    EXPECT_FALSE(data->isHost);
    EXPECT_FALSE(data->lanGame);
    EXPECT_EQ(data->screenWidth, 0.0f);
    EXPECT_EQ(data->botCount, 0);
    EXPECT_EQ(data->startingCredits, 0);
    EXPECT_TRUE(data->PlayerName().empty());
    EXPECT_EQ(data->typedChar, 0);
    EXPECT_EQ(data->localGuid, 0.0);
    EXPECT_TRUE(data->shipChassisInfo.empty());
    EXPECT_TRUE(data->missleLaunchersInfo.empty());
    EXPECT_TRUE(data->botNames.empty());
    EXPECT_TRUE(data->quickBattleEngines.empty());
    EXPECT_TRUE(data->quickBattleMainMenu.empty());
    EXPECT_TRUE(data->formations.empty());
}

TEST(GlobalGameData, InitMeSetsTheStartUpState)
{
    TempGameFolder folder;
    const auto data = std::make_unique<GlobalGameData>();
    // On a fresh object the checks for empty and false below would pass even if InitMe reset
    // nothing, so these fields are filled first.
    data->chatLine = "half typed";
    data->joinAddress = "10.0.0.1";
    data->quitRequested = true;
    data->localPlayerSpawned = true;

    data->InitMe();

    EXPECT_EQ(data->gameState, GS_ROOT_MENU);
    EXPECT_FALSE(data->quitRequested);
    EXPECT_FALSE(data->localPlayerSpawned);
    EXPECT_EQ(data->botCount, 45);
    EXPECT_EQ(data->gameMode, GM_FREE_FOR_ALL);
    EXPECT_EQ(data->startingChassis, SHIP_FIGHTER);
    EXPECT_TRUE(data->chatLine.empty());
    EXPECT_TRUE(data->joinAddress.empty());
    // These three are false after construction, so InitMe has to switch them on itself.
    EXPECT_TRUE(data->networkGame);
    EXPECT_TRUE(data->isHost);
    EXPECT_TRUE(data->lanGame);
    EXPECT_EQ(data->localGuid, 0.0);
}

TEST(GlobalGameData, InitMeLeavesChatAndTypingStateAlone)
{
    TempGameFolder folder;
    const auto data = std::make_unique<GlobalGameData>();
    // InitMe clears chatLine but not these typing fields, so code that wants them clear has to do
    // it separately.
    data->chatTyping = true;
    data->charTyped = true;
    data->typedChar = 'q';

    data->InitMe();

    EXPECT_TRUE(data->chatTyping);
    EXPECT_TRUE(data->charTyped);
    EXPECT_EQ(data->typedChar, 'q');
}

// A second InitMe on the same object has to rebuild the tables, not add to them; appending would
// give 46 missile rows instead of 23.
TEST(GlobalGameData, InitMeTwiceBuildsTheSameCatalogue)
{
    TempGameFolder folder;
    const auto once = std::make_unique<GlobalGameData>();
    once->InitMe();
    const auto twice = std::make_unique<GlobalGameData>();
    twice->InitMe();
    twice->InitMe();

    EXPECT_EQ(twice->shipChassisInfo.size(), once->shipChassisInfo.size());
    // The nested lists need their own check: the number of rows could match while each row held
    // its mounts twice.
    for (size_t row = 0; row < once->shipChassisInfo.size(); ++row) {
        EXPECT_EQ(twice->shipChassisInfo[row].forwardGunMounts.size(),
                  once->shipChassisInfo[row].forwardGunMounts.size());
        EXPECT_EQ(twice->shipChassisInfo[row].mineLayerMounts.size(),
                  once->shipChassisInfo[row].mineLayerMounts.size());
    }
    EXPECT_EQ(twice->staticCapitalShips.size(), once->staticCapitalShips.size());
    EXPECT_EQ(twice->energyStorageInfo.size(), once->energyStorageInfo.size());
    EXPECT_EQ(twice->powerPlantInfo.size(), once->powerPlantInfo.size());
    EXPECT_EQ(twice->engineInfo.size(), once->engineInfo.size());
    EXPECT_EQ(twice->forwardWeaponsInfo.size(), once->forwardWeaponsInfo.size());
    EXPECT_EQ(twice->energyBombsInfo.size(), once->energyBombsInfo.size());
    EXPECT_EQ(twice->mineLayersInfo.size(), once->mineLayersInfo.size());
    // Stops on a mismatch, because the loop below uses the row numbers of one table to index the
    // other.
    ASSERT_EQ(twice->missleLaunchersInfo.size(), once->missleLaunchersInfo.size());
    for (size_t row = 0; row < once->missleLaunchersInfo.size(); ++row) {
        EXPECT_EQ(twice->missleLaunchersInfo[row].postDeathShells.size(),
                  once->missleLaunchersInfo[row].postDeathShells.size())
            << row;
    }
    // Lists of numbers and strings are compared entry by entry, whereas the struct tables above
    // are compared by size.
    EXPECT_EQ(twice->quickBattleForwardGuns, once->quickBattleForwardGuns);
    EXPECT_EQ(twice->quickBattleEnergyBombs, once->quickBattleEnergyBombs);
    EXPECT_EQ(twice->quickBattleMissleLaunchers, once->quickBattleMissleLaunchers);
    EXPECT_EQ(twice->quickBattleMineLaunchers, once->quickBattleMineLaunchers);
    EXPECT_EQ(twice->quickBattlePowerPlants, once->quickBattlePowerPlants);
    EXPECT_EQ(twice->quickBattleEnergyStores, once->quickBattleEnergyStores);
    EXPECT_EQ(twice->quickBattleEngines, once->quickBattleEngines);
    EXPECT_EQ(twice->shipKillMiddles, once->shipKillMiddles);
    EXPECT_EQ(twice->shipKillEnds, once->shipKillEnds);
    EXPECT_EQ(twice->capitalLostStarts, once->capitalLostStarts);
    EXPECT_EQ(twice->capitalKillMiddles, once->capitalKillMiddles);
    EXPECT_EQ(twice->killedByCapitalMiddles, once->killedByCapitalMiddles);
    EXPECT_EQ(twice->quitMessages, once->quitMessages);
    EXPECT_EQ(twice->entranceMessages, once->entranceMessages);
    EXPECT_EQ(twice->botNames, once->botNames);
    EXPECT_EQ(twice->capitalShipNames, once->capitalShipNames);
    EXPECT_EQ(twice->quickBattleMainMenu.size(), once->quickBattleMainMenu.size());
    EXPECT_EQ(twice->formations.size(), once->formations.size());
}

TEST(GlobalGameData, MenuBuilderSizesTheMenuToFiveItems)
{
    GlobalGameData data;
    // Starts with more items than the menu has. A builder that only overwrote the first five would
    // leave eight, and one that appended would leave thirteen.
    data.quickBattleMainMenu.resize(8, {"stale", "stale"});

    data.CreateQuickBattleMainMenu();

    ASSERT_EQ(data.quickBattleMainMenu.size(), 5u);
    EXPECT_EQ(data.quickBattleMainMenu[4].label, "Quit to the opening menu.");
}
