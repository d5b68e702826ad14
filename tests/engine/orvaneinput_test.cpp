#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

class OrvaneInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        input().InitMe();
        input().typedChar = 0;
    }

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

TEST_F(OrvaneInputTest, OnlyTheLastOfTwoTypedCharactersIsSeen)
{
    Send(platform::WM_CHAR, 'a');
    Send(platform::WM_CHAR, 'b');
    EXPECT_TRUE(input().GetTyped());
    EXPECT_EQ(input().GetTyping(), 'b');
    EXPECT_FALSE(input().GetTyped());
}

TEST_F(OrvaneInputTest, CharacterAbove127ComesOutNegative)
{
    Send(platform::WM_CHAR, 233);
    EXPECT_TRUE(input().GetTyped());
    EXPECT_EQ(input().GetTyping(), 233 - 256);
}

TEST_F(OrvaneInputTest, ResetKeepsTheCharacterButDropsTheAnnouncement)
{
    Send(platform::WM_CHAR, 'x');
    Send(platform::WM_KEY_DOWN, 27);
    Send(platform::WM_LEFT_BUTTON_DOWN);
    input().InitMe();
    EXPECT_FALSE(input().GetTyped());
    EXPECT_EQ(input().GetTyping(), 'x');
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

}  // namespace
