#pragma once

#include "net/masterServerQuery.h"
#include "ui/button.h"
#include "ui/listbox.h"

#include <string>
#include <vector>

// The games announced on the lobby server, one row each; a row joins its
// game. The list is fetched on the first frame here and then every
// REFRESH_FRAMES frames spent in this screen.
class ServerList {
public:
    static constexpr int REFRESH_FRAMES = 2000;
    // Up to this many servers fit without scrolling.
    static constexpr int MAX_UNSCROLLED_ROWS = 25;
    static constexpr int SCROLLED_ROWS = 24;

    void InitMe();
    void UpdateMe();
    void RenderMe();

    // A server's row as the list shows it.
    static std::string RowText(const nvx::net::masterServerQuery::tServerQueryItem& server);

private:
    void FetchServers();

    int refreshCounter = 0;
    Button backButton;
    ListBox serverRows;
    std::vector<nvx::net::masterServerQuery::tServerQueryItem> servers;
};
