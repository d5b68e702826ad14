#pragma once

#include <string>

#include "tools/datamaker/datafolder.h"

// The menu controls: square buttons with an icon and a label, wide text buttons, the yes and
// no buttons, the seven shop tabs, the slider and its knob, and the shop's mount marker.
// Each is painted at the size the game draws it and then fitted into a power-of-two picture.
class ButtonArt {
public:
    static bool Write(const DataFolder& folder, const std::string& fontFolder);
};
