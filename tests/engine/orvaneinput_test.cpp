/*
 * Sends window messages through OrvaneEngine::HandleMessage and reads the results back from the
 * OrvaneInput singleton: key flags, button flags and typed text. Both singletons outlive a test,
 * so the tests that use them reset the input with InitMe first. Cursor scaling is checked on a
 * local OrvaneInput.
 */
#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class OrvaneInputTest : public ::testing::Test {
protected:
    void SetUp() override { input().InitMe(); }

    static OrvaneInput& input() { return Singleton<OrvaneInput>::Instance(); }
    static void Send(unsigned message, unsigned wParam = 0)
    {
        Singleton<OrvaneEngine>::Instance().HandleMessage(message, wParam, 0);
    }
};

TEST_F(OrvaneInputTest, KeyMessagesSetAndClearTheKeyFlag)
{
    Send(platform::WM_KEY_DOWN, 'P');
    EXPECT_TRUE(input().keys['P']);
    Send(platform::WM_KEY_UP, 'P');
    EXPECT_FALSE(input().keys['P']);
}

TEST_F(OrvaneInputTest, KeyCodesOutsideTheTableChangeNothing)
{
    Send(platform::WM_KEY_DOWN, 256);
    // As an int this code is -1, so a signed check against the upper end alone would let it
    // through.
    Send(platform::WM_KEY_DOWN, 0xFFFFFFFFu);
    for (int key = 0; key < OrvaneInput::KEY_COUNT; ++key) {
        EXPECT_FALSE(input().keys[key]) << key;
    }
}

TEST_F(OrvaneInputTest, ButtonMessagesFollowTheButtons)
{
    struct Case {
        unsigned message;
        bool left;
        bool right;
    };
    // Each row gives both buttons after its message and the ones before it, so the order counts:
    // releasing the left must leave the right held.
    const Case cases[] = {
        {platform::WM_LEFT_BUTTON_DOWN, true, false},
        {platform::WM_RIGHT_BUTTON_DOWN, true, true},
        {platform::WM_LEFT_BUTTON_UP, false, true},
        {platform::WM_RIGHT_BUTTON_UP, false, false},
    };
    for (const Case& c : cases) {
        Send(c.message);
        EXPECT_EQ(input().leftButton, c.left) << c.message;
        EXPECT_EQ(input().rightButton, c.right) << c.message;
    }
}

TEST_F(OrvaneInputTest, TypedCharactersWaitInOrderUntilTakenOnce)
{
    const unsigned codes[] = {'N', 'e', 8, 13, 233};
    for (const unsigned code : codes) {
        Send(platform::WM_CHAR, code);
    }
    // Backspace (8) and carriage return (13) are kept as characters, and 233 arrives as the byte
    // 0xE9.
    EXPECT_EQ(input().TakeTyped(), "Ne\b\r\xe9");
    EXPECT_EQ(input().TakeTyped(), "");
    Send(platform::WM_CHAR, 'w');
    EXPECT_EQ(input().TakeTyped(), "w");
}

// Only the low byte of a character message is the character.
TEST_F(OrvaneInputTest, ACharacterIsTheLowByteOfItsMessage)
{
    Send(platform::WM_CHAR, 0x141);
    EXPECT_EQ(input().TakeTyped(), "A");
}

TEST_F(OrvaneInputTest, AFloodOfCharactersKeepsTheFirst1024)
{
    for (int i = 0; i < 5000; ++i) {
        Send(platform::WM_CHAR, i < 1024 ? 'k' : 'x');
    }
    // The 3976 'x's sent to a full buffer are dropped, not the older text; taking empties it, so
    // the 'y' fits.
    EXPECT_EQ(input().TakeTyped(), std::string(1024, 'k'));
    Send(platform::WM_CHAR, 'y');
    EXPECT_EQ(input().TakeTyped(), "y");
}

TEST_F(OrvaneInputTest, ResetDropsWhatWasTyped)
{
    Send(platform::WM_CHAR, 'x');
    Send(platform::WM_KEY_DOWN, 27);
    Send(platform::WM_LEFT_BUTTON_DOWN);
    input().InitMe();
    EXPECT_EQ(input().TakeTyped(), "");
    EXPECT_FALSE(input().keys[27]);
    EXPECT_FALSE(input().leftButton);
}

TEST(OrvaneInputMouse, CursorPixelsScaleIntoTheVirtualScreen)
{
    struct Case {
        float screenWidth;
        float screenHeight;
        int pixelX;
        int pixelY;
        int mouseX;
        int mouseY;
    };
    // Pixels scale to 1024 by 768 and the fraction is dropped: 799 of 800 gives 799 * 1024 / 800 =
    // 1022.72, so 1022.
    const Case cases[] = {
        {1280, 1024, 640, 512, 512, 384},
        {1280, 1024, 1279, 1023, 1023, 767},
        {800, 600, 799, 599, 1022, 766},
        {1024, 768, 1023, 767, 1023, 767},
        {1440, 900, 0, 0, 0, 0},
    };
    OrvaneInput input;
    for (const Case& c : cases) {
        input.SetMouseFromPixel(c.pixelX, c.pixelY, c.screenWidth, c.screenHeight);
        EXPECT_EQ(input.mouseX, c.mouseX) << c.screenWidth << " " << c.pixelX;
        EXPECT_EQ(input.mouseY, c.mouseY) << c.screenHeight << " " << c.pixelY;
    }
}

// The main thread adds while the game thread takes: every character comes
// out once and in order, however the two interleave.
TEST(OrvaneInputThreads, CharactersTypedWhileTheGameTakesThemAllArriveInOrder)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    input.InitMe();
    std::string sent;
    // 1000 characters stay under the 1024 that are kept, so none is dropped even if nothing is
    // taken until the sender ends.
    for (int i = 0; i < 1000; ++i) {
        sent += static_cast<char>('a' + i % 26);
    }
    std::thread mainThread([&] {
        for (const char c : sent) {
            Singleton<OrvaneEngine>::Instance().HandleMessage(platform::WM_CHAR, static_cast<unsigned char>(c), 0);
        }
    });
    std::string taken;
    // A lost character would keep the sizes apart for good; the deadline turns that into a failure
    // instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
        taken += input.TakeTyped();
    }
    mainThread.join();
    // With the sender joined nothing more can arrive, so this collects whatever the loop left at
    // its deadline.
    taken += input.TakeTyped();
    EXPECT_EQ(taken, sent);
}

}  // namespace
