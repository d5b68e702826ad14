#pragma once

#include <string>
#include <vector>

// Writes synthesised sound: WAV through libsndfile, Ogg Vorbis through the Vorbis encoder itself,
// whose stream serial number we fix so that every run writes the same bytes.
class SoundFile {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // Scales the samples so that the loudest one reaches the given peak.
    static void Normalize(std::vector<float>& samples, float peak);
    // Samples from -1 to 1, interleaved when there are two channels.
    static bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels);
    static bool WriteOgg(const std::string& path, const std::vector<float>& samples, int channels, float quality);
};
