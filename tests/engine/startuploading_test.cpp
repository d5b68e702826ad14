// Start-up loading: every image, sound, music track and animation frame gets
// its fixed number from the load order, and a missing file keeps its number.
#include "engine/orvaneaudio.h"
#include "engine/orvaneengine.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/messagebox.h"

#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

// One expected load. The slot counts from the first image of the load under test, the path is
// relative to the game folder, and blendOut marks images whose alpha is worked out from their
// colour.
struct SlotFile {
    int slot;
    const char* path;
    bool blendOut;
};

// Each entry stands at the index equal to its slot, and tests rely on that when they write
// SLOT_FILES[TEX_BIG_BULLET]. An entry added or moved must keep index and slot equal. A path may
// come more than once: purewhite.png fills slots 17 and 61 to 70.
const SlotFile SLOT_FILES[] = {
    {0, "Textures/Loading Screen/loadingstretch.png", false},
    {1, "Textures/Menu/Main Menu/Menu.png", false},
    {2, "Textures/Menu/Buttons/ButtonPlay.png", false},
    {3, "Textures/Main Game/StarField/Star.png", false},
    {4, "Textures/Main Game/Ships/tsf_gunship.png", false},
    {5, "Textures/Main Game/Ships/tsf_stealth.png", false},
    {6, "Textures/Main Game/Ships/quadscout1_linked.png", false},
    {7, "Textures/Main Game/Bullets/shell.png", false},
    {8, "Textures/Main Game/Bullets/BigBullet.png", false},
    {9, "Textures/Main Game/Bullets/rocket.png", false},
    {10, "Textures/Main Game/Bullets/mine.png", false},
    {11, "Textures/Main Game/Particles/particle.png", false},
    {12, "Textures/Main Game/Bars/LowHealth.png", false},
    {13, "Textures/Main Game/Engine Trails/enginetrail.png", false},
    {14, "Textures/Main Game/Bullets/yellowlaser.png", false},
    {15, "Textures/Text/exportedfont.png", false},
    {16, "Textures/Main Game/Bullets/bluelaser.png", false},
    {17, "Textures/purewhite.png", false},
    {18, "Textures/Main Game/World/wallhoriz.png", false},
    {19, "Textures/Main Game/Bullets/tempgauss.png", false},
    {20, "Textures/Main Game/Bullets/plasmaball.png", false},
    {21, "Textures/Menu/Buttons/btnscout.png", false},
    {22, "Textures/Menu/Buttons/btnfighter.png", false},
    {23, "Textures/Menu/Buttons/btnbomber.png", false},
    {24, "Textures/Main Game/Ships/block01.png", false},
    {25, "Textures/Main Game/Ships/block02.png", false},
    {26, "Textures/Main Game/Ships/block03.png", false},
    {27, "Textures/Main Game/World/spot.png", true},
    {28, "Textures/Main Game/World/spot3.png", true},
    {29, "Textures/Main Game/World/spot4.png", true},
    {30, "Textures/Main Game/World/spot5.png", true},
    {31, "Textures/Main Game/World/spot6.png", true},
    {32, "Textures/Main Game/Bullets/Lightning1.png", false},
    {33, "Textures/Main Game/Bullets/Lightning2.png", false},
    {34, "Textures/Main Game/Bullets/Lightning3.png", false},
    {35, "Textures/Main Game/World/MapScreenShot2.png", false},
    {36, "Textures/Main Game/Bullets/shell2.png", false},
    {37, "Textures/Main Game/Bullets/MassDriverBullet.png", false},
    {38, "Textures/Menu/Buttons/btnplay.png", false},
    {39, "Textures/Menu/Buttons/btnoptions.png", false},
    {40, "Textures/Menu/Main Menu/options.png", false},
    {41, "Textures/Menu/Ship Config Menu/optionmenu.png", false},
    {42, "Textures/Menu/Ship Config Tabs/PowerPlantTab.png", false},
    {43, "Textures/Menu/Ship Config Tabs/EnergyStorageTab.png", false},
    {44, "Textures/Menu/Ship Config Tabs/EngineTab.png", false},
    {45, "Textures/Menu/Ship Config Tabs/ForwardGunsTab.png", false},
    {46, "Textures/Menu/Ship Config Tabs/EnergyBombsTab.png", false},
    {47, "Textures/Menu/Ship Config Tabs/MisslesTab.png", false},
    {48, "Textures/Menu/Ship Config Tabs/MinesTab.png", false},
    {49, "Textures/Menu/Ship Config Menu/ButtonYes.png", false},
    {50, "Textures/Menu/Ship Config Menu/ButtonNo.png", false},
    {51, "Textures/Menu/Ship Config Menu/ButtonReturn.png", false},
    {52, "Textures/Main Game/Bullets/RedLaser.png", false},
    {53, "Textures/Main Game/Bullets/RockTexture.png", false},
    {54, "Textures/Main Game/Bullets/BLueShell.png", false},
    {55, "Textures/Main Game/Bullets/RedBomb.png", false},
    {56, "Textures/Main Game/Bullets/GreenBomb.png", false},
    {57, "Textures/Main Game/Bullets/PurpleBomb.png", false},
    {58, "Textures/Menu/Generics/Slider.png", false},
    {59, "Textures/Menu/Generics/Knob.png", false},
    {60, "Textures/Main Game/Ships/shippointer.png", false},
    {61, "Textures/purewhite.png", false},
    {62, "Textures/purewhite.png", false},
    {63, "Textures/purewhite.png", false},
    {64, "Textures/purewhite.png", false},
    {65, "Textures/purewhite.png", false},
    {66, "Textures/purewhite.png", false},
    {67, "Textures/purewhite.png", false},
    {68, "Textures/purewhite.png", false},
    {69, "Textures/purewhite.png", false},
    {70, "Textures/purewhite.png", false},
    {71, "Textures/Main Game/Particles/Smoke.png", false},
    {72, "Textures/Main Game/CrossHair.png", false},
    {73, "Textures/Menu/Main Menu/Lobby.png", false},
    {74, "Textures/Main Game/World/spacebeacon.png", false},
    {75, "Textures/Menu/Buttons/bjoin.png", false},
    {76, "Textures/Menu/Buttons/bhost.png", false},
    {77, "Textures/Menu/Buttons/bsingle.png", false},
    {78, "Textures/Menu/Buttons/bLAN.png", false},
    {79, "Textures/Menu/Buttons/bnet.png", false},
    {80, "Textures/Menu/Ship Config Menu/buttonmainmenu.png", false},
    {81, "Textures/Menu/Buttons/btnexit.png", false},
    {82, "Textures/Menu/generics/weaponlocation.png", false},
};

struct SoundFile {
    const char* path;
    int volume;
};

// The index is the sound's number, so the order here has to follow the load order. The sound tests
// look up SOUND_FILES[id] for the sound at first + id.
const SoundFile SOUND_FILES[] = {
    {"Audio/Weapons/Forwards.ogg", 38}, {"Audio/Weapons/Bombs.ogg", 216}, {"Audio/Weapons/Rockets.ogg", 38},
    {"Audio/Weapons/Mines.ogg", 31},    {"Audio/Weapons/p90.wav", 38},    {"Audio/Weapons/crash.wav", 165},
};

const char* const MUSIC_FILE = "Audio/Music/01 falling off the captain's log.ogg";
const char* const EXPLOSION_BASE = "Textures/Main Game/Explosions/SpaceExplosion/spaceexplosion256_";

// One message box as the recorder received it, kept so a test can count the errors and look at
// their wording.
struct Box {
    std::string text;
    std::string caption;
};

// Runs the engine's image loading against a temporary game folder of small generated pictures and
// reads the resulting textures back from OpenGL. The engine and graphics objects are singletons
// that outlive each test, so textures pile up over the process and a test measures from the count
// it found. The surface, folder and recorded boxes are new for each test. SetUp writes the files,
// the test may remove or replace some, and only then does it load.
class StartUpLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!surface.IsUp()) {
            GTEST_SKIP() << "no display";
        }
        // The recorder holds a pointer to this fixture, so it must be cleared before the fixture
        // goes; TearDown does that.
        platform::SetMessageBoxRecorder(
            [this](const std::string& text, const std::string& caption) { boxes.push_back({text, caption}); });
        graphics.ReadyRenderer();
        WriteImageFiles();
    }

    void TearDown() override
    {
        // Images decoded ahead and not yet shown wait for a context that
        // ends with this test.
        graphics.Textures().UploadWaiting(SIZE_MAX);
        platform::SetMessageBoxRecorder(nullptr);
    }

    // Each file its own dark colour, so blend-out alpha stays below full.
    void WriteImageFiles()
    {
        // A path listed for several slots is written once, with one colour. Red is 10 plus the
        // number of colours stored so far, read before the new one goes in: Menu.png in slot 1
        // gets 11, and Smoke.png in slot 71 gets 71, since the ten repeats of purewhite.png add
        // nothing. With 73 different paths red ends at 82, so no two files look alike.
        for (const SlotFile& file : SLOT_FILES) {
            if (colours.count(file.path) == 0) {
                const Rgba colour{10 + static_cast<int>(colours.size()), 20, 30};
                colours[file.path] = colour;
                rendertest::WriteSolidImage(folder.Path(file.path), 2, 2, colour);
            }
        }
    }

    // Turns the colour written to a file into the one expected in its texture. The blend-out alpha
    // comes from the library's own function, so this checks which files get that treatment, not
    // the formula itself.
    static Rgba Loaded(const SlotFile& file, Rgba colour)
    {
        colour.a = file.blendOut ? TextureLibrary::BlendOutAlpha(colour.r, colour.g, colour.b) : 255;
        return colour;
    }

    // Every image from WriteImageFiles is a single colour, so one texel speaks for the whole.
    // Reading by texture name does not bind through the library, so it does not bring up an image
    // that is still waiting; such a slot has to be uploaded first.
    Rgba SlotColour(int slot) const
    {
        return rendertest::ReadTexture(graphics.Textures().TextureName(slot)).At(0, 0);
    }

    // The count is taken before anything loads, and the opening graphic goes first because it
    // holds slot 0 of the list. If 83 textures are already there, firstSlot is 83 and the image
    // listed as slot 27 is looked for at 110.
    void LoadAllImages()
    {
        firstSlot = graphics.Textures().TextureCount();
        engine.LoadOpeningGraphic();
        engine.LoadTextures();
    }

    rendertest::GlSurface surface{1024, 768};
    TempFolder folder;
    // Declared after folder because it is built from the folder's root. The engine's relative
    // paths then lead into the temporary folder.
    WorkingDirectory workingDirectory{folder.Root()};
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
    std::map<std::string, Rgba> colours;
    std::vector<Box> boxes;
    int firstSlot = 0;
};

TEST_F(StartUpLoadingTest, EveryImageTakesTheSlotOfItsPlaceInTheList)
{
    LoadAllImages();

    ASSERT_EQ(graphics.Textures().TextureCount(), firstSlot + TEXTURE_SLOT_COUNT);
    for (const SlotFile& file : SLOT_FILES) {
        EXPECT_EQ(SlotColour(firstSlot + file.slot), Loaded(file, colours[file.path]))
            << "slot " << file.slot << " " << file.path;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartUpLoadingTest, PureWhiteFileMakesElevenTexturesOfItsOwn)
{
    LoadAllImages();

    // A set drops repeats, so eleven names remain only if no two slots share a texture. The check
    // for 0 is needed as well, since 0 is the name a failed load leaves and would otherwise count
    // as one of the eleven.
    std::set<GLuint> names;
    for (int slot : {17, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}) {
        names.insert(graphics.Textures().TextureName(firstSlot + slot));
    }
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(names.count(0), 0u);
}

TEST_F(StartUpLoadingTest, MissingImageShowsOneErrorAndKeepsItsSlot)
{
    // SetUp has already written this file, and only slot 7 uses it, so exactly one box is due.
    // Slot 8 is checked afterwards because it would hold the wrong picture if the failed load had
    // given up its number.
    std::filesystem::remove(folder.Path("Textures/Main Game/Bullets/shell.png"));
    LoadAllImages();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_NE(boxes[0].text.find("Textures/Main Game/Bullets/shell.png"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(graphics.Textures().TextureName(firstSlot + TEX_SHELL), 0u);
    EXPECT_EQ(SlotColour(firstSlot + TEX_BIG_BULLET),
              Loaded(SLOT_FILES[TEX_BIG_BULLET], colours["Textures/Main Game/Bullets/BigBullet.png"]));
    EXPECT_EQ(graphics.Textures().TextureCount(), firstSlot + TEXTURE_SLOT_COUNT);
}

// The images decoded on other threads ahead of their loads: the same slots,
// the same error for the missing file at its place.
TEST_F(StartUpLoadingTest, ImagesDecodedAheadTakeTheSameSlots)
{
    // The file has to be gone before decoding starts, or a decoder could still find it.
    std::filesystem::remove(folder.Path("Textures/Main Game/Bullets/shell.png"));
    engine.DecodeImagesAhead();
    LoadAllImages();
    // The explosion's frames close the list; here they are missing and fail silently.
    engine.LoadAnimations();
    // Images decoded ahead have no pixels until they are bound or uploaded, and the checks below
    // do neither. SIZE_MAX lets them all through in one call, and false means none is left
    // waiting.
    EXPECT_FALSE(graphics.Textures().UploadWaiting(SIZE_MAX));

    ASSERT_EQ(graphics.Textures().TextureCount(), firstSlot + TEXTURE_SLOT_COUNT);
    for (const SlotFile& file : SLOT_FILES) {
        if (file.slot != TEX_SHELL) {
            EXPECT_EQ(SlotColour(firstSlot + file.slot), Loaded(file, colours[file.path]))
                << "slot " << file.slot << " " << file.path;
        }
    }
    EXPECT_EQ(graphics.Textures().TextureName(firstSlot + TEX_SHELL), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Textures/Main Game/Bullets/shell.png"), std::string::npos) << boxes[0].text;
}

// An image decoded ahead gets its pixels when its slot is first bound, or
// when the waiting uploads reach it: in the order of the loads, as many as
// the bytes allowed hold and the first whatever its size. Each image here
// is 2x2, 16 bytes.
TEST_F(StartUpLoadingTest, ImagesDecodedAheadGoUpWhenFirstBoundOrInTheirTurn)
{
    engine.DecodeImagesAhead();
    LoadAllImages();
    engine.LoadAnimations();
    // A texture whose pixels have not gone up reads back with width 0.
    const auto hasPixels = [this](int slot) {
        return rendertest::ReadTexture(graphics.Textures().TextureName(firstSlot + slot)).width > 0;
    };
    EXPECT_FALSE(hasPixels(TEX_BIG_BULLET));

    // Binding brings up this image alone, ahead of the seven listed before it, as the next checks
    // show.
    graphics.Textures().BindTexture(firstSlot + TEX_BIG_BULLET);
    EXPECT_EQ(SlotColour(firstSlot + TEX_BIG_BULLET),
              Loaded(SLOT_FILES[TEX_BIG_BULLET], colours["Textures/Main Game/Bullets/BigBullet.png"]));

    // One byte is less than the 16 of an image, yet the first waiting image, slot 0, still goes
    // up. Without that rule an image larger than the allowance would wait forever. True means more
    // are waiting.
    EXPECT_TRUE(graphics.Textures().UploadWaiting(1));
    EXPECT_TRUE(hasPixels(TEX_LOADING_SCREEN));
    EXPECT_FALSE(hasPixels(TEX_MENU_BACKGROUND));

    // 32 bytes hold exactly two images of 16, slots 1 and 2. The star in slot 3 would bring the
    // total to 48, so it waits.
    EXPECT_TRUE(graphics.Textures().UploadWaiting(32));
    EXPECT_TRUE(hasPixels(TEX_MENU_BACKGROUND));
    EXPECT_TRUE(hasPixels(TEX_BUTTON_PLAY));
    EXPECT_FALSE(hasPixels(TEX_STAR));

    EXPECT_FALSE(graphics.Textures().UploadWaiting(SIZE_MAX));
    for (const SlotFile& file : SLOT_FILES) {
        EXPECT_EQ(SlotColour(firstSlot + file.slot), Loaded(file, colours[file.path]))
            << "slot " << file.slot << " " << file.path;
    }
}

TEST_F(StartUpLoadingTest, LoadingScreenFillsTheViewTheRightWayUp)
{
    // Replaces the plain picture from SetUp through the working directory. The two top rows are
    // green and the two bottom rows red, so an image drawn upside down shows at once.
    rendertest::WriteImage("Textures/Loading Screen/loadingstretch.png", 4, 4,
                           [](int, int y) { return y < 2 ? Rgba{0, 255, 0} : Rgba{255, 0, 0}; });
    engine.LoadOpeningGraphic();
    // At start-up the loading screen is the first image and takes slot 0;
    // earlier tests in this process filled that slot from GL contexts of
    // their own, so the one just loaded stands in for it here.
    TextureLibrary& textures = graphics.Textures();
    const GLuint earlier = textures.TextureName(TEX_LOADING_SCREEN);
    // Slot 0 now names the texture loaded last, which is the one ShowLoadingScreen is expected to
    // draw. The earlier name is put back right after the drawing, because the library is shared
    // with the tests that follow.
    textures.ReplaceTexture(textures.TextureName(textures.TextureCount() - 1), TEX_LOADING_SCREEN);
    engine.ShowLoadingScreen();
    textures.ReplaceTexture(earlier, TEX_LOADING_SCREEN);

    // Probed at texel centres: the image is stretched 256 times.
    EXPECT_TRUE(rendertest::NearColour(surface.PixelAt(128, 96), {0, 255, 0}));
    // The four points lie in the corner texels. A texel covers 1024 / 4 = 256 pixels across and
    // 768 / 4 = 192 down, so the centres are at 128 and 896 across, 96 and 672 down. Green meets
    // red at 384, far from each of them.
    EXPECT_TRUE(rendertest::NearColour(surface.PixelAt(896, 96), {0, 255, 0}));
    EXPECT_TRUE(rendertest::NearColour(surface.PixelAt(128, 672), {255, 0, 0}));
    EXPECT_TRUE(rendertest::NearColour(surface.PixelAt(896, 672), {255, 0, 0}));
}

TEST_F(StartUpLoadingTest, ExplosionIsTwentyNineNumberedFrames)
{
    for (int frame = 0; frame < EXPLOSION_FRAMES; ++frame) {
        // Red tells the frames apart, so a frame loaded out of order is noticed. With 29 frames
        // the last has 28 * 8 = 224, which still fits in a colour byte.
        rendertest::WriteSolidImage(TextureLibrary::FrameFileName(EXPLOSION_BASE, frame), 2, 2, {frame * 8, 100, 50});
    }
    // Earlier tests may have left animations in the shared graphics object. The first number that
    // reports no frames is the one the next load is expected to take.
    int animation = 0;
    while (graphics.AnimationFrames(animation) > 0) {
        ++animation;
    }
    engine.LoadAnimations();

    ASSERT_EQ(graphics.AnimationFrames(animation), EXPLOSION_FRAMES);
    for (int frame = 0; frame < EXPLOSION_FRAMES; ++frame) {
        const GLuint name = graphics.Textures().FrameName(animation, frame);
        EXPECT_EQ(rendertest::ReadTexture(name).At(1, 1), (Rgba{frame * 8, 100, 50, 255})) << "frame " << frame;
    }
    EXPECT_TRUE(boxes.empty()) << "frames fail silently";
}

// Loads sounds and music from generated files through the shared audio object. Its counts grow
// from test to test, so each test notes the count before loading and numbers what it loads from
// there.
class StartUpSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The null device is chosen before InitMe starts the audio, so these tests need no sound
        // card.
        rendertest::UseNullSoundDevice();
        // The sound layer reads a file by its content, so WAV data stands in for OGG here.
        for (const SoundFile& file : SOUND_FILES) {
            rendertest::WriteWav(folder.Path(file.path), 0.2);
        }
        rendertest::WriteWav(folder.Path(MUSIC_FILE), 0.2);
        audio.InitMe();
        if (!audio.Voices().IsStarted()) {
            GTEST_SKIP() << "no sound device";
        }
    }

    TempFolder folder;
    WorkingDirectory workingDirectory{folder.Root()};
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
};

TEST_F(StartUpSoundTest, SixSoundsLoadInOrderWithTheirVolumes)
{
    // With this file missing, the load must still count six sounds and keep the volume of 31 for
    // the silent one, so the numbers after it do not shift.
    std::filesystem::remove(folder.Path("Audio/Weapons/Mines.ogg"));
    const int first = audio.SoundCount();
    engine.LoadSounds();

    ASSERT_EQ(audio.SoundCount(), first + SOUND_COUNT);
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(audio.SoundVolume(first + id), SOUND_FILES[id].volume) << SOUND_FILES[id].path;
        EXPECT_EQ(audio.SoundLoaded(first + id), id != SND_MINE) << SOUND_FILES[id].path;
    }
}

// Each weapon's sound is its own file: with only that file missing, only its number stays silent.
TEST_F(StartUpSoundTest, EachSoundNumberPlaysItsOwnFile)
{
    // Each round loads the whole set again and so adds to the count: if the first round starts at
    // 0, the second starts at 6.
    for (int missing = 0; missing < SOUND_COUNT; ++missing) {
        const std::string path = folder.Path(SOUND_FILES[missing].path);
        std::filesystem::rename(path, path + ".away");
        const int first = audio.SoundCount();
        engine.LoadSounds();
        // The file goes back before the next round, so that only one is ever missing at a time.
        std::filesystem::rename(path + ".away", path);

        for (int id = 0; id < SOUND_COUNT; ++id) {
            EXPECT_EQ(audio.SoundLoaded(first + id), id != missing)
                << "without " << SOUND_FILES[missing].path << ", sound " << id;
        }
    }
}

TEST_F(StartUpSoundTest, MusicTrackOpens)
{
    // Taken before the load, so the new track is found at first + MUS_MAIN even when the shared
    // audio object already holds others.
    const int first = audio.MusicCount();
    engine.LoadMusic();

    ASSERT_EQ(audio.MusicCount(), first + 1);
    EXPECT_TRUE(audio.MusicLoaded(first + MUS_MAIN));
}

}  // namespace
