#pragma once

// An engine with a window of its own in an empty game folder, readied as the
// game thread readies it, so a test can run start-up and the frame loop on
// the test thread.
#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"

#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

class ReadiedEngineTest : public ::testing::Test {
protected:
    static constexpr const char* MUSIC_PATH = "Audio/Music/01 falling off the captain's log.ogg";

    void SetUp() override
    {
        rendertest::UseNullSoundDevice();
        if (!video.IsUp()) {
            GTEST_SKIP() << "no display";
        }
        rendertest::WriteWav(folder.Path(MUSIC_PATH), 1.0);
        ASSERT_TRUE(engine.InitWindow(&window));
        engine.FinishFullScreen();
        engine.InitThread();
        data.localGuid = 0.0;
    }

    TempFolder folder;
    WorkingDirectory workingDirectory{folder.Root()};
    platform::VideoSystem video;
    platform::Window window;
    OrvaneEngine engine;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};
