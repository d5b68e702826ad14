/*
 * Maps the numbers handed out at load time to the sound system's own handles and plays them. Loads
 * append to lists that never shrink, so a number stays good once given; samples and sampleVolumes
 * grow together and share an index. Effects pass through Play, which checks the on/off switch,
 * while music ignores it. Positional effects first get a volume from the listener that UpdateMe
 * stored. InitMe must run first, since effects start switched off.
 */
#include "engine/orvaneaudio.h"

#include <cstdio>

namespace {

// The listener before the first camera: the virtual screen.
constexpr float START_LISTENER_WIDTH = 1024.0f;
constexpr float START_LISTENER_HEIGHT = 768.0f;

// The cast turns a negative number into a huge one, so one comparison rejects both ends: -1
// becomes 4294967295.
bool IsHeld(int index, size_t count)
{
    return static_cast<unsigned>(index) < count;
}

}  // namespace

void OrvaneAudio::InitMe()
{
    // Without a sound device the game runs silent; nothing else changes.
    if (!soundSystem.Start(MIX_RATE, VOICE_COUNT)) {
        std::fputs("No sound device was found; the game runs silent.\n", stderr);
    }
    soundEnabled = true;
    // Without a listener height every positional sound would count as out of reach.
    UpdateMe(0.0f, 0.0f, START_LISTENER_WIDTH, START_LISTENER_HEIGHT);
}

int OrvaneAudio::LoadMusic(std::string path)
{
    streams.push_back(soundSystem.LoadMusic(path));
    return static_cast<int>(streams.size()) - 1;
}

void OrvaneAudio::PlayMusic(int musicId)
{
    if (!IsHeld(musicId, streams.size())) {
        return;
    }
    StopMusic();
    soundSystem.PlayMusic(streams[musicId], MUSIC_VOICE);
}

void OrvaneAudio::StopMusic()
{
    // The track now playing is not recorded, so each stream is stopped.
    for (const int stream : streams) {
        soundSystem.StopMusic(stream);
    }
}

int OrvaneAudio::LoadSound(std::string path, float volume, int frequencyVariation)
{
    const int defaultVolume = static_cast<int>(static_cast<double>(volume) * MAX_VOLUME);
    const int sample = soundSystem.LoadSample(path);
    soundSystem.SetSampleDefaults(sample, defaultVolume, frequencyVariation);
    samples.push_back(sample);
    sampleVolumes.push_back(defaultVolume);
    return static_cast<int>(samples.size()) - 1;
}

void OrvaneAudio::PlaySoundA(int soundId, float x, float y)
{
    Play(soundId, PositionalVolume(soundId, x, y), platform::SoundSystem::ANY_VOICE);
}

void OrvaneAudio::PlaySoundA(int soundId)
{
    // The number is checked here because sampleVolumes is indexed before Play can make its own
    // check.
    if (IsHeld(soundId, samples.size())) {
        Play(soundId, sampleVolumes[soundId], platform::SoundSystem::ANY_VOICE);
    }
}

void OrvaneAudio::PlaySoundBlocking(int soundId, float x, float y)
{
    Play(soundId, PositionalVolume(soundId, x, y), BLOCKING_VOICE);
}

void OrvaneAudio::PlaySoundBlocking(int soundId)
{
    if (IsHeld(soundId, samples.size())) {
        Play(soundId, sampleVolumes[soundId], BLOCKING_VOICE);
    }
}

void OrvaneAudio::ToggleSoundOff()
{
    soundEnabled = false;
}

void OrvaneAudio::ToggleSoundOn()
{
    soundEnabled = true;
}

void OrvaneAudio::UpdateMe(float x, float y, float width, float height)
{
    listenerX = x;
    listenerY = y;
    listenerWidth = width;
    listenerHeight = height;
}

int OrvaneAudio::HeardVolume(int defaultVolume, float offsetX, float offsetY, float reach)
{
    const double distanceSquared = static_cast<double>(offsetX) * offsetX + static_cast<double>(offsetY) * offsetY;
    const double reachSquared = static_cast<double>(reach) * reach;
    // A reach of zero would divide by zero below.
    if (reachSquared <= 0.0) {
        return NOT_HEARD;
    }
    // With default volume 100 and reach 768, an offset of 384 gives 100 * (589824 - 147456) /
    // 589824 = 75; at 768 it gives 0, which becomes NOT_HEARD.
    const double volume = defaultVolume * (reachSquared - distanceSquared) / reachSquared;
    return volume > 0.0 ? static_cast<int>(volume) : NOT_HEARD;
}

int OrvaneAudio::SoundCount() const
{
    return static_cast<int>(samples.size());
}

int OrvaneAudio::SoundVolume(int soundId) const
{
    return IsHeld(soundId, sampleVolumes.size()) ? sampleVolumes[soundId] : 0;
}

bool OrvaneAudio::SoundLoaded(int soundId) const
{
    return IsHeld(soundId, samples.size()) && samples[soundId] != platform::SoundSystem::NO_SOUND;
}

int OrvaneAudio::MusicCount() const
{
    return static_cast<int>(streams.size());
}

bool OrvaneAudio::MusicLoaded(int musicId) const
{
    return IsHeld(musicId, streams.size()) && streams[musicId] != platform::SoundSystem::NO_SOUND;
}

const platform::SoundSystem& OrvaneAudio::Voices() const
{
    return soundSystem;
}

// Effects play only while switched on, and an unknown sound number plays nothing.
void OrvaneAudio::Play(int soundId, int volume, int voice)
{
    if (!soundEnabled || !IsHeld(soundId, samples.size()) || volume == NOT_HEARD) {
        return;
    }
    // The volume belongs to the sample, which still carries the one from its previous play, so it
    // is set anew each time.
    soundSystem.SetSampleVolume(samples[soundId], volume);
    soundSystem.PlaySample(samples[soundId], voice);
}

int OrvaneAudio::PositionalVolume(int soundId, float x, float y) const
{
    if (!IsHeld(soundId, sampleVolumes.size())) {
        return NOT_HEARD;
    }
    return HeardVolume(sampleVolumes[soundId], x - listenerX, y - listenerY, listenerHeight);
}
