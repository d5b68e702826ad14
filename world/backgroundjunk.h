#pragma once

#include "engine/commonmath.h"

#include <vector>

// Large background images (hull blocks, light spots) scattered far around
// the arena. Each lies at a depth that scales it and slows its apparent
// motion; they are drawn from the deepest to the nearest.
class BackGroundJunk {
public:
    // A placed object, or, in objectTypes, the template objects are made from.
    struct BackGroundObject {
        bool rotates = false;
        // Relative to the camera centre, in world units.
        float x = 0.0f;
        float y = 0.0f;
        float depth = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
        int texture = 0;
        float maxDepth = 1.0f;
        float minDepth = 1.0f;
        float angle = 0.0f;
    };

    // A cluster centre, used only while objects are placed.
    struct FocalPoint {
        float x = 0.0f;
        float y = 0.0f;
    };

    // One cluster centre per this many objects asked for.
    static constexpr int OBJECTS_PER_FOCAL_POINT = 32;
    static constexpr float CLUSTER_REACH = 6400.0f;
    static constexpr float TURN_PER_FRAME = 0.25f;

    void AddObjectType(float width, float height, int texture, float minDepth, float maxDepth, bool rotates);
    void CreateObjects(float halfWidth, float halfHeight, int count);
    void UpdateMe();
    void RenderMe();
    void ClearMe();

    const std::vector<BackGroundObject>& Objects() const { return objects; }
    const std::vector<BackGroundObject>& ObjectTypes() const { return objectTypes; }

private:
    BackGroundObject NewObject();

    std::vector<BackGroundObject> objects;
    std::vector<BackGroundObject> objectTypes;
    CommonMath math;
};
