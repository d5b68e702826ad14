#pragma once

// The state machine run frame by frame over a real single-player match in a
// folder of its own: frames in a chosen state, the match set up and the
// local ship launched as a player does it.
#include "overlaytest.h"
#include "screentest.h"

#include "engine/orvaneaudio.h"
#include "engine/randomsource.h"
#include "net/networkpool.h"
#include "support/mapfixture.h"
#include "support/tempfolder.h"
#include "ui/game.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace gametest {

using uitest::ScreenRenderTest;

constexpr int ENTER_KEY = 13;
// The held-key flags of the letter P and of Esc.
constexpr int P_KEY = 80;
constexpr int ESC_KEY = 27;
constexpr int BOT_COUNT = 2;
// Where the bots start and fly, which the drawn match shows: the same
// whichever tests ran before in the same program.
constexpr uint32_t BOTS_SEED = 20261214;
constexpr double LOCAL_GUID = 2468.5;
// Where the mouse rests while a frame runs: the crosshair is looked for here.
constexpr int MOUSE_X = 700;
constexpr int MOUSE_Y = 300;
inline GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

inline PlayerPool& Pool()
{
    return Singleton<PlayerPool>::Instance();
}

inline NetworkPool& Messages()
{
    return Singleton<NetworkPool>::Instance();
}

using RecordState = std::array<float, 6>;

// What every ship published into the registry, to tell whether the match moved on.
inline std::vector<RecordState> Registry()
{
    std::vector<RecordState> states;
    for (const PlayerPool::PlayerData& record : *Pool().GetPlayersPointer()) {
        states.push_back({record.x, record.y, record.heading, record.vx, record.vy, record.alive ? 1.0f : 0.0f});
    }
    return states;
}

class GameTest : public ScreenRenderTest {
protected:
    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        RandomSource::ClearScript();
        RandomSource::Seed(BOTS_SEED);
        std::filesystem::create_directories(folder.Root() / "Data/Maps");
        worldtest::WriteMap(folder, worldtest::MapText({{9000, 9000, 9500, 9500}}), MainGame::MAP_FILE);

        GlobalGameData& data = Data();
        data.InitMe();
        data.localGuid = LOCAL_GUID;
        data.quitRequested = false;
        // Chat left open by an earlier match would hold the local ship's keys.
        data.chatTyping = false;
        data.chatLine.clear();
        Pool().ResetPool();
        Messages().DeleteIncomingPackets();
        Singleton<EventLog>::Instance().ClearLog();
        input.InitMe();
        input.mouseX = MOUSE_X;
        input.mouseY = MOUSE_Y;

        game = std::make_unique<Game>();
        game->InitMe();
        data.networkGame = false;
        data.isHost = false;
        data.lanGame = false;
        data.glowsEnabled = false;
        data.backgroundObjectsEnabled = false;
        data.flyingScheme = FLY_KEYBOARD;
        data.botCount = BOT_COUNT;
    }

    void TearDown() override
    {
        Data().quitRequested = false;
        Pool().ResetPool();
        Messages().DeleteIncomingPackets();
    }

    void RunFrame()
    {
        graphics.ClearScreen();
        game->UpdateMe();
    }

    void RunFrameIn(int state)
    {
        Data().gameState = state;
        RunFrame();
    }

    // The set-up frame and the shop's set-up frame: the match runs, the local ship is dead.
    void StartMatch()
    {
        RunFrameIn(GS_MAIN_GAME_INIT);
        RunFrame();
        ASSERT_EQ(Data().gameState, GS_CONFIGURE_SHIP_MENU);
    }

    // Enter on the respawn menu launches the local ship, which shows in its
    // registry record from its first update in the running match.
    void LaunchShip()
    {
        input.keys[ENTER_KEY] = true;
        RunFrameIn(GS_RESPAWN_SCREEN);
        RunFrame();
        ASSERT_EQ(Data().gameState, GS_MAIN_GAME);
        ASSERT_TRUE((*Pool().GetPlayersPointer())[0].alive);
    }

    bool CrosshairDrawn() const { return ShowsImage(MOUSE_X, MOUSE_Y, TEX_CROSSHAIR); }

    TempFolder folder{"zv-game"};
    WorkingDirectory workingDirectory{folder.Root()};
    std::unique_ptr<Game> game;
    OrvaneAudio& audio = Singleton<OrvaneAudio>::Instance();
};

}  // namespace gametest
