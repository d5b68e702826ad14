#pragma once

#include "tools/datamaker/datafolder.h"

// The three hulls seen from above, nose at the picture's top edge (the edge the game turns
// to face the ship's heading), and the pointer shown over computer-flown ships.
class ShipArt {
public:
    static bool Write(const DataFolder& folder);

    // The hull pictures, also shown on the ship-class buttons.
    static Canvas Fighter();
    static Canvas Bomber();
    static Canvas Scout();
};
