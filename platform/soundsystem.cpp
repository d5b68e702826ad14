/*
 * Plays short effects and looping music through OpenAL, with libsndfile decoding the files. An
 * effect is decoded whole into one buffer, while a music track keeps its file open and a small
 * ring of buffers that a background thread refills while the track is assigned to a voice.
 * Samples, tracks and voices are named by their index in the vectors of State. These indexes stay
 * good because entries are only appended until Close empties everything. Start must succeed before
 * anything can be loaded, and a play call with an index not held does nothing. The streaming
 * thread and the public calls share State under one process-wide lock.
 */
#include "platform/soundsystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int MIN_FILE_RATE = 1000;
// Together with MAX_CHANNELS and MAX_SAMPLE_SECONDS this bounds an effect's size: 60 s * 192000 *
// 2 channels * 2 bytes is about 46 MB, which fits the ALsizei byte count given to alBufferData.
constexpr int MAX_FILE_RATE = 192000;
// Format treats every count other than 1 as stereo, so raising this needs more formats there.
constexpr int MAX_CHANNELS = 2;
// Longer effects are refused rather than decoded into memory.
constexpr int MAX_SAMPLE_SECONDS = 60;
constexpr sf_count_t DECODE_CHUNK_FRAMES = 65536;
constexpr int MS_PER_SECOND = 1000;
// A frequency spread wider than the sample's rate must not stop the voice.
constexpr float MIN_PITCH = 0.05f;
// Both markers are negative, so IsHeld refuses them as an index.
constexpr int NOT_MUSIC = -1;
constexpr int NO_VOICE = -1;

// The AL context is current process-wide, so every use of the library, from
// any thread and any sound system, holds this lock.
std::mutex soundLock;

// ALSA reports a machine without a sound card in a dozen lines that read like
// failures; the game says it runs silent itself.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft reads its log level when first opened; a level the user set stays.
void QuietSoundLibraries()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The handler is global to the process, so it silences ALSA's messages for other users of the
    // library as well.
    snd_lib_error_set_handler(IgnoreAlsaError);
}

struct SoundFileClose {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileClose>;

// Opens a file the voices can play: one or two channels at a sane rate.
SoundFile OpenSoundFile(const std::string& path, SF_INFO& info)
{
    // libsndfile wants the format field zeroed before it opens a file for reading.
    info = SF_INFO{};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    // A refused file is closed by the SoundFile going out of scope. Positive channels and rate are
    // relied on later, as FillBuffer divides by the one and DrawPitch by the other.
    if (!file || info.frames <= 0 || info.channels < 1 || info.channels > MAX_CHANNELS ||
        info.samplerate < MIN_FILE_RATE || info.samplerate > MAX_FILE_RATE) {
        return nullptr;
    }
    return file;
}

ALenum Format(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// One comparison covers both ends of the range: a negative index turns into a huge unsigned
// number, -1 into 4294967295, which is beyond the count.
bool IsHeld(int index, size_t count)
{
    return static_cast<unsigned>(index) < count;
}

// Clamps here, at the moment of playing, so the volumes stored in samples may lie outside 0 to
// MAX_VOLUME.
float Gain(int volume)
{
    return static_cast<float>(std::clamp(volume, 0, SoundSystem::MAX_VOLUME)) / SoundSystem::MAX_VOLUME;
}

// Holds only the name of an AL buffer, so copying a Sample is harmless and destroying one frees
// nothing; Close deletes the buffer.
struct Sample {
    ALuint buffer = 0;
    int rate = 0;
    int volume = SoundSystem::MAX_VOLUME;
    int frequencyVariation = 0;
};

// A music file read a chunk at a time into a ring of buffers queued on its voice.
struct MusicStream {
    SoundFile file;
    int channels = 0;
    int rate = 0;
    ALuint buffers[SoundSystem::MUSIC_BUFFERS] = {};
    // Scratch space for decoding, sized once by LoadMusic. Its length sets how much sound each
    // buffer of the ring holds.
    std::vector<int16_t> chunk;
    // Mirrors Voice::music: when this names a voice, that voice names this track. PlayMusic sets
    // both and Clear resets both.
    int voice = NO_VOICE;
    long chunksQueued = 0;

    // The next chunk, going round to the start at the end; false when the
    // file yields nothing even from its start.
    bool FillBuffer(ALuint buffer)
    {
        const sf_count_t wanted = static_cast<sf_count_t>(chunk.size()) / channels;
        sf_count_t filled = 0;
        bool rewound = false;
        // A track shorter than a chunk is repeated within it. With 10 frames in the file and 25
        // wanted, the reads give 10, 10 and 5, with a rewind after each of the first two.
        while (filled < wanted) {
            const sf_count_t frames = sf_readf_short(file.get(), chunk.data() + filled * channels, wanted - filled);
            if (frames > 0) {
                filled += frames;
                rewound = false;
                continue;
            }
            // Two empty reads with only a rewind between them mean the file has nothing to give;
            // without this check the loop would never end.
            if (rewound) {
                break;
            }
            sf_seek(file.get(), 0, SEEK_SET);
            rewound = true;
        }
        if (filled == 0) {
            return false;
        }
        // OpenAL copies the data during the call, so the one chunk can serve all the buffers in
        // turn. Only the frames actually filled are passed on.
        alBufferData(buffer, Format(channels), chunk.data(),
                     static_cast<ALsizei>(filled * channels * static_cast<sf_count_t>(sizeof(int16_t))), rate);
        return true;
    }
};

struct Voice {
    ALuint source = 0;
    uint64_t startOrder = 0;
    int music = NOT_MUSIC;
};

}  // namespace

// Everything the lock guards. Apart from the destructor, StopStreaming and Stream, the methods are
// called with soundLock already held and must not take it again, since std::mutex is not
// recursive.
struct SoundSystem::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    std::vector<Sample> samples;
    std::vector<MusicStream> music;
    std::minstd_rand random{std::random_device{}()};
    uint64_t plays = 0;
    std::thread streamer;
    std::condition_variable streamerWake;
    bool streamerStopping = false;

    ~State()
    {
        // The thread has to be joined before the lock is taken: it needs the lock to wake and see
        // the stop flag, so joining while holding it would deadlock.
        StopStreaming();
        const std::lock_guard<std::mutex> lock(soundLock);
        Close();
    }

    void StartStreaming()
    {
        streamer = std::thread([this] { Stream(); });
    }

    void StopStreaming()
    {
        {
            // Setting the flag under the lock keeps the wake-up from falling between the
            // streamer's check of the flag and its wait, where it would be lost until the poll
            // time ran out.
            const std::lock_guard<std::mutex> lock(soundLock);
            streamerStopping = true;
        }
        streamerWake.notify_all();
        if (streamer.joinable()) {
            streamer.join();
        }
    }

    // Tops up every playing track until told to stop.
    void Stream()
    {
        std::unique_lock<std::mutex> lock(soundLock);
        while (!streamerStopping) {
            MakeCurrent();
            for (MusicStream& stream : music) {
                if (stream.voice != NO_VOICE) {
                    TopUp(stream);
                }
            }
            // The lock is free only during this wait, which is when the other calls get their
            // turn. Waking early does no harm, as TopUp refills only what has been played.
            streamerWake.wait_for(lock, std::chrono::milliseconds(STREAM_POLL_MS));
        }
    }

    void Close()
    {
        if (context != nullptr) {
            MakeCurrent();
            // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
            // attached to a source.
            for (const Voice& voice : voices) {
                alSourceStop(voice.source);
                alDeleteSources(1, &voice.source);
            }
            for (const Sample& sample : samples) {
                alDeleteBuffers(1, &sample.buffer);
            }
            for (const MusicStream& stream : music) {
                alDeleteBuffers(MUSIC_BUFFERS, stream.buffers);
            }
            // A context must not be current when it is destroyed, and it must be gone before its
            // device can be closed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        voices.clear();
        samples.clear();
        music.clear();
        context = nullptr;
        device = nullptr;
    }

    // The AL context is process-wide; every entry makes ours current.
    void MakeCurrent() const
    {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    bool IsPlaying(const Voice& voice) const
    {
        ALint sourceState = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &sourceState);
        return sourceState == AL_PLAYING;
    }

    // The first silent voice; else the effect that started longest ago.
    // Voices given to music are never taken.
    int FreeVoice() const
    {
        // Stays NO_VOICE when music has every voice; PlaySample then plays nothing.
        int oldest = NO_VOICE;
        for (size_t i = 0; i < voices.size(); ++i) {
            if (voices[i].music != NOT_MUSIC) {
                continue;
            }
            if (!IsPlaying(voices[i])) {
                return static_cast<int>(i);
            }
            if (oldest == NO_VOICE || voices[i].startOrder < voices[oldest].startOrder) {
                oldest = static_cast<int>(i);
            }
        }
        return oldest;
    }

    float DrawPitch(const Sample& sample)
    {
        if (sample.frequencyVariation <= 0) {
            return 1.0f;
        }
        // The variation is the full width of the spread. At rate 22050 with variation 1000 the
        // frequency falls in 21550 to 22550, a pitch of about 0.977 to 1.023. Halving drops the
        // remainder, so a variation of 1 changes nothing.
        std::uniform_int_distribution<int> spread(-sample.frequencyVariation / 2, sample.frequencyVariation / 2);
        const float frequency = static_cast<float>(sample.rate + spread(random));
        return std::max(frequency / sample.rate, MIN_PITCH);
    }

    // Silences a voice and empties its queue; music on it stops for good.
    void Clear(Voice& voice)
    {
        // The order matters: OpenAL rejects a change of AL_BUFFER on a playing source. Setting it
        // to 0 detaches the whole queue, which frees music buffers for refilling and lets the
        // source switch between a single buffer and a queue.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        if (voice.music != NOT_MUSIC) {
            music[voice.music].voice = NO_VOICE;
            voice.music = NOT_MUSIC;
        }
    }

    void Start(Voice& voice, float gain, float pitch)
    {
        alSourcef(voice.source, AL_GAIN, gain);
        alSourcef(voice.source, AL_PITCH, pitch);
        alSourcePlay(voice.source);
        // A running count instead of a time, so two effects started in the same instant still have
        // an order for FreeVoice.
        voice.startOrder = ++plays;
    }

    void Queue(MusicStream& stream, const Voice& voice, ALuint buffer)
    {
        alSourceQueueBuffers(voice.source, 1, &buffer);
        ++stream.chunksQueued;
    }

    // Refills the buffers the voice has played; a voice that ran dry, if the
    // streamer was ever held up that long, starts again.
    void TopUp(MusicStream& stream)
    {
        Voice& voice = voices[stream.voice];
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        // The count is taken once before the loop, so each played buffer is handled a single time.
        // One that cannot be refilled is left out of the queue.
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            if (stream.FillBuffer(buffer)) {
                Queue(stream, voice, buffer);
            }
        }
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        // Checked after refilling, so a voice that ran dry resumes with fresh chunks. An empty
        // queue is not started.
        if (queued > 0 && !IsPlaying(voice)) {
            alSourcePlay(voice.source);
        }
    }
};

SoundSystem::SoundSystem() : state(std::make_unique<State>()) {}

SoundSystem::~SoundSystem() = default;

bool SoundSystem::Start(int mixRate, int voiceCount)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    // A second call keeps the running device and ignores its arguments.
    if (IsStarted()) {
        return true;
    }
    QuietSoundLibraries();
    state->device = alcOpenDevice(nullptr);
    if (state->device == nullptr) {
        return false;
    }
    // Asks for voiceCount sources of each kind, since any voice may be given mono or stereo sound.
    // The list ends with 0.
    const ALCint attributes[] = {ALC_FREQUENCY, mixRate, ALC_MONO_SOURCES, voiceCount,
                                 ALC_STEREO_SOURCES, voiceCount, 0};
    state->context = alcCreateContext(state->device, attributes);
    if (state->context == nullptr) {
        alcCloseDevice(state->device);
        state->device = nullptr;
        return false;
    }
    state->MakeCurrent();
    // Clears any older error, so that the check in the loop sees only what alGenSources reports.
    alGetError();
    for (int i = 0; i < voiceCount; ++i) {
        Voice voice;
        alGenSources(1, &voice.source);
        if (alGetError() != AL_NO_ERROR) {
            // Running out of sources is not a failure: the voices made so far are kept, and
            // VoiceCount tells how many there are.
            break;
        }
        // Effects are heard without direction: the game sets their volume itself.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0.0f);
        state->voices.push_back(voice);
    }
    try {
        // The new thread blocks on soundLock until this call returns, so it first sees State fully
        // set up.
        state->StartStreaming();
    } catch (const std::system_error&) {
        // Music without its streamer would soon run dry; go silent instead.
        state->Close();
        return false;
    }
    return true;
}

// Takes no lock itself, because Start and both loaders call it while holding soundLock.
bool SoundSystem::IsStarted() const
{
    return state->context != nullptr;
}

int SoundSystem::LoadSample(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsStarted()) {
        return NO_SOUND;
    }
    SF_INFO info;
    const SoundFile file = OpenSoundFile(path, info);
    if (!file || info.frames > static_cast<sf_count_t>(MAX_SAMPLE_SECONDS) * info.samplerate) {
        return NO_SOUND;
    }
    // Decoded until the data ends, whatever the header claimed.
    std::vector<int16_t> decoded;
    while (true) {
        const size_t filled = decoded.size();
        // Grows by a full chunk, then the second resize trims to what was really read. A read that
        // fails or finds the end adds nothing.
        decoded.resize(filled + DECODE_CHUNK_FRAMES * info.channels);
        const sf_count_t frames = sf_readf_short(file.get(), decoded.data() + filled, DECODE_CHUNK_FRAMES);
        decoded.resize(filled + static_cast<size_t>(std::max<sf_count_t>(frames, 0)) * info.channels);
        // Stops a file whose data outruns its header, at most one chunk past the limit.
        if (frames <= 0 || decoded.size() > static_cast<size_t>(MAX_SAMPLE_SECONDS) * info.samplerate * info.channels) {
            break;
        }
    }
    if (decoded.empty()) {
        return NO_SOUND;
    }

    state->MakeCurrent();
    alGetError();
    Sample sample;
    sample.rate = info.samplerate;
    alGenBuffers(1, &sample.buffer);
    if (alGetError() != AL_NO_ERROR) {
        return NO_SOUND;
    }
    alBufferData(sample.buffer, Format(info.channels), decoded.data(),
                 static_cast<ALsizei>(decoded.size() * sizeof(int16_t)), info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &sample.buffer);
        return NO_SOUND;
    }
    state->samples.push_back(sample);
    return static_cast<int>(state->samples.size()) - 1;
}

// Takes effect the next time the sample is played; a voice already sounding keeps its gain and
// pitch.
void SoundSystem::SetSampleDefaults(int sample, int volume, int frequencyVariation)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (IsHeld(sample, state->samples.size())) {
        state->samples[sample].volume = volume;
        state->samples[sample].frequencyVariation = frequencyVariation;
    }
}

void SoundSystem::SetSampleVolume(int sample, int volume)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (IsHeld(sample, state->samples.size())) {
        state->samples[sample].volume = volume;
    }
}

void SoundSystem::PlaySample(int sample, int voice)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(sample, state->samples.size())) {
        return;
    }
    state->MakeCurrent();
    // A voice the caller names is taken even if music is on it, and Clear then stops that music.
    // Only ANY_VOICE spares music voices.
    const int chosen = voice == ANY_VOICE ? state->FreeVoice() : voice;
    if (!IsHeld(chosen, state->voices.size())) {
        return;
    }
    Voice& played = state->voices[chosen];
    const Sample& sound = state->samples[sample];
    state->Clear(played);
    alSourcei(played.source, AL_BUFFER, static_cast<ALint>(sound.buffer));
    alSourcei(played.source, AL_LOOPING, AL_FALSE);
    state->Start(played, Gain(sound.volume), state->DrawPitch(sound));
}

int SoundSystem::LoadMusic(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsStarted()) {
        return NO_SOUND;
    }
    SF_INFO info;
    MusicStream stream;
    stream.file = OpenSoundFile(path, info);
    if (!stream.file) {
        return NO_SOUND;
    }
    stream.channels = info.channels;
    stream.rate = info.samplerate;
    // Dividing before multiplying by the channels keeps the chunk at whole frames, so left and
    // right never get split. At a rate of 1000 it holds MUSIC_BUFFER_MS frames.
    stream.chunk.resize(static_cast<size_t>(info.samplerate) * MUSIC_BUFFER_MS / MS_PER_SECOND * info.channels);
    state->MakeCurrent();
    alGetError();
    alGenBuffers(MUSIC_BUFFERS, stream.buffers);
    if (alGetError() != AL_NO_ERROR) {
        return NO_SOUND;
    }
    state->music.push_back(std::move(stream));
    return static_cast<int>(state->music.size()) - 1;
}

void SoundSystem::PlayMusic(int music, int voice)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(music, state->music.size()) || !IsHeld(voice, state->voices.size())) {
        return;
    }
    state->MakeCurrent();
    MusicStream& stream = state->music[music];
    // A track has one set of buffers and so can be on one voice only. Clearing the old voice also
    // detaches those buffers, which OpenAL would otherwise refuse to refill.
    if (stream.voice != NO_VOICE) {
        state->Clear(state->voices[stream.voice]);
    }
    Voice& played = state->voices[voice];
    // The voice may carry an effect or another track; if it was this track's own voice, clearing
    // it twice does no harm.
    state->Clear(played);

    sf_seek(stream.file.get(), 0, SEEK_SET);
    stream.chunksQueued = 0;
    for (const ALuint buffer : stream.buffers) {
        if (!stream.FillBuffer(buffer)) {
            break;
        }
        state->Queue(stream, played, buffer);
    }
    alSourcei(played.source, AL_LOOPING, AL_FALSE);
    // Both links are set under the lock, so the streamer never meets a track that is only half
    // assigned.
    played.music = music;
    stream.voice = voice;
    state->Start(played, Gain(MAX_VOLUME), 1.0f);
}

void SoundSystem::StopMusic(int music)
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(music, state->music.size()) || state->music[music].voice == NO_VOICE) {
        return;
    }
    state->MakeCurrent();
    // The track stays loaded, and PlayMusic starts it again from the beginning.
    state->Clear(state->voices[state->music[music].voice]);
}

// Counts from the latest PlayMusic and keeps its value after the music stops; an unknown track
// gives 0.
long SoundSystem::MusicChunksQueued(int music) const
{
    const std::lock_guard<std::mutex> lock(soundLock);
    return IsHeld(music, state->music.size()) ? state->music[music].chunksQueued : 0;
}

int SoundSystem::VoiceCount() const
{
    const std::lock_guard<std::mutex> lock(soundLock);
    return static_cast<int>(state->voices.size());
}

bool SoundSystem::IsVoicePlaying(int voice) const
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(voice, state->voices.size())) {
        return false;
    }
    state->MakeCurrent();
    return state->IsPlaying(state->voices[voice]);
}

int SoundSystem::VoiceVolume(int voice) const
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(voice, state->voices.size())) {
        return 0;
    }
    state->MakeCurrent();
    ALfloat gain = 0.0f;
    alGetSourcef(state->voices[voice].source, AL_GAIN, &gain);
    // Rounds, since the division in Gain may leave the float just under the whole volume, and
    // cutting it off would report one less.
    return static_cast<int>(std::lround(gain * MAX_VOLUME));
}

// An index not held gives 0, which no played voice reports, as DrawPitch never goes below
// MIN_PITCH.
float SoundSystem::VoicePitch(int voice) const
{
    const std::lock_guard<std::mutex> lock(soundLock);
    if (!IsHeld(voice, state->voices.size())) {
        return 0.0f;
    }
    state->MakeCurrent();
    ALfloat pitch = 0.0f;
    alGetSourcef(state->voices[voice].source, AL_PITCH, &pitch);
    return pitch;
}

}  // namespace platform
