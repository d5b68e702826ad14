/*
 * Lists the fetched servers as rows and turns a click on one into an address to join. UpdateMe
 * counts frames and calls FetchServers when the counter stands at zero. Rows are added in the
 * order of the servers vector, because the index of a clicked row is used directly to look up its
 * server.
 */
#include "ui/serverlist.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"
#include "ui/menubackdrop.h"

namespace {

constexpr float ROWS_X = 50.0f;
constexpr float UNSCROLLED_ROWS_Y = 588.0f;
// Lower by a row, to make room for the scroll-up row above the first server.
constexpr float SCROLLED_ROWS_Y = 568.0f;

}  // namespace

void ServerList::InitMe()
{
    servers.clear();
    refreshCounter = 0;
    backButton.InitMe(160, 720, 198, 31, TEX_BTN_MAIN_MENU);
}

void ServerList::UpdateMe()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (refreshCounter == 0) {
        FetchServers();
    }

    const int chosen = serverRows.ClickMe();
    if (chosen != ListBox::NO_ITEM) {
        data.joinAddress = servers[static_cast<size_t>(chosen)].ip;
        data.gameState = GS_MAIN_MENU;
    }

    // Counts 0 to 1999 and wraps, so the next fetch comes 2000 updates after the last.
    refreshCounter = (refreshCounter + 1) % REFRESH_FRAMES;

    // Tested last, so going back wins over a row chosen in the same frame.
    if (backButton.Clicked()) {
        data.gameState = GS_ROOT_MENU;
    }
}

void ServerList::RenderMe()
{
    MenuBackdrop::RenderMe(TEX_LOBBY_BACKGROUND);
    backButton.RenderMe();
    serverRows.RenderMe();
}

std::string ServerList::RowText(const nvx::net::masterServerQuery::tServerQueryItem& server)
{
    return "NAME: " + server.name + "  MAP: " + server.map + "  TYPE: " + server.game +
           "  PLAYERS: " + std::to_string(server.maxPlayers) + "/32";
}

void ServerList::FetchServers()
{
    servers = Singleton<NetworkingInterfaceLayer>::Instance().GetServers();
    const int count = static_cast<int>(servers.size());
    // With 25 servers all get a row; with 26 the box has 24 rows and starts 20 units lower.
    if (count <= MAX_UNSCROLLED_ROWS) {
        serverRows.CreateMe(ROWS_X, UNSCROLLED_ROWS_Y, count);
    } else {
        serverRows.CreateMe(ROWS_X, SCROLLED_ROWS_Y, SCROLLED_ROWS);
    }
    for (const auto& server : servers) {
        serverRows.AddItem(RowText(server));
    }
}
