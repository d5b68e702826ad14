#pragma once

#include "platform/soundsystem.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's sound: one looping music track and sound effects placed in the
// world, which fade with the squared distance from the camera centre and
// fall silent one camera height away. Sounds are named by their load order.
class OrvaneAudio {
public:
    static constexpr int MIX_RATE = 44100;
    static constexpr int VOICE_COUNT = 32;
    static constexpr int MUSIC_VOICE = 0;
    static constexpr int BLOCKING_VOICE = 1;
    static constexpr int MAX_VOLUME = platform::SoundSystem::MAX_VOLUME;
    static constexpr int NOT_HEARD = -1;

    void InitMe();

    int LoadMusic(std::string path);
    void PlayMusic(int musicId);
    void StopMusic();

    int LoadSound(std::string path, float volume, int frequencyVariation);
    void PlaySoundA(int soundId, float x, float y);
    void PlaySoundA(int soundId);
    // As PlaySoundA, but always on the one blocking voice, so each such
    // sound cuts off the one before.
    void PlaySoundBlocking(int soundId, float x, float y);
    void PlaySoundBlocking(int soundId);

    void ToggleSoundOff();
    void ToggleSoundOn();
    void UpdateMe(float x, float y, float width, float height);

    // The volume at which a sound of this default volume is heard at this
    // offset from a listener whose reach is the camera height; NOT_HEARD
    // when it is out of reach.
    static int HeardVolume(int defaultVolume, float offsetX, float offsetY, float reach);

    bool SoundEnabled() const { return soundEnabled; }
    int SoundCount() const;
    int SoundVolume(int soundId) const;
    bool SoundLoaded(int soundId) const;
    int MusicCount() const;
    bool MusicLoaded(int musicId) const;
    const platform::SoundSystem& Voices() const;

private:
    void Play(int soundId, int volume, int voice);
    int PositionalVolume(int soundId, float x, float y) const;

    bool soundEnabled = false;
    std::vector<int32_t> sampleVolumes;
    float listenerX = 0.0f;
    float listenerY = 0.0f;
    float listenerWidth = 0.0f;
    float listenerHeight = 0.0f;
    std::vector<int> streams;
    std::vector<int> samples;
    platform::SoundSystem soundSystem;
};
