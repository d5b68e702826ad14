// Who gets the kill of a pilot hit by a shot the host reported.
#include "onlinematch.h"

#include <gtest/gtest.h>

namespace onlinematch {
namespace {

constexpr double REMOTE_GUID = 777.0;

}  // namespace

// A hit the host decided names the pilot who fired it, not a capital ship,
// so a death that follows is his kill.
TEST_F(ClientMatch, HostsHitReportMakesTheShooterTheKiller)
{
    const int shooter = AddRemote(REMOTE_GUID, "Shooter", HOST_ID);
    ASSERT_GT(shooter, 0);
    Arrive(NetworkPool::DamagePlayerPacket{{}, LOCAL_GUID, REMOTE_GUID, 3.0f, 4.0f}, HOST_ID);
    layer.UpdateMe();

    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    EXPECT_EQ(pool.GetKiller(0), shooter);
    pool.RegisterKill(0);
    EXPECT_EQ(Records()[shooter].kills, 1);
    EXPECT_EQ(Records()[0].deaths, 1);
}

}  // namespace onlinematch
