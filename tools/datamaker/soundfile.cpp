/*
 * Scales float samples and writes them as 16-bit WAV or as Ogg Vorbis. WAV goes to libsndfile in
 * one call. For Ogg, a VorbisStream passes the samples through the encoder in blocks, which become
 * packets, then pages, then bytes in the file. Both writers create the target folder first, report
 * a failure on stderr and return false. A VorbisStream serves for one Encode call, since that call
 * also ends the stream.
 */
#include "tools/datamaker/soundfile.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int OGG_SERIAL = 0x5A563300;
// Frames handed to the encoder per round; the last round may hold fewer.
constexpr int ENCODE_BLOCK = 1024;

// An error is dropped here because opening the file afterwards fails and reports it.
void MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
}

// Owns the encoder state of one Ogg Vorbis stream and the file it goes to.
class VorbisStream {
public:
    VorbisStream(FILE* file, int channels, float quality) : file(file)
    {
        vorbis_info_init(&info);
        // The encoder refuses settings it can't serve. The states below are built from info, so
        // they are set up only when this succeeds.
        ready = vorbis_encode_init_vbr(&info, channels, SoundFile::SAMPLE_RATE, quality) == 0;
        vorbis_comment_init(&comment);
        if (ready) {
            vorbis_analysis_init(&dsp, &info);
            vorbis_block_init(&dsp, &block);
            ogg_stream_init(&stream, OGG_SERIAL);
        }
    }

    ~VorbisStream()
    {
        // Cleared in the reverse order of setup, with info last because the encoder state refers
        // to it. The states inside the condition exist only when the setup succeeded.
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool Encode(const std::vector<float>& samples, int channels)
    {
        if (!ready) {
            return false;
        }
        WriteHeaders();
        const size_t frames = samples.size() / channels;
        for (size_t start = 0; start < frames; start += ENCODE_BLOCK) {
            const size_t count = std::min<size_t>(ENCODE_BLOCK, frames - start);
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder wants one array per channel, so interleaved samples are split
                    // here: with two channels, start 1024, i = 0 and c = 1 read sample 2049.
                    buffer[c][i] = samples[(start + i) * channels + c];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            Drain();
        }
        // A count of zero tells the encoder that the input is over. The Drain after it collects
        // what was still held back, so leaving out either call would cut off the end.
        vorbis_analysis_wrote(&dsp, 0);
        Drain();
        return ok;
    }

private:
    void WriteHeaders()
    {
        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        ogg_page page;
        // Flush gives out pages even when they aren't full, so the headers are complete before the
        // sound starts on a fresh page, as Vorbis requires.
        while (ogg_stream_flush(&stream, &page) != 0) {
            WritePage(page);
        }
    }

    // Hands every finished block to the stream and writes every full page; the last packet
    // carries the end-of-stream mark, which makes the stream give out its final page too.
    void Drain()
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here because the bitrate calls below deliver it.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    WritePage(page);
                }
            }
        }
    }

    void WritePage(const ogg_page& page)
    {
        // After the first short write ok stays false and nothing more is written, though the
        // encoding runs on to its end.
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
    }

    // WriteOgg opens and closes it; this class only writes to it.
    FILE* file;
    bool ready = false;
    bool ok = true;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

}  // namespace

void SoundFile::Normalize(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (const float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Silence is left as it is, which avoids dividing by zero. Otherwise one factor serves all
    // samples: a loudest value of 0.45 and a peak of 0.9 double everything.
    if (loudest > 0.0f) {
        for (float& s : samples) {
            s *= peak / loudest;
        }
    }
}

bool SoundFile::WriteWav(const std::string& path, const std::vector<float>& samples, int channels)
{
    MakeFolder(path);
    SF_INFO info = {};
    info.samplerate = SAMPLE_RATE;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "datamaker: cannot write %s\n", path.c_str());
        return false;
    }
    // A frame holds one sample for each channel, so 1000 samples in two channels make 500 frames.
    // The channel count must not be zero.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

bool SoundFile::WriteOgg(const std::string& path, const std::vector<float>& samples, int channels, float quality)
{
    MakeFolder(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "datamaker: cannot write %s\n", path.c_str());
        return false;
    }
    bool written = false;
    {
        // The inner braces destroy the encoder before the file is closed.
        VorbisStream stream(file, channels, quality);
        written = stream.Encode(samples, channels);
    }
    // fclose stands first so that the file is closed even after a failed encode. Its result counts
    // too, because buffered bytes may reach the disk only now.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "datamaker: cannot encode %s\n", path.c_str());
    }
    return written;
}
