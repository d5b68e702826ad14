// Every picture, sound and the music the game loads at start-up is there and decodes.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles.h"

namespace {

// The texture slots in load order, spelled as the game spells them.
const std::vector<std::string> TEXTURES = {
    "Textures/Loading Screen/loadingstretch.png",
    "Textures/Menu/Main Menu/Menu.png",
    "Textures/Menu/Buttons/ButtonPlay.png",
    "Textures/Main Game/StarField/Star.png",
    "Textures/Main Game/Ships/tsf_gunship.png",
    "Textures/Main Game/Ships/tsf_stealth.png",
    "Textures/Main Game/Ships/quadscout1_linked.png",
    "Textures/Main Game/Bullets/shell.png",
    "Textures/Main Game/Bullets/BigBullet.png",
    "Textures/Main Game/Bullets/rocket.png",
    "Textures/Main Game/Bullets/mine.png",
    "Textures/Main Game/Particles/particle.png",
    "Textures/Main Game/Bars/LowHealth.png",
    "Textures/Main Game/Engine Trails/enginetrail.png",
    "Textures/Main Game/Bullets/yellowlaser.png",
    "Textures/Text/exportedfont.png",
    "Textures/Main Game/Bullets/bluelaser.png",
    "Textures/purewhite.png",
    "Textures/Main Game/World/wallhoriz.png",
    "Textures/Main Game/Bullets/tempgauss.png",
    "Textures/Main Game/Bullets/plasmaball.png",
    "Textures/Menu/Buttons/btnscout.png",
    "Textures/Menu/Buttons/btnfighter.png",
    "Textures/Menu/Buttons/btnbomber.png",
    "Textures/Main Game/Ships/block01.png",
    "Textures/Main Game/Ships/block02.png",
    "Textures/Main Game/Ships/block03.png",
    "Textures/Main Game/World/spot.png",
    "Textures/Main Game/World/spot3.png",
    "Textures/Main Game/World/spot4.png",
    "Textures/Main Game/World/spot5.png",
    "Textures/Main Game/World/spot6.png",
    "Textures/Main Game/Bullets/Lightning1.png",
    "Textures/Main Game/Bullets/Lightning2.png",
    "Textures/Main Game/Bullets/Lightning3.png",
    "Textures/Main Game/World/MapScreenShot2.png",
    "Textures/Main Game/Bullets/shell2.png",
    "Textures/Main Game/Bullets/MassDriverBullet.png",
    "Textures/Menu/Buttons/btnplay.png",
    "Textures/Menu/Buttons/btnoptions.png",
    "Textures/Menu/Main Menu/options.png",
    "Textures/Menu/Ship Config Menu/optionmenu.png",
    "Textures/Menu/Ship Config Tabs/PowerPlantTab.png",
    "Textures/Menu/Ship Config Tabs/EnergyStorageTab.png",
    "Textures/Menu/Ship Config Tabs/EngineTab.png",
    "Textures/Menu/Ship Config Tabs/ForwardGunsTab.png",
    "Textures/Menu/Ship Config Tabs/EnergyBombsTab.png",
    "Textures/Menu/Ship Config Tabs/MisslesTab.png",
    "Textures/Menu/Ship Config Tabs/MinesTab.png",
    "Textures/Menu/Ship Config Menu/ButtonYes.png",
    "Textures/Menu/Ship Config Menu/ButtonNo.png",
    "Textures/Menu/Ship Config Menu/ButtonReturn.png",
    "Textures/Main Game/Bullets/RedLaser.png",
    "Textures/Main Game/Bullets/RockTexture.png",
    "Textures/Main Game/Bullets/BLueShell.png",
    "Textures/Main Game/Bullets/RedBomb.png",
    "Textures/Main Game/Bullets/GreenBomb.png",
    "Textures/Main Game/Bullets/PurpleBomb.png",
    "Textures/Menu/Generics/Slider.png",
    "Textures/Menu/Generics/Knob.png",
    "Textures/Main Game/Ships/shippointer.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/purewhite.png",
    "Textures/Main Game/Particles/Smoke.png",
    "Textures/Main Game/CrossHair.png",
    "Textures/Menu/Main Menu/Lobby.png",
    "Textures/Main Game/World/spacebeacon.png",
    "Textures/Menu/Buttons/bjoin.png",
    "Textures/Menu/Buttons/bhost.png",
    "Textures/Menu/Buttons/bsingle.png",
    "Textures/Menu/Buttons/bLAN.png",
    "Textures/Menu/Buttons/bnet.png",
    "Textures/Menu/Ship Config Menu/buttonmainmenu.png",
    "Textures/Menu/Buttons/btnexit.png",
    "Textures/Menu/generics/weaponlocation.png",
};

// The frames' files are numbered from 0000 to 0028.
constexpr int EXPLOSION_FRAMES = 29;
constexpr int LARGEST_TEXTURE = 1024;

// The texture slots come first and the explosion frames after them, so frame i stands at
// TEXTURES.size() + i. The explosion test finds its frames by that order; anything added between
// the two would shift them.
std::vector<std::string> EveryPicture()
{
    std::vector<std::string> pictures = TEXTURES;
    for (int i = 0; i < EXPLOSION_FRAMES; ++i) {
        // A frame's path takes 71 characters and the closing null. A longer folder name must still
        // fit, as snprintf cuts off what does not.
        char name[96];
        std::snprintf(name, sizeof(name), "Textures/Main Game/Explosions/SpaceExplosion/spaceexplosion256_%04d.png", i);
        pictures.emplace_back(name);
    }
    return pictures;
}

bool PowerOfTwo(int size)
{
    // A power of two has a single bit set, and taking one away flips it and all bits below: 256 &
    // 255 is 0, while 96 & 95 leaves 64. The lower bound is needed as well, because 0 would pass
    // the bit test.
    return size >= 2 && size <= LARGEST_TEXTURE && (size & (size - 1)) == 0;
}

// What a sound file must be: its container and encoding are the two parts of libsndfile's format
// word, checked separately, and both ends of the length range are allowed.
struct Sound {
    std::string path;
    int container;
    int encoding;
    float shortest;  // seconds
    float longest;
    int channels;
};

// The music stays last, because the loop test takes it with SOUNDS.back().
const std::vector<Sound> SOUNDS = {
    {"Audio/Weapons/Forwards.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.05f, 3.0f, 1},
    {"Audio/Weapons/Bombs.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.05f, 3.0f, 1},
    {"Audio/Weapons/Rockets.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.05f, 3.0f, 1},
    {"Audio/Weapons/Mines.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.05f, 3.0f, 1},
    {"Audio/Weapons/p90.wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16, 0.05f, 3.0f, 1},
    {"Audio/Weapons/crash.wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16, 0.05f, 3.0f, 1},
    {"Audio/Music/01 falling off the captain's log.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 30.0f, 60.0f, 2},
};

// Gives the whole file as floats with the channels interleaved, so a stereo file reads left,
// right, left, right. A file that cannot be opened gives an empty vector, which callers must check
// for before they use info.
std::vector<float> Decode(const std::string& path, SF_INFO& info)
{
    // libsndfile expects a cleared format field when it opens a file for reading.
    info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    // A frame is one sample for each channel: 3 stereo frames need 6 floats.
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // Fewer frames may be decoded than the header promised; without this the rest would stay as
    // zeros and pass for silence.
    samples.resize(static_cast<size_t>(read) * info.channels);
    return samples;
}

}  // namespace

TEST(StartUpFiles, TheTextureListHasEightyThreeSlots)
{
    EXPECT_EQ(TEXTURES.size(), 83u);
    // Slots count from zero, so this is the last one. Its folder is spelled "generics" where the
    // slider and knob have "Generics", which matters on a file system that tells case apart.
    EXPECT_EQ(TEXTURES[82], "Textures/Menu/generics/weaponlocation.png");
    // Slot 17 and the run from 61 to 70. The same file is meant to fill them all, so repeats in
    // the list are no mistake.
    EXPECT_EQ(std::count(TEXTURES.begin(), TEXTURES.end(), "Textures/purewhite.png"), 11);
}

TEST(StartUpFiles, EveryPictureDecodesAtPowerOfTwoSizesWithSomethingOnIt)
{
    for (const std::string& path : EveryPicture()) {
        SCOPED_TRACE(path);
        const gamefiles::Picture picture = gamefiles::LoadPicture(gamefiles::Path(path));
        // A picture that failed to load has no pixels to look at. The assertion ends the whole
        // test, so later pictures go unchecked until this one loads.
        ASSERT_TRUE(picture.Loaded());
        // LoadPicture notes the depth before it converts to 24 bits, so this is the depth of the
        // file itself.
        EXPECT_TRUE(picture.bitsPerPixel == 24 || picture.bitsPerPixel == 32);
        EXPECT_TRUE(PowerOfTwo(picture.width)) << picture.width;
        EXPECT_TRUE(PowerOfTwo(picture.height)) << picture.height;
        // One non-zero byte in one colour is enough; only a wholly black picture fails.
        EXPECT_TRUE(std::any_of(picture.rgb.begin(), picture.rgb.end(), [](uint8_t v) { return v > 0; }));
    }
}

// Black is what the plain loader makes transparent: sprites need it around them and none inside.
TEST(StartUpFiles, SpritesStandOnTransparentBlack)
{
    const std::vector<std::string> sprites = {
        "Textures/Main Game/Ships/tsf_gunship.png",
        "Textures/Main Game/Ships/tsf_stealth.png",
        "Textures/Main Game/Ships/quadscout1_linked.png",
        "Textures/Main Game/Ships/shippointer.png",
        "Textures/Main Game/Bullets/rocket.png",
        "Textures/Main Game/Bullets/mine.png",
        "Textures/Main Game/Bullets/RedBomb.png",
        "Textures/Main Game/World/spacebeacon.png",
        "Textures/Main Game/CrossHair.png",
    };
    for (const std::string& path : sprites) {
        SCOPED_TRACE(path);
        const gamefiles::Picture picture = gamefiles::LoadPicture(gamefiles::Path(path));
        ASSERT_TRUE(picture.Loaded());
        // The corners stand for the surroundings and the centre pixel for the inside; black holes
        // elsewhere in a sprite would not be noticed here.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{picture.width - 1, 0}, std::pair{0, picture.height - 1},
                                   std::pair{picture.width - 1, picture.height - 1}}) {
            EXPECT_TRUE(picture.Black(x, y)) << x << "," << y;
        }
        EXPECT_FALSE(picture.Black(picture.width / 2, picture.height / 2));
    }
}

// The brightness loader ramps opacity up to a fifth of full brightness and then jumps to opaque;
// the nebula spots stay below the jump so they fade out softly.
TEST(StartUpFiles, BrightnessLoadedSpotsStayBelowTheOpacityJump)
{
    // Sums run over three colours, up to 765, and a fifth of that is 153. The first whole sum past
    // it is 154, so the brightest pixel may reach 153 at most.
    constexpr int JUMP_SUM = 154;
    for (const char* name : {"spot", "spot3", "spot4", "spot5", "spot6"}) {
        SCOPED_TRACE(name);
        const gamefiles::Picture picture =
            gamefiles::LoadPicture(gamefiles::Path(std::string("Textures/Main Game/World/") + name + ".png"));
        ASSERT_TRUE(picture.Loaded());
        int brightest = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                brightest = std::max(brightest, picture.Sum(x, y));
            }
        }
        EXPECT_LT(brightest, JUMP_SUM);
        // A spot must also be bright enough to see: its brightest pixel has to sum to 78 or more.
        EXPECT_GT(brightest, JUMP_SUM / 2);
    }
}

TEST(StartUpFiles, TheExplosionGrowsAndFades)
{
    // Both lists are indexed by frame: the summed brightness of all pixels, and how far from the
    // middle column the picture is still clearly lit.
    std::vector<long> light;
    std::vector<int> reach;
    const std::vector<std::string> pictures = EveryPicture();
    for (int i = 0; i < EXPLOSION_FRAMES; ++i) {
        const gamefiles::Picture frame = gamefiles::LoadPicture(gamefiles::Path(pictures[TEXTURES.size() + i]));
        ASSERT_TRUE(frame.Loaded());
        long sum = 0;
        int farthest = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                sum += frame.Sum(x, y);
                // Pixels that average 20 or less in each colour are too faint to count as the
                // explosion's edge.
                if (frame.Sum(x, y) > 60) {
                    // Only the sideways distance counts. In a frame 256 wide the middle is column
                    // 128, so the reach is at most 128, found at the left edge.
                    farthest = std::max(farthest, std::abs(x - frame.width / 2));
                }
            }
        }
        light.push_back(sum);
        reach.push_back(farthest);
    }
    EXPECT_LT(reach[0], reach[8]);
    // The later frame may have shrunk, but not to half or less: if frame 8 reaches 100, frame 16
    // must reach at least 51.
    EXPECT_LT(reach[8] / 2, reach[16]);
    // The last frame but one must hold less than a quarter of frame 8's light.
    EXPECT_GT(light[8], 4 * light[EXPLOSION_FRAMES - 2]);
    EXPECT_GT(light[16], light[EXPLOSION_FRAMES - 1]);
}

TEST(StartUpFiles, EverySoundDecodes)
{
    for (const Sound& sound : SOUNDS) {
        SCOPED_TRACE(sound.path);
        SF_INFO info;
        const std::vector<float> samples = Decode(gamefiles::Path(sound.path), info);
        // This catches both a file that did not open and one without samples, before the sample
        // rate is used as a divisor.
        ASSERT_FALSE(samples.empty());
        // The format word also carries other bits, so each part is masked out before it is
        // compared.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, sound.container);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, sound.encoding);
        EXPECT_EQ(info.channels, sound.channels);
        // The cast keeps the fraction: 66150 frames at 44100 a second are 1.5 seconds, where
        // whole-number division would give 1.
        const float seconds = static_cast<float>(info.frames) / info.samplerate;
        EXPECT_GE(seconds, sound.shortest);
        EXPECT_LE(seconds, sound.longest);
        float peak = 0.0f;
        for (const float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        // Samples are scaled so that full volume is 1. The lower bound rejects a sound that is
        // silent or nearly so, the upper one a decoded peak that would clip.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
    }
}

// Played on repeat, the music's end must meet its start as smoothly as its samples meet each other.
TEST(StartUpFiles, TheMusicLoopsWithoutAJump)
{
    SF_INFO info;
    const std::vector<float> samples = Decode(gamefiles::Path(SOUNDS.back().path), info);
    // The steps of two below are right only for stereo.
    ASSERT_EQ(info.channels, 2);
    // Five samples or more mean at least three stereo frames, so there are steps to pick the
    // percentile from.
    ASSERT_GT(samples.size(), 4u);
    std::vector<float> steps;
    for (size_t i = 2; i < samples.size(); ++i) {
        // Two places back is the previous sample of the same channel; one place back would compare
        // left with right.
        steps.push_back(std::fabs(samples[i] - samples[i - 2]));
    }
    const auto percentile99 = steps.begin() + static_cast<long>(steps.size() * 0.99);
    // Puts in place the value that a full sort would have there, with no larger one before it; of
    // 1000 steps that is index 990. The steps of both channels are pooled, and their order in time
    // is lost, which no longer matters.
    std::nth_element(steps.begin(), percentile99, steps.end());
    for (int channel = 0; channel < 2; ++channel) {
        // The step from the last frame back to the first. With 6 samples, left compares 0 with 4
        // and right 1 with 5. It must be smaller than the 99th percentile step, so it does not
        // stand out from the music itself.
        const float seam = std::fabs(samples[channel] - samples[samples.size() - 2 + channel]);
        EXPECT_LT(seam, *percentile99) << "channel " << channel;
    }
}
