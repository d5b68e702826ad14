#include "net/guidbindings.h"

#include <gtest/gtest.h>

namespace {

const PlayerID FIRST{0x7F000001, 40001};
const PlayerID SECOND{0x7F000001, 40002};

TEST(GuidBindings, ConnectionSpeaksOnlyForTheFirstGuidItWasBoundTo)
{
    GuidBindings bindings;
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.0)) << "unbound";
    ASSERT_TRUE(bindings.Bind(FIRST, 10.0));

    EXPECT_TRUE(bindings.Bind(FIRST, 10.25)) << "the same pilot again";
    EXPECT_FALSE(bindings.Bind(FIRST, 11.0));
    EXPECT_TRUE(bindings.Speaks(FIRST, 10.4));
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.5));
    EXPECT_EQ(bindings.GuidOf(FIRST), 10.0);
}

TEST(GuidBindings, GuidIsSpokenForByOneConnectionUntilItLeaves)
{
    GuidBindings bindings;
    ASSERT_TRUE(bindings.Bind(FIRST, 10.0));
    EXPECT_TRUE(bindings.BoundElsewhere(10.3, SECOND));
    EXPECT_FALSE(bindings.BoundElsewhere(10.3, FIRST));
    EXPECT_FALSE(bindings.Bind(SECOND, 9.75));

    bindings.Release(FIRST);
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.0));
    EXPECT_TRUE(bindings.Bind(SECOND, 10.0));
}

TEST(GuidBindings, FullTableBindsNoMore)
{
    GuidBindings bindings;
    for (size_t i = 0; i < GuidBindings::MAX_BINDINGS; ++i) {
        ASSERT_TRUE(bindings.Bind(PlayerID{0x0A000000, static_cast<uint16_t>(i)}, static_cast<double>(i)));
    }
    EXPECT_FALSE(bindings.Bind(FIRST, 1000.0));
    bindings.Clear();
    EXPECT_TRUE(bindings.Bind(FIRST, 1000.0));
}

}  // namespace
