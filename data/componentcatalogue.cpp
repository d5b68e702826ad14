/*
 * Turns constant tables into the three vectors energyStorageInfo, powerPlantInfo and engineInfo.
 * Each kind of component has one table of values and a parallel one of shop texts, joined only by
 * row number. A Create function empties its vector, walks both tables in step and pushes one
 * record per row, so a record's index equals its row number. The functions share no state and can
 * run in any order or more than once. A new component needs a row at the same position in both of
 * its tables.
 */
#include "data/globalGamedata.h"

#include <iterator>

#include "data/cataloguerows.h"

// Energy stores, power plants and engines. Rows 0 to 3 of each table are
// never offered in the shop; the purchase lists start at row 4.

namespace {

// The initializers below are matched to these fields by position, so a reordered field silently
// changes the meaning of neighbouring columns of the same type.
struct EnergyStoreRow {
    const char* name;
    float capacity;
    int price;
    // CopyDestructionTest reads this and the next two fields by name, so renaming one here breaks
    // that template's use in CreateEnergyStorageInfo.
    float shipHitDamage;
    float shipHitChance;
    float shipHitRange;
};

// Capacity climbs to row 3 and starts again lower at row 4, from where capacity and price both
// rise to the end. Value for money falls along the way: row 4 gives 300 for 200, or 1.5 per unit
// of price, and row 11 gives 3000 for 20000, or 0.15. Rows 3 to 11 share one set of destruction
// values. A row inserted before row 4 would shift the first one on sale.
constexpr EnergyStoreRow ENERGY_STORES[] = {
    // name, capacity, price, shipHitDamage, shipHitChance, shipHitRange
    {"Capicitor Systems",          500.0f,  75,    0.0f,  0.1f,  20.0f}, // 0
    {"Powered Spheres",            800.0f,  100,   30.0f, 0.25f, 10.0f}, // 1
    {"Localized Disruption",       1500.0f, 200,   5.0f,  0.25f, 5.0f},  // 2
    {"Sealed Space",               3500.0f, 450,   90.0f, 0.5f,  5.0f},  // 3
    {"Fuel Cell",                  300.0f,  200,   90.0f, 0.5f,  5.0f},  // 4
    {"Biomass Sphere",             400.0f,  400,   90.0f, 0.5f,  5.0f},  // 5
    {"Advanced Capacitor Systems", 600.0f,  600,   90.0f, 0.5f,  5.0f},  // 6
    {"Universal Fusion Hold",      900.0f,  1200,  90.0f, 0.5f,  5.0f},  // 7
    {"Negative Mass Container",    1100.0f, 1500,  90.0f, 0.5f,  5.0f},  // 8
    {"Reality Curving Hold",       1400.0f, 2200,  90.0f, 0.5f,  5.0f},  // 9
    {"Antimatter Bottle",          2000.0f, 5000,  90.0f, 0.5f,  5.0f},  // 10
    {"Reality Generator",          3000.0f, 20000, 90.0f, 0.5f,  5.0f},  // 11
};

// Several texts quote ratios between capacities, so a changed number above can make a text untrue.
// Row 6 promises about twice a fuel cell (600 / 300 = 2), row 9 three and a half times a biomass
// sphere (1400 / 400 = 3.5) and row 11 one and a half antimatter bottles (3000 / 2000 = 1.5).
// Neighbouring literals without a comma join into one string; the comma separates a row's two
// texts.
constexpr ShopText ENERGY_STORE_TEXTS[] = {
    // 0 Capicitor Systems
    {"Refined over centuries, there are better ways of storing energy, but this is the safest.  "
     "Pretty cheap too.",
     "OMG OMG OMG OMG"},
    // 1 Powered Spheres
    {"A fairly new invention, this technology uses a small dimensional rifts to store energy.  "
     "Prone to explode if hit.",
     "OMG OMG OMG OMG"},
    // 2 Localized Disruption
    {"Space is folded to store energy for later, and while it isn't the most stable method it "
     "works well and doesn't cause much destruction.",
     "OMG OMG OMG OMG"},
    // 3 Sealed Space
    {"Good for those who like to live dangerously!  A great deal of energy is stored in a large "
     "rift, and it explodes when hit...",
     "OMG OMG OMG OMG"},
    // 4 Fuel Cell
    {"An old, but proven energy system.",
     "This is the worst type of energy storage you can have on your ship.  Upgrade ASAP."},
    // 5 Biomass Sphere
    {"An organic system proven to efficently store energy.",
     "A cheap and simple energy system, it won't shield you for long in a firefight...  This only "
     "has a slight increase over a fuel cell."},
    // 6 Advanced Capacitor Systems
    {"A simple capacitor using some dimensional tricks.",
     "This holds about twice the energy of a fuel cell, so it will keep you fighting longer and "
     "with heavier firepower."},
    // 7 Universal Fusion Hold
    {"Intense magnetic fields compress matter to the point of fusion on demand.",
     "About as much energy is stored as three fuel cell units.  Remember that quality isn't "
     "necessarily about quantity!"},
    // 8 Negative Mass Container
    {"String data is manipulated to create objects with negative mass, useful for powering "
     "machinery.",
     "A fairly powerful energy storage device, it is almost three times as powerful as a biomass "
     "sphere."},
    // 9 Reality Curving Hold
    {"Close alternate realities are exploited to store extra energy.",
     "An expensive device, this only holds about three and a half times the power of a biomass "
     "sphere.  It needs more research and fine tuning to bring down its price."},
    // 10 Antimatter Bottle
    {"Antimatter-matter reactions are used as a back-up system for extra energy storage.",
     "This solution uses a great deal of antimatter, so it's very costly.  If you don't mind the "
     "price, it's a good solution to your energy problems.  It's almost twice as powerful as a "
     "negative mass container.  Sometimes simplicity can be the best solution."},
    // 11 Reality Generator
    {"Creates small alternate realites in which to store energy - a new, powerful concept.",
     "This experimental device is only one and a half times as powerful as an antimatter system, "
     "so it's made for the most superb ships that need the best energy storage possible."},
};

// Filled by position like EnergyStoreRow, and with the same three shipHit names, so that
// CopyDestructionTest accepts either row type.
struct PowerPlantRow {
    const char* name;
    float energyGeneration;
    int price;
    float shipHitDamage;
    float shipHitChance;
    float shipHitRange;
};

// Rows 4 to 10 rise in both generation and price, starting again at 2.0 after the 20.0 of row 3.
// Rows 3 to 10 share the destruction values 500, 0.1 and 5, while rows 0 to 2 have their own.
constexpr PowerPlantRow POWER_PLANTS[] = {
    // name, energyGeneration, price, shipHitDamage, shipHitChance, shipHitRange
    {"Classic Power Plant",    3.0f,  75,    5.0f,   0.1f, 20.0f}, // 0
    {"Matter Converter",       5.0f,  200,   0.0f,   0.1f, 20.0f}, // 1
    {"Wave Converter",         10.0f, 600,   0.0f,   0.1f, 40.0f}, // 2
    {"Miniturized Black Hole", 20.0f, 800,   500.0f, 0.1f, 5.0f},  // 3
    {"Solar Collector",        2.0f,  200,   500.0f, 0.1f, 5.0f},  // 4
    {"Fission Reactor",        4.0f,  800,   500.0f, 0.1f, 5.0f},  // 5
    {"Fusion Reactor",         7.0f,  1600,  500.0f, 0.1f, 5.0f},  // 6
    {"Antimatter Reactor",     10.0f, 3500,  500.0f, 0.1f, 5.0f},  // 7
    {"Reality Channeler",      15.0f, 8000,  500.0f, 0.1f, 5.0f},  // 8
    {"String Manipulator",     25.0f, 15000, 500.0f, 0.1f, 5.0f},  // 9
    {"Reality Collapser",      40.0f, 50000, 500.0f, 0.1f, 5.0f},  // 10
};

// These texts depend on the numbers above too. Row 5 claims about twice a solar collector (4 / 2 =
// 2), row 7 five times (10 / 2 = 5), row 9 two and a half antimatter reactors (25 / 10 = 2.5) and
// row 10 more than two and a half channelers (40 / 15 is about 2.67). Changing the solar collector
// alone affects the claims of rows 5, 6 and 7.
constexpr ShopText POWER_PLANT_TEXTS[] = {
    // 0 Classic Power Plant
    {"Burn some stuff, get some energy...  A small explosion might occur if hit, but it's rare.",
     "OMG OMG OMG OMG"},
    // 1 Matter Converter
    {"Very efficently converts matter to energy, with no chance of damage on destruction.",
     "OMG OMG OMG OMG"},
    // 2 Wave Converter
    {"Notoriously hard to destroy, Wave converters grab materials from everywhere possible and "
     "convert them efficently.",
     "OMG OMG OMG OMG"},
    // 3 Miniturized Black Hole
    {"Exploiting a small black hole produces an amazing amount of energy, but if containment is "
     "lost your ship will be destroyed, or at least crippled.",
     "OMG OMG OMG OMG"},
    // 4 Solar Collector
    {"Energy from stars are collected to generate constant power",
     "Cheap to construct, but not much energy is created. Energy demand is so high that these "
     "collectors will not be enough to power you ship after you start trying to fire multiple "
     "forward guns or bombs, while powering a powerful engine.  Upgrade ASAP."},
    // 5 Fission Reactor
    {"Atoms are split to create constant energy",
     "Once a powerful energy creation device, this cheap, safer reactor is now commonplace.  "
     "About twice as much energy is generated that a solar collector."},
    // 6 Fusion Reactor
    {"Atoms are bonded together to create constant energy",
     "A little more than three times a solar collector's energy are generated ."},
    // 7 Antimatter Reactor
    {"Antimatter is slowly fed into matching matter to generate constant energy",
     "Generates about five times the energy of a solar collector."},
    // 8 Reality Channeler
    {"Takes energy from alternate universes and transfers it to this one, directly into your "
     "energy storage devices.",
     "Generates more than twice the energy of a fusion reactor, making it a very powerful to any "
     "craft.  Some legal issues are attached to these power plants, and so their number is "
     "limited, raising price on what is actually a fairly simple concept with some modern "
     "engineering tools and hard work."},
    // 9 String Manipulator
    {"Edits and object on its lowest levels to make it burn itself into energy, a pretty and "
     "useful effect.",
     "Generates energy equal to two and a half antimatter reactors."},
    // 10 Reality Collapser
    {"Collapes sections of space in alternate realities to create tremendous amounts of energy.",
     "Hard to detect as it seems like a reality channeler and DEFINATELY illegal.  There isn't "
     "any powerplant that creates more energy however, at a more than two and a half channelers "
     "in every collapser in the same space."},
};

// Holds two sets of handling values, the normal one and the starved one, with turn rate,
// acceleration and top speed in the same order in both. Seven floats stand in a row, so two
// swapped columns still compile; check new rows against the column comment in the table.
struct EngineRow {
    const char* name;
    float energyDraw;
    float turnRate;
    float acceleration;
    float topSpeed;
    float starvedTurnRate;
    float starvedAcceleration;
    float starvedTopSpeed;
    int price;
};

// In each row the starved values are lower than the normal ones, and rows 3 to 13 share the same
// starved set. Rows 0 and 1 draw no energy. From row 4 on the price rises with each row, but the
// other values do not: the highest top speed, 130, is in row 11 at 15000, while row 13 costs
// 100000 and reaches 110.
constexpr EngineRow ENGINES[] = {
    // name, energyDraw, turnRate, acceleration, topSpeed,
    // starvedTurnRate, starvedAcceleration, starvedTopSpeed, price
    {"Classic Rocket Engine",   0.0f,  2.5f,  0.65f, 30.0f,  2.0f, 0.25f,  20.0f, 75},     // 0
    {"Twin Rocket Engine",      0.0f,  4.5f,  0.8f,  45.0f,  3.5f, 0.35f,  20.0f, 235},    // 1
    {"Plasma injection engine", 10.0f, 5.5f,  1.0f,  60.0f,  2.0f, 0.25f,  20.0f, 650},    // 2
    {"Full Plasma Drive",       30.0f, 7.0f,  1.25f, 80.0f,  1.0f, 0.125f, 10.0f, 1450},   // 3
    {"Corrath Ramjet",          1.0f,  3.0f,  0.75f, 30.0f,  1.0f, 0.125f, 10.0f, 450},    // 4
    {"Gravimetric Drive",       1.0f,  3.5f,  1.0f,  30.0f,  1.0f, 0.125f, 10.0f, 850},    // 5
    {"Ion Drive",               2.0f,  3.25f, 0.8f,  45.0f,  1.0f, 0.125f, 10.0f, 1850},   // 6
    {"PITs engine",             1.0f,  4.5f,  1.2f,  45.0f,  1.0f, 0.125f, 10.0f, 2850},   // 7
    {"Meridane Drive",          5.0f,  3.2f,  0.8f,  85.0f,  1.0f, 0.125f, 10.0f, 3250},   // 8
    {"Nuclear Photonic Rocket", 5.0f,  5.0f,  1.4f,  55.0f,  1.0f, 0.125f, 10.0f, 5250},   // 9
    {"Reality Shifting Drive",  4.0f,  6.0f,  2.2f,  60.0f,  1.0f, 0.125f, 10.0f, 9250},   // 10
    {"Mag-Cannon Engine",       6.0f,  4.2f,  1.2f,  130.0f, 1.0f, 0.125f, 10.0f, 15000},  // 11
    {"String Engine",           12.0f, 7.5f,  1.95f, 90.0f,  1.0f, 0.125f, 10.0f, 32500},  // 12
    {"Velmorane Engine",        2.0f,  10.0f, 3.2f,  110.0f, 1.0f, 0.125f, 10.0f, 100000}, // 13
};

// Here the texts compare engines with each other, so retuning one row can affect what another row
// says. Row 6 claims one and a half times the ramjet's speed (45 / 30 = 1.5), and row 11 says no
// engine is faster, which holds while the other top speeds stay below 130. As in the other two
// text tables, each row has a description of its own, so CopyShopText never has to carry one over
// from the row above.
constexpr ShopText ENGINE_TEXTS[] = {
    // 0 Classic Rocket Engine
    {"The classic means of propulsion...  A few upgrades for life and fuel have been made, but "
     "don't expect to turn fast. Doesn't require extra power.",
     "OMG OMG OMG OMG"},
    // 1 Twin Rocket Engine
    {"A specialized rocket is added for better speed and maneuverabilty.  Doesn't require extra "
     "power.",
     "OMG OMG OMG OMG"},
    // 2 Plasma injection engine
    {"A bit of plasma is used to make the mundane rocket into an amazing engine.  You'll have to "
     "sacrifice some energy, though.",
     "OMG OMG OMG OMG"},
    // 3 Full Plasma Drive
    {"You'll need a lot of energy to run it, but this engine will get you where you want to go "
     "before you even know you want to go there.",
     "OMG OMG OMG OMG"},
    // 4 Corrath Ramjet
    {"A rocket that uses compressed hydrogen for acceleration.",
     "A now classic means of spaceflight, there are better ways of flying but there are none "
     "cheaper."},
    // 5 Gravimetric Drive
    {"Fields of gravitons are manipulated to create thrust.",
     "An engine that won't get you going very fast, but it'll allow you to turn and accelerate "
     "much better than a ramjet."},
    // 6 Ion Drive
    {"Thrust is generated through firing charged particles at near the speed of light.",
     "One and a half times the forward speed of a ramjet, but the acceleration and turning speed "
     "isn't quite up to the level of the gravimetric drive."},
    // 7 PITs engine
    {"PITs, or pulsed inductive thrusters, are a more controllable form of ion drive.",
     "It doesn't build on the speed of the ion drive, but the acceleration and turning rates are "
     "much better than the ion drive and the gravimetric drive."},
    // 8 Meridane Drive
    {"Generates a 'Warp Bubble' to ride at amazing speed.",
     "An very fast engine that has a regrettably long time to get to its top speed."},
    // 9 Nuclear Photonic Rocket
    {"A powerful rocket that uses an exhaust of photons for thrust.",
     "Faster than a PITs engine, and more practical for also providing small corrections - this "
     "allows for better turning and acceleration rates."},
    // 10 Reality Shifting Drive
    {"Other possibilities for the current incarnation of space are used to change position.",
     "Amazing acceleration and turning rates, but no great increase in speed."},
    // 11 Mag-Cannon Engine
    {"An ion drive that uses advanced magnetic technology to provide amazing thrust.",
     "It'll while to get to top speed, but there is no faster engine."},
    // 12 String Engine
    {"This modifies strings to provide a new, fake force.",
     "A great all around engine for those who can't spring for the extremely exotic but are "
     "fairly well off.  This takes more energy than normal to run."},
    // 13 Velmorane Engine
    {"A new development in reality generation, it folds a small, fake reality over the current "
     "one.",
     "Top of the line, amazing in all regards.  The cost will tear a giant hole in your wallet, "
     "and it will probably be too powerful for a scout unless piloted by a master.  Go fast, turn "
     "fast, and maneuver like a madman - it's as good as its cost.  This engine is mostly "
     "recommended for bomber pilots, even fighters might find it too fast."},
};

// The Create functions loop over the length of the value table and use the same index in the text
// table, so a shorter text table would be read past its end. These checks stop the build instead.
// They compare lengths only: two rows swapped in one table still pass, so the order has to be kept
// by hand with the help of the row numbers.
static_assert(std::size(ENERGY_STORES) == std::size(ENERGY_STORE_TEXTS));
static_assert(std::size(POWER_PLANTS) == std::size(POWER_PLANT_TEXTS));
static_assert(std::size(ENGINES) == std::size(ENGINE_TEXTS));

} // namespace

// Joins row n of ENERGY_STORES with row n of ENERGY_STORE_TEXTS into record n, giving indexes 0 to
// 11.
void GlobalGameData::CreateEnergyStorageInfo()
{
    // Without this, a second call would append, and row 0 would turn up again at index 12.
    energyStorageInfo.clear();
    // Lives outside the loop because CopyShopText keeps the last description in it for rows whose
    // own is null. Declared inside, it would be empty again for each row. Row 0 has nothing above
    // it to inherit, so it needs a description of its own.
    std::string description;
    for (size_t row = 0; row < std::size(ENERGY_STORES); ++row) {
        const EnergyStoreRow& values = ENERGY_STORES[row];
        // A new record for each row, so no value from the row before can linger in a field that is
        // not set here.
        EnergyStorageInfo store;
        store.capacity = values.capacity;
        // Copies the three shipHit fields; only the capacity and the price are left to copy by
        // hand among the numbers.
        CopyDestructionTest(store, values);
        store.price = values.price;
        store.name = values.name;
        CopyShopText(store, ENERGY_STORE_TEXTS[row], description);
        energyStorageInfo.push_back(store);
    }
}

// Builds the records in the same way as CreateEnergyStorageInfo, with energyGeneration in the
// place of capacity; the 11 rows give indexes 0 to 10.
void GlobalGameData::CreatePowerPlantInfo()
{
    powerPlantInfo.clear();
    // A separate string for this table, so a description from the energy stores can never carry
    // over to a power plant.
    std::string description;
    for (size_t row = 0; row < std::size(POWER_PLANTS); ++row) {
        const PowerPlantRow& values = POWER_PLANTS[row];
        PowerPlantInfo plant;
        plant.energyGeneration = values.energyGeneration;
        CopyDestructionTest(plant, values);
        plant.price = values.price;
        plant.name = values.name;
        CopyShopText(plant, POWER_PLANT_TEXTS[row], description);
        powerPlantInfo.push_back(plant);
    }
}

// Follows the same pattern for the 14 engines, indexes 0 to 13. Engine rows have no shipHit
// columns, so CopyDestructionTest is not called and each number is copied by its own line. A
// column added to EngineRow reaches the game only if a line for it is added here as well.
void GlobalGameData::CreateEngineInfo()
{
    engineInfo.clear();
    std::string description;
    for (size_t row = 0; row < std::size(ENGINES); ++row) {
        const EngineRow& values = ENGINES[row];
        EngineInfo engine;
        engine.energyDraw = values.energyDraw;
        engine.turnRate = values.turnRate;
        engine.acceleration = values.acceleration;
        engine.topSpeed = values.topSpeed;
        // The starved set goes into fields of its own beside the normal set, so the record carries
        // both and nothing is chosen between them here.
        engine.starvedTurnRate = values.starvedTurnRate;
        engine.starvedAcceleration = values.starvedAcceleration;
        engine.starvedTopSpeed = values.starvedTopSpeed;
        engine.price = values.price;
        engine.name = values.name;
        CopyShopText(engine, ENGINE_TEXTS[row], description);
        engineInfo.push_back(engine);
    }
}
