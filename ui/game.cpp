#include "ui/game.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

namespace {

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

OrvaneAudio& Audio()
{
    return Singleton<OrvaneAudio>::Instance();
}

}  // namespace

void Game::InitMe()
{
    mainMenu.InitMe();
    rootMenu.InitMe();
    serverList.InitMe();
    setUpGameMenu.InitMe();
    optionsMenu.InitMe();
    leaderBoard.InitMe();
    respawnScreen.InitMe(&mainGame);
    nameChangeScreen.InitMe();
    configureShipMenu.InitMe(&mainGame);
    networkProcessingLayer.InitMe(&mainGame);
    resetKeysMenu.InitMe();
}

void Game::UpdateMe()
{
    TakeTypedCharacters();

    // Negative states fall out too: nothing runs in a state without a row.
    const int state = Data().gameState;
    if (static_cast<unsigned>(state) < static_cast<unsigned>(GAME_STATE_COUNT)) {
        RunState(state);
    }
    // This frame's screen stays up until the next frame draws another.
    screenLeft = Data().gameState != state;
}

void Game::CleanUp()
{
    mainGame.CleanUp();
}

void Game::RenderCrossHair()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    graphics.SpecialCameraSet(OrvaneGraphics::VIRTUAL_WIDTH / 2.0f, OrvaneGraphics::VIRTUAL_HEIGHT / 2.0f,
                              OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    graphics.TransparencyOn();
    graphics.BindTexture(TEX_CROSSHAIR);
    graphics.DrawQuadColoredNoCheck(static_cast<float>(input.mouseX), static_cast<float>(input.mouseY), CROSSHAIR_SIZE,
                                    CROSSHAIR_SIZE, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    graphics.TransparencyOff();
    graphics.ResetCamera();
}

// Every screen sees the characters typed since the previous frame, unless
// that frame moved to another screen: they were typed at the screen then on
// show, such as the Enter that launched the ship from the respawn menu.
void Game::TakeTypedCharacters()
{
    GlobalGameData& data = Data();
    data.typedChars = Singleton<OrvaneInput>::Instance().TakeTyped();
    if (screenLeft) {
        data.typedChars.clear();
    }
    data.charTyped = !data.typedChars.empty();
    data.typedChar = data.charTyped ? data.typedChars.back() : ' ';
}

void Game::RunState(int state)
{
    switch (state) {
    case GS_MAIN_GAME:
        RunMatch();
        break;
    case GS_MAIN_MENU:
        mainMenu.UpdateMe();
        mainMenu.RenderMe();
        RenderCrossHair();
        break;
    case GS_MAIN_GAME_INIT:
        RunMatchSetUp();
        break;
    case GS_RESPAWN_SCREEN:
        RunRespawnScreen();
        break;
    case GS_ROOT_MENU:
        rootMenu.UpdateMe();
        rootMenu.RenderMe();
        RenderCrossHair();
        break;
    case GS_OPTIONS_MENU:
        optionsMenu.UpdateMe();
        optionsMenu.RenderMe();
        RenderCrossHair();
        break;
    case GS_NAME_CHANGE_SCREEN:
        nameChangeScreen.UpdateMe(Data().typedChars);
        nameChangeScreen.RenderMe();
        break;
    case GS_NAME_CHANGE_SCREEN_INIT:
        RunNameChangeSetUp();
        break;
    case GS_CONFIGURE_SHIP_MENU:
        RunShop();
        break;
    case GS_CONFIGURE_SHIP_MENU_INIT:
        RunShopSetUp();
        break;
    case GS_PAUSE_SCREEN:
        RunPauseScreen();
        break;
    case GS_LEADER_BOARD:
        RunLeaderBoard();
        break;
    case GS_SET_UP_GAME_MENU:
        setUpGameMenu.UpdateMe();
        setUpGameMenu.RenderMe();
        RenderCrossHair();
        break;
    case GS_SERVER_LIST:
        serverList.UpdateMe();
        serverList.RenderMe();
        RenderCrossHair();
        break;
    case GS_ESCAPE_MENU:
        RunEscapeMenu();
        break;
    case GS_KICK_PLAYER_MENU:
        RunKickPlayerMenu();
        break;
    case GS_RESET_KEYS_MENU:
        resetKeysMenu.UpdateMe();
        resetKeysMenu.RenderMe();
        break;
    default:
        // The two unused states draw nothing and stay.
        break;
    }
}

// Flying by keyboard needs no pointer over the arena.
void Game::RunMatch()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    mainGame.RenderMe();
    if (Data().flyingScheme == FLY_MOUSE) {
        RenderCrossHair();
    }

    // Esc is tested last, so P and Esc together end in the escape menu.
    if (!Data().networkGame) {
        TakePauseKey(GS_PAUSE_SCREEN);
    }
    TakeEscapeKey(GS_ESCAPE_MENU);
}

void Game::RunRespawnScreen()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    respawnScreen.UpdateMe();
    mainGame.RenderMe();
    respawnScreen.RenderMe();
    RenderCrossHair();
}

// A LAN join that finds no game has already sent the game back to the title menu.
void Game::RunMatchSetUp()
{
    mainGame.InitMe();
    GlobalGameData& data = Data();
    if (data.gameState == GS_MAIN_GAME_INIT) {
        data.gameState = GS_CONFIGURE_SHIP_MENU_INIT;
        data.localPlayerSpawned = false;
    }
}

void Game::RunNameChangeSetUp()
{
    GlobalGameData& data = Data();
    data.gameState = GS_NAME_CHANGE_SCREEN;
    data.SetPlayerName("");
}

// The match runs on under the shop, unseen and unheard.
void Game::RunShop()
{
    Audio().ToggleSoundOff();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    configureShipMenu.UpdateMe();
    configureShipMenu.RenderMe();
    RenderCrossHair();
}

void Game::RunShopSetUp()
{
    Data().gameState = GS_CONFIGURE_SHIP_MENU;
    configureShipMenu.InitMenu();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
}

// The match is frozen but still drawn; the network is still applied.
void Game::RunPauseScreen()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.RenderMe();
    pauseScreen.RenderMe();
    TakePauseKey(GS_MAIN_GAME);
}

void Game::RunLeaderBoard()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    leaderBoard.UpdateMe();
    mainGame.RenderMe();
    leaderBoard.RenderMe();
    RenderCrossHair();
}

// Esc is tested after the menu's own update, so it wins over the menu's choice.
void Game::RunEscapeMenu()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    mainGame.RenderMe();
    escapeMenu.UpdateMe(&mainGame);
    escapeMenu.RenderMe();
    RenderCrossHair();
    TakeEscapeKey(GS_MAIN_GAME);
}

void Game::RunKickPlayerMenu()
{
    Audio().ToggleSoundOn();
    networkProcessingLayer.UpdateMe();
    mainGame.UpdateMe();
    mainGame.RenderMe();
    kickPlayerMenu.UpdateMe();
    kickPlayerMenu.RenderMe();
    RenderCrossHair();
    TakeEscapeKey(GS_MAIN_GAME);
}

void Game::TakePauseKey(int nextState)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (input.keys[PAUSE_KEY]) {
        input.keys[PAUSE_KEY] = false;
        Data().gameState = nextState;
    }
}

void Game::TakeEscapeKey(int nextState)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (input.keys[ESCAPE_KEY]) {
        input.keys[ESCAPE_KEY] = false;
        Data().gameState = nextState;
    }
}
