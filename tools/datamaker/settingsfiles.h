#pragma once

#include "tools/datamaker/datafolder.h"

// The default settings and key bindings, as the game itself would save them.
class SettingsFiles {
public:
    static bool Write(const DataFolder& folder);
};
