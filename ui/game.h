#pragma once

#include "net/networkprocessinglayer.h"
#include "ui/configureshipmenu.h"
#include "ui/escapemenu.h"
#include "ui/kickplayermenu.h"
#include "ui/leaderboard.h"
#include "ui/mainmenu.h"
#include "ui/namechangescreen.h"
#include "ui/optionsmenu.h"
#include "ui/pausescreen.h"
#include "ui/resetkeysmenu.h"
#include "ui/respawnscreen.h"
#include "ui/rootmenu.h"
#include "ui/serverlist.h"
#include "ui/setupgamemenu.h"
#include "world/maingame.h"

// The state machine of the screens and the match: once per frame it runs
// what the current game state asks for. A screen changes screens only by
// writing a new game state, which takes effect on the next frame.
class Game {
public:
    static constexpr int GAME_STATE_COUNT = 19;
    // Windows virtual-key codes of the keys the state machine answers itself.
    static constexpr int PAUSE_KEY = 80;
    static constexpr int ESCAPE_KEY = 27;
    static constexpr float CROSSHAIR_SIZE = 32.0f;

    // The screens keep the address of this object's match, so it is never copied.
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void InitMe();
    void UpdateMe();
    void CleanUp();
    void RenderCrossHair();

private:
    void TakeTypedCharacters();
    void RunState(int state);

    void RunMatch();
    void RunRespawnScreen();
    void RunMatchSetUp();
    void RunNameChangeSetUp();
    void RunShop();
    void RunShopSetUp();
    void RunPauseScreen();
    void RunLeaderBoard();
    void RunEscapeMenu();
    void RunKickPlayerMenu();

    void TakePauseKey(int nextState);
    void TakeEscapeKey(int nextState);

    // Declared in the order the members are built; the match object comes
    // before every screen that is handed it.
    MainMenu mainMenu;
    RootMenu rootMenu;
    OptionsMenu optionsMenu;
    MainGame mainGame;
    RespawnScreen respawnScreen;
    NameChangeScreen nameChangeScreen;
    ConfigureShipMenu configureShipMenu;
    PauseScreen pauseScreen;
    LeaderBoard leaderBoard;
    SetUpGameMenu setUpGameMenu;
    EscapeMenu escapeMenu;
    KickPlayerMenu kickPlayerMenu;
    NetworkProcessingLayer networkProcessingLayer;
    ResetKeysMenu resetKeysMenu;
    ServerList serverList;

    // The previous frame moved the game to another state.
    bool screenLeft = false;
};
