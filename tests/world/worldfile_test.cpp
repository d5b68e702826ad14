// The map file's line layout: per object the four corners, the four corners'
// image coordinates, then the type, read back exactly as written.
#include "support/mapfixture.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// Reads a map of two objects, 17 lines each after the count, with no separator between them.
// Within an object every number differs, so two swapped lines or a reading that slips by one would
// show up as a wrong value.
TEST(WorldFile, EachObjectIsItsCornersThenTheirImageCoordinatesThenItsType)
{
    TempFolder folder;
    World world;
    world.InitMe();
    // The image coordinates are sums of powers of two, which a float holds exactly, so they can be
    // compared without a tolerance. The types, 1 and then 0, differ so that one object's type
    // cannot pass for the other's.
    world.LoadWorld(worldtest::WriteMap(folder, "2\n"
                                                "100\n110\n120\n130\n140\n150\n160\n170\n"
                                                "0.125\n0.25\n0.375\n0.5\n0.625\n0.75\n0.875\n0.0625\n"
                                                "1\n"
                                                "300\n310\n320\n330\n340\n350\n360\n370\n"
                                                "0.9375\n0.8125\n0.6875\n0.5625\n0.4375\n0.3125\n0.1875\n0.03125\n"
                                                "0\n"));
    ASSERT_EQ(world.Objects().size(), 2u);
    struct Expected {
        float corners[8];
        float image[8];
        int type;
    };
    const Expected expected[] = {
        {{100, 110, 120, 130, 140, 150, 160, 170}, {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.0625f}, 1},
        {{300, 310, 320, 330, 340, 350, 360, 370},
         {0.9375f, 0.8125f, 0.6875f, 0.5625f, 0.4375f, 0.3125f, 0.1875f, 0.03125f},
         0},
    };
    for (size_t i = 0; i < 2; ++i) {
        const World::WorldObject& object = world.Objects()[i];
        const Expected& want = expected[i];
        // The values lie in the file as x, y pairs: corner 2 of the first object is values 4 and
        // 5, which are 140 and 150.
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(object.corners[c].x, want.corners[2 * c]) << "object " << i << " corner " << c;
            EXPECT_EQ(object.corners[c].y, want.corners[2 * c + 1]) << "object " << i << " corner " << c;
            EXPECT_EQ(object.texCoords[c].x, want.image[2 * c]) << "object " << i << " corner " << c;
            EXPECT_EQ(object.texCoords[c].y, want.image[2 * c + 1]) << "object " << i << " corner " << c;
        }
        EXPECT_EQ(object.type, want.type) << "object " << i;
    }
    // The bounding boxes come from the corners: x 100 to 160 and y 110 to 170, then 300 to 360 and 310 to 370.
    EXPECT_EQ(world.Objects()[0].left, 100.0f);
    EXPECT_EQ(world.Objects()[0].right, 160.0f);
    EXPECT_EQ(world.Objects()[0].top, 110.0f);
    EXPECT_EQ(world.Objects()[0].bottom, 170.0f);
    EXPECT_EQ(world.Objects()[1].left, 300.0f);
    EXPECT_EQ(world.Objects()[1].bottom, 370.0f);
}

}  // namespace
