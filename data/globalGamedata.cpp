/*
 * Starts, loads and saves the game-wide settings. InitMe sets defaults, lets the settings and key
 * files overwrite them, then calls the builders of the catalogues, message lists and menus.
 * SaveOutData writes the same two files in the order the readers take them, so a field added on
 * one side must be added at the same place on the other. Resolution and detail level are stored as
 * table indexes, and the Apply methods turn them into a screen size and effect switches. The
 * player name is reached through a mutex.
 */
#include "data/globalGamedata.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "data/linereader.h"

namespace {

const char* const SETTINGS_PATH = "Data/Loading Data/LoadingInfo.zvs";
const char* const KEY_BINDINGS_PATH = "Data/Loading Data/Keyboard.zvi";
const char* const FONT_WIDTHS_PATH = "Data/Font Data/FontData.csv";

const char* const DEFAULT_PLAYER_NAME = "An awesome Kelvaner";
// Without a settings file the game runs at 1024x768 with every effect on, and
// the first save must write those, not zeros.
constexpr int DEFAULT_RESOLUTION_INDEX = 1;
constexpr int DEFAULT_DETAIL_LEVEL = DETAIL_HIGH;
constexpr int DEFAULT_BOT_COUNT = 45;
constexpr int DEFAULT_STARTING_CREDITS = 750;

// The settings files keep the Windows line end wherever they are written.
const char* const LINE_END = "\r\n";

struct Resolution {
    float width;
    float height;
};

// Indexed by resolutionIndex.
constexpr Resolution RESOLUTIONS[] = {
    {800.0f, 600.0f},
    {1024.0f, 768.0f},
    {1280.0f, 1024.0f},
    {1280.0f, 800.0f},
    {1440.0f, 900.0f},
};

struct DetailSwitches {
    bool glows;
    bool backgroundObjects;
};

// Indexed by DetailLevel.
constexpr DetailSwitches DETAIL_SWITCHES[] = {
    {false, false},
    {true, false},
    {true, true},
};

// The row count comes from the array itself, so a row added to a table is accepted with no change
// here. With the five resolutions, 4 passes while 5 and -1 fail.
template <typename Table>
bool InTable(const Table& table, int index)
{
    return index >= 0 && index < static_cast<int>(std::size(table));
}

void WriteLine(std::ofstream& file, const std::string& text)
{
    file << text << LINE_END;
    file.flush();
}

} // namespace

void GlobalGameData::InitMe()
{
    // Defaults go in before the files are read, because both readers return early when their file
    // cannot be opened and leave the fields as they stand.
    resolutionIndex = DEFAULT_RESOLUTION_INDEX;
    ApplyResolution();
    detailLevel = DEFAULT_DETAIL_LEVEL;
    ApplyDetailLevel();
    quitRequested = false;
    gameState = GS_ROOT_MENU;
    localPlayerSpawned = false;
    botCount = DEFAULT_BOT_COUNT;
    gameMode = GM_FREE_FOR_ALL;
    SetPlayerName(DEFAULT_PLAYER_NAME);
    chatLine.clear();
    startingCredits = DEFAULT_STARTING_CREDITS;
    networkGame = true;
    isHost = true;
    lanGame = true;
    joinAddress.clear();
    titleNotice.clear();

    ReadSettingsFile();
    ReadKeyBindingsFile();

    startingChassis = SHIP_FIGHTER;

    CreateShipChassisInfo();
    CreateStaticCapitalShips();
    CreateEnergyStorageInfo();
    CreatePowerPlantInfo();
    CreateEngineInfo();
    CreateForwardWeaponsInfo();
    CreateEnergyBombsInfo();
    CreateMissleLaunchersInfo();
    CreateMineLayersInfo();
    CreateKillMessages();
    CreateBotNames();
    CreateQuickBattleForwardGuns();
    CreateQuickBattleEnergyBombs();
    CreateQuickBattleMissleLaunchers();
    CreateQuickBattleMineLaunchers();
    CreateQuickBattlePowerPlants();
    CreateQuickBattleEnergyStores();
    CreateQuickBattleEngines();
    CreateQuickBattleMainMenu();
    CreateQuitMessages();
    CreateEntranceMessages();
    CreateFontWidths();
    // The component lists are built again; each builder empties its list first, so nothing doubles.
    CreateQuickBattlePowerPlants();
    CreateQuickBattleEnergyStores();
    CreateQuickBattleEngines();
    CreateFormations();
}

void GlobalGameData::SaveOutData()
{
    // Brings the effect switches in line with detailLevel. The screen size is not reapplied here;
    // only its index is written.
    ApplyDetailLevel();

    // Binary mode keeps LINE_END as it is; a Windows text stream would put another carriage return
    // before the line feed.
    std::ofstream settings(SETTINGS_PATH, std::ios::binary | std::ios::trunc);
    if (settings.is_open()) {
        WriteLine(settings, std::to_string(resolutionIndex));
        WriteLine(settings, std::to_string(detailLevel));
        WriteLine(settings, PlayerName());
        WriteLine(settings, std::to_string(flyingScheme));
        WriteLine(settings, std::to_string(startingCredits));
    }

    std::ofstream keys(KEY_BINDINGS_PATH, std::ios::binary | std::ios::trunc);
    if (keys.is_open()) {
        // The lines carry no label, only their place in KeyAction order, so reordering that enum
        // changes what an existing file means.
        for (int binding : keyBindings) {
            WriteLine(keys, std::to_string(binding));
        }
    }

    keys.close();
    settings.close();
}

// Fills the table by line position, not by the character named: a line "A,12" sets the next entry
// to 12. A missing file leaves the widths untouched, and one that ends early gives 0 to the rest,
// since a spent reader returns empty text.
void GlobalGameData::CreateFontWidths()
{
    LineReader reader(FONT_WIDTHS_PATH);
    if (!reader.IsOpen()) {
        return;
    }

    // Each line is a character, a comma and its width; the character itself is not needed.
    for (int& width : fontWidths) {
        reader.ReadUntil(',');
        width = reader.ReadNumber();
    }
}

// Codes 0 to 255 pass; -1 and 256 fail.
bool GlobalGameData::KeyBindingInRange(int keyCode)
{
    return keyCode >= 0 && keyCode < KEY_CODE_COUNT;
}

std::string GlobalGameData::PlayerName() const
{
    // The returned copy is made while the lock is held, so the caller can go on using it after
    // another thread changes the name.
    const std::lock_guard<std::mutex> lock(playerNameMutex);
    return playerName;
}

void GlobalGameData::SetPlayerName(std::string name)
{
    // The parameter is already a separate string, so only the move happens under the lock.
    const std::lock_guard<std::mutex> lock(playerNameMutex);
    playerName = std::move(name);
}

void GlobalGameData::ReadSettingsFile()
{
    LineReader reader(SETTINGS_PATH);
    if (!reader.IsOpen()) {
        return;
    }

    resolutionIndex = reader.ReadNumber();
    // An index outside the table is kept, but the screen size stays as InitMe set it: a file
    // holding 9 leaves 1024 by 768.
    ApplyResolution();
    detailLevel = reader.ReadNumber();
    ApplyDetailLevel();
    SetPlayerName(reader.ReadLine());
    flyingScheme = reader.ReadNumber();
    startingCredits = reader.ReadNumber();
}

void GlobalGameData::ReadKeyBindingsFile()
{
    LineReader reader(KEY_BINDINGS_PATH);
    if (!reader.IsOpen()) {
        return;
    }

    for (int& binding : keyBindings) {
        binding = reader.ReadNumber();
    }
}

// An index outside the table leaves the screen size as it is.
void GlobalGameData::ApplyResolution()
{
    if (!InTable(RESOLUTIONS, resolutionIndex)) {
        return;
    }
    screenWidth = RESOLUTIONS[resolutionIndex].width;
    screenHeight = RESOLUTIONS[resolutionIndex].height;
}

// A level outside the table leaves both switches as they are.
void GlobalGameData::ApplyDetailLevel()
{
    if (!InTable(DETAIL_SWITCHES, detailLevel)) {
        return;
    }
    glowsEnabled = DETAIL_SWITCHES[detailLevel].glows;
    backgroundObjectsEnabled = DETAIL_SWITCHES[detailLevel].backgroundObjects;
}
