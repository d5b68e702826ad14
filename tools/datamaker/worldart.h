#pragma once

#include "tools/datamaker/arenamap.h"
#include "tools/datamaker/datafolder.h"

// The arena's own pictures: the armour block the walls are made of, the beacon, the derelict
// hulks of the backdrop, and the minimap drawn from the map itself so it shows the real walls.
class WorldArt {
public:
    static bool Write(const DataFolder& folder, const ArenaMap& map);
};
