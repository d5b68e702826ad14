// A respawn cools every launcher of the ship at once, so a pilot back from a
// death fires his slowest weapon again at once. The host lets that shot
// through, though less than its cooldown has passed since the last, but only
// for a respawn after a death it has applied. Alice flies a fighter, whose one
// bomb slot fires "High Explosive Bomb" every 75 frames (2,250 ms).
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>

namespace onlinematch {
namespace {

constexpr int HIGH_EXPLOSIVE_BOMB = 1;

class RespawnFire : public AliceAndBobOnline {
protected:
    void BombFrom(float x, float y)
    {
        NetworkPool::FireBulletsPacket packet;
        packet.guid = GUID_A;
        packet.x = x;
        packet.y = y;
        packet.bombCount = 1;
        packet.bombFired = {true};
        packet.bombAngles = {90.0f};
        packet.bombWeaponNumbers = {HIGH_EXPLOSIVE_BOMB};
        SendFrom(*alice, packet);
    }

    void RespawnAt(float x, float y) { SendFrom(*alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, x, y, 0.0f}); }

    // Bombs the host replays for Alice; a slot the budget cut stays in its
    // message unfired, with no weapon.
    long BombsOfAlice()
    {
        const auto& shots =
            Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A))].shots;
        return std::count_if(shots.begin(), shots.end(), [](const PlayerPool::PlayerShot& shot) {
            return shot.kind == WEAPON_ENERGY_BOMB && shot.weaponNumber == HIGH_EXPLOSIVE_BOMB;
        });
    }
};

// The death and the respawn reach the host in frames of their own, as they
// do when the pilot spends a moment in the shop. Three bombs in a row spend
// the slot's saving (the shot and the three seconds beyond it) and the spare
// it keeps in hand.
TEST_F(RespawnFire, PilotBackFromADeathFiresHisSlowestWeaponAtOnce)
{
    RespawnAt(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    SendMarker();
    ASSERT_EQ(BombsOfAlice(), 3);

    HostHits(GUID_A, GUID_B);
    SendFrom(*alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, GUID_B, 0});
    SendMarker();
    RespawnAt(30000.0f, 30000.0f);
    SendMarker();
    BombFrom(30000.0f, 30000.0f);
    SendMarker();
    EXPECT_EQ(BombsOfAlice(), 4) << "the bomb of the new life was cut";
}

TEST_F(RespawnFire, RespawnWithoutADeathCoolsNothing)
{
    RespawnAt(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    BombFrom(10000.0f, 10000.0f);
    SendMarker();
    const uint32_t spent = platform::MillisecondClock();
    ASSERT_EQ(BombsOfAlice(), 3);

    RespawnAt(10000.0f, 10000.0f);
    SendMarker();
    BombFrom(10000.0f, 10000.0f);
    SendMarker();
    // 750 ms were left of the saving; on a machine too slow to get here
    // within the other 1,500 the bomb is due anyway.
    if (platform::MillisecondClock() - spent < 1400) {
        EXPECT_EQ(BombsOfAlice(), 3) << "a fourth bomb within the cooldown got through";
    }
}

}  // namespace
}  // namespace onlinematch
