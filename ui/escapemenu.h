#pragma once

#include "ui/listbox.h"

class MainGame;

// The menu Esc opens over the running match: quit the program or return to
// the match; the host of a networked game may also kick a player or restart
// the match.
class EscapeMenu {
public:
    enum Row {
        ROW_QUESTION = 0,
        ROW_QUIT = 1,
        ROW_RETURN = 2,
        ROW_KICK = 3,
        ROW_RESTART = 4,
    };
    static constexpr int PLAYER_ROWS = 3;
    static constexpr int HOST_ROWS = 5;

    // game is the match the restart row restarts.
    void UpdateMe(MainGame* game);
    void RenderMe() const;

private:
    void BuildList();
    static void QuitGame();

    ListBox menuList;
};
