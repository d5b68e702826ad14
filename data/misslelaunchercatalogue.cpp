/*
 * Builds the list of missile launchers from four parallel constant tables, then links some of them
 * to the missiles they break up into. The first stage joins equal row numbers into one entry, so a
 * table row is also an index in missleLaunchersInfo. The second stage runs once the list is
 * complete and gives ten of the entries a set of child shells, each naming its child by that same
 * index. Children can have children of their own, so one shot may unfold in several stages.
 * Inserting or moving a row means editing all four tables and also the row numbers in the
 * AddShells calls.
 */
#include "data/globalGamedata.h"

#include <initializer_list>
#include <iterator>

#include "data/cataloguerows.h"
#include "engine/textureslots.h"

// The missile launchers. Rows 0 to 8 come before the purchase list and are
// never offered in the shop nor given to bots; rows 3, 7 and 8 fly as the
// child missiles of other rows.

namespace {

// Several purchasable rows double as children: 9 is released by 12 and 14, 13 by 19, 14 by 16, and
// 16 by 21. Retuning one of them also changes every missile that releases it, so a stronger row 9
// strengthens 12 and 14 directly and 16 and 21 through 14. Nuclear Missile (5 and 20) and Plasma
// Shower Missile (6 and 22) appear twice, so a name does not identify a row. From row 9 to row 22
// the prices rise without a break.
constexpr WeaponIdentity MISSILE_IDENTITIES[] = {
    // name, price, energyCost, cooldown, texture
    {"Fast firing missile",          185,   0.0f, 14.0f,  TEX_ROCKET},      // 0
    {"Armor Piercing Missle",        295,   0.0f, 35.0f,  TEX_ROCKET},      // 1
    {"Missile Storm",                895,   0.0f, 100.0f, TEX_ROCKET},      // 2
    {"RocketLet",                    85,    0.0f, 1.0f,   TEX_ROCKET},      // 3
    {"MIRV",                         595,   0.0f, 40.0f,  TEX_ROCKET},      // 4
    {"Nuclear Missile",              3950,  0.0f, 100.0f, TEX_ROCKET},      // 5
    {"Plasma Shower Missile",        6950,  0.0f, 500.0f, TEX_ROCKET},      // 6
    {"Plasma Shower Stage 2",        85,    0.0f, 1.0f,   TEX_ROCKET},      // 7
    {"Plasma Shower Stage 3",        85,    0.0f, 1.0f,   TEX_PLASMA_BALL}, // 8
    {"Ramming Missile",              85,    0.0f, 10.0f,  TEX_ROCKET},      // 9
    {"Explosive Packed Missile",     200,   0.0f, 25.0f,  TEX_ROCKET},      // 10
    {"Light Missile",                550,   0.0f, 16.0f,  TEX_ROCKET},      // 11
    {"Missile Circle",               950,   0.0f, 65.0f,  TEX_ROCKET},      // 12
    {"Light Armor Piercing Missile", 1250,  0.0f, 25.0f,  TEX_ROCKET},      // 13
    {"Light MIRV",                   1550,  0.0f, 35.0f,  TEX_ROCKET},      // 14
    {"Military Grade Missile",       2000,  0.0f, 15.0f,  TEX_ROCKET},      // 15
    {"Missile Shower",               2800,  0.0f, 25.0f,  TEX_ROCKET},      // 16
    {"Armor Piercing Missile",       3500,  0.0f, 25.0f,  TEX_ROCKET},      // 17
    {"Missile Spray",                4500,  0.0f, 3.0f,   TEX_ROCKET},      // 18
    {"Heavy MIRV",                   7500,  0.0f, 55.0f,  TEX_ROCKET},      // 19
    {"Nuclear Missile",              12500, 0.0f, 250.0f, TEX_ROCKET},      // 20
    {"Heavy Missile Circle",         15000, 0.0f, 125.0f, TEX_ROCKET},      // 21
    {"Plasma Shower Missile",        50000, 0.0f, 500.0f, TEX_ROCKET},      // 22
};

// For a missile that releases children, lifetime works as the fuse, because dying of age sets them
// free. Those rows live 15 to 30, while the rows without children live 55 or longer; raising the
// lifetime of row 4 from 20 moves its split further from the ship. Negative acceleration brakes a
// missile that starts fast: taken per frame, row 2 goes from 120 to 120 - 4 * 30 = 0 over its 30
// frames. Zero velocityInheritance in rows 11, 13 and 15 backs their shop claim that ship movement
// does not affect them.
constexpr PoweredFlight MISSILE_FLIGHTS[] = {
    // lifetime, size, speed, acceleration, accelerationFrames, turnRate, velocityInheritance,
    // spread, bounces, hullDamageMin, hullDamageMax, energyDamageMin, energyDamageMax
    {75,  48.0f,  0.0f,   2.5f,  30, 0.0f, 0.2f, 2.0f,  0, 25.0f,   30.0f,   305.0f,  625.0f},  // 0
    {105, 64.0f,  0.0f,   3.5f,  30, 0.0f, 0.2f, 0.0f,  0, 250.0f,  500.0f,  5.0f,    5.0f},    // 1
    {30,  96.0f,  120.0f, -4.0f, 30, 0.0f, 0.0f, 0.0f,  0, 25.0f,   30.0f,   300.0f,  600.0f},  // 2
    {60,  32.0f,  0.0f,   3.5f,  30, 0.0f, 0.0f, 0.0f,  0, 15.0f,   30.0f,   600.0f,  700.0f},  // 3
    {20,  96.0f,  120.0f, -4.0f, 20, 0.0f, 0.0f, 0.0f,  0, 25.0f,   30.0f,   300.0f,  600.0f},  // 4
    {300, 112.0f, 0.0f,   3.5f,  20, 0.0f, 0.8f, 0.0f,  0, 1000.0f, 5000.0f, 500.0f,  3000.0f}, // 5
    {20,  112.0f, 120.0f, -2.0f, 20, 0.0f, 0.0f, 0.0f,  0, 10.0f,   50.0f,   100.0f,  300.0f},  // 6
    {20,  32.0f,  10.0f,  7.0f,  10, 0.0f, 0.0f, 0.0f,  0, 5.0f,    10.0f,   200.0f,  300.0f},  // 7
    {150, 48.0f,  55.0f,  0.0f,  0,  0.0f, 0.0f, 0.0f,  0, 25.0f,   35.0f,   3000.0f, 3000.0f}, // 8
    {55,  32.0f,  0.0f,   3.0f,  20, 0.0f, 1.0f, 0.0f,  0, 7.0f,    10.0f,   75.0f,   125.0f},  // 9
    {65,  32.0f,  0.0f,   2.0f,  30, 0.0f, 1.0f, 0.0f,  0, 20.0f,   30.0f,   100.0f,  250.0f},  // 10
    {75,  26.0f,  0.0f,   5.0f,  22, 0.0f, 0.0f, 0.0f,  0, 10.0f,   20.0f,   400.0f,  500.0f},  // 11
    {20,  65.0f,  0.0f,   5.0f,  22, 0.0f, 1.0f, 0.0f,  0, 7.0f,    10.0f,   100.0f,  200.0f},  // 12
    {95,  32.0f,  0.0f,   4.0f,  25, 0.0f, 0.0f, 0.0f,  0, 120.0f,  180.0f,  0.0f,    0.0f},    // 13
    {20,  64.0f,  60.0f,  0.0f,  20, 0.0f, 1.0f, 0.0f,  0, 7.0f,    10.0f,   100.0f,  200.0f},  // 14
    {95,  48.0f,  0.0f,   4.5f,  25, 0.0f, 0.0f, 0.0f,  0, 25.0f,   40.0f,   550.0f,  850.0f},  // 15
    {20,  64.0f,  40.0f,  1.0f,  0,  0.0f, 1.0f, 0.0f,  0, 7.0f,    10.0f,   100.0f,  200.0f},  // 16
    {125, 48.0f,  0.0f,   10.0f, 10, 0.0f, 0.0f, 0.0f,  0, 150.0f,  200.0f,  0.0f,    0.0f},    // 17
    {55,  20.0f,  0.0f,   3.0f,  20, 0.0f, 1.0f, 12.0f, 0, 7.0f,    10.0f,   200.0f,  300.0f},  // 18
    {15,  86.0f,  0.0f,   8.0f,  15, 0.0f, 1.0f, 0.0f,  0, 7.0f,    15.0f,   100.0f,  200.0f},  // 19
    {125, 128.0f, 0.0f,   5.0f,  15, 0.0f, 1.0f, 0.0f,  0, 1000.0f, 2000.0f, 1000.0f, 2000.0f}, // 20
    {25,  128.0f, 0.0f,   15.0f, 4,  0.0f, 1.0f, 0.0f,  0, 7.0f,    15.0f,   400.0f,  500.0f},  // 21
    {20,  112.0f, 120.0f, -2.0f, 20, 0.0f, 0.0f, 0.0f,  0, 10.0f,   50.0f,   100.0f,  300.0f},  // 22
};

// Rows with glow set to false still list colour, alpha and size, since values are matched by
// position and leaving one out would shift the rest into the wrong fields. Only row 8, the last
// stage of the plasma shower, has its glow switched on. Row 22 repeats the look of row 6 and not
// that of its neighbours 9 to 21, because the two are one missile; the same holds for their flight
// rows, so edit them as a pair.
constexpr ExplodingLook MISSILE_LOOKS[] = {
    // explosionAnimation, explosionFrames, explosionSize, glow, glowRed, glowGreen, glowBlue,
    // glowAlpha, glowSize, shipHitDamage, shipHitChance, shipHitRange
    {0,  29, 256.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 0
    {0,  29, 256.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 1
    {0,  29, 512.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 2
    {0,  29, 256.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 3
    {0,  29, 512.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 4
    {0,  29, 3072.0f, false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 5
    {0,  29, 256.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 6
    {0,  29, 127.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 7
    {-1, 29, 256.0f,  true,  1.0f, 0.0f, 0.0f, 0.3f, 256.0f, 4.0f, 0.1f, 20.0f}, // 8
    {-1, 29, 1536.0f, false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 9
    {0,  29, 256.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 10
    {0,  29, 384.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 11
    {0,  29, 256.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 12
    {0,  29, 512.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 13
    {0,  29, 256.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 14
    {0,  29, 768.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 15
    {0,  29, 384.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 16
    {0,  29, 768.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 17
    {0,  29, 128.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 18
    {0,  29, 256.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 19
    {0,  29, 3072.0f, false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 20
    {0,  29, 256.0f,  false, 0.0f, 0.0f, 1.0f, 0.1f, 256.0f, 2.0f, 0.1f, 10.0f}, // 21
    {0,  29, 256.0f,  false, 1.0f, 0.0f, 1.0f, 0.4f, 32.0f,  4.0f, 0.1f, 20.0f}, // 22
};

// Rows 6 and 22 are the same missile at two prices.
constexpr ShopText PLASMA_SHOWER_TEXT = {
    "Nice fireworks.  This is quite a fun weapon shoot into the middle of a group...",
    "This weapon fires no less than 96 small plasma bombs after spreading out a bit.  A whole "
    "area will be destroyed - but a ship or two (especially small ones) might make it out alive.  "
    "This IS the ultimate weapon, but the cooldown time will mean you won't be able to fire it "
    "whenever you want.  If you think you might be in trouble fire this off, and your situation "
    "most likely will be solved.  Don't fire it into an enemy, or it won't seperate into its "
    "various stages."
};

// Rows 3, 7 and 8 have nullptr for the long description, so code reading these entries has to test
// for null before building a std::string from it. Some texts quote child counts that are set by
// the AddShells calls further down: 24 rockets in row 2, eight in row 4, twelve in row 19, and 96
// plasma bombs for rows 6 and 22, which is 16 second stages times 6 third stages. Changing one of
// those angle lists means rewording the text here as well.
constexpr ShopText MISSILE_TEXTS[] = {
    // 0 Fast firing missile
    {"Good for those low on cash or who love spray and pray.  Fairly light damage.",
     "This is good for firing into an enemy your hitting with forward gun fire, as it's focus is "
     "to be the clean-up weapon rather than the set-up.  Its damage isn't great,  but it adds up "
     "- the title is fast firing after all.  This will make those miniguns worth something, as it "
     "can do 30x a minigun shot in a single hit.  This weapon is generally meant for scouts or "
     "those who can't aim well, as a disruptor bomb is a better weapon in general.  If you "
     "already have a disruptor bomb or have spent all your other cash somewhere else - rock and "
     "roll!"},
    // 1 Armor Piercing Missle
    {"This does decent damage regardless of enemy shields, so it's good to spray from a distance.",
     "A long flying time and constant damage regardless of shields make this an interesting "
     "weapon.  With a bit of luck two of these will take down a scout, and it's likely that about "
     "four will take down a fighter.  These fire fairly quickly and are large in size, so enemies "
     "are more likely to be hit by them.  Long distance fire or firing to do that little extra "
     "damage in a firefight, these are worth their cost, though are a bit unusual."},
    // 2 Missile Storm
    {"Makes a spinning wheel of 24 seperate rockets.  This is a good one shot weapon against slow "
     "ships.",
     "This weapon only works if it doesn't hit an enemy before it opens.  The missle fired does "
     "damage about equal to a fast firing missile, so you don't want to waste the shot.  After "
     "the missle opens up, a small circle will be filled with missiles, and those poor ships "
     "caught in that circle will likely be destroyed.  It takes a bit of skill to use, but it "
     "works well on someone chasing you or firing it into the middle of a firefight."},
    // 3 RocketLet
    {"Not unlike a forward gun, this will do only light damage but is good for the aiming "
     "impaired.",
     nullptr},
    // 4 MIRV
    {"Splits into eight rockets in a fan.  Mixes good timing with no aiming, depending on use.",
     "This weapon is decent.  It doesn't take much skill to use, unless you're trying to hit "
     "someone with all of the missiles.  Otherwise, point in the general direction of the enemy "
     "and let it fly - but it shouldn't be the only weapon that you have, as you will be "
     "slaughtered in close range fights."},
    // 5 Nuclear Missile
    {"Hit an enemy with this and you will have no more enemy to deal with.  Very big and slow.",
     "The size of this is giant, making it a bit hard to miss.  Those going a bit too fast or "
     "flying at the thing will only have time to say 'OH NO!' before being engulfed by a giant "
     "explosion, leading to your evil laughter.  Sometimes shields will protect a hit from one of "
     "these, but it's extremely rare and impossible by anything but the heaviest craft.  Even if "
     "it the crafts shields against it, it will still take a large part of the enemy out...  The "
     "only downsides to this weapon are its fairly long cooldown time and its infuriatingly slow "
     "speed."},
    // 6 Plasma Shower Missile
    PLASMA_SHOWER_TEXT,
    // 7 Plasma Shower Stage 2
    {"",
     nullptr},
    // 8 Plasma Shower Stage 3
    {"",
     nullptr},
    // 9 Ramming Missile
    {"An old missile without a warhead.",
     "It'll give your enemies a good whack, but it definately lacks fireworks.  It migth help "
     "deal that extra bit of damage in an early battle, but it does virtually no energy damage."},
    // 10 Explosive Packed Missile
    {"A missile with explosives crudely added.",
     "These are most effective dealing with ships with dropped shields.  They start moving a bit "
     "slowly, so aiming can be a pain.  Damage is good for something so cheap, however."},
    // 11 Light Missile
    {"A small but professionally made missile.",
     "Unlike many other missiles these are made to offset the ship's movement when firing, so "
     "they'll travel at what you're pointing at.  The move fast, but also sadly are small and not "
     "therefore very damaging.  They are much better at piercing shields than cheaper missiles, "
     "however."},
    // 12 Missile Circle
    {"A lot of smaller missiles are packed into one larger one and ejected during the primary's "
     "explosion.",
     "This will fire off a lot of smaller missiles when it goes off, so it's good for adding a "
     "bit of confusion to a battle.  Real damage is hard to do because the odd firing times on "
     "the missile and the almost impossible task of aiming - you might get lucky, however."},
    // 13 Light Armor Piercing Missile
    {"A missile that ignores enemy shields and isn't affected by your ship's movement.",
     "This small missile does a good amount of damage regardless of the enemy's energy, and also "
     "flies in the direction you shoot it.  This is a good addition regardless of your other "
     "weapons."},
    // 14 Light MIRV
    {"This missile splits into 8 smaller missiles after firing.",
     "This fires in a tight fan rather than in a full circle, so you can do good damage with an "
     "accurate shot or do damage to an area with a shot in someone's general direction."},
    // 15 Military Grade Missile
    {"A commonly used military grade missile - it's not affected by your ship's movement.",
     "This missile is good at everything, but great at nothing.  It's one simple fast missile "
     "that does decent energy and hull damage, and not being affected by ship movement is a nice "
     "plus."},
    // 16 Missile Shower
    {"A combination of two light MIRVs.",
     "Unlike a MIRV this would be very hard to aim, but with double the produced missiles of a "
     "MIRV this could ruin a firefight between two enemies, or deal damage from a distance."},
    // 17 Armor Piercing Missile
    {"An armor piercing missile with a more powerful payload.",
     "The missile is the same as a light armor piercing missle but it does 2.5x times the damage "
     "on average.  This missile also has a powerful motor, so it'll get up to its max speed fast."},
    // 18 Missile Spray
    {"When you have to fire a lot of weak missiles quickly, this is a good choice.",
     "This has one of the highest firing rates of *any* weapon.  The damage isn't great, but when "
     "you need to fire a lot of missiles obscenely quickly, go for it."},
    // 19 Heavy MIRV
    {"Fires a fan of powerful missiles.",
     "Fires twelve armor piercing missiles in a tight fan...  Good for clearing out an area or "
     "ruining someone's ship."},
    // 20 Nuclear Missile
    {"An extremely powerful missile, designed to take out enemies in one hit.",
     "Long lasting but with an extremely long cooldown, This weapon is what you need when you "
     "need to deal a ton of damage in one place."},
    // 21 Heavy Missile Circle
    {"A heavier version of the missile circle.",
     "Sometimes situations simply require you to dourty MIRVS simulataneously.  For those "
     "situtations - here's the heavy missile circle."},
    // 22 Plasma Shower Missile
    PLASMA_SHOWER_TEXT,
};

// A missing entry in any table stops the build here, before the fill loop could read beyond the
// end of the shorter one. Only the lengths are compared, so the row numbers in the trailing
// comments remain the guide for keeping entries lined up. The child row numbers given to AddShells
// are plain integers and are not covered by these checks.
static_assert(std::size(MISSILE_IDENTITIES) == std::size(MISSILE_FLIGHTS));
static_assert(std::size(MISSILE_IDENTITIES) == std::size(MISSILE_LOOKS));
static_assert(std::size(MISSILE_IDENTITIES) == std::size(MISSILE_TEXTS));

// The part of a child shell that differs between siblings; kind and row are the same for a whole
// AddShells call. The number of these in a list is the number of children released.
struct ShellAngle {
    // In degrees. Pairs of opposite sign make a fan around zero, as in row 4 with 3, -3, 6, -6 up
    // to 12 and -12. Even steps make a full ring: 16 children are 360 / 16 = 22.5 apart, and 20
    // children are 18 apart.
    float angleOffset;
    // Lets children that share a heading part from each other. Row 2 has only six headings, 30 to
    // 330 in steps of 60, but gives each one the rates 12, -12, 18 and -18, which makes 6 * 4 = 24
    // rockets. Zero adds no turn, and since every missile row has a turnRate of 0, this is the
    // only turn set in this catalogue.
    float extraTurnRate;
};

// Appends one shell per angle to the parent, all of the same child row. The parent has to be the
// element inside missleLaunchersInfo, which is why it is taken by reference; a copy would lose the
// shells. Calls add up, so a second call for the same parent extends its list and could mix in
// another child type. childRow is stored without a range check, so the caller must pass an
// existing row.
void AddShells(GlobalGameData::MissleLauncherInfo& parent, int childRow,
               std::initializer_list<ShellAngle> angles)
{
    // The values are copied out during the loop, because the array behind a braced list lives only
    // until the call ends. An empty list leaves the parent unchanged.
    for (const ShellAngle& angle : angles) {
        GlobalGameData::PostDeathShell shell;
        // Marks the number stored next as a row of the missile launchers and not of another weapon
        // list.
        shell.kind = WEAPON_MISSLE_LAUNCHER;
        // Storing an index and not a copy of the child is what makes nesting work: row 21 names
        // 16, 16 names 14 and 14 names 9, each with its own shells, giving 20 * 2 * 10 = 400
        // missiles in the last stage. It also means the order of the AddShells calls does not
        // matter. The links must never lead back to an earlier row, or the missiles would go on
        // releasing each other without end.
        shell.missileType = childRow;
        shell.angleOffset = angle.angleOffset;
        shell.extraTurnRate = angle.extraTurnRate;
        parent.postDeathShells.push_back(shell);
    }
}

} // namespace

// Runs in two stages: the loop creates every entry, then the AddShells calls attach children to
// entries by index. The calls have to stay after the loop, since missleLaunchersInfo[22] exists
// only once the last row has been appended, and operator[] does not check its range. For the same
// reason, deleting a row from the tables without lowering the indexes below would write beyond the
// list or attach children to the wrong missile.
void GlobalGameData::CreateMissleLaunchersInfo()
{
    // Discards the old entries together with their shells. If they stayed, new rows would land at
    // index 23 and up, while the fixed indexes below would reach the old entries and double their
    // children.
    missleLaunchersInfo.clear();
    // One string serves all rows, so anything a CopyShopText call leaves in it is still there for
    // the next row. That matters most at rows 3, 7 and 8, which bring no long description of their
    // own. Moving it into the loop would give each row an empty one.
    std::string description;
    for (size_t row = 0; row < std::size(MISSILE_IDENTITIES); ++row) {
        // Starts with no shells; a row that gets no AddShells call below, such as 11, keeps it
        // that way and simply ends when it dies.
        MissleLauncherInfo missile;
        // This step needs three of the row's tables at once, while each of the following ones
        // takes a single table. All of them must use the same row, or the entry would mix two
        // missiles.
        CopyWeaponColumns(missile, MISSILE_IDENTITIES[row], MISSILE_FLIGHTS[row], MISSILE_LOOKS[row]);
        CopyExplosion(missile, MISSILE_LOOKS[row]);
        CopyPoweredFlight(missile, MISSILE_FLIGHTS[row]);
        CopyShopText(missile, MISSILE_TEXTS[row], description);
        // Stores a copy, so the entry has to be complete by now, and the shells are later added to
        // the stored element and not to this local. Appending without skipping keeps index equal
        // to row, which every child row number relies on.
        missleLaunchersInfo.push_back(missile);
    }

    // Child missiles, released when the missile dies by age or on a wall.
    // 2 Missile Storm: 24 of 3 RocketLet
    AddShells(missleLaunchersInfo[2], 3, {{30.0f, 12.0f}, {30.0f, -12.0f}, {30.0f, 18.0f},
        {30.0f, -18.0f}, {90.0f, 12.0f}, {90.0f, -12.0f}, {90.0f, 18.0f}, {90.0f, -18.0f},
        {150.0f, 12.0f}, {150.0f, -12.0f}, {150.0f, 18.0f}, {150.0f, -18.0f}, {210.0f, 12.0f},
        {210.0f, -12.0f}, {210.0f, 18.0f}, {210.0f, -18.0f}, {270.0f, 12.0f}, {270.0f, -12.0f},
        {270.0f, 18.0f}, {270.0f, -18.0f}, {330.0f, 12.0f}, {330.0f, -12.0f}, {330.0f, 18.0f},
        {330.0f, -18.0f}});
    // 4 MIRV: 8 of 3 RocketLet
    AddShells(missleLaunchersInfo[4], 3, {{3.0f, 0.0f}, {-3.0f, 0.0f}, {6.0f, 0.0f}, {-6.0f, 0.0f},
        {9.0f, 0.0f}, {-9.0f, 0.0f}, {12.0f, 0.0f}, {-12.0f, 0.0f}});
    // 6 Plasma Shower Missile: 16 of 7 Plasma Shower Stage 2
    AddShells(missleLaunchersInfo[6], 7, {{0.0f, 0.0f}, {22.5f, 0.0f}, {45.0f, 0.0f}, {67.5f, 0.0f},
        {90.0f, 0.0f}, {112.5f, 0.0f}, {135.0f, 0.0f}, {157.5f, 0.0f}, {180.0f, 0.0f}, {202.5f, 0.0f},
        {225.0f, 0.0f}, {247.5f, 0.0f}, {270.0f, 0.0f}, {292.5f, 0.0f}, {315.0f, 0.0f}, {337.5f, 0.0f}});
    // 7 Plasma Shower Stage 2: 6 of 8 Plasma Shower Stage 3
    AddShells(missleLaunchersInfo[7], 8, {{0.0f, 0.0f}, {60.0f, 0.0f}, {120.0f, 0.0f}, {180.0f, 0.0f},
        {240.0f, 0.0f}, {300.0f, 0.0f}});
    // 12 Missile Circle: 20 of 9 Ramming Missile
    AddShells(missleLaunchersInfo[12], 9, {{0.0f, 0.0f}, {18.0f, 0.0f}, {36.0f, 0.0f}, {54.0f, 0.0f},
        {72.0f, 0.0f}, {90.0f, 0.0f}, {108.0f, 0.0f}, {126.0f, 0.0f}, {144.0f, 0.0f}, {162.0f, 0.0f},
        {180.0f, 0.0f}, {198.0f, 0.0f}, {216.0f, 0.0f}, {234.0f, 0.0f}, {252.0f, 0.0f}, {270.0f, 0.0f},
        {288.0f, 0.0f}, {306.0f, 0.0f}, {324.0f, 0.0f}, {342.0f, 0.0f}});
    // 14 Light MIRV: 10 of 9 Ramming Missile
    AddShells(missleLaunchersInfo[14], 9, {{1.0f, 0.0f}, {-1.0f, 0.0f}, {2.0f, 0.0f}, {-2.0f, 0.0f},
        {3.0f, 0.0f}, {-3.0f, 0.0f}, {4.0f, 0.0f}, {-4.0f, 0.0f}, {5.0f, 0.0f}, {-5.0f, 0.0f}});
    // 16 Missile Shower: 2 of 14 Light MIRV
    AddShells(missleLaunchersInfo[16], 14, {{90.0f, 15.0f}, {-90.0f, -15.0f}});
    // 19 Heavy MIRV: 12 of 13 Light Armor Piercing Missile
    AddShells(missleLaunchersInfo[19], 13, {{2.0f, 0.0f}, {-2.0f, 0.0f}, {4.0f, 0.0f}, {-4.0f, 0.0f},
        {6.0f, 0.0f}, {-6.0f, 0.0f}, {8.0f, 0.0f}, {-8.0f, 0.0f}, {10.0f, 0.0f}, {-10.0f, 0.0f},
        {12.0f, 0.0f}, {-12.0f, 0.0f}});
    // 21 Heavy Missile Circle: 20 of 16 Missile Shower
    AddShells(missleLaunchersInfo[21], 16, {{0.0f, 4.0f}, {18.0f, 4.0f}, {36.0f, 4.0f}, {54.0f, 4.0f},
        {72.0f, 4.0f}, {90.0f, 4.0f}, {108.0f, 4.0f}, {126.0f, 4.0f}, {144.0f, 4.0f}, {162.0f, 4.0f},
        {180.0f, 4.0f}, {198.0f, 4.0f}, {216.0f, 4.0f}, {234.0f, 4.0f}, {252.0f, 4.0f}, {270.0f, 4.0f},
        {288.0f, 4.0f}, {306.0f, 4.0f}, {324.0f, 4.0f}, {342.0f, 4.0f}});
    // 22 Plasma Shower Missile: 16 of 7 Plasma Shower Stage 2
    AddShells(missleLaunchersInfo[22], 7, {{0.0f, 0.0f}, {22.5f, 0.0f}, {45.0f, 0.0f}, {67.5f, 0.0f},
        {90.0f, 0.0f}, {112.5f, 0.0f}, {135.0f, 0.0f}, {157.5f, 0.0f}, {180.0f, 0.0f}, {202.5f, 0.0f},
        {225.0f, 0.0f}, {247.5f, 0.0f}, {270.0f, 0.0f}, {292.5f, 0.0f}, {315.0f, 0.0f}, {337.5f, 0.0f}});
}
