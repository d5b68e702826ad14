// A client whose host's machine never answers lands on the title menu, and
// the title says why: "Connection Timed Out." in red under the name lines,
// read back from the screen, until the player's next press that starts on
// the title.
#include "net/loopbackpeers.h"
#include "screentext.h"

#include "support/mapfixture.h"
#include "support/mutedatagramport.h"
#include "ui/game.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float NOTICE_X = 600.0f;
constexpr float NOTICE_Y = 598.0f;
const std::string TIMED_OUT = "Connection Timed Out.";
// The arrow key the pilot still holds as his match ends, and a key he presses later.
constexpr int HELD_KEY = 38;
constexpr int PRESSED_KEY = 'A';
// A client gives a host it never heard 200 frames.
constexpr int START_UP_SILENCE_FRAMES = 200;

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

class TimedOutTitle : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        std::filesystem::create_directories(folder.Root() / "Data/Maps");
        worldtest::WriteMap(folder, worldtest::MapText({{9000, 9000, 9500, 9500}}), MainGame::MAP_FILE);

        GlobalGameData& data = Data();
        data.InitMe();
        // The settings reset the font widths; the coded font needs its own.
        data.fontWidths.fill(CODED_FONT_WIDTH);
        graphics.SetUpText();
        data.SetPlayerName("Ace");
        data.quitRequested = false;
        data.botCount = 0;
        data.glowsEnabled = false;
        data.backgroundObjectsEnabled = false;
        Singleton<PlayerPool>::Instance().ResetPool();
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        Singleton<EventLog>::Instance().ClearLog();
        input.InitMe();
        input.mouseX = 900;
        input.mouseY = 400;

        ASSERT_NE(host.Port(), 0);
        loopback::ResetSingletonHandler(host.Port());
        data.networkGame = true;
        data.isHost = false;
        data.lanGame = true;
        data.joinAddress = loopback::ADDRESS;
        game = std::make_unique<Game>();
        game->InitMe();
    }

    void TearDown() override
    {
        Data().joinAddress.clear();
        Data().titleNotice.clear();
        Data().networkGame = false;
        input.InitMe();
        Singleton<PlayerPool>::Instance().ResetPool();
        Singleton<NetworkPool>::Instance().DeleteIncomingPackets();
        loopback::ResetSingletonHandler();
        ScreenTextTest::TearDown();
    }

    void RunFrame()
    {
        graphics.ClearScreen();
        game->UpdateMe();
    }

    // Joins the host and sits in the ship shop, an arrow key held, until the silence ends the match.
    void TimeOut()
    {
        Data().gameState = GS_MAIN_GAME_INIT;
        RunFrame();
        ASSERT_TRUE(Singleton<NetworkHandler>::Instance().SetUp());
        input.keys[HELD_KEY] = true;
        for (int frame = 0; frame < 2 * START_UP_SILENCE_FRAMES && Data().gameState != GS_ROOT_MENU; ++frame) {
            RunFrame();
        }
        ASSERT_EQ(Data().gameState, GS_ROOT_MENU);
    }

    TempFolder folder{"zv-timedout"};
    WorkingDirectory workingDirectory{folder.Root()};
    MuteDatagramPort host;
    std::unique_ptr<Game> game;
};

TEST_F(TimedOutTitle, TitleSaysTheConnectionTimedOutUntilThePlayersNextPress)
{
    TimeOut();

    // Held keys from the match and letting them go are no press on the title.
    for (const bool held : {true, false}) {
        input.keys[HELD_KEY] = held;
        RunFrame();
        EXPECT_TRUE(ShowsText(600, 658, "Your name is Ace.", GREEN));
        EXPECT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, TIMED_OUT, RED)) << (held ? "key held" : "key let go");
    }
    EXPECT_EQ(Singleton<EventLog>::Instance().GetLines().back(), TIMED_OUT);

    input.keys[PRESSED_KEY] = true;
    RunFrame();
    EXPECT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, "", RED));
    EXPECT_TRUE(ShowsText(600, 658, "Your name is Ace.", GREEN));
    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
}

// The click that dismisses the notice still does what it does on the title.
TEST_F(TimedOutTitle, ClickOnPlayDismissesTheNoticeAndOpensTheGameSetUp)
{
    TimeOut();
    input.keys[HELD_KEY] = false;
    RunFrame();
    ASSERT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, TIMED_OUT, RED));

    ClickAt(155, 100);
    RunFrame();
    EXPECT_EQ(Data().gameState, GS_SET_UP_GAME_MENU);
    EXPECT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, "", RED));

    input.leftButton = false;
    Data().gameState = GS_ROOT_MENU;
    RunFrame();
    EXPECT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, "", RED));
}

// The press that dismissed one notice is spent: a second time-out, reached
// without another frame of the title in between, shows its notice while the
// key from the match is still held.
TEST_F(TimedOutTitle, SecondTimeOutShowsItsNoticeAgain)
{
    TimeOut();
    input.keys[HELD_KEY] = false;
    RunFrame();
    ClickAt(155, 100);
    RunFrame();
    ASSERT_EQ(Data().gameState, GS_SET_UP_GAME_MENU);
    input.leftButton = false;

    // The second match ends as the first did, the arrow key held.
    Data().titleNotice = TIMED_OUT;
    Data().gameState = GS_ROOT_MENU;
    input.keys[HELD_KEY] = true;
    RunFrame();

    EXPECT_TRUE(ShowsText(NOTICE_X, NOTICE_Y, TIMED_OUT, RED));
}

}  // namespace
