// A client's own ship and the host's damage reports: hits dealt to a life
// that already ended, which reach the machine while the ship is dead, do not
// follow the pilot into his next life; hits on the new life land.
#include "spaceship_fixture.h"

#include "net/loopbackpeers.h"

namespace {

using shiptest::ShipTest;

constexpr int FIGHTER_HULL = 150;
// Drains any energy, so that the hull takes the whole hull damage.
constexpr float DRAIN = 1.0e6f;
constexpr int DEAD_FRAMES = 30;

// This machine a client in a networked match, its own ship dead after a hit
// from a remote pilot, the respawn menu open.
class RelaunchingClient : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        loopback::ResetSingletonHandler();
        Data().networkGame = true;
        Data().isHost = false;
        local = Local();
        attacker = Remote();
        local.RespawnMe();
        local.UpdateMe();
        Destroy(local.GetPlayerIndex(), attacker.GetPlayerIndex());
        local.UpdateMe();
        ASSERT_FALSE(local.IsAlive());
    }

    // The host's report of a hit, booked as the network layer books it.
    void ReportHit(float hullDamage)
    {
        Pool().DamagePlayer(local.GetPlayerIndex(), DRAIN, hullDamage, attacker.GetPlayerIndex(), false);
    }

    // Reports for the life that ended, arriving over the frames the menu stays open.
    void LateReportsWhileDead()
    {
        ReportHit(100.0f);
        for (int frame = 0; frame < DEAD_FRAMES; ++frame) {
            local.UpdateMe();
        }
        ReportHit(100.0f);
        local.UpdateMe();
        ASSERT_FALSE(local.IsAlive());
    }

    SpaceShip local;
    SpaceShip attacker;
};

TEST_F(RelaunchingClient, RelaunchedShipFliesItsFirstFrameAtFullHullAndEnergy)
{
    LateReportsWhileDead();

    local.RespawnMe();
    local.UpdateMe();

    EXPECT_TRUE(local.IsAlive());
    EXPECT_EQ(local.GetChassis().GetHP(), FIGHTER_HULL);
    float hull = 0.0f;
    float energy = 0.0f;
    local.GetChassis().GetPercentages(hull, energy);
    EXPECT_FLOAT_EQ(energy, 1.0f);
    EXPECT_TRUE(Record(local.GetPlayerIndex()).alive);
}

TEST_F(RelaunchingClient, HitOnTheNewLifeLands)
{
    const struct {
        const char* when;
        int framesBeforeTheHit;
    } cases[] = {{"before its first frame", 0}, {"after its first frame", 1}, {"later in its life", 10}};
    for (const auto& c : cases) {
        LateReportsWhileDead();
        local.RespawnMe();
        for (int frame = 0; frame < c.framesBeforeTheHit; ++frame) {
            local.UpdateMe();
        }

        ReportHit(40.0f);
        local.UpdateMe();
        EXPECT_TRUE(local.IsAlive()) << c.when;
        EXPECT_EQ(local.GetChassis().GetHP(), 110) << c.when;

        Destroy(local.GetPlayerIndex(), attacker.GetPlayerIndex());
        local.UpdateMe();
        ASSERT_FALSE(local.IsAlive()) << c.when;
    }
}

}  // namespace
