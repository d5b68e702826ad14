// The message pump turns the window system's events into the messages the
// game's window procedure expects.
#include "platform/virtualkeys.h"
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/givendisplay.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {

bool operator==(const Message& a, const Message& b)
{
    return a.message == b.message && a.wParam == b.wParam;
}

}  // namespace platform

namespace {

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!video.IsUp()) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        ASSERT_TRUE(window.Create("ZVthree", "Message pump test", 64, 64));
        std::vector<platform::Message> ignored = Drain();
    }

    std::vector<platform::Message> Drain()
    {
        std::vector<platform::Message> messages;
        platform::Message message;
        while (window.PeekMessage(message)) {
            messages.push_back(message);
        }
        return messages;
    }

    // Every message pumped until the close has come, or a long while has passed on
    // a busy machine: other messages may come first, in batches of their own.
    std::vector<platform::Message> PumpUntilClose()
    {
        std::vector<platform::Message> messages;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Closes(messages) == 0 && std::chrono::steady_clock::now() < deadline) {
            const std::vector<platform::Message> batch = Drain();
            messages.insert(messages.end(), batch.begin(), batch.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return messages;
    }

    // Every message pumped over a stretch of time.
    std::vector<platform::Message> PumpFor(std::chrono::milliseconds stretch)
    {
        std::vector<platform::Message> messages;
        const auto end = std::chrono::steady_clock::now() + stretch;
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<platform::Message> batch = Drain();
            messages.insert(messages.end(), batch.begin(), batch.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return messages;
    }

    static long Closes(const std::vector<platform::Message>& messages)
    {
        return std::count(messages.begin(), messages.end(), platform::Message{platform::WM_CLOSE, 0});
    }

    static void PushKey(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    static void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    }

    // One video system for the whole run, as the game has one: started anew for
    // each test, a busy machine was seen to lose every other test's new window
    // (not on the display at all right after it was made).
    static platform::VideoSystem& Video()
    {
        static platform::VideoSystem shared;
        return shared;
    }

    platform::VideoSystem& video = Video();
    platform::Window window;
};

TEST_F(MessagePumpTest, EnterDeliversItsCharacterRightAfterTheKeyDown)
{
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    PushKey(SDL_KEYUP, SDLK_RETURN);
    const std::vector<platform::Message> expected = {
        {platform::WM_KEY_DOWN, 13}, {platform::WM_CHAR, 13}, {platform::WM_KEY_UP, 13}};
    EXPECT_EQ(Drain(), expected);
}

TEST_F(MessagePumpTest, TypedTextArrivesAsSingleByteCharacters)
{
    PushKey(SDL_KEYDOWN, SDLK_a);
    PushText("a\xc3\xa9\xe2\x82\xac");  // a, e-acute, euro sign
    const std::vector<platform::Message> expected = {
        {platform::WM_KEY_DOWN, 'A'}, {platform::WM_CHAR, 'a'}, {platform::WM_CHAR, 233}};
    EXPECT_EQ(Drain(), expected);
}

TEST_F(MessagePumpTest, KeysHeldWithAltAreNotRecorded)
{
    PushKey(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(MessagePumpTest, MouseButtonsAndQuitAreTranslated)
{
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 12;
    button.button.y = 34;
    SDL_PushEvent(&button);
    platform::PostQuitMessage();

    const std::vector<platform::Message> expected = {{platform::WM_RIGHT_BUTTON_DOWN, 0}, {platform::WM_QUIT, 0}};
    EXPECT_EQ(Drain(), expected);
    int x = 0;
    int y = 0;
    platform::CursorPosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

// Backspace, Tab, Enter and Escape type their own character, as a window's
// key-down does; the chat line deletes a character on the Backspace one.
TEST_F(MessagePumpTest, KeysThatTypeAControlCharacterDeliverItRightAfterTheKeyDown)
{
    struct Case {
        SDL_Keycode key;
        unsigned code;
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}};
    for (const Case& c : cases) {
        PushKey(SDL_KEYDOWN, c.key);
        PushKey(SDL_KEYUP, c.key);
        const std::vector<platform::Message> expected = {
            {platform::WM_KEY_DOWN, c.code}, {platform::WM_CHAR, c.code}, {platform::WM_KEY_UP, c.code}};
        EXPECT_EQ(Drain(), expected) << SDL_GetKeyName(c.key);
    }
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    PushKey(SDL_KEYUP, SDLK_SPACE);
    const std::vector<platform::Message> space = {{platform::WM_KEY_DOWN, 32}, {platform::WM_KEY_UP, 32}};
    EXPECT_EQ(Drain(), space) << "other keys type only through the text they make";
}

// Latin-1 characters and the space come through; control characters,
// characters past 255 and four-byte ones are dropped without taking the
// next one with them.
TEST_F(MessagePumpTest, TypedTextKeepsPrintableLatin1Only)
{
    PushText(" \x7f\xc3\x80\xc3\xbf\xc4\x80\xf0\x9f\x98\x80z");
    const std::vector<platform::Message> expected = {
        {platform::WM_CHAR, 32}, {platform::WM_CHAR, 192}, {platform::WM_CHAR, 255}, {platform::WM_CHAR, 'z'}};
    EXPECT_EQ(Drain(), expected);
}

TEST_F(MessagePumpTest, EveryMouseButtonMessageCarriesTheCursorWhereItHappened)
{
    struct Case {
        Uint32 type;
        Uint8 button;
        int x;
        int y;
        std::vector<platform::Message> expected;
    };
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 5, {{platform::WM_LEFT_BUTTON_DOWN, 0}}},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 11, {{platform::WM_LEFT_BUTTON_UP, 0}}},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 13, 17, {{platform::WM_RIGHT_BUTTON_DOWN, 0}}},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 19, 23, {{platform::WM_RIGHT_BUTTON_UP, 0}}},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 29, 31, {}},
        {SDL_MOUSEMOTION, 0, 37, 41, {}},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        if (c.type == SDL_MOUSEMOTION) {
            event.motion.x = c.x;
            event.motion.y = c.y;
        } else {
            event.button.type = c.type;
            event.button.button = c.button;
            event.button.x = c.x;
            event.button.y = c.y;
        }
        SDL_PushEvent(&event);
        EXPECT_EQ(Drain(), c.expected) << "button " << int(c.button) << " at " << c.x;
        int x = 0;
        int y = 0;
        platform::CursorPosition(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(MessagePumpTest, ClosingTheWindowFromTheSystemIsAClose)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MOVED;
    SDL_PushEvent(&event);
    EXPECT_TRUE(Drain().empty());
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    const std::vector<platform::Message> expected = {{platform::WM_CLOSE, 0}};
    EXPECT_EQ(Drain(), expected);
}

// The match draws its own crosshair over a hidden system cursor; leaving the
// game shows the system's again.
TEST_F(MessagePumpTest, SystemCursorIsHiddenAndShownAgainOnRequest)
{
    platform::ShowSystemCursor(false);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    platform::ShowSystemCursor(true);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// As xdotool windowclose or a failing window manager does it: from another
// connection, without asking.
TEST_F(MessagePumpTest, WindowDestroyedByAnotherClientClosesOnceWithoutAnXError)
{
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    const ::Window ours = gameprocess::WaitForWindow(other, getpid(), std::chrono::seconds(10));
    ASSERT_NE(ours, 0u);
    gameprocess::DestroyFromOutside(other, ours);
    XCloseDisplay(other);

    const std::vector<platform::Message> messages = PumpUntilClose();
    EXPECT_EQ(Closes(messages), 1);
    EXPECT_EQ(Closes(PumpFor(std::chrono::milliseconds(500))), 0) << "the close comes once";
    window.Destroy();
}

// The game thread asks before each frame, while the main thread may not have
// pumped the destroy event yet; drawing into the dead window stalls the frame.
TEST_F(MessagePumpTest, WindowDestroyedByAnotherClientIsSeenBeforeAnyEventIsPumped)
{
    EXPECT_FALSE(window.DestroyedFromOutside());
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    const ::Window ours = gameprocess::WaitForWindow(other, getpid(), std::chrono::seconds(10));
    ASSERT_NE(ours, 0u);
    gameprocess::DestroyFromOutside(other, ours);
    XCloseDisplay(other);

    EXPECT_TRUE(window.DestroyedFromOutside());
    EXPECT_TRUE(window.DestroyedFromOutside()) << "it stays gone";
    window.SwapBuffers();
    const std::vector<platform::Message> messages = PumpUntilClose();
    EXPECT_EQ(Closes(messages), 1);
    EXPECT_EQ(Closes(PumpFor(std::chrono::milliseconds(500))), 0)
        << "the close comes once, though the window stays gone";
    window.Destroy();
}

int otherErrors = 0;

int CountOtherError(::Display*, XErrorEvent*)
{
    ++otherErrors;
    return 0;
}

// Only an error about the game's own window means the window has gone; any
// other goes on to the handler that was there before.
TEST_F(MessagePumpTest, XErrorAboutAnotherWindowDoesNotCloseTheGame)
{
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    XSetErrorHandler(CountOtherError);
    {
        const platform::VideoSystem again;
    }
    otherErrors = 0;
    const ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other, gone);
    XMapWindow(other, gone);
    XSync(other, False);
    XCloseDisplay(other);

    EXPECT_EQ(otherErrors, 1);
    EXPECT_FALSE(window.DestroyedFromOutside());
    EXPECT_EQ(Closes(PumpFor(std::chrono::milliseconds(200))), 0);
}

// Once another client destroyed the window, the video system's follow-up
// requests can name ids that a failed reply left behind; they belong to the
// same close and must not end the game through Xlib's default handler. Other
// errors still go on.
TEST_F(MessagePumpTest, BadWindowAfterTheWindowIsGoneIsPartOfTheClose)
{
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    XSetErrorHandler(CountOtherError);
    {
        const platform::VideoSystem again;
    }
    const ::Window ours = gameprocess::WaitForWindow(other, getpid(), std::chrono::seconds(10));
    ASSERT_NE(ours, 0u);
    gameprocess::DestroyFromOutside(other, ours);
    ASSERT_TRUE(window.DestroyedFromOutside());

    otherErrors = 0;
    const ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other, gone);
    XMapWindow(other, gone);
    XSync(other, False);
    EXPECT_EQ(otherErrors, 0) << "a BadWindow after the close";

    XFreePixmap(other, gone);
    XSync(other, False);
    EXPECT_EQ(otherErrors, 1) << "a BadPixmap is no part of it";
    XCloseDisplay(other);
    EXPECT_EQ(Closes(PumpUntilClose()), 1);
    window.Destroy();
}

TEST(VirtualKeys, KeysMapToWindowsCodes)
{
    struct Case {
        SDL_Keycode key;
        int virtualKey;
    };
    const Case cases[] = {
        {SDLK_p, 'P'},        {SDLK_7, '7'},       {SDLK_ESCAPE, 27},  {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},        {SDLK_SPACE, 32},    {SDLK_LSHIFT, 16},  {SDLK_RCTRL, 17},
        {SDLK_LEFT, 37},      {SDLK_UP, 38},       {SDLK_RIGHT, 39},   {SDLK_DOWN, 40},
        {SDLK_F1, 112},       {SDLK_KP_5, 101},    {SDLK_COMMA, 188},  {SDLK_F10, -1},
        {SDLK_LALT, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VirtualKeyFromKeycode(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
    }
}

}  // namespace
