#pragma once

#include "ui/button.h"
#include "ui/label.h"
#include "world/playerpool.h"

#include <string>
#include <vector>

// The scores of every pilot still connected, most kills first, over the
// running match, with a button back to the respawn menu.
class LeaderBoard {
public:
    static constexpr int MAX_SHOWN_ROWS = 24;

    struct PlayerStats {
        std::string name;
        int kills = 0;
        int deaths = 0;
    };

    // Takes the registry's records, which the board reads every frame.
    void InitMe();
    void UpdateMe();
    void RenderMe();

    // This frame's lines in display order, shown ones and cut ones alike.
    const std::vector<PlayerStats>& GetRows() const;

private:
    void BuildRows();

    std::vector<PlayerStats> rows;
    Label rowLabel;
    Button backButton;
    const std::vector<PlayerPool::PlayerData>* players = nullptr;
};
