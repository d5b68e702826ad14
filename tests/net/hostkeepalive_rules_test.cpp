// What the host's own keep-alive report tells its clients while its ship
// sends none of its own: where the living ship stands and how it moves.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <optional>

namespace onlinematch {

TEST_F(HostOnline, KeepAliveOfALivingHostCarriesItsShipsPositionAndSpeed)
{
    NetworkHandler& alice = Announce(GUID_A, "Alice");
    PlayerPool::PlayerData& me = Records()[0];
    me.alive = true;
    me.x = 120.0f;
    me.y = -40.0f;
    me.heading = 90.0f;
    me.vx = 3.0f;
    me.vy = -2.0f;

    std::optional<NetworkPool::PlayerRawDataPacket> report;
    ASSERT_TRUE(Pump([&] {
        const std::optional<int> id = alice.ReceivePacket();
        NetworkPool::PlayerRawDataPacket received;
        if (id == MSG_PLAYER_RAW_DATA && DecodeAny(alice.incoming, received) && received.guid == LOCAL_GUID) {
            report = received;
        }
        alice.ClearIncomingPacket();
        return report.has_value();
    }));
    EXPECT_EQ(report->x, 120.0f);
    EXPECT_EQ(report->y, -40.0f);
    EXPECT_EQ(report->heading, 90.0f);
    EXPECT_EQ(report->vx, 3.0f);
    EXPECT_EQ(report->vy, -2.0f);
    EXPECT_EQ(report->hitPoints, -100) << "the hull left as it is";
}

}  // namespace onlinematch
