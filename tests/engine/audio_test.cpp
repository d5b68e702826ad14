// Sound effects fade with the distance from the camera centre; music loops on its own voice.
#include "engine/orvaneaudio.h"

#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace {

// One sounding voice as the tests see it: its index among the sound layer's voices and the volume
// it plays at.
struct PlayingVoice {
    int voice;
    int volume;
};

// One call of HeardVolume with its expected result: x and y are the offset from the camera centre,
// so the centre itself is 0,0, and reach is the distance at which the sound falls silent.
struct HeardCase {
    int defaultVolume;
    float x;
    float y;
    float reach;
    int volume;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case through it instead
// of dumping the bytes of the struct.
void PrintTo(const HeardCase& c, std::ostream* out)
{
    *out << "volume " << c.defaultVolume << " at " << c.x << "," << c.y << " reach " << c.reach;
}

class HeardVolumeTest : public ::testing::TestWithParam<HeardCase> {};

// The expected volumes follow default * (1 - distance² / reach²) with the fraction cut off. At 384
// of 768 the factor is 1 - 0.25, so 38 gives 28.5 and is heard at 28. At 762.9 about 0.5 is left,
// which becomes 0 and not NOT_HEARD. A reach of 0 is not heard even at the centre.
TEST_P(HeardVolumeTest, VolumeFallsWithTheSquaredDistance)
{
    const HeardCase& c = GetParam();
    EXPECT_EQ(OrvaneAudio::HeardVolume(c.defaultVolume, c.x, c.y, c.reach), c.volume);
}

// Full at the centre, three quarters at half the reach, silent from the
// reach on, the same in every direction; just inside the reach it still
// plays, at volume 0.
INSTANTIATE_TEST_SUITE_P(
    Distances, HeardVolumeTest,
    ::testing::Values(HeardCase{38, 0, 0, 768, 38}, HeardCase{38, 384, 0, 768, 28}, HeardCase{38, -384, 0, 768, 28},
                      HeardCase{38, 0, 384, 768, 28}, HeardCase{38, 0, -384, 768, 28},
                      HeardCase{216, 384, 0, 768, 162}, HeardCase{38, 768, 0, 768, OrvaneAudio::NOT_HEARD},
                      HeardCase{38, 0, -900, 768, OrvaneAudio::NOT_HEARD}, HeardCase{38, 762.9f, 0, 768, 0},
                      HeardCase{38, 0, 0, 0, OrvaneAudio::NOT_HEARD}));

class AudioTest : public ::testing::Test {
protected:
    // The null device lets voices start and play without sound hardware. InitMe has to follow the
    // choice of device, and a machine where even that fails to start skips the test rather than
    // failing it.
    void SetUp() override
    {
        rendertest::UseNullSoundDevice();
        rendertest::WriteWav(folder.Path("shot.wav"), 1.0);
        rendertest::WriteWav(folder.Path("music.wav"), 1.0);
        audio.InitMe();
        if (!audio.Voices().IsStarted()) {
            GTEST_SKIP() << "no sound device";
        }
    }

    // Asks each voice in turn, so the result is in voice order, not in the order the sounds were
    // started. A voice playing at volume 0 is listed too, which is how the tests tell a very faint
    // sound from one that was never started.
    std::vector<PlayingVoice> Playing() const
    {
        std::vector<PlayingVoice> playing;
        for (int voice = 0; voice < audio.Voices().VoiceCount(); ++voice) {
            if (audio.Voices().IsVoicePlaying(voice)) {
                playing.push_back({voice, audio.Voices().VoiceVolume(voice)});
            }
        }
        return playing;
    }

    // Loads the sound most tests share: a volume fraction of 0.15, kept as 38, and a frequency
    // variation of 3500. Each call loads it again under a new number.
    int LoadGun() { return audio.LoadSound(folder.Path("shot.wav"), 0.15f, 3500); }

    // Declared before the audio, so that the audio is destroyed first and the files it loaded from
    // are still there until then.
    TempFolder folder;
    OrvaneAudio audio;
};

TEST_F(AudioTest, StartsThirtyTwoVoices)
{
    EXPECT_EQ(audio.Voices().VoiceCount(), OrvaneAudio::VOICE_COUNT);
}

// A volume fraction as passed to LoadSound, and the whole number SoundVolume must report for it.
struct DefaultVolumeCase {
    float volume;
    int stored;
};

// Takes its parameter through WithParamInterface because AudioTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class DefaultVolumeTest : public AudioTest, public ::testing::WithParamInterface<DefaultVolumeCase> {};

// The fraction is multiplied by 255 and cut, not rounded: 0.85 gives 216.75 and is kept as 216,
// 0.125 gives 31.875 and is kept as 31.
TEST_P(DefaultVolumeTest, VolumeFractionIsKeptOnTheZeroTo255Scale)
{
    const int id = audio.LoadSound(folder.Path("shot.wav"), GetParam().volume, 1500);
    EXPECT_EQ(audio.SoundVolume(id), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Volumes, DefaultVolumeTest,
                         ::testing::Values(DefaultVolumeCase{0.15f, 38}, DefaultVolumeCase{0.85f, 216},
                                           DefaultVolumeCase{0.125f, 31}, DefaultVolumeCase{0.65f, 165},
                                           DefaultVolumeCase{1.0f, 255}, DefaultVolumeCase{0.0f, 0}));

// Callers refer to sounds by number, so a file that can't be loaded must still use one up;
// otherwise every later sound would shift down by one. The missing sound keeps its volume as well,
// 0.85 * 255 cut to 216, but playing it takes no voice.
TEST_F(AudioTest, SoundsAreNumberedInLoadOrderEvenWhenMissing)
{
    EXPECT_EQ(LoadGun(), 0);
    EXPECT_EQ(audio.LoadSound(folder.Path("absent.ogg"), 0.85f, 1500), 1);
    EXPECT_EQ(LoadGun(), 2);
    EXPECT_EQ(audio.SoundCount(), 3);
    EXPECT_TRUE(audio.SoundLoaded(0));
    EXPECT_FALSE(audio.SoundLoaded(1));
    EXPECT_EQ(audio.SoundVolume(1), 216);

    audio.PlaySoundA(1, 0, 0);
    EXPECT_TRUE(Playing().empty());
}

// The camera centre is 1000,500 and its height, 768, is the reach. The gun is 384 below the
// centre, half the reach, so 38 * 0.75 = 28.5 plays at 28.
TEST_F(AudioTest, GunHalfACameraHeightAwayPlaysAt28)
{
    const int gun = LoadGun();
    audio.UpdateMe(1000, 500, 1024, 768);
    audio.PlaySoundA(gun, 1000, 500 + 384);

    const std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].volume, 28);
}

// The first shot is 768 to the side, exactly at the reach and so already silent. It would still be
// within the camera's width of 1024, which shows that the height sets the reach in both
// directions.
TEST_F(AudioTest, GunOneCameraHeightAwayIsNotPlayed)
{
    const int gun = LoadGun();
    audio.UpdateMe(0, 0, 1024, 768);
    audio.PlaySoundA(gun, 768, 0);
    audio.PlaySoundA(gun, 0, -2000);

    EXPECT_TRUE(Playing().empty());
}

// Must take a voice even though nothing can be heard. No camera is set here, so the result also
// depends on the audio starting out centred on 0,0 with a reach of 768.
TEST_F(AudioTest, SoundAtTheEdgeOfReachPlaysAtVolumeZero)
{
    const int gun = LoadGun();
    audio.PlaySoundA(gun, 762.9f, 0);

    const std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].volume, 0);
}

TEST_F(AudioTest, UnpositionedSoundPlaysAtItsDefaultVolume)
{
    const int gun = LoadGun();
    audio.UpdateMe(0, 0, 1024, 768);
    audio.PlaySoundA(gun);

    const std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].volume, 38);
}

// Only number 0 exists, so 1 is the first number past the end. Both the positioned and the
// unpositioned calls have to check the lower bound as well as the upper.
TEST_F(AudioTest, UnknownSoundNumbersPlayNothing)
{
    LoadGun();
    audio.PlaySoundA(1, 0, 0);
    audio.PlaySoundA(-1, 0, 0);
    audio.PlaySoundA(99);
    audio.PlaySoundA(-5);
    audio.PlaySoundBlocking(1, 0, 0);
    audio.PlaySoundBlocking(-1);

    EXPECT_TRUE(Playing().empty());
}

// Switching off covers all three ways of playing an effect but not PlayMusic. Once effects are on
// again, the second voice is the new shot; those asked for in between are dropped, not held back.
TEST_F(AudioTest, SwitchedOffEffectsAreSilentWhileTheMusicGoesOn)
{
    const int gun = LoadGun();
    const int music = audio.LoadMusic(folder.Path("music.wav"));
    audio.ToggleSoundOff();
    audio.PlayMusic(music);
    audio.PlaySoundA(gun, 0, 0);
    audio.PlaySoundA(gun);
    audio.PlaySoundBlocking(gun);

    std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].voice, OrvaneAudio::MUSIC_VOICE);

    audio.ToggleSoundOn();
    audio.PlaySoundA(gun, 0, 0);
    EXPECT_EQ(Playing().size(), 2u);
}

// The two calls differ in volume, 38 at the default and 28 at half the reach, so the single voice
// left playing at 28 must be the second sound.
TEST_F(AudioTest, BlockingSoundReplacesTheOneBefore)
{
    const int gun = LoadGun();
    audio.UpdateMe(0, 0, 1024, 768);
    audio.PlaySoundBlocking(gun);
    audio.PlaySoundBlocking(gun, 384, 0);

    const std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].voice, OrvaneAudio::BLOCKING_VOICE);
    EXPECT_EQ(playing[0].volume, 28);
}

// The variation of 3500 is spread evenly about the normal frequency, 1750 either way, which at
// 44100 Hz is a pitch of 1 ± 0.0397. Twenty shots fit in the voices without replacing one another,
// and more than five distinct pitches show that each play draws anew.
TEST_F(AudioTest, EachPlayDrawsItsFrequencyWithinTheVariation)
{
    const int gun = LoadGun();
    for (int i = 0; i < 20; ++i) {
        audio.PlaySoundA(gun, 0, 0);
    }
    std::set<float> pitches;
    for (const PlayingVoice& playing : Playing()) {
        const float pitch = audio.Voices().VoicePitch(playing.voice);
        EXPECT_NEAR(pitch, 1.0f, 1750.0f / 44100.0f + 1e-6f);
        pitches.insert(pitch);
    }
    EXPECT_GT(pitches.size(), 5u);
}

// Thirty-seven shots compete while the music holds a voice, so some must replace earlier ones. A
// shot at the centre plays at 38, so finding MAX_VOLUME on the music voice shows that no shot took
// it.
TEST_F(AudioTest, EffectsBeyondThirtyTwoTakeTheOldestEffectVoice)
{
    const int gun = LoadGun();
    audio.PlayMusic(audio.LoadMusic(folder.Path("music.wav")));
    for (int i = 0; i < OrvaneAudio::VOICE_COUNT + 5; ++i) {
        audio.PlaySoundA(gun, 0, 0);
    }

    EXPECT_EQ(Playing().size(), static_cast<size_t>(OrvaneAudio::VOICE_COUNT));
    EXPECT_EQ(audio.Voices().VoiceVolume(OrvaneAudio::MUSIC_VOICE), OrvaneAudio::MAX_VOLUME)
        << "the music keeps its voice";
}

// Loading the same file twice still gives two numbers. Starting another track, or the current one
// again, must reuse the music voice instead of adding a second.
TEST_F(AudioTest, MusicLoopsOnItsOwnVoiceAndOneTrackPlaysAtATime)
{
    const int first = audio.LoadMusic(folder.Path("music.wav"));
    const int second = audio.LoadMusic(folder.Path("music.wav"));
    EXPECT_EQ(second, first + 1);

    audio.PlayMusic(first);
    audio.PlayMusic(second);
    audio.PlayMusic(second);
    std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].voice, OrvaneAudio::MUSIC_VOICE);

    audio.StopMusic();
    EXPECT_TRUE(Playing().empty());
}

// The game may set no camera for a long while (loading, a lobby query, a
// screen without a camera); the music plays on regardless.
TEST_F(AudioTest, MusicStillPlaysThirtySecondsAfterStartWithNoCameraSet)
{
    constexpr int SECONDS = 30;
    // Chunks needed to fill one second of play; a buffer of 100 ms, for example, would make it 10.
    // The check at the end asks for only half the full number, which leaves room for a slow
    // machine.
    constexpr int CHUNKS_PER_SECOND = 1000 / platform::SoundSystem::MUSIC_BUFFER_MS;
    const int music = audio.LoadMusic(folder.Path("music.wav"));
    ASSERT_TRUE(audio.MusicLoaded(music));
    audio.PlayMusic(music);

    for (int second = 1; second <= SECONDS; ++second) {
        // Waits in real time, as the music has to keep being fed while the test does nothing, so
        // this test takes at least thirty seconds.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(audio.Voices().IsVoicePlaying(OrvaneAudio::MUSIC_VOICE)) << "silent after " << second << " s";
    }
    // Streamed on all along, not just the first look-ahead played out; the
    // only track loaded is the sound layer's first too.
    EXPECT_GE(audio.Voices().MusicChunksQueued(music), SECONDS * CHUNKS_PER_SECOND / 2);
}

// Like effects, a missing track uses up its number. Playing that number, the one past the end or a
// negative one leaves all voices idle.
TEST_F(AudioTest, MissingMusicKeepsItsNumberAndPlaysNothing)
{
    EXPECT_EQ(audio.LoadMusic(folder.Path("absent.ogg")), 0);
    EXPECT_EQ(audio.MusicCount(), 1);
    EXPECT_FALSE(audio.MusicLoaded(0));
    audio.PlayMusic(0);
    audio.PlayMusic(1);
    audio.PlayMusic(-1);
    EXPECT_TRUE(Playing().empty());
}

// Loading and playing before InitMe must be harmless and start nothing; effects count as enabled
// only once InitMe has run.
TEST(AudioWithoutInitMe, EffectsStayOff)
{
    rendertest::UseNullSoundDevice();
    OrvaneAudio audio;
    TempFolder folder;
    rendertest::WriteWav(folder.Path("shot.wav"), 0.5);
    audio.LoadSound(folder.Path("shot.wav"), 1.0f, 0);
    audio.PlaySoundA(0);
    EXPECT_FALSE(audio.SoundEnabled());
    EXPECT_FALSE(audio.Voices().IsVoicePlaying(0));

    audio.InitMe();
    EXPECT_TRUE(audio.SoundEnabled());
}

// One way of having no sound device; drivers becomes the value of ALSOFT_DRIVERS.
struct NoDeviceCase {
    const char* name;
    const char* drivers;
    // An empty ALSA configuration knows no device, as on a machine without a sound card.
    bool emptyAlsaConfiguration;
};

void PrintTo(const NoDeviceCase& c, std::ostream* out)
{
    *out << c.name;
}

class AudioWithoutDevice : public ::testing::TestWithParam<NoDeviceCase> {};

// Runs in a fresh process, so the sound library reads its driver list anew.
// The sound libraries' own complaints stay off standard error; the game says
// in one line that it runs silent.
TEST_P(AudioWithoutDevice, EverythingRunsSilentlyAndSaysSoOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoDeviceCase& c = GetParam();
    EXPECT_EXIT(
        {
            // The exit below runs no destructor of this block: the folder goes first.
            bool silent = false;
            {
                TempFolder folder;
                setenv("ALSOFT_DRIVERS", c.drivers, 1);
                unsetenv("ALSOFT_LOGLEVEL");
                if (c.emptyAlsaConfiguration) {
                    // Opening the stream is what creates the file; nothing is written to it. The
                    // variables must be set before InitMe opens the device.
                    std::ofstream(folder.Path("alsa.conf")).flush();
                    setenv("ALSA_CONFIG_PATH", folder.Path("alsa.conf").c_str(), 1);
                }
                rendertest::WriteWav(folder.Path("shot.wav"), 0.5);
                OrvaneAudio audio;
                audio.InitMe();
                const int music = audio.LoadMusic(folder.Path("shot.wav"));
                audio.PlayMusic(music);
                const int gun = audio.LoadSound(folder.Path("shot.wav"), 0.15f, 3500);
                audio.PlaySoundA(gun, 0, 0);
                audio.PlaySoundBlocking(gun);
                silent = !audio.Voices().IsStarted() && gun == 0 && music == 0 && !audio.SoundLoaded(gun) &&
                         audio.SoundVolume(gun) == 38;
            }
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq("No sound device was found; the game runs silent.\n"));
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, AudioWithoutDevice,
                         ::testing::Values(NoDeviceCase{"NoSuchDriver", "no-such-driver", false},
                                           NoDeviceCase{"AlsaWithoutCard", "alsa", true}),
                         [](const ::testing::TestParamInfo<NoDeviceCase>& info) { return info.param.name; });

// With no position there is no distance to fade by, so the stored 38 is used unchanged.
TEST_F(AudioTest, UnpositionedBlockingSoundPlaysOnItsVoiceAtItsDefaultVolume)
{
    const int gun = LoadGun();
    audio.PlaySoundBlocking(gun);

    const std::vector<PlayingVoice> playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].voice, OrvaneAudio::BLOCKING_VOICE);
    EXPECT_EQ(playing[0].volume, 38);
}

}  // namespace
