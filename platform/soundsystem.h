#pragma once

#include <memory>
#include <string>

namespace platform {

// The game's sound output: a fixed set of voices mixed at a fixed rate,
// playing sound effects, decoded whole when loaded, and looping music,
// decoded a little ahead of the voice by a streaming thread of its own, so
// the music plays on whatever its caller is doing. Without a sound device it
// stays silent: loads give NO_SOUND and plays do nothing, so nothing the game
// does ever fails for want of sound. Used by one thread at a time besides its
// own streaming thread.
class SoundSystem {
public:
    static constexpr int NO_SOUND = -1;
    static constexpr int ANY_VOICE = -1;
    static constexpr int MAX_VOLUME = 255;
    // Music is decoded this far ahead; the streaming thread comes round
    // many times within it.
    static constexpr int MUSIC_BUFFERS = 8;
    static constexpr int MUSIC_BUFFER_MS = 500;
    static constexpr int STREAM_POLL_MS = 100;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the default sound device and starts streaming; false, and
    // silent, when there is no device. The sound library's own complaints
    // about a missing device are kept off standard error.
    bool Start(int mixRate, int voiceCount);
    bool IsStarted() const;

    // A sound effect from a WAV or OGG Vorbis file; NO_SOUND when it cannot be read.
    int LoadSample(const std::string& path);
    // Volume 0 to 255; each play draws its frequency within half the
    // variation (Hz) either side of the sample's own rate.
    void SetSampleDefaults(int sample, int volume, int frequencyVariation);
    void SetSampleVolume(int sample, int volume);
    // Plays the sample once on that voice, replacing what played there, or
    // on a free voice; when none is free the oldest effect gives way.
    void PlaySample(int sample, int voice);

    // Music, opened at load and played looped at full volume on the voice
    // given, which effects then leave alone until the music stops.
    int LoadMusic(const std::string& path);
    void PlayMusic(int music, int voice);
    void StopMusic(int music);
    // Chunks of MUSIC_BUFFER_MS decoded and queued since the music last started.
    long MusicChunksQueued(int music) const;

    // What the voices are doing now.
    int VoiceCount() const;
    bool IsVoicePlaying(int voice) const;
    int VoiceVolume(int voice) const;
    float VoicePitch(int voice) const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace platform
