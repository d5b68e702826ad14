/*
 * Synthesises six mono sound effects and writes each to the path the asset list gives for it. Each
 * effect keeps its oscillator phases, filters and seeded noise in local variables that a small
 * voice function updates. Render calls that voice once per sample in time order, because the state
 * moves one sample further with each call. It then fades out the end and scales the whole to a
 * common peak, and Write picks the file format by the extension.
 */
#include "tools/datamaker/soundeffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/datamaker/assetlist.h"
#include "tools/datamaker/random.h"
#include "tools/datamaker/soundfile.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RATE = static_cast<float>(SoundFile::SAMPLE_RATE);
constexpr float PEAK = 0.9f;
constexpr float OGG_QUALITY = 0.4f;
constexpr float FADE_OUT = 0.02f;

// A state-variable filter; gives low-pass and band-pass outputs of the same input.
class Filter {
public:
    // Must run once per sample, since both outputs carry over to the next call. The cutoff is held
    // to a sixth of the sample rate, 7350 Hz, where f reaches 2 * sin(30 degrees) = 1; larger
    // steps could make the filter blow up. Less damping gives a sharper resonance.
    void Step(float input, float cutoff, float damping)
    {
        const float f = 2.0f * std::sin(PI * std::min(cutoff, RATE / 6.0f) / RATE);
        low += f * band;
        const float high = input - low - damping * band;
        band += f * high;
    }
    float Low() const { return low; }
    float Band() const { return band; }

private:
    float low = 0.0f;
    float band = 0.0f;
};

// Runs a voice for the given seconds; the voice gets the time and returns the sample.
std::vector<float> Render(float seconds, const std::function<float(float)>& voice)
{
    const int count = static_cast<int>(seconds * RATE);
    std::vector<float> samples(count);
    for (int i = 0; i < count; ++i) {
        const float t = i / RATE;
        // The factor stays at 1 until the last 0.02 seconds and then falls in a straight line, so
        // the sound doesn't end with a click.
        const float fade = std::min(1.0f, (seconds - t) / FADE_OUT);
        samples[i] = voice(t) * fade;
    }
    // After this step a voice's own loudness no longer matters, only the balance between its
    // parts.
    SoundFile::Normalize(samples, PEAK);
    return samples;
}

std::vector<float> LaserZap()
{
    float phase = 0.0f;
    Random random(11);
    Filter click;
    return Render(0.22f, [&](float t) {
        // The pitch drops from 2020 Hz towards 320 Hz.
        const float frequency = 320.0f + 1700.0f * std::exp(-t / 0.035f);
        // Adding up the phase sample by sample keeps the wave unbroken while its frequency
        // changes.
        phase += 2.0f * PI * frequency / RATE;
        // The second part runs at half the phase, an octave lower, and tanh flattens its peaks
        // towards a square wave.
        const float tone = 0.6f * std::sin(phase) + 0.3f * std::tanh(3.0f * std::sin(phase * 0.5f));
        click.Step(random.Range(-1.0f, 1.0f), 4000.0f, 0.5f);
        const float attack = std::min(1.0f, t / 0.002f);
        return attack * (tone * std::exp(-t / 0.06f) + click.Band() * std::exp(-t / 0.006f));
    });
}

// A sine falling from 185 to 45 Hz carries the thump. Low-passed noise closing from 2800 to 300 Hz
// adds the burst, and a quiet tone swaying 40 Hz around 620 adds the shimmer.
std::vector<float> BombThump()
{
    float phase = 0.0f;
    float shimmer = 0.0f;
    Random random(23);
    Filter rumble;
    return Render(0.9f, [&](float t) {
        const float frequency = 45.0f + 140.0f * std::exp(-t / 0.12f);
        phase += 2.0f * PI * frequency / RATE;
        shimmer += 2.0f * PI * (620.0f + 40.0f * std::sin(2.0f * PI * 9.0f * t)) / RATE;
        rumble.Step(random.Range(-1.0f, 1.0f), 300.0f + 2500.0f * std::exp(-t / 0.08f), 0.8f);
        const float attack = std::min(1.0f, t / 0.004f);
        return attack *
            (std::sin(phase) * std::exp(-t / 0.3f) + 1.2f * rumble.Low() * std::exp(-t / 0.2f) +
             0.12f * std::sin(shimmer) * std::exp(-t / 0.15f));
    });
}

std::vector<float> RocketWhoosh()
{
    Random random(37);
    Filter whoosh;
    Filter rumble;
    return Render(0.9f, [&](float t) {
        const float noise = random.Range(-1.0f, 1.0f);
        // The band climbs from 700 Hz to 2500 Hz at 0.35 seconds and is back at 700 from 0.7
        // seconds on, where min holds it.
        const float sweep = 700.0f + 1800.0f * std::sin(PI * std::min(t / 0.7f, 1.0f));
        whoosh.Step(noise, sweep, 0.6f);
        rumble.Step(noise, 140.0f, 0.7f);
        const float body = std::min(1.0f, t / 0.03f) * std::exp(-t / 0.35f);
        // The pop is added outside the body's envelope, which is still zero at the start and would
        // swallow it.
        const float pop = t < 0.015f ? noise * (1.0f - t / 0.015f) : 0.0f;
        return body * (0.9f * whoosh.Band() + 1.5f * rumble.Low()) + 0.5f * pop;
    });
}

std::vector<float> MineClunkAndBeeps()
{
    Random random(41);
    Filter click;
    return Render(0.45f, [&](float t) {
        const float metal =
            (0.6f * std::sin(2.0f * PI * 180.0f * t) + 0.4f * std::sin(2.0f * PI * 437.0f * t)) * std::exp(-t / 0.05f);
        click.Step(random.Range(-1.0f, 1.0f), 2500.0f, 0.6f);
        float beeps = 0.0f;
        for (const auto& [start, frequency] : {std::pair{0.14f, 1200.0f}, std::pair{0.27f, 1600.0f}}) {
            // Each beep counts time from its own start, so its sine begins at zero. It lasts 0.07
            // seconds, with a 4 ms rise and a 10 ms fall against clicks.
            const float local = t - start;
            if (local > 0.0f && local < 0.07f) {
                beeps += 0.35f * std::sin(2.0f * PI * frequency * local) * std::min(1.0f, local / 0.004f) *
                    std::min(1.0f, (0.07f - local) / 0.01f);
            }
        }
        return metal + click.Band() * std::exp(-t / 0.01f) + beeps;
    });
}

std::vector<float> RifleCrack()
{
    Random random(53);
    Filter body;
    return Render(0.18f, [&](float t) {
        const float noise = random.Range(-1.0f, 1.0f);
        body.Step(noise, 1800.0f, 0.4f);
        const float crack = t < 0.003f ? noise : 0.0f;
        const float thump = std::sin(2.0f * PI * (90.0f + 60.0f * std::exp(-t / 0.01f)) * t) * std::exp(-t / 0.04f);
        // Taking the low-pass output away from the noise leaves the hiss above about 1800 Hz. The
        // tanh then squashes the loud start softly, so the rest stays audible after scaling.
        return std::tanh(2.0f * (crack + (noise - body.Low()) * 0.8f * std::exp(-t / 0.02f) + thump));
    });
}

std::vector<float> Explosion()
{
    Random random(67);
    Filter blast;
    Filter rumble;
    return Render(1.8f, [&](float t) {
        // Sparse kicks into the blast filter crackle as the fireball breaks up.
        const float kick = (t < 0.9f && random.Unit() < 0.003f) ? random.Range(4.0f, 8.0f) * (1.0f - t) : 0.0f;
        // Kicks and noise draw from one generator, so changing the order or number of draws
        // changes the rest of the sound. At 0.003 per sample, about 130 kicks a second are
        // expected.
        const float noise = random.Range(-1.0f, 1.0f);
        blast.Step(noise + kick, 200.0f + 2800.0f * std::exp(-t / 0.15f), 0.7f);
        rumble.Step(noise, 90.0f, 0.5f);
        const float attack = std::min(1.0f, t / 0.005f);
        return attack * (blast.Low() * std::exp(-t / 0.45f) + 2.5f * rumble.Low() * std::exp(-t / 0.8f));
    });
}

}  // namespace

bool SoundEffects::Write(const DataFolder& folder)
{
    // Same order as the game's sound numbers: gun, bomb, missile, mine, alternative gun, explosion.
    const std::vector<std::vector<float>> sounds = {LaserZap(),          BombThump(),  RocketWhoosh(),
                                                    MineClunkAndBeeps(), RifleCrack(), Explosion()};
    bool written = true;
    for (size_t i = 0; i < sounds.size(); ++i) {
        // The index must mean the same effect in both lists.
        const std::string path = folder.Path(AssetList::Sounds()[i]);
        // The length test comes first because size() - 4 would wrap around for a shorter path and
        // make compare throw. The match is case-sensitive, and any other ending is written as Ogg.
        const bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
        written =
            (wav ? SoundFile::WriteWav(path, sounds[i], 1) : SoundFile::WriteOgg(path, sounds[i], 1, OGG_QUALITY)) &&
            written;
    }
    return written;
}
