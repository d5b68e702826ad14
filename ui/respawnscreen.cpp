#include "ui/respawnscreen.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "ships/spaceshipcontrol.h"
#include "ui/overlayveil.h"
#include "world/maingame.h"

namespace {

constexpr float TITLE_Y = 688.0f;
constexpr float LIST_Y = 668.0f;
constexpr float HINT_Y = 80.0f;
constexpr int ENTER_KEY = 13;
constexpr int FLYING_SCHEME_COUNT = 2;
const char* const TITLE = "Main Menu";

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

}  // namespace

void RespawnScreen::InitMe(MainGame* game)
{
    mainGame = game;
    InitMenu();
}

void RespawnScreen::InitMenu()
{
    Singleton<OrvaneInput>::Instance().leftButton = false;
    titleLabel.InitMe(0.0f, TITLE_Y, TITLE, 1.0f, 0.0f, 0.0f, 1.0f);

    const std::vector<GlobalGameData::MenuItem>& rows = Data().quickBattleMainMenu;
    menuList.CreateMe(0.0f, LIST_Y, static_cast<int>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row) {
        if (row == ROW_RESPAWN) {
            menuList.AddItem(rows[row].label, 0.0f, 1.0f, 0.0f, 1.0f);
        } else {
            menuList.AddItem(rows[row].label);
        }
    }
}

// Enter launches the ship whatever was clicked in the same frame.
void RespawnScreen::UpdateMe()
{
    int row = menuList.ClickMe();
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (input.keys[ENTER_KEY]) {
        input.keys[ENTER_KEY] = false;
        row = ROW_RESPAWN;
    }
    Choose(row);
}

void RespawnScreen::RenderMe()
{
    OverlayVeil::RenderMe();
    titleLabel.RenderMe();
    menuList.RenderMe();

    const int hovered = menuList.MouseOver();
    if (hovered != ListBox::NO_ITEM) {
        hintLabel.InitMe(0.0f, HINT_Y, HintOf(hovered));
        hintLabel.RenderMe();
    }
    Singleton<OrvaneGraphics>::Instance().TransparencyOff();
}

void RespawnScreen::Choose(int row)
{
    GlobalGameData& data = Data();
    switch (row) {
    case ROW_RESPAWN:
        data.gameState = GS_MAIN_GAME;
        mainGame->RespawnPlayer();
        data.localPlayerSpawned = true;
        break;
    case ROW_SHOP:
        data.gameState = GS_CONFIGURE_SHIP_MENU_INIT;
        break;
    case ROW_LEADER_BOARD:
        data.gameState = GS_LEADER_BOARD;
        break;
    case ROW_FLYING_SCHEME:
        SwitchFlyingScheme();
        break;
    case ROW_LEAVE:
        LeaveMatch();
        break;
    default:
        break;
    }
}

// The choice lasts until the settings change again; the settings file keeps the old one.
void RespawnScreen::SwitchFlyingScheme()
{
    GlobalGameData& data = Data();
    data.flyingScheme = (data.flyingScheme + 1) % FLYING_SCHEME_COUNT;
    mainGame->SetPlayerScheme(data.flyingScheme == FLY_KEYBOARD ? CS_KEYBOARD_FORMATION : CS_MOUSE_FORMATION);
}

void RespawnScreen::LeaveMatch()
{
    GlobalGameData& data = Data();
    data.gameState = GS_ROOT_MENU;
    mainGame->DeleteData();
    if (data.networkGame) {
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
    }
}

std::string RespawnScreen::HintOf(int row) const
{
    const std::vector<GlobalGameData::MenuItem>& rows = Data().quickBattleMainMenu;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return std::string();
    }
    std::string hint = rows[static_cast<size_t>(row)].hint;
    if (row == ROW_FLYING_SCHEME) {
        hint += Data().flyingScheme == FLY_KEYBOARD ? "keyboard." : "mouse.";
    }
    return hint;
}
