/*
 * Fills the game's list of mine layers from four constant tables that run in parallel: name, price
 * and firing cost in one, flight and damage in the next, explosion and glow in the third, shop
 * wording in the last. A weapon is the set of entries that share a row number, so row 7 of all
 * four tables together makes one mine. CreateMineLayersInfo joins them row by row and appends each
 * result, which turns the table row into the weapon's index in mineLayersInfo. Adding, moving or
 * removing a mine therefore means the same edit at the same position in all four tables.
 */
#include "data/globalGamedata.h"

#include <iterator>

#include "data/cataloguerows.h"
#include "engine/textureslots.h"

// The mine layers. Rows 0 to 2 come before the purchase list and are never
// offered in the shop nor given to bots.

namespace {

// The length of this table sets how many mines exist: the other three are checked against it and
// the fill loop runs to it. Names are not unique, so only the row number identifies a mine: Space
// Mine is rows 0 and 6, High Explosive Mine 1 and 13, Plasma Wake 2 and 12. Only the four wakes
// (2, 5, 9 and 12) cost energy, and they have a cooldown of 5 where the other mines have 45 or
// more.
constexpr WeaponIdentity MINE_IDENTITIES[] = {
    // name, price, energyCost, cooldown, texture
    {"Space Mine",          15,   0.0f,  85.0f,  TEX_MINE},        // 0
    {"High Explosive Mine", 315,  0.0f,  125.0f, TEX_MINE},        // 1
    {"Plasma Wake",         385,  10.0f, 5.0f,   TEX_PLASMA_BALL}, // 2
    {"Light Piercing Mine", 10,   0.0f,  65.0f,  TEX_MINE},        // 3
    {"Light Energy Mine",   55,   0.0f,  85.0f,  TEX_MINE},        // 4
    {"Themal Wake",         200,  4.0f,  5.0f,   TEX_PLASMA_BALL}, // 5
    {"Space Mine",          250,  0.0f,  65.0f,  TEX_MINE},        // 6
    {"Piercing Mine",       350,  0.0f,  55.0f,  TEX_MINE},        // 7
    {"Energy Mine",         650,  0.0f,  85.0f,  TEX_MINE},        // 8
    {"Explosive Wake",      385,  4.0f,  5.0f,   TEX_MINE},        // 9
    {"Crippler Mine",       1250, 0.0f,  85.0f,  TEX_MINE},        // 10
    {"Blackout Mine",       1350, 0.0f,  85.0f,  TEX_MINE},        // 11
    {"Plasma Wake",         2500, 10.0f, 5.0f,   TEX_PLASMA_BALL}, // 12
    {"High Explosive Mine", 2950, 0.0f,  45.0f,  TEX_MINE},        // 13
};

// Values reach their fields by position, so two swapped float columns still compile. Each damage
// pair is written minimum first; an equal pair, such as 2000 and 2000 in row 2, leaves no range to
// roll in. The piercing mines (3, 7 and 10) have zero energy damage and rely on hull damage alone.
// Rows 2 and 12 hold the same numbers twice, so a balance change to one has to be made in the
// other too.
constexpr PoweredFlight MINE_FLIGHTS[] = {
    // lifetime, size, speed, acceleration, accelerationFrames, turnRate, velocityInheritance,
    // spread, bounces, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax
    {650, 32.0f, 0.0f, 1.0f, 70, 30.0f, 0.1f, 0.0f,   50, 250.0f, 400.0f, 5.0f,    5.0f},    // 0
    {325, 64.0f, 0.0f, 0.1f, 10, 30.0f, 0.2f, 0.0f,   50, 105.0f, 135.0f, 905.0f,  1225.0f}, // 1
    {150, 24.0f, 3.0f, 0.0f, 0,  0.0f,  0.6f, 360.0f, 1,  5.0f,   5.0f,   2000.0f, 2000.0f}, // 2
    {225, 32.0f, 0.0f, 0.0f, 0,  4.0f,  0.1f, 0.0f,   32, 50.0f,  100.0f, 0.0f,    0.0f},    // 3
    {235, 32.0f, 0.0f, 0.0f, 0,  8.0f,  0.1f, 0.0f,   32, 10.0f,  15.0f,  400.0f,  600.0f},  // 4
    {150, 24.0f, 3.0f, 0.0f, 0,  0.0f,  0.6f, 360.0f, 1,  1.0f,   2.0f,   100.0f,  200.0f},  // 5
    {145, 32.0f, 0.0f, 1.0f, 70, 30.0f, 0.1f, 360.0f, 32, 20.0f,  35.0f,  400.0f,  500.0f},  // 6
    {135, 48.0f, 0.0f, 0.0f, 0,  6.0f,  0.2f, 0.0f,   32, 100.0f, 200.0f, 0.0f,    0.0f},    // 7
    {245, 48.0f, 0.0f, 0.0f, 0,  6.0f,  0.2f, 0.0f,   32, 20.0f,  25.0f,  800.0f,  1200.0f}, // 8
    {150, 24.0f, 3.0f, 0.0f, 0,  0.0f,  0.6f, 360.0f, 1,  3.0f,   4.0f,   75.0f,   100.0f},  // 9
    {245, 48.0f, 0.0f, 0.0f, 0,  12.0f, 0.2f, 0.0f,   32, 400.0f, 500.0f, 0.0f,    0.0f},    // 10
    {245, 48.0f, 0.0f, 0.0f, 0,  12.0f, 0.2f, 0.0f,   32, 30.0f,  40.0f,  1200.0f, 1500.0f}, // 11
    {150, 24.0f, 3.0f, 0.0f, 0,  0.0f,  0.6f, 360.0f, 1,  5.0f,   5.0f,   2000.0f, 2000.0f}, // 12
    {335, 48.0f, 0.0f, 1.0f, 35, 24.0f, 0.3f, 360.0f, 32, 65.0f,  75.0f,  1200.0f, 1800.0f}, // 13
};

// The first two columns go together: animation 1 has 31 frames and animation 0, in row 9, has 29,
// so a change of animation needs its frame count changed as well. Glow colour follows the kind of
// damage in the plain mines: red for the piercing rows 3, 7 and 10, blue for the energy rows 4, 8
// and 11, and orange (1.0, 0.5, 0.0) for the spinning rows 6 and 13.
constexpr ExplodingLook MINE_LOOKS[] = {
    // explosionAnimation, explosionFrames, explosionSize, glow, glowRed, glowGreen, glowBlue,
    // glowAlpha, glowSize, shipHitDamage, shipHitChance, shipHitRange
    {1,  31, 512.0f,  true, 1.0f, 0.0f, 0.0f, 0.6f,  64.0f,  10.0f, 0.1f, 30.0f}, // 0
    {1,  31, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.4f,  96.0f,  10.0f, 0.1f, 30.0f}, // 1
    {-1, 31, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.4f,  64.0f,  10.0f, 0.1f, 30.0f}, // 2
    {1,  31, 256.0f,  true, 1.0f, 0.0f, 0.0f, 0.45f, 64.0f,  2.0f,  0.1f, 10.0f}, // 3
    {1,  31, 256.0f,  true, 0.0f, 0.0f, 1.0f, 0.45f, 64.0f,  2.0f,  0.1f, 10.0f}, // 4
    {-1, 31, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.4f,  64.0f,  10.0f, 0.1f, 30.0f}, // 5
    {1,  31, 512.0f,  true, 1.0f, 0.5f, 0.0f, 0.45f, 64.0f,  2.0f,  0.1f, 10.0f}, // 6
    {1,  31, 384.0f,  true, 1.0f, 0.0f, 0.0f, 0.3f,  128.0f, 2.0f,  0.1f, 10.0f}, // 7
    {1,  31, 512.0f,  true, 0.0f, 0.0f, 1.0f, 0.3f,  128.0f, 2.0f,  0.1f, 10.0f}, // 8
    {0,  29, 96.0f,   true, 1.0f, 0.0f, 0.0f, 0.4f,  64.0f,  10.0f, 0.1f, 30.0f}, // 9
    {1,  31, 1024.0f, true, 1.0f, 0.0f, 0.0f, 0.25f, 256.0f, 2.0f,  0.1f, 10.0f}, // 10
    {1,  31, 1024.0f, true, 0.0f, 0.0f, 1.0f, 0.25f, 256.0f, 2.0f,  0.1f, 10.0f}, // 11
    {-1, 31, 1536.0f, true, 1.0f, 0.0f, 0.0f, 0.4f,  64.0f,  10.0f, 0.1f, 30.0f}, // 12
    {1,  31, 1256.0f, true, 1.0f, 0.5f, 0.0f, 0.25f, 200.0f, 2.0f,  0.1f, 10.0f}, // 13
};

// Rows 2 and 12 are the same wake at two prices.
constexpr ShopText PLASMA_WAKE_TEXT = {
    "Lays a trail of plasma - This can be used offensively for draining purposes with some fancy "
    "flying.",
    "This is a lot of fun to use, but it's hard to use effectively.  The plasma wake drains an "
    "enemy's shields fast, so it sets up combos very well.  A bomber probably would just be "
    "better off with high explosive mines, but a fighter or scout could use these to their "
    "advantage.  Four of these on a scout might make it a deadly weapon, as it takes exactly 19 "
    "to kill a scout, 30 to kill a fighter, and  50 to kill a bomber, and it is dropped "
    "extremely quickly.  A few random kills can be gained from weakened ships as well."
};

// Each entry is the short line first, then the long description. The wording quotes balance
// figures that nothing keeps in step with the tables: row 0 names its price of 15 credits, and row
// 7 promises about twice the damage of row 3, which holds because 100 to 200 is double 50 to 100.
constexpr ShopText MINE_TEXTS[] = {
    // 0 Space Mine
    {"A simple explosive, it gets the job done.  These will help soften up any ship.",
     "Four of these can kill a fighter, and three can kill a scout.  They live for a long time "
     "and are cheap, so why not drop a few?  15 credits should be plenty affordable, and they "
     "just might get your that extra cash you need to get your next amazing weapon."},
    // 1 High Explosive Mine
    {"These mines are meant to destroy enemy ships, not just soften them up.  Very powerful.",
     "These mines are extremely powerful, but don't last as long as space mines.  They have a "
     "slightly higher cooldown time.  The end result of all of this, though, is that you can get "
     "a weapon stronger than a high explosive bomb for a quarter of its price.  You can ruin a "
     "ship with a few of these, especially if you hit them with some forward weapons fire and "
     "then drop one right in front of them.  Otherwise... the damage will still be quite high. "
     "Four of these dropped from a scout is very, very deadly."},
    // 2 Plasma Wake
    PLASMA_WAKE_TEXT,
    // 3 Light Piercing Mine
    {"This does light damage regardless of enemy energy.",
     "These are meant to soften up targets for further attacks.  They do no energy damage and "
     "aren't terribly damaging, but they might help you out a bit."},
    // 4 Light Energy Mine
    {"This mine does light energy damage and a bit of hull damage.",
     "Someone hit by this mine will have their shields dropped a bit so that they can be more "
     "easily killed by other weapons."},
    // 5 Themal Wake
    {"Lays a trail of superheated wake - This can be used offensively or defensively. ",
     "This wake does very little damage, but it does decent energy damage."},
    // 6 Space Mine
    {"These mines are a bit stronger than energy mines.",
     "In addition to being stronger than cheaper mines, these mines also spin to bounce along "
     "walls and cover a larger area."},
    // 7 Piercing Mine
    {"This mine does moderate damage regardless of enemy shields.",
     "This is simply a stronger version than the light piercing mine, it does about two times the "
     "damage."},
    // 8 Energy Mine
    {"This mine does great energy damage and a bit of hull damage.",
     "This mine does do decent damage if you drop it and leave it be, but it's main purpose is to "
     "drop shields leaving your enemies weakened for a quick follow-up attack."},
    // 9 Explosive Wake
    {"Lays a trail of small explosives - This can be used offensively or defensively.",
     "This wake does good damage, but the enemy's shield would need to be dropped for it to work "
     "effectively."},
    // 10 Crippler Mine
    {"This mine does an amazing amount of armor piercing damage.",
     "This mine is guaranteed to tear a hole in your enemy's armor.  Drop a few of these and you "
     "can get a kill quickly an easily."},
    // 11 Blackout Mine
    {"This mine does amazing energy damage and a bit of hull damage.",
     "This mine does good hull damage, but it will drop most people's shields a great ways or "
     "completely so you can destroy them with other weapons."},
    // 12 Plasma Wake
    PLASMA_WAKE_TEXT,
    // 13 High Explosive Mine
    {"Fast dropping powerful mines.",
     "These mines are extremely good - they drop fast, do good energy and hull damage and spin "
     "for area and crawl along walls - they are clearly the best type of mine."},
};

// The fill loop reads all four tables with one index bounded by this one, so a shorter table would
// be read past its end. These checks stop the build instead. They compare lengths only: two rows
// swapped in a single table pass and give a mine another one's values.
static_assert(std::size(MINE_IDENTITIES) == std::size(MINE_FLIGHTS));
static_assert(std::size(MINE_IDENTITIES) == std::size(MINE_LOOKS));
static_assert(std::size(MINE_IDENTITIES) == std::size(MINE_TEXTS));

} // namespace

// Rebuilds the whole list from the tables, so edits made to mineLayersInfo at run time are lost
// when this is called again.
void GlobalGameData::CreateMineLayersInfo()
{
    // Without this a second call would append rows 0 to 13 again at indexes 14 to 27. References
    // to old elements are invalid from here on.
    mineLayersInfo.clear();
    std::string description;
    for (size_t row = 0; row < std::size(MINE_IDENTITIES); ++row) {
        // A new object per row keeps values set for one mine from leaking into the next.
        MineLayerInfo mine;
        CopyWeaponColumns(mine, MINE_IDENTITIES[row], MINE_FLIGHTS[row], MINE_LOOKS[row]);
        CopyExplosion(mine, MINE_LOOKS[row]);
        CopyPoweredFlight(mine, MINE_FLIGHTS[row]);
        CopyShopText(mine, MINE_TEXTS[row], description);
        // Appending in table order is what keeps index and row equal; skipping a row here would
        // shift every later mine down by one.
        mineLayersInfo.push_back(mine);
    }
}
