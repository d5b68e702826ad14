// The key file: eight key codes, one a line.
#include "settingsround.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSettingsFrom(KEYS_FILE, data, size);
    GlobalGameData read;
    read.InitMe();
    CheckSavedSettingsReadBack(read);
    return 0;
}
