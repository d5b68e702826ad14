// The music as the sound device plays it, caught by a device that writes its
// output into a file: it comes out as its file holds it, with no sample lost
// or put in between where one decoded chunk meets the next. The sound library
// reads its settings once per process, so this test lives in a program where
// no other test opens a sound device.
#include "platform/soundsystem.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int CHANNELS = 2;
// The music holds one level throughout, so any sample out of step shows.
constexpr short LEVEL = 8000;
constexpr double MUSIC_SECONDS = 3.0;
// Three boundaries between the half-second chunks.
constexpr auto PLAYED = std::chrono::milliseconds(1600);
// The device steps its gain in and out at the ends of what it played.
constexpr size_t EDGE_FRAMES = 1000;
// Out of step: further than a tenth from the level the device settled on.
constexpr int OUT_OF_STEP_DIVISOR = 10;

std::string WriteSteadyMusic(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = CHANNELS;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<short> samples(static_cast<size_t>(MUSIC_SECONDS * RATE) * CHANNELS, LEVEL);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / CHANNELS));
    sf_close(file);
    return path;
}

std::vector<short> ReadSamples(const std::string& path, int& channels)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    channels = info.channels;
    std::vector<short> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

TEST(MusicOutput, PlaysEverySampleOfItsFileInStepAcrossItsChunks)
{
    const TempFolder folder{"zv-music-output"};
    const std::string output = folder.Path("output.wav");
    std::ofstream(folder.Path("alsoft.conf"))
        << "[general]\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " << output << "\n";
    setenv("ALSOFT_CONF", folder.Path("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    const std::string musicPath = WriteSteadyMusic(folder.Path("music.wav"));
    {
        platform::SoundSystem sound;
        if (!sound.Start(RATE, 32)) {
            GTEST_SKIP() << "no sound device";
        }
        sound.PlayMusic(sound.LoadMusic(musicPath), 0);
        std::this_thread::sleep_for(PLAYED);
    }

    int channels = 0;
    const std::vector<short> samples = ReadSamples(output, channels);
    ASSERT_EQ(channels, CHANNELS);
    size_t first = samples.size();
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > LEVEL / OUT_OF_STEP_DIVISOR) {
            first = std::min(first, i);
            last = i;
        }
    }
    const size_t edge = EDGE_FRAMES * CHANNELS;
    ASSERT_GT(last, first + 2 * edge + static_cast<size_t>(RATE) * CHANNELS) << "more than a second was played";

    const int settled = samples[(first + last) / 2];
    size_t outOfStep = 0;
    size_t firstOutOfStep = 0;
    for (size_t i = first + edge; i < last - edge; ++i) {
        if (std::abs(samples[i] - settled) > settled / OUT_OF_STEP_DIVISOR) {
            firstOutOfStep = outOfStep == 0 ? i : firstOutOfStep;
            ++outOfStep;
        }
    }
    EXPECT_EQ(outOfStep, 0u) << "first at frame " << (firstOutOfStep - first) / CHANNELS << " of the music";
}

}  // namespace
