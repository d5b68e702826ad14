// The main thread's wait for window messages: it sleeps until a message
// comes, another thread wakes it or its time is up, and no message is lost
// to the other threads' traffic on the same display connection.
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/givendisplay.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Long enough that a wait which runs out instead of being ended shows.
constexpr int LONG_WAIT_MS = 20000;
constexpr auto ENDED_WELL_BEFORE = std::chrono::seconds(10);
constexpr auto SENDER_DELAY = std::chrono::milliseconds(100);
// Each test program runs its tests in processes of their own at once, so the
// title names the process: a close must reach this test's window alone.
const std::string TITLE = "Message wait test " + std::to_string(getpid());

class MessageWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!video.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        ASSERT_TRUE(window.Create("ZVthree", TITLE, 64, 64));
        platform::Message ignored;
        while (window.PeekMessage(ignored)) {
        }
        // A wake left over from another test ends the first wait at once.
        window.WaitMessage(ignored, 0);
    }

    void TearDown() override
    {
        if (sender.joinable()) {
            sender.join();
        }
    }

    // Runs the action on another thread after a short while.
    void Later(std::function<void()> action)
    {
        sender = std::thread([action = std::move(action)] {
            std::this_thread::sleep_for(SENDER_DELAY);
            action();
        });
    }

    // The result of one long wait, and whether it ended well before its time.
    bool WaitLong(platform::Message& message, bool& endedEarly)
    {
        const auto start = SteadyClock::now();
        const bool got = window.WaitMessage(message, LONG_WAIT_MS);
        endedEarly = SteadyClock::now() - start < ENDED_WELL_BEFORE;
        return got;
    }

    platform::VideoSystem video;
    platform::Window window;
    std::thread sender;
};

TEST_F(MessageWaitTest, WaitWithNothingToSayEndsWithoutAMessageAtItsTime)
{
    platform::Message message;
    EXPECT_FALSE(window.WaitMessage(message, 50));
}

TEST_F(MessageWaitTest, WakeFromAnotherThreadEndsTheWaitWithoutAMessage)
{
    Later([] { platform::WakeMessageWait(); });
    platform::Message message;
    bool endedEarly = false;
    EXPECT_FALSE(WaitLong(message, endedEarly));
    EXPECT_TRUE(endedEarly);
}

TEST_F(MessageWaitTest, WakeBeforeTheWaitIsNotLost)
{
    platform::WakeMessageWait();
    platform::Message message;
    bool endedEarly = false;
    EXPECT_FALSE(WaitLong(message, endedEarly));
    EXPECT_TRUE(endedEarly);
}

TEST_F(MessageWaitTest, QuitPostedFromAnotherThreadArrives)
{
    Later([] { platform::PostQuitMessage(); });
    platform::Message message;
    bool endedEarly = false;
    ASSERT_TRUE(WaitLong(message, endedEarly));
    EXPECT_EQ(message.message, platform::WM_QUIT);
    EXPECT_TRUE(endedEarly);
}

// The game thread's GL swaps make round trips on the main thread's display
// connection; the read that fetches a reply may take the close event along,
// and the sleeping main thread must still hear of it.
TEST_F(MessageWaitTest, CloseArrivesWhileAnotherThreadTalksToTheServer)
{
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") {
        GTEST_SKIP() << "the window is not on an X server";
    }
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    ::Window ours = 0;
    const auto searchEnd = SteadyClock::now() + std::chrono::seconds(10);
    while (ours == 0 && SteadyClock::now() < searchEnd) {
        ours = gameprocess::FindWindowByTitle(other, TITLE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(ours, 0u);
    std::atomic<bool> talking{true};
    std::thread talker([&] {
        while (talking) {
            window.DestroyedFromOutside();
        }
    });
    Later([&] { gameprocess::SendClose(other, ours); });

    // Other messages (the window being shown or focused late on a busy
    // server) may come first; the close must follow well before the wait's end.
    const auto start = SteadyClock::now();
    platform::Message message;
    bool closed = false;
    while (!closed && SteadyClock::now() - start < ENDED_WELL_BEFORE) {
        closed = window.WaitMessage(message, LONG_WAIT_MS) && message.message == platform::WM_CLOSE;
    }
    talking = false;
    talker.join();
    sender.join();
    XCloseDisplay(other);

    EXPECT_TRUE(closed);
}

}  // namespace
