/*
 * Holds the names of the game's data files as fixed relative paths. The texture and sound tables
 * are built on the first call and then shared by reference, so callers can index them by slot or
 * sound id without copying. The explosion frames are put together from a numbered pattern on each
 * call, and the remaining methods return one path apiece. The methods read no files and share no
 * changing state, so they can be called in any order.
 */
#include "tools/datamaker/assetlist.h"

#include <cstdio>

namespace {

// Short names for the two loaders keep each row of the texture table on one line.
constexpr AssetList::Loader PLAIN = AssetList::Loader::PLAIN;
constexpr AssetList::Loader BLEND_OUT = AssetList::Loader::BLEND_OUT;
// A frame number and ".png" complete this path. The contact sheet recognises additive pictures by
// the word Explosions in their folder, so renaming that folder would put these frames over the
// checkerboard.
constexpr const char* EXPLOSION_BASE = "Textures/Main Game/Explosions/SpaceExplosion/spaceexplosion256_";

}  // namespace

const std::vector<AssetList::Texture>& AssetList::Textures()
{
    // A row's position is its slot, so a row added or removed in the middle shifts every later
    // slot. That is why purewhite.png is repeated: it fills slot 17 and slots 61 to 70, and
    // dropping the repeats would move Smoke.png from 71 to 61. Only slots 27 to 31, the spot
    // pictures, use BLEND_OUT. Spelling and letter case are part of each name, as in
    // MisslesTab.png or BLueShell.png, and matter on case-sensitive file systems.
    static const std::vector<Texture> textures = {
        {"Textures/Loading Screen/loadingstretch.png", PLAIN},
        {"Textures/Menu/Main Menu/Menu.png", PLAIN},
        {"Textures/Menu/Buttons/ButtonPlay.png", PLAIN},
        {"Textures/Main Game/StarField/Star.png", PLAIN},
        {"Textures/Main Game/Ships/tsf_gunship.png", PLAIN},
        {"Textures/Main Game/Ships/tsf_stealth.png", PLAIN},
        {"Textures/Main Game/Ships/quadscout1_linked.png", PLAIN},
        {"Textures/Main Game/Bullets/shell.png", PLAIN},
        {"Textures/Main Game/Bullets/BigBullet.png", PLAIN},
        {"Textures/Main Game/Bullets/rocket.png", PLAIN},
        {"Textures/Main Game/Bullets/mine.png", PLAIN},
        {"Textures/Main Game/Particles/particle.png", PLAIN},
        {"Textures/Main Game/Bars/LowHealth.png", PLAIN},
        {"Textures/Main Game/Engine Trails/enginetrail.png", PLAIN},
        {"Textures/Main Game/Bullets/yellowlaser.png", PLAIN},
        {"Textures/Text/exportedfont.png", PLAIN},
        {"Textures/Main Game/Bullets/bluelaser.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/Main Game/World/wallhoriz.png", PLAIN},
        {"Textures/Main Game/Bullets/tempgauss.png", PLAIN},
        {"Textures/Main Game/Bullets/plasmaball.png", PLAIN},
        {"Textures/Menu/Buttons/btnscout.png", PLAIN},
        {"Textures/Menu/Buttons/btnfighter.png", PLAIN},
        {"Textures/Menu/Buttons/btnbomber.png", PLAIN},
        {"Textures/Main Game/Ships/block01.png", PLAIN},
        {"Textures/Main Game/Ships/block02.png", PLAIN},
        {"Textures/Main Game/Ships/block03.png", PLAIN},
        {"Textures/Main Game/World/spot.png", BLEND_OUT},
        {"Textures/Main Game/World/spot3.png", BLEND_OUT},
        {"Textures/Main Game/World/spot4.png", BLEND_OUT},
        {"Textures/Main Game/World/spot5.png", BLEND_OUT},
        {"Textures/Main Game/World/spot6.png", BLEND_OUT},
        {"Textures/Main Game/Bullets/Lightning1.png", PLAIN},
        {"Textures/Main Game/Bullets/Lightning2.png", PLAIN},
        {"Textures/Main Game/Bullets/Lightning3.png", PLAIN},
        {"Textures/Main Game/World/MapScreenShot2.png", PLAIN},
        {"Textures/Main Game/Bullets/shell2.png", PLAIN},
        {"Textures/Main Game/Bullets/MassDriverBullet.png", PLAIN},
        {"Textures/Menu/Buttons/btnplay.png", PLAIN},
        {"Textures/Menu/Buttons/btnoptions.png", PLAIN},
        {"Textures/Menu/Main Menu/options.png", PLAIN},
        {"Textures/Menu/Ship Config Menu/optionmenu.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/PowerPlantTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/EnergyStorageTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/EngineTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/ForwardGunsTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/EnergyBombsTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/MisslesTab.png", PLAIN},
        {"Textures/Menu/Ship Config Tabs/MinesTab.png", PLAIN},
        {"Textures/Menu/Ship Config Menu/ButtonYes.png", PLAIN},
        {"Textures/Menu/Ship Config Menu/ButtonNo.png", PLAIN},
        {"Textures/Menu/Ship Config Menu/ButtonReturn.png", PLAIN},
        {"Textures/Main Game/Bullets/RedLaser.png", PLAIN},
        {"Textures/Main Game/Bullets/RockTexture.png", PLAIN},
        {"Textures/Main Game/Bullets/BLueShell.png", PLAIN},
        {"Textures/Main Game/Bullets/RedBomb.png", PLAIN},
        {"Textures/Main Game/Bullets/GreenBomb.png", PLAIN},
        {"Textures/Main Game/Bullets/PurpleBomb.png", PLAIN},
        {"Textures/Menu/Generics/Slider.png", PLAIN},
        {"Textures/Menu/Generics/Knob.png", PLAIN},
        {"Textures/Main Game/Ships/shippointer.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/purewhite.png", PLAIN},
        {"Textures/Main Game/Particles/Smoke.png", PLAIN},
        {"Textures/Main Game/CrossHair.png", PLAIN},
        {"Textures/Menu/Main Menu/Lobby.png", PLAIN},
        {"Textures/Main Game/World/spacebeacon.png", PLAIN},
        {"Textures/Menu/Buttons/bjoin.png", PLAIN},
        {"Textures/Menu/Buttons/bhost.png", PLAIN},
        {"Textures/Menu/Buttons/bsingle.png", PLAIN},
        {"Textures/Menu/Buttons/bLAN.png", PLAIN},
        {"Textures/Menu/Buttons/bnet.png", PLAIN},
        {"Textures/Menu/Ship Config Menu/buttonmainmenu.png", PLAIN},
        {"Textures/Menu/Buttons/btnexit.png", PLAIN},
        {"Textures/Menu/generics/weaponlocation.png", PLAIN},
    };
    return textures;
}

const std::vector<std::string>& AssetList::Sounds()
{
    // The ids run across each row before going down: Forwards.ogg is 0, Mines.ogg is 3 and
    // crash.wav is 5. The formats are mixed, so a reader of this list has to go by the extension.
    static const std::vector<std::string> sounds = {
        "Audio/Weapons/Forwards.ogg", "Audio/Weapons/Bombs.ogg", "Audio/Weapons/Rockets.ogg",
        "Audio/Weapons/Mines.ogg",    "Audio/Weapons/p90.wav",   "Audio/Weapons/crash.wav",
    };
    return sounds;
}

std::string AssetList::Music()
{
    // The name contains spaces and an apostrophe, so it needs quoting wherever it is passed
    // through a shell.
    return "Audio/Music/01 falling off the captain's log.ogg";
}

std::vector<std::string> AssetList::ExplosionFrames()
{
    std::vector<std::string> frames;
    // Frames are numbered from 0, so the last of the 29 is 0028, not 0029.
    for (int i = 0; i < EXPLOSION_FRAMES; ++i) {
        char number[16];
        // Padding to four digits makes sorting by name give the playing order; unpadded, 10 would
        // come before 2. Sixteen characters are enough for any 32-bit int and the closing zero.
        std::snprintf(number, sizeof(number), "%04d", i);
        // The base is turned into a std::string first because two plain character arrays cannot be
        // joined with +.
        frames.push_back(std::string(EXPLOSION_BASE) + number + ".png");
    }
    return frames;
}

std::string AssetList::Font()
{
    // The same picture is also slot 15 of the texture table, so the two paths have to change
    // together.
    return "Textures/Text/exportedfont.png";
}

std::string AssetList::FontWidths()
{
    // The widths lie under Data rather than beside the font picture under Textures, so moving one
    // does not move the other.
    return "Data/Font Data/FontData.csv";
}

std::string AssetList::Settings()
{
    return "Data/Loading Data/LoadingInfo.zvs";
}

std::string AssetList::KeyBindings()
{
    // This shares its folder with the settings file, and a change of that folder's name has to be
    // made in both methods.
    return "Data/Loading Data/Keyboard.zvi";
}

std::string AssetList::Map()
{
    return "Data/Maps/map2.zvmap";
}
