#include "world/backgroundjunk.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr float FULL_TURN = 360.0f;

// One of count entries. The random draw can land on count itself; that
// edge folds into the last entry.
size_t PickOne(CommonMath& math, size_t count)
{
    const size_t drawn = static_cast<size_t>(math.RangedRandom(0.0f, static_cast<float>(count)));
    return std::min(drawn, count - 1);
}

}  // namespace

void BackGroundJunk::AddObjectType(float width, float height, int texture, float minDepth, float maxDepth, bool rotates)
{
    BackGroundObject type;
    type.rotates = rotates;
    type.width = width;
    type.height = height;
    type.texture = texture;
    type.minDepth = minDepth;
    type.maxDepth = maxDepth;
    objectTypes.push_back(type);
}

// Half the objects are strewn evenly, the other half in clusters. The new
// run is appended deepest first, so nearer objects draw over farther ones.
void BackGroundJunk::CreateObjects(float halfWidth, float halfHeight, int count)
{
    if (objectTypes.empty() || count <= 0) {
        return;
    }

    std::vector<BackGroundObject> placed;
    placed.reserve(static_cast<size_t>(count));
    const int strewn = count / 2;
    for (int i = 0; i < strewn; ++i) {
        BackGroundObject object = NewObject();
        object.x = math.RangedRandom(-halfWidth, halfWidth);
        object.y = math.RangedRandom(-halfHeight, halfHeight);
        placed.push_back(object);
    }

    std::vector<FocalPoint> focalPoints(static_cast<size_t>(count / OBJECTS_PER_FOCAL_POINT));
    for (FocalPoint& point : focalPoints) {
        point.x = math.RangedRandom(-halfWidth, halfWidth);
        point.y = math.RangedRandom(-halfHeight, halfHeight);
    }

    // Too few objects for a cluster centre: the rest are strewn as well.
    for (int i = strewn; i < count; ++i) {
        BackGroundObject object = NewObject();
        if (focalPoints.empty()) {
            object.x = math.RangedRandom(-halfWidth, halfWidth);
            object.y = math.RangedRandom(-halfHeight, halfHeight);
        } else {
            const FocalPoint& point = focalPoints[PickOne(math, focalPoints.size())];
            object.x = point.x + math.RangedRandom(-CLUSTER_REACH, CLUSTER_REACH);
            object.y = point.y + math.RangedRandom(-CLUSTER_REACH, CLUSTER_REACH);
        }
        placed.push_back(object);
    }

    std::stable_sort(placed.begin(), placed.end(),
                     [](const BackGroundObject& a, const BackGroundObject& b) { return a.depth < b.depth; });
    objects.insert(objects.end(), placed.begin(), placed.end());
}

void BackGroundJunk::UpdateMe()
{
    const OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    const float dx = graphics.GetCameraMovementX();
    const float dy = graphics.GetCameraMovementY();
    for (BackGroundObject& object : objects) {
        object.x -= dx;
        object.y -= dy;
        if (object.rotates) {
            object.angle += TURN_PER_FRAME;
            if (object.angle > FULL_TURN) {
                object.angle -= FULL_TURN;
            }
        }
    }
}

// Each object is seen through a camera 1 / depth times the real one: it
// appears at depth times its size and moves depth times as fast as the arena.
void BackGroundJunk::RenderMe()
{
    if (objects.empty()) {
        return;
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    float cameraWidth = 0.0f;
    float cameraHeight = 0.0f;
    graphics.GetCameraSize(cameraWidth, cameraHeight);

    graphics.TransparencyOn();
    for (const BackGroundObject& object : objects) {
        const float viewWidth = cameraWidth / object.depth;
        const float viewHeight = cameraHeight / object.depth;
        // Twice the object against twice the view: generous, and cheap.
        if (!math.RectRect(-viewHeight, viewHeight, -viewWidth, viewWidth, object.y - object.height,
                           object.y + object.height, object.x - object.width, object.x + object.width)) {
            continue;
        }
        graphics.SpecialCameraSet(0.0f, 0.0f, viewWidth, viewHeight);
        graphics.BindTexture(object.texture);
        graphics.DrawQuadColoredNoCheck(object.x, object.y, object.width, object.height, object.angle, 1.0f, 1.0f, 1.0f,
                                        1.0f);
        graphics.ResetCamera();
    }
    graphics.TransparencyOff();
}

void BackGroundJunk::ClearMe()
{
    objects.clear();
    objectTypes.clear();
}

// A new object of a randomly chosen type, at a depth from the type's range.
BackGroundJunk::BackGroundObject BackGroundJunk::NewObject()
{
    BackGroundObject object = objectTypes[PickOne(math, objectTypes.size())];
    object.depth = math.RangedRandom(object.minDepth, object.maxDepth);
    object.angle = math.RangedRandom(0.0f, FULL_TURN);
    return object;
}
