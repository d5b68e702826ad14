/*
 * Builds a stereo piece of music sample by sample and writes it as an Ogg file. Write plays the
 * chord table and the melody through small instrument functions, which add their samples to one of
 * two loop-length buses at a given frame and pan. The bus called spacious is heard both directly
 * and through the reverb, while dry holds the bass and kick, which get none. Once all notes are in
 * place the reverb is added to dry, and the two buses are summed, softly limited, normalised and
 * saved.
 */
#include "tools/datamaker/musictrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/datamaker/assetlist.h"
#include "tools/datamaker/random.h"
#include "tools/datamaker/soundfile.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RATE = static_cast<float>(SoundFile::SAMPLE_RATE);
constexpr float BEAT = 0.625f;  // 96 beats a minute
constexpr int BEATS_PER_BAR = 4;
constexpr int BARS = 16;
constexpr int BEATS_PER_CHORD = 8;
// 0.625 * 4 * 16 gives 40 seconds, or 64 beats. Eight chords of eight beats fill exactly that, so
// BARS, BEATS_PER_CHORD and the length of CHORDS have to change together.
constexpr float LOOP_SECONDS = BEAT * BEATS_PER_BAR * BARS;
constexpr int WAVETABLE_SIZE = 4096;
constexpr float OGG_QUALITY = 0.3f;
constexpr float PEAK = 0.85f;
constexpr float MIX_LEVEL = 0.6f;  // keeps the soft limiter gentle

struct Chord {
    std::array<int, 4> pad;  // MIDI notes
    int bass;
};

// Dm7, Bbmaj7, Fmaj7, Cadd9, Dm7, Bbmaj7, Gm7, A7sus4: the last leans back into the first.
const std::array<Chord, 8> CHORDS = {{
    {{50, 57, 60, 65}, 38},
    {{46, 53, 57, 62}, 34},
    {{53, 57, 60, 64}, 41},
    {{48, 55, 62, 64}, 36},
    {{50, 57, 60, 65}, 38},
    {{46, 53, 57, 62}, 34},
    {{55, 58, 62, 65}, 43},
    {{45, 52, 55, 62}, 33},
}};

struct Note {
    float beat;
    float length;
    int pitch;
};

// The bell melody of the second half, in beats from its start.
const std::vector<Note> MELODY = {
    {0.0f, 1.5f, 69},  {1.5f, 0.5f, 65},  {2.0f, 1.0f, 64},  {3.0f, 1.0f, 62},  {4.0f, 2.0f, 69},  {6.0f, 2.0f, 72},
    {8.0f, 1.5f, 74},  {9.5f, 0.5f, 72},  {10.0f, 2.0f, 70}, {12.0f, 2.0f, 65}, {14.0f, 2.0f, 69}, {16.0f, 1.5f, 67},
    {17.5f, 0.5f, 70}, {18.0f, 2.0f, 74}, {20.0f, 1.0f, 72}, {21.0f, 1.0f, 70}, {22.0f, 2.0f, 69}, {24.0f, 1.0f, 69},
    {25.0f, 1.0f, 73}, {26.0f, 2.0f, 76}, {28.0f, 2.0f, 74}, {30.0f, 2.0f, 73},
};

float Frequency(int midi)
{
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// A stereo buffer exactly one loop long; whatever runs past the end comes back in at the start.
class LoopBuffer {
public:
    // The vectors take their size from frames, so frames has to stay declared ahead of them.
    LoopBuffer() : frames(static_cast<int>(LOOP_SECONDS * RATE)), left(frames, 0.0f), right(frames, 0.0f) {}

    int Frames() const { return frames; }
    // Equal-power panning, with pan from -1 for left to 1 for right; beyond that a square root
    // would get a negative number. Pan 0 gives each side 0.707 of the value.
    void Add(long frame, float value, float pan)
    {
        // The second modulo brings a negative frame into range as well: -1 lands on the last
        // frame.
        const int at = static_cast<int>(((frame % frames) + frames) % frames);
        left[at] += value * std::sqrt(0.5f * (1.0f - pan));
        right[at] += value * std::sqrt(0.5f * (1.0f + pan));
    }
    float Left(int frame) const { return left[frame]; }
    float Right(int frame) const { return right[frame]; }
    void AddReverbOf(const LoopBuffer& source, float wet);

private:
    int frames;
    std::vector<float> left;
    std::vector<float> right;
};

// One comb or all-pass stage of a small Schroeder reverb.
class DelayLine {
public:
    explicit DelayLine(int length) : buffer(length, 0.0f) {}
    // An echo fed back through a low-pass filter, so repeats grow both quieter and duller.
    // feedback has to stay below 1, or the tail would not die away.
    float Comb(float input, float feedback, float damping)
    {
        const float out = buffer[position];
        filtered = out * (1.0f - damping) + filtered * damping;
        buffer[position] = input + filtered * feedback;
        position = (position + 1) % buffer.size();
        return out;
    }
    // Smears a sound in time while leaving the balance of its frequencies alone. With gain 0.5, an
    // input of 1 comes out as -0.5 at once, 0.75 one buffer length later, then 0.375, halving from
    // there.
    float AllPass(float input, float gain)
    {
        const float delayed = buffer[position];
        const float out = delayed - gain * input;
        buffer[position] = input + gain * out;
        position = (position + 1) % buffer.size();
        return out;
    }

private:
    std::vector<float> buffer;
    size_t position = 0;
    float filtered = 0.0f;
};

void LoopBuffer::AddReverbOf(const LoopBuffer& source, float wet)
{
    constexpr std::array<int, 4> COMBS = {1557, 1617, 1491, 1422};
    constexpr int STEREO_SPREAD = 23;
    for (int side = 0; side < 2; ++side) {
        std::vector<DelayLine> combs;
        for (const int length : COMBS) {
            // The right side's delays are 23 samples longer, so the two tails differ and the
            // reverb sounds wide.
            combs.emplace_back(length + side * STEREO_SPREAD);
        }
        DelayLine first(225 + side * STEREO_SPREAD);
        DelayLine second(556 + side * STEREO_SPREAD);
        std::vector<float>& target = side == 0 ? left : right;
        // Twice round the loop: the second pass hears the tail of the first, so the loop has no seam.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < frames; ++i) {
                const float input = (side == 0 ? source.Left(i) : source.Right(i)) * 0.2f;
                float sum = 0.0f;
                for (DelayLine& comb : combs) {
                    sum += comb.Comb(input, 0.84f, 0.25f);
                }
                const float out = second.AllPass(first.AllPass(sum, 0.5f), 0.5f);
                if (pass == 1) {
                    target[i] += out * wet;
                }
            }
        }
    }
}

// A soft saw: a few harmonics, rolled off, so pads and plucks are warm and free of aliasing.
class Wavetable {
public:
    Wavetable() : table(WAVETABLE_SIZE)
    {
        for (int i = 0; i < WAVETABLE_SIZE; ++i) {
            float sum = 0.0f;
            for (int n = 1; n <= 10; ++n) {
                sum += std::sin(2.0f * PI * n * i / WAVETABLE_SIZE) / n / (1.0f + (n / 3.0f) * (n / 3.0f));
            }
            table[i] = sum;
        }
    }
    float At(float phase) const
    {
        const float position = (phase - std::floor(phase)) * WAVETABLE_SIZE;
        // A tiny negative phase can round up to a fraction of exactly 1, which the modulo turns
        // into entry 0.
        const int i = static_cast<int>(position) % WAVETABLE_SIZE;
        const float t = position - std::floor(position);
        return table[i] + (table[(i + 1) % WAVETABLE_SIZE] - table[i]) * t;
    }

private:
    std::vector<float> table;
};

long FrameOf(float seconds)
{
    return static_cast<long>(std::lround(seconds * RATE));
}

// Three slightly detuned voices spread across the stereo field. The release runs past length: a
// chord of 5 seconds sounds for 6.4, fading out while the next one fades in.
void Pad(LoopBuffer& bus, const Wavetable& wave, float start, float length, int midi, float pan)
{
    constexpr float ATTACK = 0.9f;
    constexpr float RELEASE = 1.4f;
    constexpr std::array<float, 3> DETUNE = {-0.006f, 0.0f, 0.0065f};
    const float f = Frequency(midi);
    const long count = FrameOf(length + RELEASE);
    for (size_t v = 0; v < DETUNE.size(); ++v) {
        // For pan 0.3 the voices sit at -0.2, 0.3 and 0.8. A pan beyond 0.5 either way would push
        // an outer voice outside the range Add can take.
        const float voicePan = pan + (static_cast<float>(v) - 1.0f) * 0.5f;
        for (long i = 0; i < count; ++i) {
            const float t = i / RATE;
            const float envelope =
                std::min(1.0f, t / ATTACK) * (t < length ? 1.0f : std::max(0.0f, 1.0f - (t - length) / RELEASE));
            const float swell = 0.85f + 0.15f * std::sin(2.0f * PI * 0.23f * t + midi);
            bus.Add(FrameOf(start) + i, 0.05f * envelope * swell * wave.At(f * (1.0f + DETUNE[v]) * t), voicePan);
        }
    }
}

void Pluck(LoopBuffer& bus, const Wavetable& wave, float start, int midi, float gain, float pan)
{
    // Dotted-eighth echoes that swap sides.
    constexpr int ECHOES = 4;
    // A gain of 0.11 falls to 0.042, 0.016, 0.006 and 0.002 over the four echoes.
    constexpr float ECHO_GAIN = 0.38f;
    const float f = Frequency(midi);
    const long count = FrameOf(0.45f);
    float echoGain = gain;
    for (int echo = 0; echo <= ECHOES; ++echo) {
        const long first = FrameOf(start + echo * BEAT * 0.75f);
        const float side = echo % 2 == 0 ? pan : -pan;
        for (long i = 0; i < count; ++i) {
            const float t = i / RATE;
            // Fades from the bright wavetable to a plain sine, as a plucked string loses its
            // overtones.
            const float bright = std::exp(-t / 0.08f);
            const float tone = std::sin(2.0f * PI * f * t) * (1.0f - bright) + wave.At(f * t) * bright;
            bus.Add(first + i, echoGain * tone * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.16f), side);
        }
        echoGain *= ECHO_GAIN;
    }
}

void Bass(LoopBuffer& bus, float start, float length, int midi)
{
    const float f = Frequency(midi);
    const long count = FrameOf(length);
    for (long i = 0; i < count; ++i) {
        const float t = i / RATE;
        // A 10 ms rise and an 80 ms fall keep clicks off both ends. t stays below length, so the
        // fall does not turn negative.
        const float envelope =
            std::min(1.0f, t / 0.01f) * std::min(1.0f, (length - t) / 0.08f) * (0.7f + 0.3f * std::exp(-t / 0.3f));
        const float tone = std::sin(2.0f * PI * f * t) + 0.25f * std::sin(4.0f * PI * f * t);
        bus.Add(FrameOf(start) + i, 0.32f * envelope * std::tanh(1.5f * tone), 0.0f);
    }
}

void Bell(LoopBuffer& bus, float start, float length, int midi)
{
    const float f = Frequency(midi);
    const long count = FrameOf(length + 1.2f);
    for (long i = 0; i < count; ++i) {
        const float t = i / RATE;
        // Frequency modulation: a second sine at 3.5 times the pitch, not a whole multiple, gives
        // metallic overtones. As index decays, the strike mellows into a nearly pure tone.
        const float index = 2.2f * std::exp(-t / 0.25f);
        const float tone = std::sin(2.0f * PI * f * t + index * std::sin(2.0f * PI * f * 3.5f * t));
        const float envelope = std::min(1.0f, t / 0.004f) * std::exp(-t / (0.5f + 0.3f * length));
        bus.Add(FrameOf(start) + i, 0.12f * envelope * tone, 0.15f);
    }
}

void Kick(LoopBuffer& bus, float start)
{
    const long count = FrameOf(0.35f);
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = i / RATE;
        // The pitch drops from 125 Hz towards 45 Hz, so phase is summed step by step; multiplying
        // the current frequency by t would bend the pitch wrongly.
        phase += 2.0f * PI * (45.0f + 80.0f * std::exp(-t / 0.03f)) / RATE;
        bus.Add(FrameOf(start) + i, 0.3f * std::sin(phase) * std::exp(-t / 0.12f), 0.0f);
    }
}

void Hat(LoopBuffer& bus, Random& random, float start, float gain, float pan)
{
    const long count = FrameOf(0.05f);
    float previous = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = i / RATE;
        const float noise = random.Range(-1.0f, 1.0f);
        bus.Add(FrameOf(start) + i, gain * (noise - previous) * std::exp(-t / 0.012f), pan);
        previous = noise;
    }
}

}  // namespace

bool MusicTrack::Write(const DataFolder& folder)
{
    const Wavetable wave;
    Random random(97);
    LoopBuffer spacious;
    LoopBuffer dry;
    constexpr std::array<int, 8> ARPEGGIO = {0, 1, 2, 3, 4, 3, 2, 1};
    for (size_t c = 0; c < CHORDS.size(); ++c) {
        const Chord& chord = CHORDS[c];
        const float start = c * BEATS_PER_CHORD * BEAT;
        for (size_t n = 0; n < chord.pad.size(); ++n) {
            Pad(spacious, wave, start, BEATS_PER_CHORD * BEAT, chord.pad[n], n % 2 == 0 ? -0.3f : 0.3f);
        }
        for (int step = 0; step < BEATS_PER_CHORD * 2; ++step) {
            const int degree = ARPEGGIO[step % ARPEGGIO.size()];
            // Degree 4 is pad[0] two octaves up. For the first chord the steps run 62, 69, 72, 77,
            // 74, 77, 72, 69, and the chord's sixteen half-beat steps play that twice.
            const int pitch = chord.pad[degree % 4] + 12 * (1 + degree / 4);
            Pluck(spacious, wave, start + step * BEAT * 0.5f, pitch, step % 2 == 0 ? 0.11f : 0.08f, 0.35f);
        }
        Bass(dry, start, 3.0f * BEAT, chord.bass);
        Bass(dry, start + 3.5f * BEAT, 0.5f * BEAT, chord.bass + 12);
        Bass(dry, start + 4.0f * BEAT, 3.0f * BEAT, chord.bass);
        Bass(dry, start + 7.0f * BEAT, 1.0f * BEAT, chord.bass + 7);
    }
    // The second half adds the melody and the drums; the first half lets the loop breathe.
    const float secondHalf = LOOP_SECONDS / 2.0f;
    for (const Note& note : MELODY) {
        Bell(spacious, secondHalf + note.beat * BEAT, note.length * BEAT, note.pitch);
    }
    const int beats = BARS * BEATS_PER_BAR;
    for (int beat = 0; beat < beats; ++beat) {
        const float at = beat * BEAT;
        const bool drums = at >= secondHalf;
        if (drums && beat % 2 == 0) {
            Kick(dry, at);
        }
        // Quiet hats enter at beat 16, a quarter of the way in, and double in gain with the drums.
        // They sound between the beats.
        if (drums || beat >= beats / 4) {
            Hat(spacious, random, at + 0.5f * BEAT, drums ? 0.05f : 0.025f, 0.4f);
        }
    }
    // Has to follow the last note put into spacious, which it reads from end to end. Writing into
    // dry keeps the reverb out of its own input.
    dry.AddReverbOf(spacious, 1.0f);
    std::vector<float> samples(static_cast<size_t>(dry.Frames()) * 2);
    for (int i = 0; i < dry.Frames(); ++i) {
        // Samples are interleaved, left then right. tanh barely alters quiet ones and bends loud
        // ones so they stay within 1.
        samples[2 * i] = std::tanh(MIX_LEVEL * (dry.Left(i) + spacious.Left(i)));
        samples[2 * i + 1] = std::tanh(MIX_LEVEL * (dry.Right(i) + spacious.Right(i)));
    }
    SoundFile::Normalize(samples, PEAK);
    return SoundFile::WriteOgg(folder.Path(AssetList::Music()), samples, 2, OGG_QUALITY);
}
