// Start-up on the game thread, run for real in an empty game folder: the
// music starts before anything loads, the loading steps run in their order,
// and once the quit flag is set the steps left are skipped.
#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/textureslots.h"
#include "platform/messagebox.h"
#include "readiedengine.h"
#include "support/virtualclock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const LOADING_SCREEN_PATH = "Textures/Loading Screen/loadingstretch.png";
const char* const FIRST_TEXTURE_PATH = "Textures/Menu/Main Menu/Menu.png";
const char* const LAST_TEXTURE_PATH = "Textures/Menu/generics/weaponlocation.png";
constexpr int SOUND_COUNT = 6;

// What start-up had done when a missing image was reported.
struct Report {
    std::string text;
    bool musicPlaying;
    int soundsLoaded;
    bool guidDrawn;
};

class InitWorldTest : public ReadiedEngineTest {
protected:
    void SetUp() override
    {
        ReadiedEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The audio outlives a test when the tests share a process.
        audio.StopMusic();
        firstTexture = graphics.Textures().TextureCount();
        firstSound = audio.SoundCount();
        // No image exists, so every image load reports itself in order.
        platform::SetMessageBoxRecorder([this](const std::string& text, const std::string&) {
            reports.push_back({text, audio.Voices().IsVoicePlaying(OrvaneAudio::MUSIC_VOICE),
                               audio.SoundCount() - firstSound, data.localGuid != 0.0});
            if (quitAtReport == reports.size()) {
                data.quitRequested = true;
            }
        });
    }

    void TearDown() override { platform::SetMessageBoxRecorder(nullptr); }

    static bool Names(const Report& report, const char* path) { return report.text.find(path) != std::string::npos; }

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
    std::vector<Report> reports;
    size_t quitAtReport = 0;
    int firstTexture = 0;
    int firstSound = 0;
};

TEST_F(InitWorldTest, MusicStartsFirstAndTheLoadingStepsRunInOrder)
{
    if (!audio.Voices().IsStarted()) {
        GTEST_SKIP() << "no sound device";
    }
    constexpr uint32_t LOADED_AT_MS = 7000;
    VirtualClock clock(LOADED_AT_MS);
    engine.SetPacing(clock.Pacing());

    engine.InitWorld();

    ASSERT_EQ(reports.size(), static_cast<size_t>(TEXTURE_SLOT_COUNT));
    EXPECT_TRUE(Names(reports.front(), LOADING_SCREEN_PATH)) << reports.front().text;
    EXPECT_TRUE(Names(reports[1], FIRST_TEXTURE_PATH)) << reports[1].text;
    EXPECT_TRUE(Names(reports.back(), LAST_TEXTURE_PATH)) << reports.back().text;
    for (const Report& report : reports) {
        // The music plays while the images load; the sounds and the GUID come after them.
        EXPECT_TRUE(report.musicPlaying) << report.text;
        EXPECT_EQ(report.soundsLoaded, 0) << report.text;
        EXPECT_FALSE(report.guidDrawn) << report.text;
    }
    EXPECT_EQ(graphics.Textures().TextureCount() - firstTexture, TEXTURE_SLOT_COUNT);
    EXPECT_EQ(audio.SoundCount() - firstSound, SOUND_COUNT);
    EXPECT_NE(data.localGuid, 0.0);
    // The frame clock starts when loading is over.
    EXPECT_EQ(engine.LastFrameTime(), LOADED_AT_MS);
}

TEST_F(InitWorldTest, QuitDuringLoadingSkipsTheStepsLeft)
{
    quitAtReport = 1;

    engine.InitWorld();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Names(reports.front(), LOADING_SCREEN_PATH)) << reports.front().text;
    EXPECT_EQ(graphics.Textures().TextureCount() - firstTexture, 1);
    EXPECT_EQ(audio.SoundCount(), firstSound);
    EXPECT_EQ(data.localGuid, 0.0);
}

TEST_F(InitWorldTest, QuitBeforeStartUpLoadsNothing)
{
    data.quitRequested = true;

    engine.InitWorld();

    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(audio.Voices().IsVoicePlaying(OrvaneAudio::MUSIC_VOICE));
    EXPECT_EQ(graphics.Textures().TextureCount(), firstTexture);
    EXPECT_EQ(audio.SoundCount(), firstSound);
}

}  // namespace
