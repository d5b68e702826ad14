// The sound layer decodes WAV and OGG Vorbis files whole and plays them on numbered voices.
#include "platform/soundsystem.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 44100;
// Long writes in one call upset the Vorbis encoder; it is fed in blocks.
constexpr sf_count_t WRITE_BLOCK_FRAMES = 4096;

// Gives each test a started sound system and a folder for the sound files it writes itself. A test
// is skipped, not failed, when no device can be opened.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OpenAL Soft's null device plays without speakers.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The 32 voices are numbered 0 to 31, and several tests below rely on that count.
        if (!sound.Start(RATE, 32)) {
            GTEST_SKIP() << "no sound device";
        }
    }

    // Writes a sine tone of the given length and returns its path. The length is cut to whole
    // frames: 0.05 seconds at 44100 Hz makes 2205. A file that cannot be opened fails the test,
    // but does not end it here.
    std::string Write(const std::string& name, int format, int channels, double seconds)
    {
        const std::string path = folder.Path(name);
        SF_INFO info{};
        info.samplerate = RATE;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        const sf_count_t frames = static_cast<sf_count_t>(seconds * RATE);
        // One frame holds a value for each channel, so a stereo block has 8192 values for its 4096
        // frames.
        std::vector<short> block(static_cast<size_t>(WRITE_BLOCK_FRAMES) * channels);
        for (sf_count_t done = 0; done < frames; done += WRITE_BLOCK_FRAMES) {
            for (size_t i = 0; i < block.size(); ++i) {
                // Counting from the start of the file, not of the block, keeps the wave unbroken
                // where two blocks meet.
                block[i] = static_cast<short>(8000 * std::sin(0.05 * static_cast<double>(done * channels + i)));
            }
            // The last block is cut to the frames still owed, so the file is not rounded up to a
            // full block.
            sf_writef_short(file, block.data(), std::min(WRITE_BLOCK_FRAMES, frames - done));
        }
        sf_close(file);
        return path;
    }

    // Declared before the sound system and so destroyed after it: the files outlast the system
    // that loaded them.
    TempFolder folder{"zv-sound"};
    platform::SoundSystem sound;
};

// The name serves both as the file name and as the label in test output.
struct FormatCase {
    const char* name;
    int format;
    int channels;
};

// GoogleTest finds this by argument lookup, and shows the name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class DecodeTest : public SoundSystemTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DecodeTest, SoundFileLoadsAndPlays)
{
    const FormatCase& c = GetParam();
    const int sample = sound.LoadSample(Write(c.name, c.format, c.channels, 0.5));
    ASSERT_NE(sample, platform::SoundSystem::NO_SOUND);
    sound.PlaySample(sample, 3);
    EXPECT_TRUE(sound.IsVoicePlaying(3));
    EXPECT_EQ(sound.VoiceVolume(3), platform::SoundSystem::MAX_VOLUME);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest,
                         ::testing::Values(FormatCase{"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1},
                                           FormatCase{"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
                                           FormatCase{"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
                                           FormatCase{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2}));

TEST_F(SoundSystemTest, UnreadableFilesGiveNoSound)
{
    std::ofstream(folder.Path("noise.ogg")) << "not a sound file at all";
    EXPECT_EQ(sound.LoadSample(folder.Path("noise.ogg")), platform::SoundSystem::NO_SOUND);
    EXPECT_EQ(sound.LoadSample(folder.Path("absent.wav")), platform::SoundSystem::NO_SOUND);
    EXPECT_EQ(sound.LoadMusic(folder.Path("absent.ogg")), platform::SoundSystem::NO_SOUND);
    // A well-formed file can be refused too: this one has three channels, while the formats that
    // load above have one or two.
    const std::string surround = Write("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 0.1);
    EXPECT_EQ(sound.LoadSample(surround), platform::SoundSystem::NO_SOUND);
}

TEST_F(SoundSystemTest, EffectPlaysOnceAndMusicLoops)
{
    const std::string path = Write("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.05);
    const int sample = sound.LoadSample(path);
    const int music = sound.LoadMusic(path);
    sound.PlaySample(sample, 5);
    sound.PlayMusic(music, 0);

    // Eight times the length of the 50 ms file, so the effect is over and music still playing must
    // have looped.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(sound.IsVoicePlaying(5));
    EXPECT_TRUE(sound.IsVoicePlaying(0));

    sound.StopMusic(music);
    EXPECT_FALSE(sound.IsVoicePlaying(0));
}

// The game's crash sound runs 1.8 s: an effect plays to its end, however
// many blocks it took to decode.
TEST_F(SoundSystemTest, LongEffectPlaysToItsEnd)
{
    // Ten seconds are 441000 frames, which Write lays down in 108 blocks. An effect cut short
    // after the first few would be silent by the check at three seconds.
    const int sample = sound.LoadSample(Write("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 10.0));
    sound.PlaySample(sample, 4);

    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(sound.IsVoicePlaying(4)) << "a ten-second effect still plays after three";
}

// Longer than the music is decoded ahead, so only the streaming thread keeps it going.
constexpr int CALLER_BLOCK_MS = 6000;
constexpr int LOOKAHEAD_MS = platform::SoundSystem::MUSIC_BUFFERS * platform::SoundSystem::MUSIC_BUFFER_MS;
// Should the look-ahead grow past the sleep, music could play on from what was decoded in advance
// and the test would prove nothing, so the build stops instead.
static_assert(CALLER_BLOCK_MS > LOOKAHEAD_MS);

TEST_F(SoundSystemTest, MusicPlaysOnThroughASixSecondBlockOfTheCaller)
{
    const int music = sound.LoadMusic(Write("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.3));
    sound.PlayMusic(music, 0);
    // The whole look-ahead is queued before PlayMusic returns. The 0.3 second file is shorter than
    // the wait by far, so it has to loop as well.
    EXPECT_EQ(sound.MusicChunksQueued(music), platform::SoundSystem::MUSIC_BUFFERS);

    std::this_thread::sleep_for(std::chrono::milliseconds(CALLER_BLOCK_MS));
    EXPECT_TRUE(sound.IsVoicePlaying(0));
    // At least the whole look-ahead was played and decoded again meanwhile.
    EXPECT_GE(sound.MusicChunksQueued(music), 2 * platform::SoundSystem::MUSIC_BUFFERS);
}

TEST_F(SoundSystemTest, StoppedMusicIsNoLongerStreamed)
{
    const int music = sound.LoadMusic(Write("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.3));
    sound.PlayMusic(music, 0);
    sound.StopMusic(music);
    // Read after the stop: from here on the total must stand still, even over four polls of the
    // streaming thread.
    const long queued = sound.MusicChunksQueued(music);

    std::this_thread::sleep_for(std::chrono::milliseconds(4 * platform::SoundSystem::STREAM_POLL_MS));
    EXPECT_FALSE(sound.IsVoicePlaying(0));
    EXPECT_EQ(sound.MusicChunksQueued(music), queued);
}

TEST_F(SoundSystemTest, EffectsLeaveTheMusicVoiceAlone)
{
    const std::string path = Write("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5);
    const int sample = sound.LoadSample(path);
    sound.PlayMusic(sound.LoadMusic(path), 0);
    // Forty half-second effects are more than the 32 voices can hold, so free voices run out and
    // some must be reused, but not the music's.
    for (int i = 0; i < 40; ++i) {
        sound.PlaySample(sample, platform::SoundSystem::ANY_VOICE);
    }
    // The music plays at full volume, so volume 10 on voice 0 would show that this effect had
    // taken it.
    sound.SetSampleVolume(sample, 10);
    sound.PlaySample(sample, platform::SoundSystem::ANY_VOICE);

    EXPECT_EQ(sound.VoiceVolume(0), platform::SoundSystem::MAX_VOLUME);
    sound.PlaySample(sample, 0);
    EXPECT_EQ(sound.VoiceVolume(0), 10) << "an effect played on the music's voice replaces it";
}

TEST_F(SoundSystemTest, SampleDefaultsSetTheVolumeOfLaterPlays)
{
    const int sample = sound.LoadSample(Write("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5));
    sound.SetSampleDefaults(sample, 38, 0);
    sound.PlaySample(sample, 2);
    // Volumes above the maximum are held to it, so 300 plays at MAX_VOLUME. Voice 2, started
    // before the change, keeps its 38.
    sound.SetSampleVolume(sample, 300);
    sound.PlaySample(sample, 3);

    EXPECT_EQ(sound.VoiceVolume(2), 38);
    // With a variation of 0 nothing is drawn, and the pitch is exactly 1.
    EXPECT_EQ(sound.VoicePitch(2), 1.0f);
    EXPECT_EQ(sound.VoiceVolume(3), platform::SoundSystem::MAX_VOLUME);
}

// A gun's sound at 44100 Hz with its 3500 Hz of spread plays anywhere from
// 42350 Hz to 45850 Hz, and over many shots reaches near both ends.
TEST_F(SoundSystemTest, EachPlayDrawsItsFrequencyWithinHalfTheVariationEitherSide)
{
    const int sample = sound.LoadSample(Write("gun.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.1));
    sound.SetSampleDefaults(sample, 38, 3500);
    // Both start outside the possible range of about 0.96 to 1.04, so the first shot replaces
    // them.
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int shot = 0; shot < 400; ++shot) {
        sound.PlaySample(sample, 2);
        lowest = std::min(lowest, sound.VoicePitch(2));
        highest = std::max(highest, sound.VoicePitch(2));
    }
    EXPECT_EQ(sound.VoiceVolume(2), 38);
    EXPECT_GE(lowest, 42350.0f / 44100.0f - 1e-5f);
    EXPECT_LE(highest, 45850.0f / 44100.0f + 1e-5f);
    // The outer limits allow only for float rounding. These inner ones lie 175 Hz inside each end,
    // a twentieth of the spread. With an even draw, 400 shots would practically never miss either
    // strip.
    EXPECT_LT(lowest, 42525.0f / 44100.0f);
    EXPECT_GT(highest, 45675.0f / 44100.0f);
}

TEST_F(SoundSystemTest, VariationWiderThanTheRateStillPlays)
{
    const int sample = sound.LoadSample(Write("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5));
    // Half of this variation is 88200 Hz, twice the rate, so the lowest draws would fall to -44100
    // Hz. The pitch has to stay above zero even then, and one play on each voice gives 32 chances
    // to draw low.
    sound.SetSampleDefaults(sample, 255, 4 * RATE);
    for (int voice = 0; voice < 32; ++voice) {
        sound.PlaySample(sample, voice);
        EXPECT_GT(sound.VoicePitch(voice), 0.0f);
    }
}

// Each call has one bad argument: a sample never loaded, NO_SOUND, the voice just past the last,
// music when none is loaded, and a negative sample. None may start a voice, and asking about voice
// -1 answers false.
TEST_F(SoundSystemTest, UnknownSamplesAndVoicesDoNothing)
{
    const int sample = sound.LoadSample(Write("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5));
    sound.PlaySample(sample + 1, 0);
    sound.PlaySample(platform::SoundSystem::NO_SOUND, 0);
    sound.PlaySample(sample, 32);
    sound.PlayMusic(0, 0);
    sound.SetSampleVolume(-1, 10);
    for (int voice = 0; voice < sound.VoiceCount(); ++voice) {
        EXPECT_FALSE(sound.IsVoicePlaying(voice));
    }
    EXPECT_FALSE(sound.IsVoicePlaying(-1));
}

}  // namespace
