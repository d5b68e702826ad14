/*
 * Start-up loading is driven by constant tables: one row per image or sound, walked from top to
 * bottom by the engine's load methods. The loads are given paths and settings but no number, so a
 * row's position decides which number its resource gets, and compile-time checks hold the tables
 * to the enums used elsewhere. DecodeImagesAhead lists the same images in the order the loaders
 * will ask for them. LoadOpeningGraphic has to come before ShowLoadingScreen, which draws that
 * image, and before LoadTextures, whose first row is slot 1. The graphics and audio objects are
 * singletons, so these methods share them with the rest of the engine.
 */
#include "engine/orvaneengine.h"

#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/window.h"

#include <iterator>

// Every resource is loaded once, in the order of these lists, and its place
// in that order is its number for the whole run. A file that fails to load
// still takes its number, so every later number stays where it belongs.

namespace {

// Picks both the load call made in LoadTextures and the matching tag handed over in
// DecodeImagesAhead; a new value needs handling in both places.
enum class ImageLoader { PLAIN, BLEND_OUT };

struct ImageLoad {
    // Read only by the compile-time order check. LoadTextures never passes it on, so changing it
    // alone cannot move an image to another slot.
    TextureSlot number;
    const char* path;
    ImageLoader loader;
};

struct SoundLoad {
    // As with images, this serves the order check only; LoadSounds passes the other three fields.
    SoundId number;
    const char* path;
    float volume;
    int frequencyVariation;
};

// Used for both the early decode and the real load, so the two always name the same file.
const char* const LOADING_SCREEN_PATH = "Textures/Loading Screen/loadingstretch.png";
const char* const MUSIC_PATH = "Audio/Music/01 falling off the captain's log.ogg";
// A prefix, not a whole file name: FrameFileName builds each frame's name from it and the frame
// number.
const char* const EXPLOSION_BASE_PATH = "Textures/Main Game/Explosions/SpaceExplosion/spaceexplosion256_";

// The loading screen's camera and quad: the virtual screen around the origin.
constexpr float LOADING_SCREEN_WIDTH = 1024.0f;
// Width and height serve as camera size and quad size alike, which is what makes the picture fill
// the view exactly.
constexpr float LOADING_SCREEN_HEIGHT = 768.0f;

// Slots 1 onwards; slot 0 is the loading screen, loaded on its own first.
constexpr ImageLoad TEXTURE_LOADS[] = {
    {TEX_MENU_BACKGROUND, "Textures/Menu/Main Menu/Menu.png", ImageLoader::PLAIN},
    {TEX_BUTTON_PLAY, "Textures/Menu/Buttons/ButtonPlay.png", ImageLoader::PLAIN},
    {TEX_STAR, "Textures/Main Game/StarField/Star.png", ImageLoader::PLAIN},
    {TEX_SHIP_FIGHTER, "Textures/Main Game/Ships/tsf_gunship.png", ImageLoader::PLAIN},
    {TEX_SHIP_BOMBER, "Textures/Main Game/Ships/tsf_stealth.png", ImageLoader::PLAIN},
    {TEX_SHIP_SCOUT, "Textures/Main Game/Ships/quadscout1_linked.png", ImageLoader::PLAIN},
    {TEX_SHELL, "Textures/Main Game/Bullets/shell.png", ImageLoader::PLAIN},
    {TEX_BIG_BULLET, "Textures/Main Game/Bullets/BigBullet.png", ImageLoader::PLAIN},
    {TEX_ROCKET, "Textures/Main Game/Bullets/rocket.png", ImageLoader::PLAIN},
    {TEX_MINE, "Textures/Main Game/Bullets/mine.png", ImageLoader::PLAIN},
    {TEX_PARTICLE, "Textures/Main Game/Particles/particle.png", ImageLoader::PLAIN},
    {TEX_LOW_HEALTH, "Textures/Main Game/Bars/LowHealth.png", ImageLoader::PLAIN},
    {TEX_ENGINE_TRAIL, "Textures/Main Game/Engine Trails/enginetrail.png", ImageLoader::PLAIN},
    {TEX_YELLOW_LASER, "Textures/Main Game/Bullets/yellowlaser.png", ImageLoader::PLAIN},
    {TEX_FONT, "Textures/Text/exportedfont.png", ImageLoader::PLAIN},
    {TEX_BLUE_LASER, "Textures/Main Game/Bullets/bluelaser.png", ImageLoader::PLAIN},
    {TEX_WHITE, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_WALL, "Textures/Main Game/World/wallhoriz.png", ImageLoader::PLAIN},
    {TEX_GAUSS, "Textures/Main Game/Bullets/tempgauss.png", ImageLoader::PLAIN},
    {TEX_PLASMA_BALL, "Textures/Main Game/Bullets/plasmaball.png", ImageLoader::PLAIN},
    {TEX_BTN_SCOUT, "Textures/Menu/Buttons/btnscout.png", ImageLoader::PLAIN},
    {TEX_BTN_FIGHTER, "Textures/Menu/Buttons/btnfighter.png", ImageLoader::PLAIN},
    {TEX_BTN_BOMBER, "Textures/Menu/Buttons/btnbomber.png", ImageLoader::PLAIN},
    {TEX_BLOCK_1, "Textures/Main Game/Ships/block01.png", ImageLoader::PLAIN},
    {TEX_BLOCK_2, "Textures/Main Game/Ships/block02.png", ImageLoader::PLAIN},
    {TEX_BLOCK_3, "Textures/Main Game/Ships/block03.png", ImageLoader::PLAIN},
    {TEX_SPOT, "Textures/Main Game/World/spot.png", ImageLoader::BLEND_OUT},
    {TEX_SPOT_3, "Textures/Main Game/World/spot3.png", ImageLoader::BLEND_OUT},
    {TEX_SPOT_4, "Textures/Main Game/World/spot4.png", ImageLoader::BLEND_OUT},
    {TEX_SPOT_5, "Textures/Main Game/World/spot5.png", ImageLoader::BLEND_OUT},
    {TEX_SPOT_6, "Textures/Main Game/World/spot6.png", ImageLoader::BLEND_OUT},
    {TEX_LIGHTNING_1, "Textures/Main Game/Bullets/Lightning1.png", ImageLoader::PLAIN},
    {TEX_LIGHTNING_2, "Textures/Main Game/Bullets/Lightning2.png", ImageLoader::PLAIN},
    {TEX_LIGHTNING_3, "Textures/Main Game/Bullets/Lightning3.png", ImageLoader::PLAIN},
    {TEX_MINIMAP, "Textures/Main Game/World/MapScreenShot2.png", ImageLoader::PLAIN},
    {TEX_SHELL_2, "Textures/Main Game/Bullets/shell2.png", ImageLoader::PLAIN},
    {TEX_MASS_DRIVER_BULLET, "Textures/Main Game/Bullets/MassDriverBullet.png", ImageLoader::PLAIN},
    {TEX_BTN_PLAY, "Textures/Menu/Buttons/btnplay.png", ImageLoader::PLAIN},
    {TEX_BTN_OPTIONS, "Textures/Menu/Buttons/btnoptions.png", ImageLoader::PLAIN},
    {TEX_OPTIONS_BACKGROUND, "Textures/Menu/Main Menu/options.png", ImageLoader::PLAIN},
    {TEX_SHIP_CONFIG_BACKGROUND, "Textures/Menu/Ship Config Menu/optionmenu.png", ImageLoader::PLAIN},
    {TEX_TAB_POWER_PLANT, "Textures/Menu/Ship Config Tabs/PowerPlantTab.png", ImageLoader::PLAIN},
    {TEX_TAB_ENERGY_STORAGE, "Textures/Menu/Ship Config Tabs/EnergyStorageTab.png", ImageLoader::PLAIN},
    {TEX_TAB_ENGINE, "Textures/Menu/Ship Config Tabs/EngineTab.png", ImageLoader::PLAIN},
    {TEX_TAB_FORWARD_GUNS, "Textures/Menu/Ship Config Tabs/ForwardGunsTab.png", ImageLoader::PLAIN},
    {TEX_TAB_ENERGY_BOMBS, "Textures/Menu/Ship Config Tabs/EnergyBombsTab.png", ImageLoader::PLAIN},
    {TEX_TAB_MISSLES, "Textures/Menu/Ship Config Tabs/MisslesTab.png", ImageLoader::PLAIN},
    {TEX_TAB_MINES, "Textures/Menu/Ship Config Tabs/MinesTab.png", ImageLoader::PLAIN},
    {TEX_BTN_YES, "Textures/Menu/Ship Config Menu/ButtonYes.png", ImageLoader::PLAIN},
    {TEX_BTN_NO, "Textures/Menu/Ship Config Menu/ButtonNo.png", ImageLoader::PLAIN},
    {TEX_BTN_RETURN, "Textures/Menu/Ship Config Menu/ButtonReturn.png", ImageLoader::PLAIN},
    {TEX_RED_LASER, "Textures/Main Game/Bullets/RedLaser.png", ImageLoader::PLAIN},
    {TEX_ROCK, "Textures/Main Game/Bullets/RockTexture.png", ImageLoader::PLAIN},
    {TEX_BLUE_SHELL, "Textures/Main Game/Bullets/BLueShell.png", ImageLoader::PLAIN},
    {TEX_RED_BOMB, "Textures/Main Game/Bullets/RedBomb.png", ImageLoader::PLAIN},
    {TEX_GREEN_BOMB, "Textures/Main Game/Bullets/GreenBomb.png", ImageLoader::PLAIN},
    {TEX_PURPLE_BOMB, "Textures/Main Game/Bullets/PurpleBomb.png", ImageLoader::PLAIN},
    {TEX_SLIDER, "Textures/Menu/Generics/Slider.png", ImageLoader::PLAIN},
    {TEX_KNOB, "Textures/Menu/Generics/Knob.png", ImageLoader::PLAIN},
    {TEX_SHIP_POINTER, "Textures/Main Game/Ships/shippointer.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_1, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_2, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_3, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_4, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_5, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_6, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_7, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_TILE_8, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_GUN_TURRET, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_CAPITAL_LAUNCHER_TURRET, "Textures/purewhite.png", ImageLoader::PLAIN},
    {TEX_SMOKE, "Textures/Main Game/Particles/Smoke.png", ImageLoader::PLAIN},
    {TEX_CROSSHAIR, "Textures/Main Game/CrossHair.png", ImageLoader::PLAIN},
    {TEX_LOBBY_BACKGROUND, "Textures/Menu/Main Menu/Lobby.png", ImageLoader::PLAIN},
    {TEX_SPACE_BEACON, "Textures/Main Game/World/spacebeacon.png", ImageLoader::PLAIN},
    {TEX_BTN_JOIN, "Textures/Menu/Buttons/bjoin.png", ImageLoader::PLAIN},
    {TEX_BTN_HOST, "Textures/Menu/Buttons/bhost.png", ImageLoader::PLAIN},
    {TEX_BTN_SINGLE, "Textures/Menu/Buttons/bsingle.png", ImageLoader::PLAIN},
    {TEX_BTN_LAN, "Textures/Menu/Buttons/bLAN.png", ImageLoader::PLAIN},
    {TEX_BTN_NET, "Textures/Menu/Buttons/bnet.png", ImageLoader::PLAIN},
    {TEX_BTN_MAIN_MENU, "Textures/Menu/Ship Config Menu/buttonmainmenu.png", ImageLoader::PLAIN},
    {TEX_BTN_EXIT, "Textures/Menu/Buttons/btnexit.png", ImageLoader::PLAIN},
    {TEX_WEAPON_LOCATION, "Textures/Menu/generics/weaponlocation.png", ImageLoader::PLAIN},
};

// Row order is the sound's number, so a new sound goes at the position its SoundId has in the
// enum, not simply wherever it reads well.
constexpr SoundLoad SOUND_LOADS[] = {
    {SND_GUN, "Audio/Weapons/Forwards.ogg", 0.15f, 3500},
    {SND_BOMB, "Audio/Weapons/Bombs.ogg", 0.85f, 1500},
    {SND_MISSILE, "Audio/Weapons/Rockets.ogg", 0.15f, 3500},
    {SND_MINE, "Audio/Weapons/Mines.ogg", 0.125f, 2500},
    {SND_GUN_ALT, "Audio/Weapons/p90.wav", 0.15f, 2500},
    {SND_EXPLOSION, "Audio/Weapons/crash.wav", 0.65f, 1500},
};

// True when row i carries the number first + i for the whole table. N is deduced from the array,
// so the check follows the table as it grows. With first = 1, row 0 must be 1 and row 2 must be 3;
// swapping two rows, repeating one or leaving one out in the middle breaks the match at that row.
template <typename Load, size_t N>
constexpr bool ListedInNumberOrder(const Load (&loads)[N], int first)
{
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<int>(loads[i].number) != first + static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}

// The order check alone would accept a table that stops early, so the size is compared too. One is
// subtracted because the loading screen holds slot 0 without having a row here.
static_assert(ListedInNumberOrder(TEXTURE_LOADS, TEX_MENU_BACKGROUND) &&
              std::size(TEXTURE_LOADS) == TEXTURE_SLOT_COUNT - 1);
// Sounds have no entry loaded ahead of the table, so the row count must equal SOUND_COUNT with
// nothing subtracted.
static_assert(ListedInNumberOrder(SOUND_LOADS, SND_GUN) && std::size(SOUND_LOADS) == SOUND_COUNT);

}  // namespace

// The loaders below take the images in this order: the loading screen, the
// other slots, then the explosion's frames.
void OrvaneEngine::DecodeImagesAhead()
{
    std::vector<std::pair<std::string, TextureLibrary::Rescaled>> images;
    // First in the list because LoadOpeningGraphic asks for it before any table row is loaded.
    images.emplace_back(LOADING_SCREEN_PATH, TextureLibrary::Rescaled::PLAIN);
    for (const ImageLoad& load : TEXTURE_LOADS) {
        // Has to agree with the branch in LoadTextures, so that an image is prepared in the same
        // way as it is later loaded.
        const bool blendOut = load.loader == ImageLoader::BLEND_OUT;
        images.emplace_back(load.path,
                            blendOut ? TextureLibrary::Rescaled::BLEND_OUT : TextureLibrary::Rescaled::PLAIN);
    }
    // Frames count from 0 to EXPLOSION_FRAMES - 1, with the same prefix and count that
    // LoadAnimations passes.
    for (int frame = 0; frame < EXPLOSION_FRAMES; ++frame) {
        images.emplace_back(TextureLibrary::FrameFileName(EXPLOSION_BASE_PATH, frame), TextureLibrary::Rescaled::PLAIN);
    }
    Singleton<OrvaneGraphics>::Instance().DecodeAhead(images);
}

// Must be the first texture load of the run: that is how the image comes to be TEX_LOADING_SCREEN,
// and the compile-time checks cannot see the order of these calls.
void OrvaneEngine::LoadOpeningGraphic()
{
    Singleton<OrvaneGraphics>::Instance().LoadTexture(LOADING_SCREEN_PATH);
}

void OrvaneEngine::ShowLoadingScreen()
{
    // Leaves before any drawing call once the window is gone. A null window is a different case
    // and goes on to draw.
    if (window != nullptr && window->DestroyedFromOutside()) {
        return;
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    // DrawQuad takes no texture argument and draws with the current selection, so the bind has to
    // come before it.
    graphics.BindTexture(TEX_LOADING_SCREEN);
    graphics.ClearScreen();
    // The camera is set before the quad because DrawQuad skips whatever lies outside the camera's
    // frame.
    graphics.SetCamera(0.0f, 0.0f, LOADING_SCREEN_WIDTH, LOADING_SCREEN_HEIGHT);
    // Position is the quad's centre: 1024 by 768 around the origin spans -512 to 512 across and
    // -384 to 384 down, the same rectangle as the camera's.
    graphics.DrawQuad(0.0f, 0.0f, LOADING_SCREEN_WIDTH, LOADING_SCREEN_HEIGHT, 0.0f);
    // Without a window the frame stays in the back buffer.
    if (window != nullptr) {
        graphics.FinalizeDraw(*window);
    }
}

// Every row makes its own load call, even where a path repeats: purewhite.png appears in several
// rows, and each of those slots needs its own turn for the later numbers to hold. Skipping
// repeated paths here would shift every slot after them.
void OrvaneEngine::LoadTextures()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    for (const ImageLoad& load : TEXTURE_LOADS) {
        if (load.loader == ImageLoader::BLEND_OUT) {
            graphics.LoadTextureBlendOut(load.path);
        } else {
            graphics.LoadTexture(load.path);
        }
    }
}

void OrvaneEngine::LoadMusic()
{
    Singleton<OrvaneAudio>::Instance().LoadMusic(MUSIC_PATH);
}

// Walks the table in SoundId order, since LoadSound is not told which number a sound should have.
void OrvaneEngine::LoadSounds()
{
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
    for (const SoundLoad& load : SOUND_LOADS) {
        // Volume and frequency variation are handed over here once per sound, so tuning a sound
        // means editing its row.
        audio.LoadSound(load.path, load.volume, load.frequencyVariation);
    }
}

// The explosion's frames stand last in the list built by DecodeImagesAhead, so this belongs after
// LoadTextures.
void OrvaneEngine::LoadAnimations()
{
    Singleton<OrvaneGraphics>::Instance().LoadAnimation(EXPLOSION_BASE_PATH, EXPLOSION_FRAMES);
}
