#pragma once

#include <string>

#include "tools/datamaker/datafolder.h"

// Full-screen pictures: the title background shared by most menus, the options, ship-shop and
// server-list backgrounds, and the loading screen. Each is painted for the 1024 by 768 screen
// it fills and stretched into a 1024 by 1024 picture, which the game squeezes back.
class MenuArt {
public:
    static bool Write(const DataFolder& folder, const std::string& fontFolder);
};
