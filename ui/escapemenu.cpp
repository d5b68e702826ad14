/*
 * Rebuilds its list every frame, reads the click from it and acts on the row number, mostly by
 * writing the game state that the next frame runs. BuildList's order of AddItem calls and the Row
 * values must agree, since the list box reports only an index. Drawing uses the list left by the
 * last update.
 */
#include "ui/escapemenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "platform/window.h"
#include "ui/overlayveil.h"
#include "world/maingame.h"

namespace {

constexpr float LIST_X = 280.0f;
constexpr float LIST_Y = 688.0f;

}  // namespace

void EscapeMenu::UpdateMe(MainGame* game)
{
    // Must precede ClickMe, which tests the mouse against the rows present now.
    BuildList();

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    switch (menuList.ClickMe()) {
    case ROW_QUIT:
        QuitGame();
        break;
    case ROW_RETURN:
        data.gameState = GS_MAIN_GAME;
        break;
    case ROW_KICK:
        data.gameState = GS_KICK_PLAYER_MENU;
        break;
    case ROW_RESTART:
        // Every client restarts its match, then the host its own; the menu stays open.
        Singleton<NetworkingInterfaceLayer>::Instance().SendServerReset();
        game->ResetAll();
        break;
    // Catches the question row as well as a frame without a click.
    default:
        break;
    }
}

void EscapeMenu::RenderMe() const
{
    OverlayVeil::RenderMe();
    menuList.RenderMe();
    Singleton<OrvaneGraphics>::Instance().TransparencyOff();
}

// Only the host of a networked game gets the kick and restart rows.
void EscapeMenu::BuildList()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const bool host = data.networkGame && data.isHost;
    // The row count equals the number of items added, 5 or 3, so the list never scrolls.
    menuList.CreateMe(LIST_X, LIST_Y, host ? HOST_ROWS : PLAYER_ROWS);
    menuList.AddItem("What would you like to do?", 0.0f, 1.0f, 0.0f, 1.0f);
    menuList.AddItem("Click here to quit the game.");
    menuList.AddItem("Click here or press escape to return to game.");
    if (host) {
        menuList.AddItem("Click here to kick a player.");
        menuList.AddItem("Click here to restart the server.");
    }
}

void EscapeMenu::QuitGame()
{
    Singleton<GlobalGameData>::Instance().quitRequested = true;
    platform::ShowSystemCursor(true);
    platform::PostQuitMessage();
}
