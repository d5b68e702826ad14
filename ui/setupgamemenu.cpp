/*
 * Leads the player from a main page to a LAN or internet page and stores the choice in the shared
 * match flags before moving gameState on. UpdateMe places the buttons and passes the frame to the
 * handler of the current page, and RenderMe draws that same page. The page variable alone decides
 * which buttons respond, since the LAN and internet pages use the same join and host buttons.
 */
#include "ui/setupgamemenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"
#include "ui/menubackdrop.h"

#include <string>

namespace {

// An internet host is announced at once, with itself as the one player.
constexpr int FIRST_HEARTBEAT_PLAYERS = 1;

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

// All three flags are written together so that none is left over from an earlier choice. Single
// player is false, true, true: no network, but this machine is the host.
void SetMatchFlags(bool networkGame, bool isHost, bool lanGame)
{
    GlobalGameData& data = Data();
    data.networkGame = networkGame;
    data.isHost = isHost;
    data.lanGame = lanGame;
}

}  // namespace

// The buttons get their places in UpdateMe, so an UpdateMe has to come before the first RenderMe.
void SetUpGameMenu::InitMe()
{
    background = TEX_MENU_BACKGROUND;
    page = PAGE_MAIN;
}

void SetUpGameMenu::UpdateMe()
{
    // The buttons of different pages share places.
    joinButton.InitMe(155, 100, 115, 115, TEX_BTN_JOIN);
    hostButton.InitMe(320, 100, 116, 115, TEX_BTN_HOST);
    singleButton.InitMe(155, 100, 115, 115, TEX_BTN_SINGLE);
    lanButton.InitMe(320, 100, 115, 115, TEX_BTN_LAN);
    internetButton.InitMe(490, 100, 115, 115, TEX_BTN_NET);

    // This test stands apart from the chain below because the handler may change page. The LAN and
    // host buttons both sit at 320, 100, so a click still pending after opening the LAN page would
    // host a game at once.
    if (page == PAGE_MAIN) {
        UpdateMainPage();
    }
    // A page just opened is tested in the same frame, its click already taken.
    if (page == PAGE_LAN) {
        UpdateLanPage();
    } else if (page == PAGE_INTERNET) {
        UpdateInternetPage();
    }
}

void SetUpGameMenu::UpdateMainPage()
{
    if (singleButton.Clicked()) {
        SetMatchFlags(false, true, true);
        Data().gameState = GS_MAIN_MENU;
        InitMe();
    }
    if (lanButton.Clicked()) {
        page = PAGE_LAN;
    }
    if (internetButton.Clicked()) {
        page = PAGE_INTERNET;
    }
}

void SetUpGameMenu::UpdateLanPage()
{
    if (joinButton.Clicked()) {
        SetMatchFlags(true, false, true);
        Data().gameState = GS_MAIN_MENU;
        // No address: the match set-up searches the LAN.
        Data().joinAddress.clear();
    }
    if (hostButton.Clicked()) {
        SetMatchFlags(true, true, true);
        Data().gameState = GS_MAIN_MENU;
    }
}

void SetUpGameMenu::UpdateInternetPage()
{
    if (hostButton.Clicked()) {
        // Flags are set before the heartbeat and the state change, so whatever runs from here on
        // finds an internet host described.
        SetMatchFlags(true, true, false);
        Singleton<NetworkingInterfaceLayer>::Instance().SendHeartbeat(FIRST_HEARTBEAT_PLAYERS);
        Data().gameState = GS_MAIN_MENU;
    }
    if (joinButton.Clicked()) {
        // The server list later writes only the address and the state, so the flags for joining
        // must already be right here.
        SetMatchFlags(true, false, false);
        Data().gameState = GS_SERVER_LIST;
    }
}

void SetUpGameMenu::RenderMe()
{
    MenuBackdrop::RenderMe(background);
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    switch (page) {
    case PAGE_MAIN:
        RenderMainPage();
        break;
    case PAGE_LAN:
        RenderChoicePage("Start a game for others to join.", "Automatically join a local game.");
        break;
    case PAGE_INTERNET:
        RenderChoicePage("Please only do this if you have high speed internet and correctly configured port "
                         "forwarding.",
                         "Go to a list of online games...");
        RenderNote(400, 658, "If you are on a LAN, before you host you will need to set up port forwarding.");
        RenderNote(400, 638, std::string("Check how on ") + WEB_SITE_ADDRESS + ".");
        break;
    default:
        break;
    }
    graphics.TransparencyOff();

    // The menu opens on its main page next time.
    if (Data().gameState != GS_SET_UP_GAME_MENU) {
        // This comes after the drawing, so the frame that made the choice still shows its own
        // page. It also means the page is reset only if RenderMe runs once more after gameState
        // has changed.
        page = PAGE_MAIN;
    }
}

void SetUpGameMenu::RenderMainPage()
{
    singleButton.RenderMe();
    lanButton.RenderMe();
    internetButton.RenderMe();
    RenderHint(singleButton, "Play a game against up to 85 computer controlled opponents!");
    RenderHint(lanButton, "Challenge your friends!  Join or host a local game.");
    RenderHint(internetButton, "Find or create an internet server, and prove your dominence!");
    RenderNote(560, 678, "Hosted games will have 45 bots until a player joins.");
    RenderNote(560, 658, "Check for games to join, and please host if you can!");
    RenderNote(560, 618, "If someone on your LAN is hosting net, join them on LAN!");
}

// The host hint comes first, although the join button is the left one.
void SetUpGameMenu::RenderChoicePage(const char* hostHint, const char* joinHint)
{
    joinButton.RenderMe();
    hostButton.RenderMe();
    RenderHint(hostButton, hostHint);
    RenderHint(joinButton, joinHint);
}

// Every hint is drawn at the same spot. The buttons of a page lie apart, so the pointer brings up
// one hint at a time.
void SetUpGameMenu::RenderHint(const Button& button, const char* hint)
{
    if (button.MouseOver()) {
        label.InitMe(0, 0, hint);
        label.RenderMe();
    }
}

void SetUpGameMenu::RenderNote(float x, float y, const std::string& text)
{
    label.InitMe(x, y, text, 0.0f, 1.0f, 0.0f, 1.0f);
    label.RenderMe();
}
