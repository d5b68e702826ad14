/*
 * Builds the forward gun list by joining four constant tables row by row: identity and cost,
 * flight and damage, look, and shop text. CreateForwardWeaponsInfo clears forwardWeaponsInfo,
 * fills one ForwardWeaponInfo per row through the copy helpers, adds the two values that only the
 * gun tables carry, and appends the result. Nothing but the shared index links the tables, so a
 * gun has to sit at the same position in each of them. That index also becomes the gun's place in
 * the finished list.
 */
#include "data/globalGamedata.h"

#include <iterator>

#include "data/cataloguerows.h"
#include "engine/textureslots.h"

// The forward guns. Rows 0 to 8 come before the purchase list and are never
// offered in the shop nor given to bots.

namespace {

// Identity and cost.
struct GunIdentity {
    // Points to a string literal, which lives for the whole run, so nothing has to free it.
    const char* name;
    int price;
    // Weigh this against the cooldown. Fired at every chance, row 19 spends 10 / 2 = 5 energy per
    // unit of cooldown and row 21 spends 120 / 30 = 4, so the gun with the cheaper shot can be the
    // costlier one to keep firing.
    float energyCost;
    // Smaller means faster fire. The text of row 13 claims about three times the rate of a light
    // laser, which matches row 12 with 25 / 8 = 3.1; adjust such claims when a value changes. The
    // lowest value in the table is 2.
    float cooldown;
    // A column the bomb table does not have, so the loop copies it by itself rather than leaving
    // it to the shared helper.
    bool altSound;
    // Takes one of the TEX_ constants. Several guns may share one, as the many rows with TEX_SHELL
    // show, so a texture does not identify a gun.
    int texture;
};

// This table sets the number of guns. Four names occur twice: Minigun (0 and 10), High Energy
// Laser (1 and 21), Light Laser (7 and 12) and Light Mass Driver (8 and 13), so tell guns apart by
// row and not by name. From row 9 on the prices rise steadily from 25 to 12500.
constexpr GunIdentity GUN_IDENTITIES[] = {
    // name, price, energyCost, cooldown, altSound, texture
    {"Minigun",            25,    5.0f,   6.0f,  false, TEX_SHELL},              // 0
    {"High Energy Laser",  250,   105.0f, 35.0f, false, TEX_YELLOW_LASER},       // 1
    {"Particle Beam",      850,   125.0f, 35.0f, false, TEX_BLUE_LASER},         // 2
    {"Gauss Cannon",       1500,  325.0f, 85.0f, false, TEX_GAUSS},              // 3
    {"Plasma Rifle",       1075,  20.0f,  2.0f,  false, TEX_PLASMA_BALL},        // 4
    {"Tardyon Rifle",      450,   20.0f,  7.0f,  false, TEX_SHELL},              // 5
    {"Energy Cannon",      175,   40.0f,  10.0f, false, TEX_SHELL_2},            // 6
    {"Light Laser",        575,   75.0f,  35.0f, false, TEX_SHELL},              // 7
    {"Light Mass Driver",  1075,  60.0f,  5.0f,  true,  TEX_MASS_DRIVER_BULLET}, // 8
    {"T-Cannon",           25,    10.0f,  9.0f,  false, TEX_SHELL},              // 9
    {"Minigun",            55,    0.0f,   7.0f,  true,  TEX_SHELL},              // 10
    {"Energy Rifle",       125,   75.0f,  75.0f, false, TEX_SHELL},              // 11
    {"Light Laser",        135,   25.0f,  25.0f, false, TEX_RED_LASER},          // 12
    {"Light Mass Driver",  295,   15.0f,  8.0f,  true,  TEX_ROCK},               // 13
    {"Light Gauss Cannon", 450,   65.0f,  40.0f, false, TEX_SHELL},              // 14
    {"Sliver Cannon",      475,   10.0f,  3.0f,  true,  TEX_ROCK},               // 15
    {"Mass Driver",        600,   20.0f,  10.0f, true,  TEX_ROCK},               // 16
    {"Laser",              800,   55.0f,  30.0f, false, TEX_YELLOW_LASER},       // 17
    {"Ship Slayer",        900,   95.0f,  75.0f, false, TEX_SHELL},              // 18
    {"Laser Drill",        1000,  10.0f,  2.0f,  false, TEX_RED_LASER},          // 19
    {"Penetrator Cannon",  1450,  75.0f,  15.0f, true,  TEX_BLUE_SHELL},         // 20
    {"High Energy Laser",  1750,  120.0f, 30.0f, false, TEX_BLUE_LASER},         // 21
    {"Cyclone Cannon",     3500,  10.0f,  2.0f,  true,  TEX_BLUE_SHELL},         // 22
    {"Heavy Gauss Cannon", 5500,  145.0f, 18.0f, true,  TEX_SHELL},              // 23
    {"Rapid-Fire Railgun", 12500, 15.0f,  3.0f,  true,  TEX_SHELL},              // 24
};

// Flight and damage.
struct GunFlight {
    // Spans 5 in row 15 to 620 in row 3. The text of row 15 tells the player how long its bullets
    // last, so a new value there needs a new text.
    int lifetime;
    float size;
    // Runs from 1.0 to 16.0 and has no counterpart among the bombs. Since it sits between size and
    // speed, a row pasted from the bomb table would shift the later values by one field.
    float lengthScale;
    float speed;
    // Either 0.0 or 1.0 in this table. Rows 5, 6, 9, 13, 16 and 22 have 1.0, and where a shop text
    // says the gun is affected by ship movement, the row is one of these.
    float velocityInheritance;
    // 0.0 for the precise guns and up to 20.0 for row 22, whose text warns the player of its
    // terrible spread.
    float spread;
    // An int that may be 0, as in row 6 or row 24; the highest value used is 32.
    int bounces;
    // The minimum comes before the maximum in both damage pairs. Each row keeps them in that
    // order, and nothing in the compile-time checks would notice a reversed pair.
    float hullDamageMin;
    float hullDamageMax;
    // Rows 15 and 20 have 0.0 for both energy bounds and rely on hull damage alone, 30 to 120 and
    // 75 to 125. Row 4 shows the other special case, a fixed 1500 given as two equal bounds.
    float energyDamageMin;
    float energyDamageMax;
};

// Eleven values per row, matched to the fields by position. Per shot row 22 looks weak next to row
// 23, but the cooldown turns that round: the minimum energy damage is 200 / 2 = 100 per unit of
// cooldown for row 22 and 1200 / 18 = about 67 for row 23. Compare guns with both tables open.
constexpr GunFlight GUN_FLIGHTS[] = {
    // lifetime, size, lengthScale, speed, velocityInheritance, spread, bounces, hullDamageMin,
    // hullDamageMax, energyDamageMin, energyDamageMax
    {12,  32.0f, 1.0f,  80.0f,  0.0f, 8.0f,  2,  1.0f,  3.0f,   75.0f,   150.0f},  // 0
    {80,  32.0f, 6.0f,  90.0f,  0.0f, 0.0f,  32, 15.0f, 35.0f,  550.0f,  850.0f},  // 1
    {120, 32.0f, 8.0f,  95.0f,  0.0f, 0.0f,  32, 45.0f, 85.0f,  650.0f,  1050.0f}, // 2
    {620, 64.0f, 1.0f,  140.0f, 0.0f, 0.0f,  1,  95.0f, 125.0f, 850.0f,  1250.0f}, // 3
    {50,  16.0f, 4.0f,  95.0f,  0.0f, 0.0f,  1,  5.0f,  10.0f,  1500.0f, 1500.0f}, // 4
    {75,  64.0f, 1.0f,  35.0f,  1.0f, 0.0f,  1,  10.0f, 15.0f,  150.0f,  250.0f},  // 5
    {40,  24.0f, 1.0f,  65.0f,  1.0f, 4.0f,  0,  5.0f,  10.0f,  100.0f,  150.0f},  // 6
    {120, 32.0f, 6.0f,  95.0f,  0.0f, 4.0f,  32, 20.0f, 25.0f,  350.0f,  550.0f},  // 7
    {120, 32.0f, 1.0f,  25.0f,  0.0f, 4.0f,  32, 10.0f, 25.0f,  150.0f,  250.0f},  // 8
    {65,  32.0f, 2.0f,  35.0f,  1.0f, 4.0f,  32, 1.0f,  2.0f,   50.0f,   125.0f},  // 9
    {15,  24.0f, 1.0f,  85.0f,  0.0f, 8.0f,  2,  1.0f,  2.0f,   100.0f,  150.0f},  // 10
    {80,  32.0f, 6.0f,  115.0f, 0.0f, 0.0f,  0,  10.0f, 15.0f,  400.0f,  600.0f},  // 11
    {125, 32.0f, 6.0f,  75.0f,  0.0f, 0.0f,  32, 3.0f,  8.0f,   500.0f,  600.0f},  // 12
    {75,  24.0f, 1.0f,  45.0f,  1.0f, 3.0f,  32, 10.0f, 12.0f,  25.0f,   75.0f},   // 13
    {85,  32.0f, 8.0f,  125.0f, 0.0f, 0.0f,  0,  10.0f, 25.0f,  300.0f,  400.0f},  // 14
    {5,   16.0f, 16.0f, 100.0f, 0.0f, 8.0f,  0,  30.0f, 120.0f, 0.0f,    0.0f},    // 15
    {95,  24.0f, 4.0f,  55.0f,  1.0f, 0.0f,  32, 20.0f, 25.0f,  50.0f,   100.0f},  // 16
    {155, 32.0f, 10.0f, 85.0f,  0.0f, 0.0f,  32, 6.0f,  16.0f,  900.0f,  1200.0f}, // 17
    {75,  48.0f, 6.0f,  125.0f, 0.0f, 0.0f,  0,  35.0f, 55.0f,  500.0f,  600.0f},  // 18
    {10,  32.0f, 6.0f,  75.0f,  0.0f, 6.0f,  32, 5.0f,  10.0f,  400.0f,  600.0f},  // 19
    {75,  32.0f, 9.0f,  135.0f, 0.0f, 0.0f,  0,  75.0f, 125.0f, 0.0f,    0.0f},    // 20
    {175, 32.0f, 12.0f, 115.0f, 0.0f, 0.0f,  32, 18.0f, 24.0f,  1500.0f, 2500.0f}, // 21
    {65,  32.0f, 1.0f,  55.0f,  1.0f, 20.0f, 32, 3.0f,  4.0f,   200.0f,  600.0f},  // 22
    {125, 48.0f, 4.0f,  105.0f, 0.0f, 0.0f,  0,  45.0f, 65.0f,  1200.0f, 1500.0f}, // 23
    {45,  32.0f, 3.0f,  115.0f, 0.0f, 2.0f,  0,  5.0f,  15.0f,  400.0f,  750.0f},  // 24
};

// Glow and the destruction test.
struct GunLook {
    // True for each gun here, so the colour, alpha and size columns need sensible values in a new
    // row too.
    bool glow;
    // Red, green and blue are fractions from 0.0 to 1.0 and not byte values; row 15 mixes a mid
    // grey from 0.5, 0.5, 0.5.
    float glowRed;
    float glowGreen;
    float glowBlue;
    // Kept low, from 0.025 to 0.5. The largest glow, 256 in row 5, goes with the lowest alpha, so
    // raise one of the two with an eye on the other.
    float glowAlpha;
    float glowSize;
    // 0.0 in rows 4 to 8, 10.0 in rows 2 and 3, and 2.0 elsewhere. It is a separate value from the
    // hull damage in GUN_FLIGHTS, so changing one does not change the other.
    float shipHitDamage;
    // A fraction, 0.1 in each row, and not a percentage.
    float shipHitChance;
    float shipHitRange;
};

// The nine columns match the second part of the bombs' look rows, without the explosion columns in
// front. A value left out at the end of a row would silently become 0.0 in shipHitRange.
constexpr GunLook GUN_LOOKS[] = {
    // glow, glowRed, glowGreen, glowBlue, glowAlpha, glowSize, shipHitDamage, shipHitChance,
    // shipHitRange
    {true, 1.0f, 0.0f, 0.0f, 0.5f,   32.0f,  2.0f,  0.1f, 10.0f}, // 0
    {true, 1.0f, 1.0f, 0.0f, 0.1f,   32.0f,  2.0f,  0.1f, 10.0f}, // 1
    {true, 0.0f, 0.0f, 1.0f, 0.05f,  32.0f,  10.0f, 0.1f, 10.0f}, // 2
    {true, 1.0f, 0.0f, 0.0f, 0.2f,   80.0f,  10.0f, 0.1f, 10.0f}, // 3
    {true, 1.0f, 0.0f, 0.0f, 0.05f,  48.0f,  0.0f,  0.1f, 20.0f}, // 4
    {true, 1.0f, 1.0f, 1.0f, 0.025f, 256.0f, 0.0f,  0.1f, 20.0f}, // 5
    {true, 1.0f, 1.0f, 0.0f, 0.05f,  128.0f, 0.0f,  0.1f, 20.0f}, // 6
    {true, 1.0f, 0.0f, 0.0f, 0.2f,   32.0f,  0.0f,  0.1f, 20.0f}, // 7
    {true, 1.0f, 0.0f, 0.0f, 0.2f,   32.0f,  0.0f,  0.1f, 20.0f}, // 8
    {true, 1.0f, 0.5f, 0.0f, 0.2f,   32.0f,  2.0f,  0.1f, 10.0f}, // 9
    {true, 1.0f, 0.0f, 0.0f, 0.5f,   32.0f,  2.0f,  0.1f, 10.0f}, // 10
    {true, 0.0f, 0.0f, 1.0f, 0.25f,  32.0f,  2.0f,  0.1f, 10.0f}, // 11
    {true, 1.0f, 0.0f, 0.0f, 0.15f,  48.0f,  2.0f,  0.1f, 10.0f}, // 12
    {true, 1.0f, 0.0f, 0.0f, 0.1f,   120.0f, 2.0f,  0.1f, 10.0f}, // 13
    {true, 1.0f, 0.5f, 0.0f, 0.15f,  32.0f,  2.0f,  0.1f, 10.0f}, // 14
    {true, 0.5f, 0.5f, 0.5f, 0.15f,  16.0f,  2.0f,  0.1f, 10.0f}, // 15
    {true, 0.5f, 0.5f, 0.5f, 0.25f,  16.0f,  2.0f,  0.1f, 10.0f}, // 16
    {true, 1.0f, 1.0f, 0.0f, 0.075f, 32.0f,  2.0f,  0.1f, 10.0f}, // 17
    {true, 1.0f, 1.0f, 0.0f, 0.075f, 32.0f,  2.0f,  0.1f, 10.0f}, // 18
    {true, 1.0f, 0.0f, 0.0f, 0.035f, 32.0f,  2.0f,  0.1f, 10.0f}, // 19
    {true, 0.0f, 0.0f, 1.0f, 0.1f,   32.0f,  2.0f,  0.1f, 10.0f}, // 20
    {true, 0.0f, 0.0f, 1.0f, 0.1f,   32.0f,  2.0f,  0.1f, 10.0f}, // 21
    {true, 0.0f, 0.0f, 1.0f, 0.3f,   64.0f,  2.0f,  0.1f, 10.0f}, // 22
    {true, 1.0f, 0.5f, 0.0f, 0.25f,  48.0f,  2.0f,  0.1f, 10.0f}, // 23
    {true, 1.0f, 0.5f, 0.0f, 0.1f,   32.0f,  2.0f,  0.1f, 10.0f}, // 24
};

// Each entry holds a short line and a long text. Rows 5 to 8 have nullptr as the long text, so
// code that reads this member must test it first: building a std::string from a null pointer is
// undefined behaviour. The comma after the short line matters, because without it the literals
// would join and the long text would silently become null as well.
constexpr ShopText GUN_TEXTS[] = {
    // 0 Minigun
    {"The classic way to get rid of the other guy...  Can't beat the price.",
     "This gun is only slightly better than having no weapon.  Don't expect to get kills with "
     "this one, as it's damage is ridiculously low.  Instead, use it to weaken an enemy's shield "
     "- energy will be wasted deflecting the shells off, leaving them open for a missile or bomb "
     "hit.  This won't go very far after it's fired, so its pretty much wasted putting one on a "
     "large ship.  Use some strategy, and you can be quite annoying fore a mere 25 credits."},
    // 1 High Energy Laser
    {"Does a lot of energy damage, and packs a good punch too.",
     "If you get a lot of these you could eventually do the damage to kill someone, but that "
     "isn't this weapon's original purpose. The trick is to quickly follow up a hit with another, "
     "stronger weapon to take advantage of how much lasers damage enemy shields.  With some aim "
     "and a few good shots you can drop enemies fairly quickly, but it's pretty hard.  The lasers "
     "fly fast and are decent on their own, but always think of the possible one-two punch."},
    // 2 Particle Beam
    {"When you just have to reduce your enemies to elementry particles.  Strong.",
     "This only has slightly higher shield draining capabilites than a high energy laser, but it "
     "does much, much more damage.  This is a powerful weapon all on it's own, it's got both "
     "shield draining and hull damage.  One might not make it's way through an enemy shield "
     "completly, but two or more of these will prove a powerful combination.  Line up and fire "
     "away, and watch the exploding enemy ships!"},
    // 3 Gauss Cannon
    {"Tearing a giant hole in your enemy is fun! Good sniper weapon.",
     "This is basically the ultimate weapon except for the ridiculously long cooldown period.  "
     "Fire it when you have to, or use a plasma rifle as a tracer - all in all, if you hit with "
     "one of these you will deal good damage, two will almost always destroy an enemy, and three "
     "will guarantee it.  Aim and fire carefully, and each hit will rack up your money and kill "
     "total."},
    // 4 Plasma Rifle
    {"This weapon fires amazingly fast, and drains enemy shields in a flash.  Damage is light, "
     "but adds up.",
     "You can use this weapon in a few different ways.  One way is to load up as many as possible "
     "and fire a long burst into enemy ships, with their powerful energy damge preventing heavy "
     "weapons fire and dealing fatal damage after a few seconds.  Another way is to use it as a "
     "tracer for another bullet - Load up one of these and a gauss cannon, then use the plasma "
     "rifle to aim and drop the enemy's shields and coup de grace them with the powerful shot.  "
     "The constant fire is also good for the aiming impaired, and they have decent range for such "
     "a fast firing weapon."},
    // 5 Tardyon Rifle
    {"This weapon fires fast and is strong, but is affected by your ship's movement.",
     nullptr},
    // 6 Energy Cannon
    {"A simple weapon that does a good amount of damage for its cheap price.",
     nullptr},
    // 7 Light Laser
    {"Not affected by ship speed and fast, but also lacks power.",
     nullptr},
    // 8 Light Mass Driver
    {"Fire small shots through your enemy...",
     nullptr},
    // 9 T-Cannon
    {"A weak but cheap weapon, this can actually be deadly when combined with heavier weapons.",
     "This gun doesn't do much damage, but with a little bit of flying you can use it to drain "
     "enemy shields to hit them with a powerful weapon."},
    // 10 Minigun
    {"A fast firing but short ranged light gun.",
     "A decent weapon for cheap, it is mostly useful for draining enemy shields at short range.  "
     "You won't get many kills with this one, but it's good for leading into a combo when you "
     "don't have money for a better weapon.  This gun isn't affected by the speed of your ship."},
    // 11 Energy Rifle
    {"A long cooldown brings down this powerful weapon.",
     "There is a high energy cost and a long cooldown time, but the energy damage and hull damage "
     "is fantastic for a forward gun, especially for one you can get so cheaply.  This isn't "
     "affected by your ship movement."},
    // 12 Light Laser
    {"A mediocre weapon with great energy draining.",
     "Lasers generally are weapons with a long life, high speed, and high energy drain.  The "
     "downside to this is that they have longer cooldown than other weapons and take more energy "
     "to fire.  This one won't do too much damage to the average ship.  This gun isn't affected "
     "by your ship movement."},
    // 13 Light Mass Driver
    {"A great general forward weapon, but lacks energy damage.",
     "This does six times a light laser's hull damage and fires about three times faster.  The "
     "downside is that the enemy shields easily deal with these slow projectiles, so they must "
     "have been previously hit hard for this weapon to hit hard.  This weapon's speed is affected "
     "by your ship movement."},
    // 14 Light Gauss Cannon
    {"A good weapon to use against drained ships.",
     "This weapon's high speed projectiles are made to deal great damage against enemy ships that "
     "are low on energy.  You might give them a small scratch otherwise, but a low energy ship "
     "will get a shell lodged deep in their ship.  This weapon fires fairly fast and isn't "
     "affected by ship movement, so aiming is a piece of cake."},
    // 15 Sliver Cannon
    {"A short range weapon that tears enemies to shreds...",
     "Each of these bullets lasts a mere 1/8th of a second, so you'll have to be almost on top of "
     "your enemy to make any use of this weapon.  If you are that close, however, you've got them "
     "beat.  This weapon isn't affected by your ship speed."},
    // 16 Mass Driver
    {"Another solid mass driver, it builds on the old one's technology and has a much heavier "
     "slug.",
     "With dropped shields this is the way to take out an enemy at range.  The larger bullet and "
     "higher speed make it a bit less cumbersome to aim, so fire away!"},
    // 17 Laser
    {"Same as a light laser, but with double the power in one weapon.",
     "Double damage and energy damage make this a potent threat.  It drops shields extremely "
     "easily, and the damage is quite good...  A few of these backed by mass drivers is quite a "
     "combination.  It's faster than a light laser, and again it isn't affected by your ship's "
     "movement."},
    // 18 Ship Slayer
    {"A powerful sniping weapon, this has an unfortuanately high cooldown time.",
     "A natural progression from the energy rifle, this new gun fires a large round at an "
     "extremely high velocity for the purpose of destroying enemy ships quickly and efficently.  "
     "Their shields will need to be low for full effect, then they will really feel the pain.  "
     "This weapon isn't affected by your ship's movement."},
    // 19 Laser Drill
    {"A short range laser-based weapon.",
     "Slightly better range than the sliver cannon, and also a scrape with this weapon will leave "
     "the target with their shields dropped.  Uses surprising little energy as well - this weapon "
     "will outclass the enemy's at short range.  Not affected by your ship's movement"},
    // 20 Penetrator Cannon
    {"A long range shield piercing cannon.",
     "The long, thin shell shot from this cannon will travel through most shields, but because of "
     "its odd make up the damage is slightly less than other weapons.  Nonetheless, but a few of "
     "these in an enemy and they'll go down.  This is a great weapon for finishing damaged ships "
     "or softening up and enemy for a bomb kill.  This weapon has a very good rate of fire.  This "
     "weapon is not affected by your ship's movement."},
    // 21 High Energy Laser
    {"The power of four light lasers in one weapon.  Ruin the enemy's shields and day with one of "
     "these.",
     "Long lasting, fast flying, highly damage, and can set up a combo in a snap.  This weapon is "
     "a must have if you need a weapon to drop the enemy's shield or to shoot into a distant "
     "firefight.  This weapon is not affected by your ship's movement."},
    // 22 Cyclone Cannon
    {"Ultimate spread-fire weapon.  The fastest firing rate in the game - fill the sky with "
     "bullets!",
     "This weapon has terrible spread to the shots, so point in the general direction of the "
     "enemies and let the fun ensue.  This weapon is affected by your ship's speed."},
    // 23 Heavy Gauss Cannon
    {"Long range ultimate sniping weapon.  This will tear those caught in its path a new exhaust "
     "port.",
     "This weapon is for those who believe in lining up their shots - it does a lot of damage and "
     "fires fast enough to be a viable option in close combat."},
    // 24 Rapid-Fire Railgun
    {"The power of a gauss cannon with the speed of a cyclone cannon.  The ultimate forward gun "
     "is right here.",
     "With almost the firing rate of the cyclone cannon, high power, and almost no spread, you "
     "can lay the field to waste!  Has unfortuantly low lifetime on the bullets, so watch for "
     "snipe attacks...  Otherwise, every other weapon is outclassed.  This weapon is not affected "
     "by your ship's movement."},
};

// Guards the indexed reads in the loop, whose limit comes from GUN_IDENTITIES only. Adding a 26th
// gun there without a flight row ends the build here.
static_assert(std::size(GUN_IDENTITIES) == std::size(GUN_FLIGHTS));
// Checks the number of rows, not their order, so a look row moved on its own still compiles and
// ends up on another gun.
static_assert(std::size(GUN_IDENTITIES) == std::size(GUN_LOOKS));
// A gun without a long text still needs its entry, with nullptr in second place as in rows 5 to 8;
// leaving the entry out fails here.
static_assert(std::size(GUN_IDENTITIES) == std::size(GUN_TEXTS));

} // namespace

// Replaces the list as a whole, so it can be called again to return to the table values. Entries
// edited in between are lost, and references to them no longer hold.
void GlobalGameData::CreateForwardWeaponsInfo()
{
    // Needed before refilling: otherwise a repeated call would leave 50 guns, with row 0 showing
    // up again at index 25.
    forwardWeaponsInfo.clear();
    // Shared by all passes of the loop and handed to CopyShopText with each row, including rows 5
    // to 8, which have no long text of their own. Its lifetime is thus the whole loop, so do not
    // narrow it to one pass.
    std::string description;
    // Runs through rows 0 to 24 in order, with the early rows included, because skipping them
    // would shift the index of each later gun.
    for (size_t row = 0; row < std::size(GUN_IDENTITIES); ++row) {
        // Created inside the loop so that each gun starts from the type's own defaults instead of
        // the previous gun's values.
        ForwardWeaponInfo gun;
        // The helper is also used for the bombs, with different row types, so renaming a column in
        // one catalogue means checking the helper and the other catalogue too.
        CopyWeaponColumns(gun, GUN_IDENTITIES[row], GUN_FLIGHTS[row], GUN_LOOKS[row]);
        // Set by hand, as the bomb flight rows have no such column. Any further column that only
        // guns have needs its own line here, or it would stay in the table without reaching the
        // list.
        gun.lengthScale = GUN_FLIGHTS[row].lengthScale;
        // Comes from the identity table, not the flight table, although it is set next to
        // lengthScale.
        gun.altSound = GUN_IDENTITIES[row].altSound;
        CopyShopText(gun, GUN_TEXTS[row], description);
        // Appended only once the gun is complete; a change to the local object after this line
        // would not be part of the list entry.
        forwardWeaponsInfo.push_back(gun);
    }
}
