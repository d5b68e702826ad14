/*
 * Builds the energy bomb list from four constant tables that are matched purely by row index:
 * identity and cost, flight and damage, look and explosion, and shop text. CreateEnergyBombsInfo
 * empties energyBombsInfo, then walks the rows, merges the four entries of a row into one
 * EnergyBombInfo and appends it. A bomb's position in the list is therefore its row number here,
 * and inserting or moving a row renumbers those after it. The tables are compile-time constants,
 * so the method has no set-up to wait for and can be run again to restore the list.
 */
#include "data/globalGamedata.h"

#include <iterator>

#include "data/cataloguerows.h"
#include "engine/textureslots.h"

// The energy bombs. Rows 0 to 2 come before the purchase list and are never
// offered in the shop nor given to bots.

namespace {

// The length of this table drives the loop below, so a new bomb starts here and needs a row at the
// same position in the other three. Names are not unique: "High Explosive Bomb" is rows 1 and 11,
// "Plasma Bomb" rows 2 and 13, so a lookup by name alone is ambiguous. From row 3 on the prices
// rise from 125 to 25000; keep that order only by moving whole rows in all four tables.
constexpr WeaponIdentity BOMB_IDENTITIES[] = {
    // name, price, energyCost, cooldown, texture
    {"Disruptor bomb",        325,   300.0f, 65.0f, TEX_BIG_BULLET},  // 0
    {"High Explosive Bomb",   1260,  0.0f,   75.0f, TEX_BIG_BULLET},  // 1
    {"Plasma Bomb",           2275,  300.0f, 75.0f, TEX_PLASMA_BALL}, // 2
    {"Anti-Energy Bomb",      125,   105.0f, 65.0f, TEX_BIG_BULLET},  // 3
    {"Minibomb",              250,   25.0f,  20.0f, TEX_BIG_BULLET},  // 4
    {"Light Disruption Bomb", 450,   125.0f, 65.0f, TEX_RED_BOMB},    // 5
    {"Speed Bomb",            550,   135.0f, 75.0f, TEX_GREEN_BOMB},  // 6
    {"Heavy Energy Bomb",     850,   55.0f,  65.0f, TEX_BIG_BULLET},  // 7
    {"Piercer Bomb",          1050,  155.0f, 75.0f, TEX_PURPLE_BOMB}, // 8
    {"Disruption Bomb",       1850,  195.0f, 65.0f, TEX_RED_BOMB},    // 9
    {"Speedbomb MKII",        2500,  205.0f, 75.0f, TEX_GREEN_BOMB},  // 10
    {"High Explosive Bomb",   4500,  215.0f, 55.0f, TEX_RED_BOMB},    // 11
    {"Immortal Bomb",         5500,  250.0f, 45.0f, TEX_GREEN_BOMB},  // 12
    {"Plasma Bomb",           7500,  275.0f, 85.0f, TEX_PLASMA_BALL}, // 13
    {"Heavy Disruption Bomb", 25000, 375.0f, 65.0f, TEX_PLASMA_BALL}, // 14
};

// Flight and damage.
struct BombFlight {
    // The rows fill these fields by position, so the field order must match the columns of
    // BOMB_FLIGHTS. Swapping two float columns still compiles and quietly changes the balance,
    // while a float literal landing in an int field is rejected as narrowing.
    int lifetime;
    float size;
    float speed;
    // The table uses values from 0.0 to 1.0. Rows 6 and 10 have 0.0 and their shop texts promise a
    // bomb that ship movement does not affect; row 0 has 0.5 and its text says "a bit". Change
    // number and text together.
    float velocityInheritance;
    // 0.0 in each bomb row; the column gives bombs the same spread field that the gun rows have.
    float spread;
    // Ranges from 0 in rows 8 and 10 to 64 in row 12, whose shop text advertises the extra bounces
    // over the usual 32.
    int bounces;
    // Lower bound of the hull damage. Each row keeps the minimum at or below the maximum, for
    // example 1800 to 2950 in row 14, and a new row should do the same.
    float hullDamageMin;
    float hullDamageMax;
    // Equal bounds are allowed and leave no range: row 2 has 100000 for both. Rows 8 and 10 have
    // 0.0 for both, and their shop texts describe damage that does not depend on shields, so a
    // non-zero value there would contradict the text.
    float energyDamageMin;
    float energyDamageMax;
};

// A row with too few values still compiles, because the trailing fields are then set to zero.
// Leaving out the last number would give a bomb a maximum energy damage of 0 below its minimum, so
// count ten values per row.
constexpr BombFlight BOMB_FLIGHTS[] = {
    // lifetime, size, speed, velocityInheritance, spread, bounces, hullDamageMin, hullDamageMax,
    // energyDamageMin, energyDamageMax
    {200, 64.0f, 55.0f,  0.5f,  0.0f, 8,  40.0f,   100.0f,  950.0f,    1250.0f},   // 0
    {200, 96.0f, 45.0f,  0.75f, 0.0f, 1,  80.0f,   200.0f,  1050.0f,   1250.0f},   // 1
    {200, 64.0f, 75.0f,  0.45f, 0.0f, 1,  120.0f,  175.0f,  100000.0f, 100000.0f}, // 2
    {75,  48.0f, 50.0f,  1.0f,  0.0f, 32, 10.0f,   15.0f,   600.0f,    800.0f},    // 3
    {75,  24.0f, 65.0f,  1.0f,  0.0f, 32, 15.0f,   20.0f,   300.0f,    400.0f},    // 4
    {85,  32.0f, 50.0f,  1.0f,  0.0f, 32, 40.0f,   60.0f,   650.0f,    750.0f},    // 5
    {75,  36.0f, 105.0f, 0.0f,  0.0f, 32, 30.0f,   50.0f,   900.0f,    1000.0f},   // 6
    {85,  64.0f, 45.0f,  1.0f,  0.0f, 32, 30.0f,   35.0f,   2500.0f,   3000.0f},   // 7
    {95,  32.0f, 45.0f,  1.0f,  0.0f, 0,  400.0f,  600.0f,  0.0f,      0.0f},      // 8
    {85,  48.0f, 55.0f,  1.0f,  0.0f, 32, 75.0f,   95.0f,   900.0f,    1200.0f},   // 9
    {95,  64.0f, 115.0f, 0.0f,  0.0f, 0,  600.0f,  800.0f,  0.0f,      0.0f},      // 10
    {145, 64.0f, 55.0f,  1.0f,  0.0f, 32, 100.0f,  145.0f,  1300.0f,   1800.0f},   // 11
    {900, 64.0f, 35.0f,  1.0f,  0.0f, 64, 80.0f,   125.0f,  1000.0f,   1100.0f},   // 12
    {150, 64.0f, 65.0f,  1.0f,  0.0f, 32, 120.0f,  150.0f,  4500.0f,   5500.0f},   // 13
    {175, 96.0f, 55.0f,  1.0f,  0.0f, 32, 1800.0f, 2950.0f, 2500.0f,   3500.0f},   // 14
};

// Each row mixes two groups: the three explosion columns come first, then the glow and ship hit
// columns that the guns have as well. That is why the loop hands the same row to two copy helpers.
// Colour parts and alpha stay within 0.0 to 1.0. Rows 0 to 2 differ from the rest in the ship hit
// columns, with damage 0.0 and range 20 against 2.0 and 10.
constexpr ExplodingLook BOMB_LOOKS[] = {
    // explosionAnimation, explosionFrames, explosionSize, glow, glowRed, glowGreen, glowBlue,
    // glowAlpha, glowSize, shipHitDamage, shipHitChance, shipHitRange
    {0, 29, 512.0f,  true, 0.0f, 0.0f, 1.0f, 0.2f,  80.0f,  0.0f, 0.1f, 20.0f}, // 0
    {0, 29, 1024.0f, true, 0.0f, 0.0f, 1.0f, 0.4f,  110.0f, 0.0f, 0.1f, 20.0f}, // 1
    {0, 29, 1024.0f, true, 1.0f, 0.0f, 0.0f, 0.3f,  412.0f, 0.0f, 0.1f, 20.0f}, // 2
    {0, 29, 245.0f,  true, 0.0f, 0.0f, 1.0f, 0.6f,  96.0f,  2.0f, 0.1f, 10.0f}, // 3
    {0, 29, 196.0f,  true, 0.0f, 1.0f, 0.0f, 0.6f,  98.0f,  2.0f, 0.1f, 10.0f}, // 4
    {0, 29, 384.0f,  true, 1.0f, 0.0f, 0.0f, 0.45f, 128.0f, 2.0f, 0.1f, 10.0f}, // 5
    {0, 29, 384.0f,  true, 0.0f, 1.0f, 0.0f, 0.6f,  64.0f,  2.0f, 0.1f, 10.0f}, // 6
    {0, 29, 768.0f,  true, 0.0f, 0.0f, 1.0f, 0.3f,  256.0f, 2.0f, 0.1f, 10.0f}, // 7
    {0, 29, 256.0f,  true, 1.0f, 0.0f, 0.0f, 0.5f,  96.0f,  2.0f, 0.1f, 10.0f}, // 8
    {0, 29, 1024.0f, true, 1.0f, 0.0f, 0.0f, 0.35f, 256.0f, 2.0f, 0.1f, 10.0f}, // 9
    {0, 29, 768.0f,  true, 0.0f, 1.0f, 1.0f, 0.5f,  160.0f, 2.0f, 0.1f, 10.0f}, // 10
    {0, 29, 1536.0f, true, 0.0f, 0.0f, 1.0f, 0.3f,  312.0f, 2.0f, 0.1f, 10.0f}, // 11
    {0, 29, 512.0f,  true, 0.0f, 0.0f, 1.0f, 0.3f,  256.0f, 2.0f, 0.1f, 10.0f}, // 12
    {0, 29, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.4f,  412.0f, 2.0f, 0.1f, 10.0f}, // 13
    {0, 29, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.2f,  612.0f, 2.0f, 0.1f, 10.0f}, // 14
};

// Each entry is a short line followed by a long text. Neighbouring literals are joined into one
// string, so only the comma separates the two; dropping it would merge them and leave the second
// member at its default without a compile error. The spaces at the ends of the literals keep words
// apart where the pieces meet.
constexpr ShopText BOMB_TEXTS[] = {
    // 0 Disruptor bomb
    {"Slow, but hits a drained ship hard for cheap.",
     "One (or two!) of these early on can be devastating.  With one you'll need to drain an enemy "
     "down (with this weapon itself, or some other weapons) then nail them with a bomb.  With two "
     "you can fire them into an enemy fight for good effect or simply hit a ship with both - it "
     "should do good damage.  These have great range, so if there's a fight far away from you and "
     "you're safe, why not give a shot?  These are affected by your ships speed a bit, but not "
     "much - you won't have to think about correcting for it."},
    // 1 High Explosive Bomb
    {"This will ruin a ship with drained energy... It's big and slow.",
     "Two disruptor bombs packed into one slightly larger shell.  It only does a bit more energy "
     "damage, but the hull damage is amazing.  Fire two of these at once and you'll know why "
     "you're flying a bomber.  A smaller ship can slip this into a barrage of forward weapons "
     "fire for a quick kill... A scout hit by this beast can be taken out extremely quickly, but "
     "it'll take some good leading to hit something fast with something slow."},
    // 2 Plasma Bomb
    {"A lucky hit will take out a fighter in one shot, and a ship that lives will be left drained.",
     "This bomb is nasty.  Its shields will be completly destroyed when hit by one of these, and "
     "the damage from this bomb is higher than a high explosive bomb.  The trick becomes hitting "
     "the enemy, but with enough money to buy one of these you probably have gotten pretty good "
     "at that.  Bombers won't be destroyed by one of these, but two will do them in every time.  "
     "Scouts will ALWAYS be destroyed, and fighters exactly half the time.  Regardless, a hit "
     "from one these is bad news."},
    // 3 Anti-Energy Bomb
    {"A bomb made for taking down people's shields.  Damage is light compared to other bombs.",
     "You can get it cheap, but this weapon isn't very useful.  If you can fire multiple bombs "
     "and try to hit someone first with this bomb to drop their shields it might be a good choice "
     "early, but generally you'll want to use a different weapon for dropping an enemy's shields.  "
     "The one thing this bomb does do is add confusion to the battlefield, and you might be able "
     "to get an enemy to fly into it (or a stronger weapon!) while trying to avoid your fire."},
    // 4 Minibomb
    {"A fast firing bomb made to add clutter to the battlefield.  Light damage, but fast firing.",
     "The damage is ok for dealing damage to those with dropped shields, but it is still fairly "
     "light.  This is more or less a forward weapon replacement, a lot like a mass driver... If "
     "you need that role filled by a bomb or would like another of that type of weapon, then this "
     "is a good pick."},
    // 5 Light Disruption Bomb
    {"Good damage to both shields and hull.  An efficent coup de grace weapon.",
     "When dropped into a firefight this bomb can quickly change the tides over in your favor.  "
     "The damage is good against those with low energy, and it's energy damage will help it do "
     "its damage."},
    // 6 Speed Bomb
    {"A bomb that isn't affected by ship movement.",
     "This isn't affected by ship movement, but it has a slight penalty to damage.  If you need a "
     "weapon that flies straight every time, here it is."},
    // 7 Heavy Energy Bomb
    {"A bomb made to instantly drop enemy shields while doing decent damage.",
     "Much more useful than the regular energy bomb, this will instantly destroy enemy shields as "
     "well as dealing good damage, meaning it's likely it'll do it's full damage to the target.  "
     "Don't pass this off as useless..."},
    // 8 Piercer Bomb
    {"A bomb made to ignore enemy shields and deal its damage directly.",
     "A bomb that can be used at any time in a firefight to gain the upper hand or dispatch your "
     "enemy.  This is a very powerful weapon -  don't miss!"},
    // 9 Disruption Bomb
    {"High hull damage and decent energy damage, this will bring an enemy down that's been hit a "
     "few times.",
     "Make sure you hit an enemy at the right time with this, and make sure you hit.  It's "
     "pointless to hit an enemy that's got shields up with this, make sure you've hit them then "
     "swoop in for the kill - this will make sure they have a flashy exit."},
    // 10 Speedbomb MKII
    {"An armor piercing bomb that isn't affected by your ship's movements.",
     "It fires faster than a normal Speedbomb and deals more damage than an armor piercing bomb, "
     "but the energy it takes to fire it is pretty killer.  Hit an enemy with this whenever, the "
     "damage is constant regardless of shields."},
    // 11 High Explosive Bomb
    {"A bomb made to deal with small ships in one shot.",
     "Blast those scouts out of the air.  Cripple fighters and bombers.  Land a few forward gun "
     "shots across an enemy's shield and then hit them with this - they won't have long to live "
     "after even if they survive the inital damage.  You just have to hit..."},
    // 12 Immortal Bomb
    {"A bomb made to last for a long time.",
     "When you need to have a bomb that lasts... and lasts... and lasts...  This is your choice.  "
     "It will also bounce more than normal bombs before exploding.  The damage isn't as high as a "
     "high explosive bomb, but it's still devastating if you want to use it normally."},
    // 13 Plasma Bomb
    {"A powerful bomb, which also drops enemy shields.",
     "Amazing energy damage mixed with the high hull damage - you have a winner right here.  Let "
     "it rip...  If you can hit someone do it, as their shields will drop and they will take "
     "heavy damage."},
    // 14 Heavy Disruption Bomb
    {"A bomb that does piercing damage and lethal damage if shields are dropped.",
     "This bomb will almost destroy a scout if its shields aren't dropped, and will kill a scout "
     "at least eight times over if they are dropped.  In short, the damage on this is terrific, "
     "and so is the energy drain - its speed make it a bit hard to use effectively, but with some "
     "skill it will add much more power to your ship."},
};

// The loop takes its limit from BOMB_IDENTITIES alone, so a shorter flight table would be read
// past its end. This stops the build instead.
static_assert(std::size(BOMB_IDENTITIES) == std::size(BOMB_FLIGHTS));
// Only the counts are compared. Two rows swapped in one table pass the check and give both bombs
// the wrong look, so compare the row numbers in the trailing comments as well.
static_assert(std::size(BOMB_IDENTITIES) == std::size(BOMB_LOOKS));
// Catches a bomb added without a shop text, which would otherwise be an out-of-range read in the
// last pass of the loop.
static_assert(std::size(BOMB_IDENTITIES) == std::size(BOMB_TEXTS));

} // namespace

// Rebuilds the whole list from the tables. Changes made to the entries at run time are lost, and
// pointers or references to old entries must not be used after the call.
void GlobalGameData::CreateEnergyBombsInfo()
{
    // Without this a second call would append the 15 bombs again, and index 15 would hold a second
    // copy of row 0.
    energyBombsInfo.clear();
    // Declared outside the loop so that one string object serves all the rows; moving it inside
    // would hand CopyShopText a fresh empty string each time.
    std::string description;
    for (size_t row = 0; row < std::size(BOMB_IDENTITIES); ++row) {
        // A new object for each row, so no value from the previous bomb can carry over into this
        // one.
        EnergyBombInfo bomb;
        // The same row index goes into all three tables, which is what ties a bomb's price, damage
        // and glow together.
        CopyWeaponColumns(bomb, BOMB_IDENTITIES[row], BOMB_FLIGHTS[row], BOMB_LOOKS[row]);
        // Takes the look row a second time for its explosion columns; the gun catalogue has no
        // such columns and makes no such call.
        CopyExplosion(bomb, BOMB_LOOKS[row]);
        CopyShopText(bomb, BOMB_TEXTS[row], description);
        // Appending in table order keeps list index and row number equal.
        energyBombsInfo.push_back(bomb);
    }
}
