#pragma once

#include "tools/datamaker/datafolder.h"

// The menu and match music: a calm forty-second loop in D minor with pads, an arpeggio,
// bass, a bell melody and light drums, written so its end runs seamlessly into its start.
class MusicTrack {
public:
    static bool Write(const DataFolder& folder);
};
