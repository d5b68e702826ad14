#pragma once

// The settings and key files as the game reads them at start-up, and the
// promise that what it saves reads back the same.
#include "fuzzsupport.h"

#include "data/globalGamedata.h"
#include "data/linereader.h"

#include <cstring>

const char* const SETTINGS_FILE = "Data/Loading Data/LoadingInfo.zvs";
const char* const KEYS_FILE = "Data/Loading Data/Keyboard.zvi";

// The settings the data maker writes; a missing file leaves defaults that
// saving does not keep (index 0 is not the default screen size).
const char STANDARD_SETTINGS[] = "1\r\n2\r\nAn awesome Kelvaner\r\n0\r\n750\r\n";
const char STANDARD_KEYS[] = "37\r\n39\r\n38\r\n40\r\n90\r\n88\r\n67\r\n86\r\n";

// Starts the game's record from the one file given and the standard other.
inline void ReadSettingsFrom(const char* file, const uint8_t* data, size_t size)
{
    WorkInFuzzFolder();
    const bool settings = std::string(file) == SETTINGS_FILE;
    const char* other = settings ? STANDARD_KEYS : STANDARD_SETTINGS;
    WriteInput(settings ? KEYS_FILE : SETTINGS_FILE, reinterpret_cast<const uint8_t*>(other), std::strlen(other));
    WriteInput(file, data, size);
}

inline void CheckSavedSettingsReadBack(GlobalGameData& read)
{
    FUZZ_CHECK(static_cast<int>(read.PlayerName().size()) <= LineReader::MAX_FIELD_LENGTH);
    read.SaveOutData();
    GlobalGameData again;
    again.InitMe();
    FUZZ_CHECK(again.resolutionIndex == read.resolutionIndex);
    FUZZ_CHECK(again.screenWidth == read.screenWidth && again.screenHeight == read.screenHeight);
    FUZZ_CHECK(again.detailLevel == read.detailLevel);
    FUZZ_CHECK(again.glowsEnabled == read.glowsEnabled);
    FUZZ_CHECK(again.backgroundObjectsEnabled == read.backgroundObjectsEnabled);
    FUZZ_CHECK(again.PlayerName() == read.PlayerName());
    FUZZ_CHECK(again.flyingScheme == read.flyingScheme);
    FUZZ_CHECK(again.startingCredits == read.startingCredits);
    FUZZ_CHECK(again.keyBindings == read.keyBindings);
}
