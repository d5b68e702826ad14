#pragma once

#include "ui/listbox.h"

#include <vector>

// The host's list of the other human pilots still connected; choosing one
// kicks it. Esc and the return row go back to the match.
class KickPlayerMenu {
public:
    void UpdateMe();
    void RenderMe() const;

    // The record indexes listed this frame, in registry order.
    const std::vector<int>& GetListedPlayers() const;

private:
    void BuildList();
    void Kick(int player);

    ListBox menuList;
    std::vector<int> listedPlayers;
};
