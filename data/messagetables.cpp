/*
 * Holds the game's fixed texts as constant tables and copies them into the string lists of
 * GlobalGameData. Texts that surround a name on both sides are stored as pairs, which FillPairs
 * splits into two lists of equal length; single texts go through FillList, and the menu is copied
 * field by field. Each builder replaces what its lists held, so it can run again without doubling
 * entries. Because the lists are sized from the tables, a new text needs only a new row.
 */
#include "data/globalGamedata.h"

#include <iterator>

// The texts of the message feed, the bot and capital-ship names and the
// respawn menu. Fragments carry their own spaces and punctuation: a line is
// names and fragments joined with nothing in between, and one index picks
// the same entry in both lists of a pair.

namespace {

// Keeping both halves in one row is what holds the two lists in step: a row cannot be added with
// one half left out of place. Row 0 of SHIP_KILLS, with Viper and Hawk as the names, gives "Viper
// made Hawk look easy!", while row 7 starts with an apostrophe and no space to give "Viper's
// bullets tore through Hawk like paper!".
struct MessagePair {
    const char* first;
    const char* second;
};

// killer, middle, victim, end
constexpr MessagePair SHIP_KILLS[] = {
    {" made ",                      " look easy!"},
    {" destroyed ",                 "'s last shred of self-esteem!"},
    {" made ",                      " eat burning plasma!"},
    {" made ",                      " explode real pretty."},
    {" gave ",                      " a free respawn."},
    {" blasted ",                   " into next week!"},
    {" nuked ",                     "'s poor defenseless ship!"},
    {"'s bullets tore through ",    " like paper!"},
    {" vaporized ",                 "!"},
    {"'s ship proved superior to ", "'s!"},
    {" made ",                      " just look sad."},
    {" outmaneuvered ",             "!"},
    {" owned ",                     "!"},
    {" erased ",                    " from existence!"},
    {" turned ",                    " into a pretty fireball."},
    {" brought the pain to ",       "!"},
    {" made ",                      " magically disappear."},
    {" lit ",                       " up!"},
    {" sent ",                      " home crying."},
    {" slapped ",                   " senseless."},
    {" made ",                      " history!"},
    {" invaded ",                   "'s personal space."},
    {" gains glory ",               " gets gory."},
    {" ate ",                       "'s lunch."},
    {" removed ",                   "."},
    {" cooked ",                    "'s goose."},
    {" granted ",                   " early retirement!"},
    {" liquidated ",                "!"},
    {" made ",                      " kick the bucket."},
    {" poked ",                     " with a sharp stick!"},
    {" spoiled ",                   "'s dinner!"},
};

// "The ", the capital ship, end
constexpr MessagePair CAPITAL_LOSSES[] = {
    {"The ", " has fallen!"},
    {"The ", " has been destroyed!"},
    {"The ", " has been defeated!"},
    {"The ", " is no more!"},
    {"The ", " has been silenced!"},
    {"The ", " is down for the count!"},
};

// killer, middle, victim, end
constexpr MessagePair CAPITAL_KILLS[] = {
    {" destroyed ", "!"},
    {" outfought ", "!"},
    {" took out ",  "!"},
};

// victim, middle, capital ship, end
constexpr MessagePair KILLED_BY_CAPITAL[] = {
    {" was annihilated by the capital ship ", "."},
    {" was no match for the mighty ",         "'s firepower."},
    {" was reduced to scraps by the ",        "."},
    {" was shredded by the ",                 "'s fire."},
    {" was outclassed by the ",               "."},
    {" was swatted like a bug by the ",       "."},
};

// Each follows the leaving player's name.
const char* const QUIT_MESSAGES[] = {
    " has disconnected.", " has left for the real world.", " has left the server.",
    " has left the game.", " has been chased off by real life.",
};

// Each follows the arriving ship's name.
const char* const ENTRANCE_MESSAGES[] = {
    " is ready to get into the firefight...", " has joined in the fun.", " has joined the game.",
    " is here to show you how it's done.",
};

// The array takes its size from the list. Keep the comma after each name, since two string
// literals with nothing between them join into one and would silently make a single name out of
// two.
const char* const BOT_NAMES[] = {
    "Devastator", "Destroyer", "Scrapheap", "Rusted Metal", "Fireball", "Glitch", "Shrapnel",
    "Photon", "Tachyon", "Hornet", "Viper", "Wasp", "Talon", "Beserker", "Halberd", "Arbelest",
    "Venom", "Katana", "Wakazashi", "Eagle", "Reaper", "Ion", "Shadow", "Hawk", "Stinger",
    "Inferno", "Claymore", "Twitch", "Ghost", "Rager", "Wrath", "Chaos", "Blade", "Slicer",
    "Rapier", "Saber", "Pike", "Slayer", "Faithless", "Werewolf", "Vampire", "Defender", "Javelin",
    "Nightmare", "Poltergist", "Apocalypse", "Death", "Valiant", "Creeper", "Vigilance", "Reaver",
    "Glory", "Armageddon", "Vengence", "Karma", "Stranger", "Disemboweler", "Heartless", "Harpy",
    "Heartbreaker", "Warrior", "Vulture", "Flamberge", "Falcon", "Fang", "Shark", "Fury",
    "Pestilence", "Corruption", "Invader", "Evil Eye", "Doom Bringer", "Blood Star", "Heavy Metal",
    "Steel Fist", "Poison Needle", "Wave Blade", "Leviathan", "Hrunting", "Joyeuse", "Corcea Mors",
    "Excalibur", "Storm Coif", "Scimitar", "Cutlass", "Brenthil", "Korvatel", "Doom",
};

// The prefix is part of the name, and the capital-ship fragments supply the article where they
// want one, as in "The CSS Orlake has fallen!" So a name here should not begin with "The".
const char* const CAPITAL_SHIP_NAMES[] = {
    "CSS Kellory", "CSS Mornhall", "CSS Sutravel", "CSS Orlake", "CSS Quarrin", "CSS Veltry",
    "CSS Pellamar",
};

// A row's place matters as well as its text: the hint about the flying scheme is finished
// elsewhere, so it must stay fourth and keep the space at its end.
struct MenuText {
    const char* label;
    const char* hint;
};

// The respawn screen completes the fourth hint with the flying scheme.
constexpr MenuText RESPAWN_MENU[] = {
    {"Click  or press enter to return to game.",
     "Return yourself to the action!  If you just joined, configure your ship first!"},
    {"Click to configure your ship!",
     "Manage your weapons, components, etc. Make sure you have a good set up before playing!"},
    {"Look at the statistics board!",
     "See who's in first, second, etc."},
    {"Change your flying scheme.",
     "Change whether you fly with the mouse or with the keyboard.  You are using the "},
    {"Quit to the opening menu.",
     "Get yourself out, and choose new options, ship, etc.  This will erase this current game."},
};

// COUNT is deduced from the array reference, so the loop covers the whole table and a bare pointer
// will not compile. The two lists must be different objects, or the halves would end up
// interleaved in one.
template <size_t COUNT>
void FillPairs(std::vector<std::string>& firsts, std::vector<std::string>& seconds,
               const MessagePair (&pairs)[COUNT])
{
    // Emptying both lists first keeps a second call from appending, and starts both at index 0 so
    // that row i lands at entry i in each.
    firsts.clear();
    seconds.clear();
    for (const MessagePair& pair : pairs) {
        firsts.push_back(pair.first);
        seconds.push_back(pair.second);
    }
}

template <size_t COUNT>
void FillList(std::vector<std::string>& list, const char* const (&texts)[COUNT])
{
    // Replaces the old contents and builds a string from each pointer, so no entry in a table may
    // be null.
    list.assign(std::begin(texts), std::end(texts));
}

} // namespace

void GlobalGameData::CreateKillMessages()
{
    // The order of the arguments decides which half goes where, and the compiler cannot catch a
    // swap because both lists have the same type. The list of first halves comes before the list
    // of second halves.
    FillPairs(shipKillMiddles, shipKillEnds, SHIP_KILLS);
    FillPairs(capitalLostStarts, capitalLostEnds, CAPITAL_LOSSES);
    FillPairs(capitalKillMiddles, capitalKillEnds, CAPITAL_KILLS);
    // Here the victim is named first and the ship second: row 1 gives "Hawk was no match for the
    // mighty CSS Orlake's firepower."
    FillPairs(killedByCapitalMiddles, killedByCapitalEnds, KILLED_BY_CAPITAL);
}

void GlobalGameData::CreateBotNames()
{
    FillList(botNames, BOT_NAMES);
    // Capital ships are named in the same step as the bots, so this call is needed even where only
    // ship names are wanted.
    FillList(capitalShipNames, CAPITAL_SHIP_NAMES);
}

void GlobalGameData::CreateQuickBattleMainMenu()
{
    // Sizing the list to the table first lets the loop assign by index. Both fields of each entry
    // are then overwritten, so nothing from an earlier call remains.
    quickBattleMainMenu.resize(std::size(RESPAWN_MENU));
    for (size_t item = 0; item < std::size(RESPAWN_MENU); ++item) {
        quickBattleMainMenu[item].label = RESPAWN_MENU[item].label;
        quickBattleMainMenu[item].hint = RESPAWN_MENU[item].hint;
    }
}

void GlobalGameData::CreateQuitMessages()
{
    FillList(quitMessages, QUIT_MESSAGES);
}

void GlobalGameData::CreateEntranceMessages()
{
    FillList(entranceMessages, ENTRANCE_MESSAGES);
}
