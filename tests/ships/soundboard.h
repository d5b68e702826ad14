#pragma once

// The six sounds of the game's sound numbers as quiet test tones, each at a
// volume of its own, so that the volume of a voice tells which sound it
// plays. They load once per process on a silent device; sound is switched
// on only while a test listens, so other tests leave every voice free.

#include "engine/orvaneaudio.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "support/rendertestsupport.h"
#include "support/tempfolder.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace shipsound {

class Listening {
public:
    explicit Listening(TempFolder& folder)
    {
        rendertest::UseNullSoundDevice();
        OrvaneAudio& audio = Audio();
        static bool loaded = false;
        if (!loaded) {
            audio.InitMe();
            // Long enough that nothing stops while a test listens.
            rendertest::WriteWav(folder.Path("tone.wav"), 2.0);
            for (int sound = 0; sound <= SND_EXPLOSION; ++sound) {
                audio.LoadSound(folder.Path("tone.wav"), static_cast<float>(sound + 1) / 8.0f, 0);
            }
            loaded = true;
        }
        audio.ToggleSoundOn();
        WaitForFreeVoices();
    }
    ~Listening() { Audio().ToggleSoundOff(); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    static bool Heard() { return Audio().Voices().IsStarted(); }

    // Marks the voices playing now; Started then names what began since.
    void Mark()
    {
        WaitForFreeVoices();
        before = Playing();
    }

    // The sound numbers started since the last Mark, in rising order.
    std::vector<int> Started() const
    {
        const OrvaneAudio& audio = Audio();
        const std::vector<bool> now = Playing();
        std::vector<int> started;
        for (size_t voice = 0; voice < now.size(); ++voice) {
            if (!now[voice] || (voice < before.size() && before[voice])) {
                continue;
            }
            const int volume = audio.Voices().VoiceVolume(static_cast<int>(voice));
            int sound = -1;
            for (int id = 0; id <= SND_EXPLOSION; ++id) {
                sound = audio.SoundVolume(id) == volume ? id : sound;
            }
            started.push_back(sound);
        }
        std::sort(started.begin(), started.end());
        return started;
    }

private:
    // Sounds of earlier tests may still hold voices; a test's few sounds
    // must each find a free one, or one would cut off another.
    static void WaitForFreeVoices()
    {
        constexpr int WANTED = 8;
        for (int poll = 0; poll < 300; ++poll) {
            const std::vector<bool> playing = Playing();
            if (std::count(playing.begin(), playing.end(), false) >= WANTED) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static OrvaneAudio& Audio() { return Singleton<OrvaneAudio>::Instance(); }

    static std::vector<bool> Playing()
    {
        const OrvaneAudio& audio = Audio();
        std::vector<bool> playing(static_cast<size_t>(audio.Voices().VoiceCount()));
        for (size_t voice = 0; voice < playing.size(); ++voice) {
            playing[voice] = audio.Voices().IsVoicePlaying(static_cast<int>(voice));
        }
        return playing;
    }

    std::vector<bool> before;
};

}  // namespace shipsound
