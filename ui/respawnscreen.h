#pragma once

#include "ui/label.h"
#include "ui/listbox.h"

#include <string>

class MainGame;

// The menu over the running match while the local ship is dead or not yet
// launched: launch it, open the ship shop or the leaderboard, switch the
// flying style, or leave the match.
class RespawnScreen {
public:
    // The rows of the menu, in the order of the game's menu texts.
    enum Row {
        ROW_RESPAWN = 0,
        ROW_SHOP = 1,
        ROW_LEADER_BOARD = 2,
        ROW_FLYING_SCHEME = 3,
        ROW_LEAVE = 4,
    };

    // Called once at start-up; game is the match object, not owned.
    void InitMe(MainGame* game);
    void InitMenu();
    void UpdateMe();
    void RenderMe();

    // The hint shown while the mouse is over a row; the flying-style row's
    // ends with the style now in force.
    std::string HintOf(int row) const;

private:
    void Choose(int row);
    void SwitchFlyingScheme();
    void LeaveMatch();

    ListBox menuList;
    Label titleLabel;
    Label hintLabel;
    MainGame* mainGame = nullptr;
};
