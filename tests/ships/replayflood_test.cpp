// Shots received from another machine replay without energy or cooldown, so
// a flood of them must not grow one frame's work without end: a ship replays
// a bounded number a frame, the rest wait a frame and fly on from where they
// would have been, and child missiles stop at a bound far above honest fire.
#include "spaceship_fixture.h"

#include "net/loopbackpeers.h"

#include <algorithm>

namespace {

using shiptest::ShipTest;

constexpr double FLOODER_GUID = 41.0;
constexpr double TWIN_GUID = 53.0;
constexpr int LARGEST_RING = 21;
constexpr int MINIGUN = 0;
constexpr float FAR_X = 20000.0f;
constexpr float FAR_Y = 20000.0f;

PlayerPool::PlayerShot Shot(int kind, int slot, int weaponNumber, float angle = 0.0f)
{
    PlayerPool::PlayerShot shot;
    shot.kind = kind;
    shot.slot = slot;
    shot.weaponNumber = weaponNumber;
    shot.angle = angle;
    shot.x = FAR_X;
    shot.y = FAR_Y;
    return shot;
}

// One fire message of a bomber as the network layer lays it on the record:
// every slot of every kind, only the two missile launchers firing.
void AddBomberVolley(std::vector<PlayerPool::PlayerShot>& shots, int missileRow)
{
    for (const int kind : {WEAPON_FORWARD_GUN, WEAPON_ENERGY_BOMB, WEAPON_MISSLE_LAUNCHER, WEAPON_MINE_LAYER}) {
        for (int slot = 0; slot < 2; ++slot) {
            shots.push_back(Shot(kind, slot, kind == WEAPON_MISSLE_LAUNCHER ? missileRow : -1, 30.0f * slot));
        }
    }
}

int Firing(const std::vector<PlayerPool::PlayerShot>& shots)
{
    return static_cast<int>(std::count_if(shots.begin(), shots.end(),
                                          [](const PlayerPool::PlayerShot& s) { return s.weaponNumber != -1; }));
}

template <typename Projectile> int Alive(const std::vector<Projectile>& pool)
{
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const Projectile& p) { return p.GetAlive(); }));
}

// The projectile entries a frame of this hull walks through.
size_t PoolEntries(const Chassis& chassis)
{
    size_t entries = 0;
    for (const Weapon& gun : chassis.ForwardGuns()) {
        entries += gun.Bullets().size();
    }
    for (const EnergyBomb& bomb : chassis.EnergyBombs()) {
        entries += bomb.Bombs().size();
    }
    for (const MissleLauncher& launcher : chassis.MissleLaunchers()) {
        entries += launcher.Missles().size();
    }
    for (const MineLayer& layer : chassis.MineLayers()) {
        entries += layer.Mines().size();
    }
    return entries;
}

class ReplayFlood : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        loopback::ResetSingletonHandler();
        Data().networkGame = true;
        local = Local();
    }

    void TearDown() override
    {
        loopback::ResetSingletonHandler();
        ShipTest::TearDown();
    }

    // A remote pilot's copy flying: a death report parks it with a living hull.
    SpaceShip LivingCopy(double guid, int chassis = SHIP_BOMBER)
    {
        SpaceShip ship;
        ship.InitMe(chassis, CS_NETWORK_REMOTE, Pool().GetNextTeam(), "Copy", PK_REMOTE_HUMAN, guid);
        Record(ship.GetPlayerIndex()).alive = false;
        ship.UpdateMe();
        EXPECT_TRUE(ship.IsAlive());
        return ship;
    }

    // One frame of the copy, its pilot still heard from.
    static void Frame(SpaceShip& ship)
    {
        Pool().UpdateCountDown(ship.GetPlayerIndex());
        ship.UpdateMe();
    }

    SpaceShip local;
};

TEST_F(ReplayFlood, ThreeHundredVolleysOfTheLargestRingReplaySixteenShotsAFrame)
{
    SpaceShip flooder = LivingCopy(FLOODER_GUID);
    std::vector<PlayerPool::PlayerShot>& shots = Record(flooder.GetPlayerIndex()).shots;
    for (int volley = 0; volley < 300; ++volley) {
        AddBomberVolley(shots, LARGEST_RING);
    }
    ASSERT_EQ(Firing(shots), 600);

    int frames = 0;
    int drainedAfter = 0;
    int mostAlive = 0;
    size_t mostEntries = 0;
    for (; frames < 400; ++frames) {
        const int waiting = Firing(shots);
        Frame(flooder);
        EXPECT_EQ(waiting - Firing(shots), std::min(waiting, 16)) << "frame " << frames;
        if (waiting > 0 && shots.empty()) {
            drainedAfter = frames + 1;
        }
        const std::vector<MissleLauncher>& launchers = flooder.GetChassis().MissleLaunchers();
        mostAlive = std::max({mostAlive, Alive(launchers[0].Missles()), Alive(launchers[1].Missles())});
        mostEntries = std::max(mostEntries, PoolEntries(flooder.GetChassis()));
    }

    EXPECT_EQ(drainedAfter, 38);
    // Children stop at 2048 alive; a slot's own replays, at most eight a
    // frame for the 25 frames a ring flies, come on top.
    EXPECT_LE(mostAlive, 2048 + 8);
    EXPECT_GE(mostAlive, 2048);
    EXPECT_LE(mostEntries, 2048u + 8u + 200u);
}

TEST_F(ReplayFlood, HonestRingsFromBothSlotsUnfoldEveryChild)
{
    SpaceShip shooter = LivingCopy(FLOODER_GUID);
    std::vector<PlayerPool::PlayerShot>& shots = Record(shooter.GetPlayerIndex()).shots;
    int mostAlive = 0;
    // The ring's cooldown is 125 frames; three rings from each slot.
    for (int frame = 0; frame < 3 * 125; ++frame) {
        if (frame % 125 == 0) {
            AddBomberVolley(shots, LARGEST_RING);
        }
        Frame(shooter);
        mostAlive = std::max(mostAlive, Alive(shooter.GetChassis().MissleLaunchers()[0].Missles()));
    }
    // Each ring ends in 400 missiles; the first slot fires both rings' children.
    EXPECT_EQ(mostAlive, 800);
}

TEST_F(ReplayFlood, ShotHeldOverAFrameFliesWhereItWouldHaveFlown)
{
    SpaceShip flooder = LivingCopy(FLOODER_GUID, SHIP_FIGHTER);
    SpaceShip twin = LivingCopy(TWIN_GUID, SHIP_FIGHTER);
    std::vector<PlayerPool::PlayerShot>& flood = Record(flooder.GetPlayerIndex()).shots;
    for (int shot = 0; shot < 16; ++shot) {
        flood.push_back(Shot(WEAPON_FORWARD_GUN, 0, MINIGUN, 0.0f));
    }
    flood.push_back(Shot(WEAPON_FORWARD_GUN, 0, MINIGUN, 90.0f));
    Record(twin.GetPlayerIndex()).shots.push_back(Shot(WEAPON_FORWARD_GUN, 0, MINIGUN, 90.0f));

    Frame(flooder);
    Frame(twin);
    ASSERT_EQ(flood.size(), 1u);
    EXPECT_EQ(flood[0].catchUpFrames, 1);
    Frame(flooder);
    Frame(twin);

    const auto upwards = [](const SpaceShip& ship) {
        const std::vector<Bullet>& bullets = ship.GetChassis().ForwardGuns()[0].Bullets();
        return *std::find_if(bullets.begin(), bullets.end(),
                             [](const Bullet& b) { return b.GetAlive() && b.GetAngle() == 90.0f; });
    };
    const Bullet held = upwards(flooder);
    const Bullet replayedAtOnce = upwards(twin);
    EXPECT_EQ(held.GetX(), replayedAtOnce.GetX());
    EXPECT_EQ(held.GetY(), replayedAtOnce.GetY());
    EXPECT_LT(held.GetY(), FAR_Y);
}

TEST_F(ReplayFlood, AtMostTenTwentyFourShotsWaitOldestFirst)
{
    SpaceShip living = LivingCopy(FLOODER_GUID, SHIP_FIGHTER);
    SpaceShip dead = Remote(TWIN_GUID);
    ASSERT_FALSE(dead.IsAlive());
    for (SpaceShip* ship : {&living, &dead}) {
        std::vector<PlayerPool::PlayerShot>& shots = Record(ship->GetPlayerIndex()).shots;
        for (int shot = 0; shot < 2000; ++shot) {
            shots.push_back(Shot(WEAPON_FORWARD_GUN, 0, MINIGUN, static_cast<float>(shot)));
        }
        Frame(*ship);
    }
    const std::vector<PlayerPool::PlayerShot>& leftByLiving = Record(living.GetPlayerIndex()).shots;
    ASSERT_EQ(leftByLiving.size(), 1024u);
    EXPECT_EQ(leftByLiving.front().angle, 16.0f);
    EXPECT_EQ(leftByLiving.back().angle, 1039.0f);
    const std::vector<PlayerPool::PlayerShot>& leftByDead = Record(dead.GetPlayerIndex()).shots;
    ASSERT_EQ(leftByDead.size(), 1024u);
    EXPECT_EQ(leftByDead.front().angle, 0.0f);
    EXPECT_EQ(leftByDead.back().angle, 1023.0f);
}

}  // namespace
