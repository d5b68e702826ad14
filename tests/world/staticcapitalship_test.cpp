// The capital ship: registration, arming, the energy pool and hull damage,
// destruction, turret tracking, aiming by mouse and by target, and drawing.
#include "world/staticcapitalship.h"

#include "engine/OrvaneInput.h"
#include "ships/explosionmanager.h"
#include "support/catalogue.h"
#include "world/capitalshippool.h"
#include "world/eventlog.h"
#include "world/playerpool.h"
#include "world/world.h"
#include "worldrendertest.h"

#include <algorithm>
#include <cmath>
#include <string>

using worldtest::WorldRenderTest;

namespace {

// This row's hull is 4086 wide and 8192 long with 5000 hit points, eight guns, four bomb launchers
// and four missile launchers; the numbers expected below depend on it.
constexpr int CATALOGUE_ROW = 0;
// The middle of the 40000-unit arena, which leaves room for targets on every side.
constexpr float SHIP_X = 20000;
constexpr float SHIP_Y = 20000;
constexpr int SHIP_TEAM = 7;
constexpr int OTHER_TEAM = 8;

class CapitalShipTest : public WorldRenderTest {
protected:
    void SetUp() override
    {
        WorldRenderTest::SetUp();
        // A skip in the base set-up only returns from that function, so this one must stop by
        // itself before it builds on what the base did not set up.
        if (IsSkipped()) {
            return;
        }
        GlobalGameData& data = Data();
        BuildCatalogue(data);
        // The flag lives in shared game data, so its old value is kept here for TearDown to put
        // back.
        networkGame = data.networkGame;
        data.networkGame = false;
        World& world = Singleton<World>::Instance();
        world.InitMe();
        world.CalculateBuckets(0, 0, 40000, 40000, World::GRID_COUNT);
        Registry().ResetPool();
        Singleton<EventLog>::Instance().ClearLog();
    }

    void TearDown() override
    {
        Registry().ResetPool();
        // AddTestRow appends to the shared table of capital ships, so the table is built again for
        // the tests that follow.
        Data().CreateStaticCapitalShips();
        Data().networkGame = networkGame;
        // The mouse position is shared as well, and a leftover one would shift the aim in a later
        // test.
        Singleton<OrvaneInput>::Instance().mouseX = 0;
        Singleton<OrvaneInput>::Instance().mouseY = 0;
        WorldRenderTest::TearDown();
    }

    static GlobalGameData& Data() { return Singleton<GlobalGameData>::Instance(); }
    static PlayerPool& Registry() { return Singleton<PlayerPool>::Instance(); }
    // The reference points into the pool's own container; take it again after another ship
    // registers, since the records may have moved.
    static const CapitalShipPool::PlayerData& CapitalRecord(int index)
    {
        return (*Singleton<CapitalShipPool>::Instance().GetPlayersPointer())[index];
    }

    // Registers the hull with its turrets unfitted and without energy stores; a test that needs
    // them to fire calls DebugInit afterwards.
    void Prepare(float heading = 90) { ship.InitMe(CATALOGUE_ROW, heading, SHIP_TEAM, SHIP_X, SHIP_Y, "Bastion"); }

    static void AddPilot(float x, float y, int team, bool alive)
    {
        // Registration takes no position or life state, so the update that follows must publish
        // both before the ship can judge this pilot as a target.
        const int index = Registry().AddPlayer(128, 128, team, "Pilot", true, false, SHIP_FIGHTER);
        Registry().UpdatePlayer(index, x, y, alive, 0, 90, 0, 0);
    }

    // A small test hull of four coloured tiles, with one gun turret when asked.
    int AddTestRow(bool withTurret)
    {
        GlobalGameData::StaticCapitalInfo row;
        row.width = 400;
        row.height = 600;
        row.hullPoints = 100;
        // The outer list holds columns, each from the bow down: red over green, then white over
        // red. Each tile covers 200 by 300 units.
        row.hullTiles = {{TEX_WALL, TEX_SPACE_BEACON}, {TEX_WHITE, TEX_WALL}};
        if (withTurret) {
            row.forwardGunSlots = 1;
            // A negative y lies toward the bow, so at heading 90 this mount is 250 units above the
            // ship's centre on the screen.
            row.forwardGunMounts = {{0, -250}};
        }
        Data().staticCapitalShips.push_back(row);
        return static_cast<int>(Data().staticCapitalShips.size()) - 1;
    }

    bool networkGame = false;
    StaticCapitalShip ship;
};

}  // namespace

TEST_F(CapitalShipTest, AShipNeverPreparedNeitherRegistersNorDraws)
{
    ship.UpdateMe();
    ship.AIUpdate();
    ship.RenderMe();

    // An unprepared ship must keep all three calls harmless: it has no pool entry to publish to
    // and no hull tiles to draw.
    EXPECT_FALSE(ship.IsAlive());
    EXPECT_TRUE(Singleton<CapitalShipPool>::Instance().GetPlayersPointer()->empty());
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(CapitalShipTest, PreparationRegistersTheHullWithItsTurretsUnfitted)
{
    Prepare(30);

    EXPECT_TRUE(ship.IsAlive());
    EXPECT_EQ(ship.GetPoolIndex(), 0);
    EXPECT_EQ(ship.GetHitPoints(), 5000);
    EXPECT_EQ(ship.GetEnergy(), 100000.0f);
    ASSERT_EQ(ship.ForwardGuns().size(), 8u);
    ASSERT_EQ(ship.EnergyBombs().size(), 4u);
    ASSERT_EQ(ship.MissleLaunchers().size(), 4u);
    // Turrets start at an angle of 1, not 0, and the later checks of their first turn count from
    // there.
    EXPECT_EQ(ship.GunAngles(), std::vector<float>(8, 1.0f));
    EXPECT_EQ(ship.BombAngles(), std::vector<float>(4, 1.0f));
    EXPECT_EQ(ship.LauncherAngles(), std::vector<float>(4, 1.0f));
    EXPECT_EQ(ship.ForwardGuns()[0].GetWeaponNumber(), -1);

    const CapitalShipPool::PlayerData& record = CapitalRecord(0);
    EXPECT_EQ(record.x, SHIP_X);
    EXPECT_EQ(record.y, SHIP_Y);
    EXPECT_EQ(record.width, 4086);
    EXPECT_EQ(record.height, 8192);
    EXPECT_EQ(record.team, SHIP_TEAM);
    EXPECT_EQ(record.name, "Bastion");
    EXPECT_TRUE(record.isBot);
    // Registration alone does not make the record alive; the ship's first update publishes that,
    // along with its heading.
    EXPECT_FALSE(record.alive);

    // Without stores the pool empties at once, and nothing fires, though the turrets turn.
    AddPilot(SHIP_X, SHIP_Y + 30000, OTHER_TEAM, true);
    ship.SetControlScheme(StaticCapitalShip::AIM_BY_AI);
    ship.UpdateMe();
    EXPECT_TRUE(CapitalRecord(0).alive);
    EXPECT_EQ(CapitalRecord(0).heading, 30);
    // The pool is capped by what the stores can hold. With none fitted the cap is 0, so even the
    // initial 100000 is gone after one frame.
    EXPECT_EQ(ship.GetEnergy(), 0);
    EXPECT_TRUE(ship.ForwardGuns()[0].Bullets().empty());
    EXPECT_NE(ship.GunAngles()[0], 1.0f);

    // Preparing again registers a second entry and replaces the turrets.
    Prepare();
    EXPECT_EQ(ship.GetPoolIndex(), 1);
    EXPECT_EQ(ship.ForwardGuns().size(), 8u);
    EXPECT_EQ(ship.GunAngles(), std::vector<float>(8, 1.0f));
}

TEST_F(CapitalShipTest, ArmedTurretsAllFireOnTheFirstFramePaidFromThePool)
{
    Prepare();
    ship.DebugInit();
    for (const Weapon& gun : ship.ForwardGuns()) {
        EXPECT_EQ(gun.GetWeaponNumber(), 23);
    }
    for (const EnergyBomb& launcher : ship.EnergyBombs()) {
        EXPECT_EQ(launcher.GetWeaponNumber(), 14);
    }
    for (const MissleLauncher& launcher : ship.MissleLaunchers()) {
        EXPECT_EQ(launcher.GetWeaponNumber(), 15);
    }

    EnergyStore store;
    ASSERT_TRUE(store.InitMe(Data().quickBattleEnergyStores[5]));
    PowerPlant plant;
    ASSERT_TRUE(plant.InitMe(Data().quickBattlePowerPlants[5]));
    // The most the pool can hold before the shots are paid: the initial 100000 plus one frame's
    // output of twelve plants, capped by twelve stores. Ending below this shows that firing cost
    // energy, and ending above 0 that the pool could pay for it.
    const float beforeFiring =
        std::min(12 * store.GetData(), 100000.0f + 12 * plant.GetData());
    ship.SetCameraToMe();
    ship.UpdateMe();

    EXPECT_LT(ship.GetEnergy(), beforeFiring);
    EXPECT_GT(ship.GetEnergy(), 0);
    for (const Weapon& gun : ship.ForwardGuns()) {
        // Exactly one shot from each turret: all of them are ready on the first frame, and none
        // fires twice in it.
        EXPECT_EQ(gun.Bullets().size(), 1u);
    }
    for (const EnergyBomb& launcher : ship.EnergyBombs()) {
        EXPECT_EQ(launcher.Bombs().size(), 1u);
    }
    for (const MissleLauncher& launcher : ship.MissleLaunchers()) {
        EXPECT_EQ(launcher.Missles().size(), 1u);
    }
}

TEST_F(CapitalShipTest, TheFullerThePoolTheLessOfAHitReachesTheHull)
{
    struct Case {
        float energy;
        float hullDamage;
        int loss;
    };
    // Below 0 the whole hit passes. From 0 a fifth does, from 500 a tenth, from 1500 a twentieth
    // and from 5000 a fiftieth, so the pairs of rows sit on either side of each limit. The result
    // is cut down to a whole number: 39 / 50 = 0.78 and 4 / 5 = 0.8 both cost nothing.
    const Case cases[] = {
        {-0.5f, 10, 10}, {0, 10, 2},     {499.5f, 10, 2}, {500, 10, 1},    {1499, 100, 10},
        {1500, 100, 5},  {4999, 100, 5}, {5000, 100, 2},  {100000, 39, 0}, {0, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StaticCapitalShip::HullLoss(c.energy, c.hullDamage), c.loss)
            << "energy " << c.energy << ", hull damage " << c.hullDamage;
    }
}

TEST_F(CapitalShipTest, HitsDrainThePoolFirstAndAnOverdrawnPoolLetsTheWholeHitThrough)
{
    struct Case {
        float energyDamage;
        float hullDamage;
        int hitPoints;
    };
    // Without stores the pool holds exactly 0 after the first frame.
    const Case cases[] = {{0, 10, 4998}, {1, 10, 4990}, {0, 4, 5000}, {2, 4.9f, 4996}};
    for (const Case& c : cases) {
        // The damage below goes to index 0, while preparing again takes the next free index. The
        // expected numbers therefore rely on this reset emptying the capital ships' pool as well.
        Registry().ResetPool();
        Prepare();
        ship.UpdateMe();
        // Damage waits in the pool until the ship's next update. Energy damage comes off first: 0
        // leaves the pool at 0, so a fifth of 10 costs 2 points, while 1 overdraws it and all 10
        // pass. In the last row 4.9 passes whole but is cut to 4.
        Singleton<CapitalShipPool>::Instance().DamagePlayer(0, c.energyDamage, c.hullDamage, 3, false);
        ship.UpdateMe();
        EXPECT_EQ(ship.GetHitPoints(), c.hitPoints) << c.energyDamage << ", " << c.hullDamage;
        // The overdraft does not carry over: the pool reads 0 again after the frame.
        EXPECT_EQ(ship.GetEnergy(), 0);
    }
}

TEST_F(CapitalShipTest, OnlyHitPointsBelowZeroDestroyTheShip)
{
    Prepare();
    ship.SetCameraToMe();
    ship.UpdateMe();
    CapitalShipPool& pool = Singleton<CapitalShipPool>::Instance();
    // One point of energy damage overdraws the empty pool, so the full 5000 reaches the hull and
    // leaves exactly 0, which the ship survives.
    pool.DamagePlayer(0, 1, 5000, 3, false);
    ship.UpdateMe();
    EXPECT_EQ(ship.GetHitPoints(), 0);
    EXPECT_TRUE(ship.IsAlive());
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());

    const auto& explosions = Singleton<ExplosionManager>::Instance().Explosions();
    // Counts by the size of the ship's final blast, eight hull widths, so that other explosions do
    // not matter. The manager is shared, hence the comparison with a count taken before.
    const auto bigBang = [&explosions] {
        return std::count_if(explosions.begin(), explosions.end(),
                             [](const auto& e) { return e.active && e.size == 8 * 4086.0f; });
    };
    const auto before = bigBang();
    pool.DamagePlayer(0, 1, 1, 3, false);
    ship.UpdateMe();
    EXPECT_FALSE(ship.IsAlive());
    EXPECT_EQ(bigBang(), before + 1);
    // This refers to the live log, so the count after the next update would show a second
    // announcement.
    const auto& lines = Singleton<EventLog>::Instance().GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("The Bastion ", 0), 0u) << lines[0];
    // The record still shows the state published at the start of that frame.
    EXPECT_TRUE(CapitalRecord(0).alive);

    // A destroyed ship still needs an update to publish its death, but it must not explode or be
    // announced again.
    ship.UpdateMe();
    EXPECT_FALSE(CapitalRecord(0).alive);
    EXPECT_EQ(lines.size(), 1u);
    ship.RenderMe();
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(CapitalShipTest, TurretsTurnTheShorterWayAndHoldNearTheirAim)
{
    struct Case {
        float angle;
        float wanted;
        float after;
    };
    // A turret turns 3.5 degrees a frame and holds still when 3 off, but moves when 4 off.
    // Crossing north wraps: 358 + 3.5 = 361.5 becomes 1.5, and 2 - 3.5 becomes 358.5. At exactly
    // 180 apart, as from 200 to 20, it turns downward.
    const Case cases[] = {
        {100, 103, 100}, {100, 104, 103.5f}, {350, 10, 353.5f}, {10, 350, 6.5f},
        {358, 2, 1.5f},  {2, 358, 358.5f},   {0, 0, 0},         {200, 20, 196.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(StaticCapitalShip::TrackTurret(c.angle, c.wanted), c.after) << c.angle << " to " << c.wanted;
    }
}

TEST_F(CapitalShipTest, TheShipAimsShortOfTheNearestLivingEnemy)
{
    Prepare();
    // A teammate and a dead enemy stand closest and must both be passed over. Two living enemies
    // tie at 2000 units, and the one registered first is chosen.
    AddPilot(SHIP_X + 100, SHIP_Y, SHIP_TEAM, true);
    AddPilot(SHIP_X - 150, SHIP_Y, OTHER_TEAM, false);
    AddPilot(SHIP_X + 3000, SHIP_Y, OTHER_TEAM, true);
    AddPilot(SHIP_X + 2000, SHIP_Y, OTHER_TEAM, true);
    AddPilot(SHIP_X, SHIP_Y - 2000, OTHER_TEAM, true);

    ship.AIUpdate();
    // The aim point stops 650 units short of the target on the line from the ship: 2000 - 650 =
    // 1350.
    EXPECT_NEAR(ship.GetAimX(), SHIP_X + 1350, 0.01f);
    EXPECT_NEAR(ship.GetAimY(), SHIP_Y, 0.01f);

    // Closer than 650 units: the aim point falls behind the ship.
    AddPilot(SHIP_X, SHIP_Y - 400, OTHER_TEAM, true);
    ship.AIUpdate();
    EXPECT_NEAR(ship.GetAimX(), SHIP_X, 0.01f);
    EXPECT_NEAR(ship.GetAimY(), SHIP_Y + 250, 0.01f);
}

TEST_F(CapitalShipTest, WithoutALivingEnemyTheAimPointStays)
{
    Prepare();
    AddPilot(SHIP_X + 100, SHIP_Y, SHIP_TEAM, true);
    AddPilot(SHIP_X + 200, SHIP_Y, OTHER_TEAM, false);
    ship.AIUpdate();
    // Zero is the aim point's untouched starting value, not a computed one.
    EXPECT_EQ(ship.GetAimX(), 0);
    EXPECT_EQ(ship.GetAimY(), 0);
}

TEST_F(CapitalShipTest, TurretsFollowTheChosenTargetAcrossNorth)
{
    Prepare();
    ship.SetControlScheme(StaticCapitalShip::AIM_BY_AI);
    // Far below: every turret wants about 270, the shorter way down through 0.
    AddPilot(SHIP_X, SHIP_Y + 19000, OTHER_TEAM, true);
    ship.UpdateMe();
    for (const float angle : ship.GunAngles()) {
        // From 1 it is 91 degrees down to 270 but 269 up, so the first step goes down: 1 - 3.5 =
        // -2.5, which wraps to 357.5.
        EXPECT_FLOAT_EQ(angle, 357.5f);
    }
    // About 26 steps of 3.5 cover the 91 degrees, so 40 frames leave time to spare and also show
    // that the turrets settle instead of swinging past.
    for (int frame = 0; frame < 40; ++frame) {
        ship.UpdateMe();
    }
    for (const std::vector<float>* angles : {&ship.GunAngles(), &ship.BombAngles(), &ship.LauncherAngles()}) {
        for (const float angle : *angles) {
            // The margin is wide because turrets mounted off the centre each see the target at a
            // slightly different angle, and they stop a few degrees short of it.
            EXPECT_NEAR(angle, 270, 12);
        }
    }
}

TEST_F(CapitalShipTest, TheMouseAimsThroughACameraCentredOnTheShip)
{
    Prepare();
    ship.SetCameraToMe();
    float cameraWidth = 0;
    float cameraHeight = 0;
    graphics.GetCameraSize(cameraWidth, cameraHeight);
    // The view is 16384 by 12288 units on a 1024 by 768 screen, so one pixel is 16 units on both
    // axes.
    EXPECT_EQ(cameraWidth, 2 * 8192);
    EXPECT_EQ(cameraHeight, 1.5f * 8192);

    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    input.mouseX = 768;
    input.mouseY = 192;
    ship.UpdateMe();
    // The mouse is 256 pixels right of the screen's centre and 192 above it: 256 * 16 = 4096 and
    // 192 * 16 = 3072. The y offset is subtracted because y grows downward.
    EXPECT_FLOAT_EQ(ship.GetAimX(), SHIP_X + 4096);
    EXPECT_FLOAT_EQ(ship.GetAimY(), SHIP_Y - 3072);

    // Any other scheme leaves the aim point where it is.
    ship.SetControlScheme(2);
    input.mouseX = 0;
    ship.UpdateMe();
    EXPECT_FLOAT_EQ(ship.GetAimX(), SHIP_X + 4096);
}

TEST_F(CapitalShipTest, TheHullIsDrawnAsItsTileGridTurnedWithTheShip)
{
    struct Case {
        float heading;
        int redX, redY, greenX, greenY, whiteX, whiteY;
    };
    // Column 0 holds red over green, column 1 white over red.
    const Case cases[] = {
        {90, 412, 234, 412, 534, 612, 234},
        {0, 662, 284, 362, 284, 662, 484},
    };
    const int row = AddTestRow(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        graphics.ClearScreen();
        Registry().ResetPool();
        ship.InitMe(row, c.heading, SHIP_TEAM, WIDTH / 2.0f, HEIGHT / 2.0f, "Tiles");
        // The camera shows as many units as the screen has pixels, so hull offsets can be read
        // directly as pixel offsets.
        graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
        ship.RenderMe();

        EXPECT_TRUE(rendertest::NearColour(Pixel(c.redX, c.redY), WALL_RED));
        EXPECT_TRUE(rendertest::NearColour(Pixel(c.greenX, c.greenY), BEACON_GREEN));
        EXPECT_TRUE(rendertest::NearColour(Pixel(c.whiteX, c.whiteY), WHITE));
        EXPECT_TRUE(rendertest::NearColour(Pixel(100, 384), {0, 0, 0, 255}));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(CapitalShipTest, TurretsAreDrawnOverTheHullAtTheirMounts)
{
    const int row = AddTestRow(true);
    ship.InitMe(row, 90, SHIP_TEAM, WIDTH / 2.0f, HEIGHT / 2.0f, "Turret");
    graphics.SetCamera(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT);
    ship.RenderMe();

    // The mount is at y = 384 - 250 = 134. The turret's picture also reaches the centre of the red
    // tile at (412, 234), which shows that it is drawn after the hull; the lower tiles keep their
    // own colours.
    EXPECT_TRUE(rendertest::NearColour(Pixel(512, 134), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(412, 234), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(412, 534), BEACON_GREEN));
    EXPECT_TRUE(rendertest::NearColour(Pixel(612, 534), WALL_RED));
}
