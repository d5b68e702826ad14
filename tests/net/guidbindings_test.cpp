/*
 * Checks the table that ties a connection to one pilot GUID: a binding holds until it is released
 * or the table cleared, and it keeps other connections off nearby GUIDs too.
 */
#include "net/guidbindings.h"

#include <gtest/gtest.h>

namespace {

// Same address, different ports: the port alone must tell the two connections apart.
const PlayerID FIRST{0x7F000001, 40001};
const PlayerID SECOND{0x7F000001, 40002};

TEST(GuidBindings, ConnectionSpeaksOnlyForTheFirstGuidItWasBoundTo)
{
    GuidBindings bindings;
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.0)) << "unbound";
    ASSERT_TRUE(bindings.Bind(FIRST, 10.0));

    EXPECT_TRUE(bindings.Bind(FIRST, 10.0)) << "the same pilot again";
    EXPECT_FALSE(bindings.Bind(FIRST, 10.25)) << "a neighbour is another pilot";
    // 11.0 is a whole unit from 10.0, so only the connection's existing binding refuses it.
    EXPECT_FALSE(bindings.Bind(FIRST, 11.0));
    EXPECT_TRUE(bindings.Speaks(FIRST, 10.0));
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.3)) << "only the exact GUID";
    EXPECT_FALSE(bindings.Speaks(FIRST, 9.9));
    EXPECT_EQ(bindings.GuidOf(FIRST), 10.0);
}

TEST(GuidBindings, GuidIsSpokenForByOneConnectionUntilItLeaves)
{
    GuidBindings bindings;
    ASSERT_TRUE(bindings.Bind(FIRST, 10.0));
    // 10.3 lies 0.3 from FIRST's 10.0, so it counts as taken for SECOND but not for FIRST itself.
    EXPECT_TRUE(bindings.BoundElsewhere(10.3, SECOND));
    EXPECT_FALSE(bindings.BoundElsewhere(10.3, FIRST));
    // Half-unit neighbourhoods that overlap: 10.6 and 9.1 lie within 1.0.
    EXPECT_FALSE(bindings.Bind(SECOND, 10.6));
    EXPECT_FALSE(bindings.Bind(SECOND, 9.1));
    // Unlike BoundElsewhere, Bound matches the exact GUID.
    EXPECT_TRUE(bindings.Bound(10.0));
    EXPECT_FALSE(bindings.Bound(10.3));

    EXPECT_EQ(bindings.Release(FIRST), 10.0);
    EXPECT_EQ(bindings.Release(FIRST), std::nullopt);
    EXPECT_FALSE(bindings.Speaks(FIRST, 10.0));
    EXPECT_TRUE(bindings.Bind(SECOND, 10.0));
    EXPECT_TRUE(bindings.Bind(FIRST, 11.0)) << "a whole unit apart";
}

TEST(GuidBindings, FullTableBindsNoMore)
{
    GuidBindings bindings;
    for (size_t i = 0; i < GuidBindings::MAX_BINDINGS; ++i) {
        // Distinct ports and GUIDs a whole unit apart keep these binds from refusing one another.
        ASSERT_TRUE(bindings.Bind(PlayerID{0x0A000000, static_cast<uint16_t>(i)}, static_cast<double>(i)));
    }
    EXPECT_FALSE(bindings.Bind(FIRST, 1000.0));
    bindings.Clear();
    EXPECT_TRUE(bindings.Bind(FIRST, 1000.0));
}

}  // namespace
