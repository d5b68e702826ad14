#pragma once

#include "tools/datamaker/datafolder.h"

// The default settings and key bindings, as the game itself would save them.
class SettingsFiles {
public:
    // Writes each file only where none exists, so a rebuild keeps what the
    // player saved.
    static bool Write(const DataFolder& folder);
};
