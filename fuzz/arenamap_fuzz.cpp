// The map file reader under any file, then the grid and wall queries on what it read.
#include "fuzzsupport.h"

#include "platform/messagebox.h"
#include "world/world.h"

#include <limits>
#include <vector>

namespace {

// Keeps a map with many objects from making one run slow.
constexpr size_t PROBED_OBJECTS = 16;

// Puts one point through the queries. It may lie far outside the map or not be finite, and its
// clamped bucket must still be in the grid.
void Probe(World& world, float x, float y)
{
    int column = -1;
    int row = -1;
    world.FindClampedBucket(x, y, column, row);
    FUZZ_CHECK(column >= 0 && row >= 0 && column < world.BucketCount() && row < world.BucketCount());
    world.AddPlayerToBucket(x, y, 1);
    world.PointVSWorld(x, y);
    if (world.RectangleVSWorld(x, y, 128.0f, 128.0f)) {
        int hitColumn = -1;
        int hitRow = -1;
        int object = -1;
        // Asked only after a reported hit; the object number must then index that bucket's own
        // list.
        world.GetHit(hitColumn, hitRow, object);
        FUZZ_CHECK(object >= 0 && static_cast<size_t>(object) < world.BucketObjects(hitColumn, hitRow).size());
    }
    float heading = 45.0f;
    world.RectangleCollision(x, y, 128.0f, 128.0f, heading);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SetMessageBoxRecorder([](const std::string&, const std::string&) {});
    World world;
    world.InitMe();
    // The outcome of the load is not looked at, so the queries below also run after a map that was
    // refused.
    world.LoadWorld(WriteInput("map.zvmap", data, size));
    FUZZ_CHECK(world.Objects().size() <= static_cast<size_t>(World::MAX_MAP_OBJECTS));
    FUZZ_CHECK(world.BucketCount() == World::GRID_COUNT);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1.0e30 does not fit an int and NaN fails every ordered comparison, so a clamp that converts
    // first, or trusts a single less-than test, would give a bad index.
    for (const float at : {0.0f, 20000.0f, -1.0e30f, 1.0e30f, nan, inf, -inf}) {
        Probe(world, at, at);
    }
    const std::vector<World::WorldObject>& objects = world.Objects();
    for (size_t i = 0; i < objects.size() && i < PROBED_OBJECTS; ++i) {
        for (const World::Point& corner : objects[i].corners) {
            Probe(world, corner.x, corner.y);
        }
        world.MakeBeacon(static_cast<int>(i));
    }
    world.ClearPlayerBuckets();
    return 0;
}
