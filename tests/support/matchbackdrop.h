#pragma once

// The kinds of background object a match adds at the high detail level, in
// its order: size, image and the depth range the objects are spread over.
#include "engine/textureslots.h"

#include "world/backgroundjunk.h"

namespace matchbackdrop {

struct TypeRow {
    float width;
    float height;
    int texture;
    float minDepth;
    float maxDepth;
};

constexpr TypeRow MATCH_TYPES[] = {
    {1024, 2048, TEX_BLOCK_1, 0.5f, 1.0f}, {1024, 2048, TEX_BLOCK_2, 0.5f, 1.0f}, {2048, 2048, TEX_BLOCK_3, 0.5f, 1.0f},
    {1256, 1256, TEX_SPOT, 0.7f, 0.9f},    {1256, 1256, TEX_SPOT_3, 0.7f, 0.9f},  {1256, 1256, TEX_SPOT_4, 0.7f, 0.9f},
    {1256, 1256, TEX_SPOT_5, 0.7f, 0.9f},  {1256, 1256, TEX_SPOT_6, 0.7f, 0.9f},
};

// Adds every match type to the backdrop, none of them turning.
inline void AddMatchTypes(BackGroundJunk& junk)
{
    for (const TypeRow& row : MATCH_TYPES) {
        junk.AddObjectType(row.width, row.height, row.texture, row.minDepth, row.maxDepth, false);
    }
}

}  // namespace matchbackdrop
