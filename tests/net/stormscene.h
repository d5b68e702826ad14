#pragma once

// The scene of a storm test: a network of the test's own whose loopback
// carries the game's fixed port, and an X server of the test's own, started
// inside that network, with the game's default 1024 by 768 window. The
// test's process enters the network before anything is started, so the
// server and the games it starts from there are all inside.
#include "stormwatch.h"
#include "support/privatedisplay.h"
#include "support/privatenetwork.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "joininggame.h"

#include <chrono>
#include <memory>
#include <optional>

namespace firestorm {

constexpr std::chrono::milliseconds STORM_LENGTH{10000};
// Before the storm the game reports at its cadence a while; after it, the
// game must still be reporting.
constexpr std::chrono::milliseconds BEFORE_STORM{2500};
constexpr std::chrono::milliseconds AFTER_STORM{3000};

class StormScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = std::make_unique<PrivateNetwork>();
        if (!network->IsUp()) {
            GTEST_SKIP() << network->Failure();
        }
        screen.emplace(SCREEN_WIDTH, SCREEN_HEIGHT);
        if (!screen->IsUp()) {
            GTEST_SKIP() << "no X server could be started";
        }
        display = gameprocess::OpenDisplay();
        ASSERT_NE(display, nullptr) << "the test's own X server cannot be reached";
        if (!SyntheticPlayer::Available(display)) {
            GTEST_SKIP() << "the X server has no test extension";
        }
    }

    void TearDown() override
    {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        screen.reset();
        network.reset();
    }

    // The storm's frames, then the game's frames after it, all watched.
    static void RunStorm(StormWatch& watch, const JoiningGame::Frame& quiet, const JoiningGame::Frame& storm)
    {
        watch.Begin();
        JoiningGame::PlayFor(
            [&] {
                storm();
                watch.Sample();
            },
            STORM_LENGTH);
        JoiningGame::PlayFor(
            [&] {
                quiet();
                watch.Sample();
            },
            AFTER_STORM);
        watch.End();
    }

    // Gaps the game itself is to blame for: those while the machine left it
    // at least a processor.
    static int OwnGaps(const std::vector<StormWatch::Gap>& gaps)
    {
        int own = 0;
        for (const StormWatch::Gap& gap : gaps) {
            own += gap.starved ? 0 : 1;
        }
        return own;
    }

    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;

    std::unique_ptr<PrivateNetwork> network;
    std::optional<PrivateDisplay> screen;
    Display* display = nullptr;
    TempFolder folder{"zv-storm"};
};

}  // namespace firestorm
