#pragma once

#include <cstddef>

// What one drawing of a kind of effect was offered and what it drew: the
// number of sprites in view and the share of the view they cover, in whole
// views (the area the rasteriser fills).
struct DrawTally {
    size_t offered = 0;
    size_t drawn = 0;
    float offeredViews = 0.0f;
    float drawnViews = 0.0f;
};
