/*
 * Each update collects the indexes of the records that may be kicked, builds one list row for
 * each, and turns a clicked row back into a record. The indexes and rows come from the same pass,
 * so a row cannot point at a pilot from an earlier frame.
 */
#include "ui/kickplayermenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "ui/overlayveil.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

namespace {

constexpr float LIST_X = 280.0f;
constexpr float LIST_Y = 688.0f;
constexpr int RETURN_ROW = 1;
constexpr int FIRST_PLAYER_ROW = 2;
// The kicked pilot's ship copy counts this out in its next update.
constexpr int KICKED_COUNTDOWN = 1;

std::vector<PlayerPool::PlayerData>& Players()
{
    return *Singleton<PlayerPool>::Instance().GetPlayersPointer();
}

}  // namespace

void KickPlayerMenu::UpdateMe()
{
    BuildList();

    const int row = menuList.ClickMe();
    if (row == RETURN_ROW) {
        Singleton<GlobalGameData>::Instance().gameState = GS_MAIN_GAME;
    } else if (row >= FIRST_PLAYER_ROW && row - FIRST_PLAYER_ROW < static_cast<int>(listedPlayers.size())) {
        // Two fixed rows come before the pilots: with listedPlayers {1, 4}, row 3 picks entry 1,
        // which is record 4.
        Kick(listedPlayers[static_cast<size_t>(row - FIRST_PLAYER_ROW)]);
    }
}

void KickPlayerMenu::RenderMe() const
{
    OverlayVeil::RenderMe();
    menuList.RenderMe();
    Singleton<OrvaneGraphics>::Instance().TransparencyOff();
}

const std::vector<int>& KickPlayerMenu::GetListedPlayers() const
{
    return listedPlayers;
}

// Only remote humans are offered: a bot carries this machine's own GUID, so
// kicking it would tell every client to drop the host.
void KickPlayerMenu::BuildList()
{
    const std::vector<PlayerPool::PlayerData>& players = Players();
    listedPlayers.clear();
    // Record 0 is this machine's own pilot, so the search starts after it; an empty registry skips
    // the loop.
    for (size_t index = 1; index < players.size(); ++index) {
        const PlayerPool::PlayerData& record = players[index];
        if (record.isRemote && !record.isBot && record.connectionCountdown > 0) {
            listedPlayers.push_back(static_cast<int>(index));
        }
    }

    // Makes room for the two fixed rows and every pilot, so no scrolling is needed.
    menuList.CreateMe(LIST_X, LIST_Y, static_cast<int>(listedPlayers.size()) + FIRST_PLAYER_ROW);
    menuList.AddItem("Choose a player to kick.");
    menuList.AddItem("Click here to return to game.");
    for (const int index : listedPlayers) {
        menuList.AddItem("Click here to kick " + players[static_cast<size_t>(index)].name);
    }
}

void KickPlayerMenu::Kick(int player)
{
    // Not range-checked here: the index must come from the list built this frame.
    PlayerPool::PlayerData& record = Players()[static_cast<size_t>(player)];
    Singleton<EventLog>::Instance().AddString(record.name + " has been kicked from the server!", 0.0f, 1.0f, 1.0f);
    // The record is counted out rather than erased, so the other indexes in listedPlayers stay
    // valid.
    record.connectionCountdown = KICKED_COUNTDOWN;
    Singleton<NetworkingInterfaceLayer>::Instance().KickPlayer(record.guid);
}
