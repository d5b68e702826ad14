/*
 * Checks the engine's timing rules as plain functions of two clock readings, without a window, a
 * running loop or real waiting. Each test walks a table of cases through static engine functions:
 * one table for the frame step, one for the heartbeat's interval and one for the game states in
 * which a heartbeat is wanted. Times are unsigned 32-bit milliseconds, so the elapsed time is the
 * later reading minus the earlier one, and it stays right when the clock wraps to zero.
 */
#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The last reading before the clock wraps. From CLOCK_MAX - 10 to 20 it takes 10 ms to reach it, 1
// to wrap and 20 more: 31 ms.
constexpr uint32_t CLOCK_MAX = 0xFFFFFFFFu;

TEST(FramePacing, AFrameRunsOnlyWhenMoreThan30MillisecondsHavePassed)
{
    struct Case {
        uint32_t last;
        uint32_t now;
        bool due;
        // What is left of 30 ms, so 16 ms elapsed gives 14. Zero does not mean that a frame is
        // due: it also stands for 0 ms and 30 ms elapsed.
        uint32_t wait;
    };
    const Case cases[] = {
        {1000, 1000, false, 0},   // the whole step is still ahead: loop again at once
        {1000, 1001, false, 29},
        {1000, 1029, false, 1},
        {1000, 1030, false, 0},   // exactly 30 ms: no frame yet
        {1000, 1031, true, 0},
        {1000, 1100, true, 0},    // a slow frame is followed at once, with no catch-up
        {CLOCK_MAX - 10, 20, true, 0},     // 31 ms across the wrap
        {CLOCK_MAX - 10, 19, false, 0},    // 30 ms across the wrap
        {CLOCK_MAX - 10, 5, false, 14},
    };
    for (const Case& c : cases) {
        // Both functions take the current time first, while the failure message prints the earlier
        // time first.
        EXPECT_EQ(OrvaneEngine::FrameDue(c.now, c.last), c.due) << c.last << " -> " << c.now;
        EXPECT_EQ(OrvaneEngine::FrameWait(c.now, c.last), c.wait) << c.last << " -> " << c.now;
    }
}

TEST(FramePacing, HeartbeatComesEvery50SecondsAcrossTheWrap)
{
    struct Case {
        uint32_t lastCheck;
        uint32_t now;
        bool due;
        bool sleeps;
    };
    // Due needs more than 50000 ms: from CLOCK_MAX - 1000 to 49000 is 1000 + 1 + 49000 = 50001.
    const Case cases[] = {
        {0, 0, false, false},
        {0, 200, false, true},
        {0, 50000, false, false},
        {0, 50001, true, false},
        {CLOCK_MAX - 1000, 48999, false, false},  // exactly 50 s across the wrap
        {CLOCK_MAX - 1000, 49000, true, false},
        {CLOCK_MAX - 1000, 100, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrvaneEngine::HeartbeatDue(c.now, c.lastCheck), c.due) << c.lastCheck << " -> " << c.now;
        EXPECT_EQ(OrvaneEngine::HeartbeatPollSleeps(c.now, c.lastCheck), c.sleeps)
            << c.lastCheck << " -> " << c.now;
    }
}

TEST(FramePacing, OnlyAnInternetHostOutsideTheSetUpScreensAnnouncesItself)
{
    struct Case {
        bool networkGame;
        bool isHost;
        bool lanGame;
        int state;
        bool wanted;
    };
    const Case cases[] = {
        {true, true, false, GS_MAIN_GAME, true},
        {true, true, false, GS_CONFIGURE_SHIP_MENU, true},
        {true, true, false, GS_SET_UP_GAME_MENU, false},
        {true, true, false, GS_MAIN_MENU, false},
        {true, true, true, GS_MAIN_GAME, false},    // LAN host
        {true, false, false, GS_MAIN_GAME, false},  // joined client
        {false, false, false, GS_MAIN_GAME, false}, // single player
    };
    // One object serves all the cases, so each case sets all four fields and nothing carries over.
    GlobalGameData data;
    for (const Case& c : cases) {
        data.networkGame = c.networkGame;
        data.isHost = c.isHost;
        data.lanGame = c.lanGame;
        data.gameState = c.state;
        EXPECT_EQ(OrvaneEngine::HeartbeatWanted(data), c.wanted)
            << c.networkGame << c.isHost << c.lanGame << " state " << c.state;
    }
}

}  // namespace
