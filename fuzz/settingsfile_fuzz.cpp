// The settings file: resolution, detail, name, flying style and credits.
#include "settingsround.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSettingsFrom(SETTINGS_FILE, data, size);
    GlobalGameData read;
    read.InitMe();
    CheckSavedSettingsReadBack(read);
    return 0;
}
