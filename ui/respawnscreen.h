#pragma once

#include "ui/configureshipmenuoffers.h"
#include "ui/label.h"
#include "ui/listbox.h"

#include <optional>
#include <string>

class MainGame;

// The menu over the running match while the local ship is dead or not yet
// launched: launch it, open the ship shop or the leaderboard, switch the
// flying style, or leave the match. The same list can also show a second way
// of buying weapons (a buying menu per weapon kind, then the ship's slots of
// that kind), which nothing in the game opens.
class RespawnScreen {
public:
    // The rows of the main menu, in the order of the game's menu texts.
    enum Row {
        ROW_RESPAWN = 0,
        ROW_SHOP = 1,
        ROW_LEADER_BOARD = 2,
        ROW_FLYING_SCHEME = 3,
        ROW_LEAVE = 4,
    };

    // What the list shows; a buying menu is its weapon kind + 1.
    enum MenuType {
        MENU_MAIN = 0,
        MENU_FORWARD_GUNS = 1,
        MENU_ENERGY_BOMBS = 2,
        MENU_MISSLE_LAUNCHERS = 3,
        MENU_MINE_LAYERS = 4,
        MENU_WEAPON_SLOTS = 5,
    };

    // The first row of the buying and slot menus leads back to the main menu.
    static constexpr int ROW_BACK_TO_MAIN = 0;

    // Called once at start-up; game is the match object, not owned.
    void InitMe(MainGame* game);
    // Builds the title and the list of the current menu type.
    void InitMenu();
    void InitMenuFromWeapons();
    void UpdateMe();
    void RenderMe();

    // The hint shown while the mouse is over a row of the current menu; the
    // flying-style row's ends with the style now in force.
    std::string HintOf(int row) const;

    int menuType = MENU_MAIN;

private:
    static bool IsBuyingMenu(int type);

    void BuildMainMenu();
    void BuildBuyingMenu();
    void Choose(int row);
    void ChooseOffer(int row);
    void ChooseSlot(int row);
    void BackToMainMenu();
    void SwitchFlyingScheme();
    void LeaveMatch();
    std::optional<ShopOffer> ChosenOffer() const;

    int weaponKind = 0;
    int chosenRow = 0;
    ListBox menuList;
    Label titleLabel;
    Label hintLabel;
    MainGame* mainGame = nullptr;
};
