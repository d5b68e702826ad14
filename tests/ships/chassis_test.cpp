/*
 * Drives a ship's hull, and the engine, energy stores and power plants fitted to it, one update at
 * a time and checks the energy, damage, death and network results. A typical test builds a hull
 * with MakeHull or Fitted, queues damage in the shared player pool, calls UpdateMe with the ship's
 * index, then reads the hull, its pool record, the event log or the explosions. Catalogue, pool,
 * log and camera are singletons, so a test that loops over cases has to allow for what earlier
 * cases left there. Rows must be in the catalogue before a component is fitted from them.
 */
#include "chassis_fixture.h"

#include "net/networkinginterfacelayer.h"

#include <string>

namespace hulltest {
namespace {

// Energy damage that empties any pool, so the whole hull damage gets through.
constexpr float DRAIN = 1000000.0f;

// Test rows: store 0 holds `capacity`, plant 0 makes `generation`, engine 0
// draws `draw`; the rows after them are empty, so one slot sets the total.
class EnergyModel : public HullTest {
protected:
    // Replaces the catalogue's store, plant and engine tables with tiny ones, then fits a fighter
    // from them. The tables come first because SetItem names rows by number. The hull starts at
    // its respawn values, so a test that needs another energy level calls SetEnergy afterwards.
    Chassis Fitted(float capacity, float generation, float draw)
    {
        GlobalGameData& data = Data();
        data.energyStorageInfo.assign(2, {});
        data.energyStorageInfo[0].capacity = capacity;
        data.powerPlantInfo.assign(2, {});
        data.powerPlantInfo[0].energyGeneration = generation;
        data.engineInfo.assign(1, {});
        data.engineInfo[0].energyDraw = draw;
        // The two accelerations differ, so the speed in the pool record tells whether the engine
        // ran paid or starved.
        data.engineInfo[0].acceleration = 0.5f;
        data.engineInfo[0].starvedAcceleration = 0.125f;

        Chassis hull;
        hull.InitMe(SHIP_FIGHTER, false);
        // Slots 1 and 2 take the empty row 1. Filling all three slots from row 0 would triple the
        // capacity and the generation, and the expected figures would no longer hold.
        for (int slot = 0; slot < 3; ++slot) {
            hull.SetItem(ITEM_ENERGY_STORE, slot == 0 ? 0 : 1, slot);
            hull.SetItem(ITEM_POWER_PLANT, slot == 0 ? 0 : 1, slot);
        }
        hull.SetItem(ITEM_ENGINE, 0, 0);
        hull.SetToRespawnValues();
        return hull;
    }
};

TEST_F(EnergyModel, PlantsFeedEngineDrawsAndStoresCap)
{
    struct Case {
        float start;
        float capacity;
        float generation;
        float draw;
        bool engineOn;
        float expected;
    };
    // The last two rows pin the order of steps. With 600 + 7 - 5 = 602 the cap of 603 never bites,
    // whereas capping before the draw would give 603 - 5 = 598. With 8 + 7 = 15 offered, a draw of
    // 10 is paid in full and leaves 5; offering only the stored 8 would starve the engine and
    // leave 7.
    const Case cases[] = {
        {600.0f, 1000.0f, 7.0f, 5.0f, true, 602.0f},
        {600.0f, 1000.0f, 7.0f, 5.0f, false, 607.0f},
        // Generation beyond the free capacity is lost.
        {600.0f, 603.0f, 7.0f, 0.0f, true, 603.0f},
        // An engine that cannot be paid in full takes everything.
        {8.0f, 1000.0f, 0.0f, 10.0f, true, 0.0f},
        // Gain, then draw, then cap: the cap comes after the engine's draw...
        {600.0f, 603.0f, 7.0f, 5.0f, true, 602.0f},
        // ...and the engine is offered this frame's generation.
        {8.0f, 1000.0f, 7.0f, 10.0f, true, 5.0f},
    };
    for (const Case& c : cases) {
        Chassis hull = Fitted(c.capacity, c.generation, c.draw);
        hull.SetEnergy(c.start);
        hull.UpdateMe(c.engineOn, BOT);
        EXPECT_FLOAT_EQ(hull.GetEnergy(), c.expected) << "start " << c.start << " draw " << c.draw;
    }
}

TEST_F(EnergyModel, StarvedEngineFliesOnStarvedValuesUntilPaidAgain)
{
    Chassis hull = Fitted(1000.0f, 0.0f, 10.0f);
    hull.SetEnergy(8.0f);
    hull.UpdateMe(true, BOT);
    EXPECT_TRUE(hull.GetEngine().IsStarved());
    EXPECT_FLOAT_EQ(hull.GetEngine().GetAcceleration(), 0.125f);
    // The record holds the acceleration used in this update, not a running sum: after the paid
    // update below it reads 0.5, not 0.125 + 0.5 = 0.625.
    EXPECT_FLOAT_EQ(Record(BOT).speed, 0.125f);

    // 11 is just above the draw of 10, so the engine is paid and 1 is left. Exactly 10 would still
    // count as starved.
    hull.SetEnergy(11.0f);
    hull.UpdateMe(true, BOT);
    EXPECT_FALSE(hull.GetEngine().IsStarved());
    EXPECT_FLOAT_EQ(hull.GetEnergy(), 1.0f);
    EXPECT_FLOAT_EQ(Record(BOT).speed, 0.5f);
}

TEST(Engine, StarvesOnlyWhenWorkingAndNotAboveItsDraw)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.engineInfo.assign(1, {});
    struct Case {
        float draw;
        float offered;
        bool working;
        float taken;
        bool starved;
    };
    // The boundary is inclusive: offered exactly its draw of 10, the engine takes all 10 and still
    // counts as starved, while 10.5 is enough. The same rule makes a zero draw starve on zero
    // energy. An idle engine takes nothing and is not starved, even with nothing on offer.
    const Case cases[] = {
        {10.0f, 8.0f, true, 8.0f, true}, {10.0f, 10.0f, true, 10.0f, true}, {10.0f, 10.5f, true, 10.0f, false},
        {0.0f, 0.0f, true, 0.0f, true},  {0.0f, 0.5f, true, 0.0f, false},   {10.0f, 0.0f, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        data.engineInfo[0].energyDraw = c.draw;
        Engine engine;
        ASSERT_TRUE(engine.InitMe(0));
        EXPECT_FLOAT_EQ(engine.UpdateMe(c.offered, c.working), c.taken) << c.draw << " " << c.offered;
        EXPECT_EQ(engine.IsStarved(), c.starved) << c.draw << " " << c.offered;
    }
    // An engine with no row fitted must cope with updates: it takes no energy and reports zero
    // speed instead of looking up a row.
    Engine unfitted;
    EXPECT_FLOAT_EQ(unfitted.UpdateMe(100.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(unfitted.GetTopSpeed(), 0.0f);
}

// Engine rows come from other machines too.
TEST(Engine, ComponentRowsOutsideTheirTablesAreRefused)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.CreateEngineInfo();
    data.CreateEnergyStorageInfo();
    data.CreatePowerPlantInfo();
    Engine engine;
    EnergyStore store;
    PowerPlant plant;
    ASSERT_TRUE(engine.InitMe(ENGINE_ROW));
    ASSERT_TRUE(store.InitMe(0));
    ASSERT_TRUE(plant.InitMe(0));
    for (const int beyond : {-1, 1 << 20}) {
        EXPECT_FALSE(engine.InitMe(beyond));
        EXPECT_FALSE(store.InitMe(beyond));
        EXPECT_FALSE(plant.InitMe(beyond));
    }
    // The table's size is the first index past its end, the value that a bound check written with
    // <= would let through.
    EXPECT_FALSE(engine.InitMe(static_cast<int>(data.engineInfo.size())));
    EXPECT_FALSE(store.InitMe(static_cast<int>(data.energyStorageInfo.size())));
    EXPECT_FALSE(plant.InitMe(static_cast<int>(data.powerPlantInfo.size())));
    // A refused row must leave the component as it was, so the rows fitted before the bad calls
    // are still in place. Only Reset below brings the number back to -1.
    EXPECT_EQ(engine.GetEngineNumber(), ENGINE_ROW);
    EXPECT_EQ(store.GetEnergyStoreNumber(), 0);
    EXPECT_EQ(plant.GetPowerPlantNumber(), 0);

    engine.Reset();
    EXPECT_EQ(engine.GetEngineNumber(), -1);
    EXPECT_FLOAT_EQ(engine.GetTurningRate(), 0.0f);
}

// The equipment-damage roll draws from 0 to (1 - factor) x range and knocks
// the component out below its chance. Store row 1 "Powered Spheres": damage
// 30, chance 0.25, range 10, capacity 800; plant row 3 "Miniturized Black
// Hole": damage 500, chance 0.1, range 5, generation 20.
TEST_F(HullTest, ComponentShipHitKnocksOutBelowItsChance)
{
    struct Case {
        bool plant;
        float factor;
        int draw;
        float damage;
    };
    // A draw is scaled by (1 - factor) x range / RANDOM_MAX, so a higher factor narrows the roll
    // and makes a knock-out more likely. Neighbouring draws on either side of the chance fix the
    // threshold to a single step.
    const Case cases[] = {
        // (1 - 0.5) x 10 = 5: 1638 draws 0.2499..., 1639 draws 0.2500...
        {false, 0.5f, 1638, 30.0f},
        {false, 0.5f, 1639, 0.0f},
        {false, 0.0f, 0, 30.0f},
        {false, 0.0f, RANDOM_MAX, 0.0f},
        // 5 x 655 / 32767 = 0.09994..., 5 x 656 / 32767 = 0.1001...
        {true, 0.0f, 655, 500.0f},
        {true, 0.0f, 656, 0.0f},
        // (1 - 0.99) x 5 = 0.05: every draw is below 0.1.
        {true, 0.99f, RANDOM_MAX, 500.0f},
    };
    for (const Case& c : cases) {
        EnergyStore store;
        PowerPlant plant;
        ASSERT_TRUE(store.InitMe(1));
        ASSERT_TRUE(plant.InitMe(3));
        // One scripted draw is enough, because only one of the two components is hit in each case.
        // The other must keep its full output, which the two GetData checks confirm.
        RandomSource::Script({c.draw});
        const float damage = c.plant ? plant.ShipHit(c.factor) : store.ShipHit(c.factor);
        EXPECT_FLOAT_EQ(damage, c.damage) << "plant " << c.plant << " draw " << c.draw;
        const bool knockedOut = c.damage > 0.0f;
        EXPECT_FLOAT_EQ(store.GetData(), knockedOut && !c.plant ? 0.0f : 800.0f) << c.draw;
        EXPECT_FLOAT_EQ(plant.GetData(), knockedOut && c.plant ? 0.0f : 20.0f) << c.draw;
        // Respawning restores the output of a knocked-out component and does no harm to one that
        // was never hit.
        store.RespawnMe();
        plant.RespawnMe();
        EXPECT_FLOAT_EQ(store.GetData(), 800.0f);
        EXPECT_FLOAT_EQ(plant.GetData(), 20.0f);
    }
}

// Reset empties the slot; the roll does not look at whether a row is fitted.
TEST_F(HullTest, ComponentResetEmptiesTheSlotButKeepsItsRoll)
{
    EnergyStore store;
    PowerPlant plant;
    ASSERT_TRUE(store.InitMe(1));
    ASSERT_TRUE(plant.InitMe(3));
    store.Reset();
    plant.Reset();
    EXPECT_EQ(store.GetEnergyStoreNumber(), -1);
    EXPECT_EQ(plant.GetPowerPlantNumber(), -1);
    EXPECT_FLOAT_EQ(store.GetData(), 0.0f);
    EXPECT_FLOAT_EQ(plant.GetData(), 0.0f);

    // One draw for each hit, store first. A draw of 0 rolls 0, below both chances, so both
    // components are knocked out and still return the damage of the rows they held before Reset.
    RandomSource::Script({0, 0});
    EXPECT_FLOAT_EQ(store.ShipHit(0.0f), 30.0f);
    EXPECT_FLOAT_EQ(plant.ShipHit(0.0f), 500.0f);

    // Refitted, the knock-out still holds until the next respawn.
    ASSERT_TRUE(store.InitMe(1));
    EXPECT_FLOAT_EQ(store.GetData(), 0.0f);
    store.RespawnMe();
    EXPECT_FLOAT_EQ(store.GetData(), 800.0f);
}

// Energy is taken first; the energy left picks the share of hull damage
// that gets through, formed in double from single-precision factors.
TEST_F(EnergyModel, HullDamageShrinksWithTheEnergyLeft)
{
    struct Case {
        float start;
        float energyDamage;
        float hullDamage;
        float energyAfter;
        int hullLoss;
    };
    // The share depends on the energy left after the hit: all of the damage at 0, a fifth at
    // 499.9, a tenth from 500, a twentieth from 1500 and a fiftieth from 5000. So 600 - 100 = 500
    // lets through 50 x 0.1 = 5. Hull points are whole: 9 x 0.1 = 0.9 costs nothing, while 10 x
    // 0.1 costs one.
    const Case cases[] = {
        {300.0f, 350.0f, 40.0f, 0.0f, 40},   {2000.0f, 100.0f, 40.0f, 1900.0f, 2}, {499.9f, 0.0f, 100.0f, 499.9f, 20},
        {500.0f, 0.0f, 100.0f, 500.0f, 10},  {1499.0f, 0.0f, 100.0f, 1499.0f, 10}, {1500.0f, 0.0f, 100.0f, 1500.0f, 5},
        {4999.5f, 0.0f, 100.0f, 4999.5f, 5}, {5000.0f, 0.0f, 100.0f, 5000.0f, 2},  {800.0f, 0.0f, 9.0f, 800.0f, 0},
        {800.0f, 0.0f, 10.0f, 800.0f, 1},    {600.0f, 100.0f, 50.0f, 500.0f, 5},   {1000.0f, 0.0f, 0.0f, 1000.0f, 0},
    };
    for (const Case& c : cases) {
        // The capacity of 10000 keeps the highest start, 5000, clear of the cap. With no
        // generation and no draw, only the damage can change the energy.
        Chassis hull = Fitted(10000.0f, 0.0f, 0.0f);
        hull.SetEnergy(c.start);
        Pool().DamagePlayer(BOT, c.energyDamage, c.hullDamage, OWN, false);
        hull.UpdateMe(false, BOT);
        EXPECT_FLOAT_EQ(hull.GetEnergy(), c.energyAfter) << "start " << c.start;
        EXPECT_EQ(hull.GetHP(), 150 - c.hullLoss) << "start " << c.start << " hull " << c.hullDamage;
    }
}

TEST_F(HullTest, ZeroHitPointsFlyAndBelowZeroDiesInTheSameUpdate)
{
    for (const int points : {0, -1}) {
        Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
        // The fighter has 150 hull points, so damage of 150 leaves 0 and 151 leaves -1. DRAIN
        // empties the energy first; otherwise only a share of the damage would arrive.
        Pool().DamagePlayer(BOT, DRAIN, static_cast<float>(150 - points), OWN, false);
        hull.UpdateMe(false, BOT);
        EXPECT_EQ(hull.GetHP(), points);
        EXPECT_EQ(hull.GetAlive(), points == 0);
    }
}

TEST_F(HullTest, OnlyTheOwnShipShakesTheScreenForHeavyHits)
{
    struct Case {
        int index;
        float hullDamage;
        float shake;
    };
    // Damage of 10 does not shake the screen and 11 does. The figures fit eight per point held at
    // 240: 11 x 8 = 88, while 45 x 8 = 360 gives 240. The bot takes the same 45 and shakes
    // nothing.
    const Case cases[] = {{OWN, 10.0f, 0.0f}, {OWN, 11.0f, 88.0f}, {OWN, 45.0f, 240.0f}, {BOT, 45.0f, 0.0f}};
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    for (const Case& c : cases) {
        // Each SetCamera call lets the shake run down. Without this loop the 240 from the third
        // case would still be there when the bot's case expects 0.
        while (graphics.GetShake() > 0.0f) {
            graphics.SetCamera(OPEN_X, OPEN_Y, 20000.0f, 20000.0f);
        }
        Chassis hull = MakeHull(SHIP_FIGHTER, c.index);
        Pool().DamagePlayer(c.index, DRAIN, c.hullDamage, REMOTE, false);
        hull.UpdateMe(false, c.index);
        EXPECT_FLOAT_EQ(graphics.GetShake(), c.shake) << "index " << c.index << " damage " << c.hullDamage;
    }
}

TEST_F(HullTest, SilentRemotePilotFailsExactlyWhenTheCountdownReachesZero)
{
    Data().networkGame = true;
    Chassis hull = MakeHull(SHIP_FIGHTER, REMOTE);
    Record(REMOTE).connectionCountdown = 2;
    hull.UpdateMe(false, REMOTE);
    EXPECT_EQ(Record(REMOTE).connectionCountdown, 1);
    EXPECT_TRUE(hull.GetAlive());
    EXPECT_TRUE(Singleton<EventLog>::Instance().GetLines().empty());

    hull.UpdateMe(false, REMOTE);
    EXPECT_EQ(Record(REMOTE).connectionCountdown, 0);
    EXPECT_FALSE(hull.GetAlive());
    // A lost connection kills the copy and sets its points to -100, but it is not booked as a
    // combat death: the death count stays at 0 and nothing explodes.
    EXPECT_EQ(hull.GetHP(), -100);
    const EventLog& log = Singleton<EventLog>::Instance();
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0], "Faraway's connection has failed!");
    EXPECT_FLOAT_EQ(log.GetColours()[0].red, 1.0f);
    EXPECT_FLOAT_EQ(log.GetColours()[0].green, 0.0f);
    EXPECT_FLOAT_EQ(log.GetColours()[0].blue, 0.0f);
    EXPECT_EQ(Record(REMOTE).deaths, 0);
    EXPECT_EQ(ActiveExplosions(), 0);

    // While the hull is dead the countdown stands still at 0. After the respawn it moves on to -1,
    // and since the failure is tied to reaching exactly 0, no second message is logged.
    hull.UpdateMe(false, REMOTE);
    EXPECT_EQ(Record(REMOTE).connectionCountdown, 0);
    hull.SetToRespawnValues();
    hull.UpdateMe(false, REMOTE);
    EXPECT_EQ(Record(REMOTE).connectionCountdown, -1);
    EXPECT_EQ(log.GetLines().size(), 1u);
}

TEST_F(HullTest, ConnectionCountsDownOnlyInANetworkedMatch)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, REMOTE);
    // One more step would reach 0 and kill the copy, so a single update is enough to show that the
    // countdown does not run outside a networked match.
    Record(REMOTE).connectionCountdown = 1;
    hull.UpdateMe(false, REMOTE);
    EXPECT_EQ(Record(REMOTE).connectionCountdown, 1);
    EXPECT_TRUE(hull.GetAlive());
}

TEST_F(HullTest, DeathIsBookedOnceHoweverLongTheHullStaysDead)
{
    struct Case {
        bool networkGame;
        int victim;
    };
    const Case cases[] = {{false, OWN}, {false, BOT}, {true, OWN}, {true, BOT}};
    for (const Case& c : cases) {
        Data().networkGame = c.networkGame;
        const int killer = c.victim == OWN ? BOT : OWN;
        // The records and explosions carry over from case to case, so each case compares with the
        // counts taken just before its own kill.
        const int deaths = Record(c.victim).deaths;
        const int kills = Record(killer).kills;
        const int explosions = ActiveExplosions();
        Chassis hull = MakeHull(SHIP_FIGHTER, c.victim);
        Pool().DamagePlayer(c.victim, DRAIN, 500.0f, killer, false);
        // The first update kills the hull; the other four run on a dead one and must not add a
        // death, a kill or an explosion.
        for (int frame = 0; frame < 5; ++frame) {
            hull.UpdateMe(false, c.victim);
        }
        EXPECT_FALSE(hull.GetAlive());
        EXPECT_EQ(Record(c.victim).deaths, deaths + 1) << "network " << c.networkGame << " victim " << c.victim;
        EXPECT_EQ(Record(killer).kills, kills + 1) << "network " << c.networkGame << " victim " << c.victim;
        EXPECT_EQ(ActiveExplosions(), explosions + 1);
        EXPECT_EQ(hull.GetLastKilledBy(), killer);
    }
}

TEST_F(HullTest, OwnDeathWithoutAnyAttackerCreditsNobody)
{
    Data().networkGame = true;
    Chassis hull = MakeHull(SHIP_FIGHTER, OWN);
    // Setting the points directly bypasses the pool's damage queue, so no attacker is ever
    // recorded. The death still counts, but nobody gains a kill and the last killer stays -1.
    hull.SetHP(-1);
    hull.UpdateMe(false, OWN);
    EXPECT_FALSE(hull.GetAlive());
    EXPECT_EQ(Record(OWN).deaths, 1);
    EXPECT_EQ(Record(BOT).kills + Record(REMOTE).kills, 0);
    EXPECT_EQ(hull.GetLastKilledBy(), -1);
}

TEST_F(HullTest, RemoteCopyBelowZeroFliesOnUntilItsOwnerReports)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, REMOTE);
    // The same kind of damage would kill a bot within the update. A remote copy only drops below
    // zero and stays alive, with no death booked, until SetToDead is called on it.
    Pool().DamagePlayer(REMOTE, DRAIN, 400.0f, OWN, false);
    hull.UpdateMe(false, REMOTE);
    EXPECT_LT(hull.GetHP(), 0);
    EXPECT_TRUE(hull.GetAlive());
    EXPECT_EQ(Record(REMOTE).deaths, 0);
    EXPECT_EQ(ActiveExplosions(), 0);
    hull.SetToDead();
    EXPECT_FALSE(hull.GetAlive());
    EXPECT_EQ(hull.GetLastKilledBy(), 1);
}

TEST_F(HullTest, DamageQueuedWhileDeadWaitsForTheRespawn)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    hull.SetToDead();
    const float full = hull.GetEnergy();
    Pool().DamagePlayer(BOT, 100.0f, 400.0f, OWN, false);
    // The engine is switched on here, yet the energy stays full: a dead hull neither pays its
    // engine nor takes queued damage.
    hull.UpdateMe(true, BOT);
    EXPECT_FLOAT_EQ(hull.GetEnergy(), full);
    EXPECT_EQ(hull.GetHP(), 150);

    hull.SetToRespawnValues();
    hull.UpdateMe(false, BOT);
    // The queued hit lands in the first update after the respawn. How many points it costs depends
    // on the energy left in the default stores, so the check asks only for fewer than 150.
    EXPECT_LT(hull.GetHP(), 150);
}

TEST_F(HullTest, NegativeOrUnknownChassisRowLeavesTheHullUntouched)
{
    for (const int type : {-1, 3, 1000}) {
        Chassis hull;
        // A refused row leaves a newly constructed hull in its initial state: not alive, type -1
        // and without weapon slots. Row 3 is already outside the chassis table.
        hull.InitMe(type, true);
        EXPECT_FALSE(hull.GetAlive());
        EXPECT_EQ(hull.GetType(), -1);
        EXPECT_TRUE(hull.GetWeapons(WEAPON_FORWARD_GUN).empty());
    }
}

TEST_F(HullTest, OwnHullSizesTheShotTableOnlyInANetworkedMatch)
{
    NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    network.InitMe(0, 0, 0, 0);
    MakeHull(SHIP_SCOUT, OWN);
    EXPECT_TRUE(network.guns[WEAPON_MINE_LAYER].empty());

    Data().networkGame = true;
    // The bot's hull is built before the own one, because the table must still be empty at this
    // point to show that a bot does not size it.
    MakeHull(SHIP_SCOUT, BOT);
    EXPECT_TRUE(network.guns[WEAPON_MINE_LAYER].empty());
    MakeHull(SHIP_SCOUT, OWN);
    // The table is indexed by weapon kind and gets one entry per slot of the own hull. The scout
    // has no bomb slot, so that list stays empty.
    EXPECT_EQ(network.guns[WEAPON_FORWARD_GUN].size(), 2u);
    EXPECT_EQ(network.guns[WEAPON_ENERGY_BOMB].size(), 0u);
    EXPECT_EQ(network.guns[WEAPON_MISSLE_LAUNCHER].size(), 1u);
    EXPECT_EQ(network.guns[WEAPON_MINE_LAYER].size(), 4u);
}

TEST_F(HullTest, PercentagesOfHullAndStores)
{
    Chassis hull = MakeHull(SHIP_FIGHTER, BOT);
    hull.SetHP(75);
    hull.SetEnergy(hull.GetEnergy() / 4.0f);
    float hp = 0.0f;
    float energy = 0.0f;
    hull.GetPercentages(hp, energy);
    EXPECT_FLOAT_EQ(hp, 0.5f);
    EXPECT_FLOAT_EQ(energy, 0.25f);

    // Without stores there is no capacity to divide by, so the energy share must come out as 0.
    // Both variables still hold 0.5 and 0.25 from the call above, which shows that the second call
    // writes them again.
    Chassis bare;
    bare.InitMe(SHIP_FIGHTER, false);
    bare.GetPercentages(hp, energy);
    EXPECT_FLOAT_EQ(hp, 1.0f);
    EXPECT_FLOAT_EQ(energy, 0.0f);
}

TEST_F(HullTest, DeleteDataEmptiesEverySlotAndTheEngine)
{
    Chassis hull = MakeHull(SHIP_BOMBER, BOT);
    hull.DeleteData();
    for (const int kind : {WEAPON_FORWARD_GUN, WEAPON_ENERGY_BOMB, WEAPON_MISSLE_LAUNCHER, WEAPON_MINE_LAYER}) {
        EXPECT_TRUE(hull.GetWeapons(kind).empty());
    }
    EXPECT_TRUE(hull.GetItems(ITEM_ENERGY_STORE).empty());
    EXPECT_TRUE(hull.GetItems(ITEM_POWER_PLANT).empty());
    // The engine has a single fixed slot, so it reads as one unfitted entry, -1, where the other
    // kinds lose their slots altogether. Deleting the data does not kill the hull.
    EXPECT_EQ(hull.GetItems(ITEM_ENGINE), std::vector<int>{-1});
    EXPECT_TRUE(hull.GetAlive());
}

}  // namespace
}  // namespace hulltest
