/*
 * Shows one list whose meaning depends on menuType: InitMenu builds the rows for that type, and
 * UpdateMe and HintOf read a row number by the same type. Whoever changes menuType must therefore
 * call InitMenu before the next update or draw. In the weapon menus a purchase goes from
 * ChooseOffer, which notes the kind and the offer, to ChooseSlot, which buys for the clicked slot
 * and returns to the main menu. Results go out through the shared gameState and through calls on
 * the MainGame given to InitMe.
 */
#include "ui/respawnscreen.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "ships/spaceshipcontrol.h"
#include "ui/flyingscheme.h"
#include "ui/overlayveil.h"
#include "world/maingame.h"

#include <array>
#include <vector>

namespace {

constexpr float TITLE_Y = 688.0f;
constexpr float LIST_Y = 668.0f;
constexpr float HINT_Y = 80.0f;
constexpr int ENTER_KEY = 13;
// Stands in the player's weapon list for a slot with nothing fitted.
constexpr int EMPTY_SLOT = -1;
const char* const MAIN_TITLE = "Main Menu";
const char* const SLOTS_TITLE = "Weapon Slot Menu - Choose a weapon to replace";
const char* const BACK_TO_MAIN = "Return to main menu.";
const char* const NO_WEAPON = "No Weapon";
// By weapon kind.
const std::array<const char*, 4> BUYING_TITLES = {
    "Forward Guns Menu",
    "Energy Bombs Menu",
    "Missile Launchers Menu",
    "Mine Layers Menu",
};

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

ShopSection WeaponSection(int kind)
{
    return ShopSection{true, kind};
}

}  // namespace

// The pointer is kept and used by later clicks, so the match object must outlive this screen. The
// menu texts in GlobalGameData must be loaded by now, as the main menu is built from them here.
void RespawnScreen::InitMe(MainGame* game)
{
    menuType = MENU_MAIN;
    mainGame = game;
    InitMenu();
}

void RespawnScreen::InitMenu()
{
    // A press still flagged from the previous menu must not count as a click on the list built
    // here.
    Singleton<OrvaneInput>::Instance().leftButton = false;
    if (menuType == MENU_MAIN) {
        BuildMainMenu();
    } else if (IsBuyingMenu(menuType)) {
        BuildBuyingMenu();
    } else if (menuType == MENU_WEAPON_SLOTS) {
        InitMenuFromWeapons();
    }
}

// Slot s goes in row s + 1, after the row that leads back; ChooseSlot undoes that shift. Relies on
// weaponKind and chosenRow, which ChooseOffer sets beforehand.
void RespawnScreen::InitMenuFromWeapons()
{
    const std::vector<int> slots = mainGame->GetPlayerWeapons(weaponKind);
    const std::optional<ShopOffer> chosen = ChosenOffer();
    const int chosenPrice = chosen ? chosen->price : 0;

    titleLabel.InitMe(0.0f, TITLE_Y, SLOTS_TITLE, 0.0f, 1.0f, 0.0f, 1.0f);
    menuList.CreateMe(0.0f, LIST_Y, static_cast<int>(slots.size()) + 1);
    menuList.AddItem(BACK_TO_MAIN, 1.0f, 1.0f, 0.0f, 1.0f);
    for (const int row : slots) {
        if (row == EMPTY_SLOT) {
            menuList.AddItem(NO_WEAPON, 0.0f, 1.0f, 0.0f, 1.0f);
            continue;
        }
        // With a chosen price of 500, a fitted weapon of 500 or more is shown red and one of 400
        // green.
        const std::optional<ShopOffer> fitted = shopoffers::Offer(WeaponSection(weaponKind), row);
        const std::string text = "Replace " + (fitted ? fitted->name : std::string());
        // Red warns that the fitted weapon cost at least as much as the chosen one.
        if (fitted && fitted->price >= chosenPrice) {
            menuList.AddItem(text, 1.0f, 0.0f, 0.0f, 1.0f);
        } else {
            menuList.AddItem(text, 0.0f, 1.0f, 0.0f, 1.0f);
        }
    }
}

// Enter launches the ship whatever was clicked in the same frame, but only
// from the main menu.
void RespawnScreen::UpdateMe()
{
    // Called even when Enter is about to override the result, so that a click in the same frame is
    // used up.
    int row = menuList.ClickMe();
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (input.keys[ENTER_KEY] && menuType == MENU_MAIN) {
        // Taken here so that one press launches the ship once.
        input.keys[ENTER_KEY] = false;
        row = ROW_RESPAWN;
    }
    if (row == ListBox::NO_ITEM) {
        return;
    }
    // Exactly one branch runs, so a click that changes menuType is not read a second time as a row
    // of the new menu.
    if (menuType == MENU_MAIN) {
        Choose(row);
    } else if (IsBuyingMenu(menuType)) {
        ChooseOffer(row);
    } else if (menuType == MENU_WEAPON_SLOTS) {
        ChooseSlot(row);
    }
}

void RespawnScreen::RenderMe()
{
    OverlayVeil::RenderMe();
    titleLabel.RenderMe();
    menuList.RenderMe();

    const int hovered = menuList.MouseOver();
    if (hovered != ListBox::NO_ITEM) {
        const std::string hint = HintOf(hovered);
        if (!hint.empty()) {
            hintLabel.InitMe(0.0f, HINT_Y, hint);
            hintLabel.RenderMe();
        }
    }
    Singleton<OrvaneGraphics>::Instance().TransparencyOff();
}

std::string RespawnScreen::HintOf(int row) const
{
    if (IsBuyingMenu(menuType)) {
        // Menu type 2 is weapon kind 1, and its list row 3 is position 2 of the purchase list.
        const ShopSection section = WeaponSection(menuType - 1);
        const std::optional<int> offerRow = shopoffers::RowAt(section, row - 1);
        const std::optional<ShopOffer> offer =
            offerRow ? shopoffers::Offer(section, *offerRow) : std::optional<ShopOffer>();
        return offer ? offer->hoverText : std::string();
    }
    if (menuType != MENU_MAIN) {
        return std::string();
    }
    const std::vector<GlobalGameData::MenuItem>& rows = Data().quickBattleMainMenu;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return std::string();
    }
    // A copy, because the style is appended below and the shared menu text must stay as it is.
    std::string hint = rows[static_cast<size_t>(row)].hint;
    if (row == ROW_FLYING_SCHEME) {
        hint += Data().flyingScheme == FLY_KEYBOARD ? "keyboard." : "mouse.";
    }
    return hint;
}

// Depends on the four buying types being consecutive. A true result also means that type - 1 is a
// valid index into BUYING_TITLES.
bool RespawnScreen::IsBuyingMenu(int type)
{
    return type >= MENU_FORWARD_GUNS && type <= MENU_MINE_LAYERS;
}

// The texts come from data but the clicks are handled by the Row enum, so the loaded rows must
// keep that order.
void RespawnScreen::BuildMainMenu()
{
    titleLabel.InitMe(0.0f, TITLE_Y, MAIN_TITLE, 1.0f, 0.0f, 0.0f, 1.0f);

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

void RespawnScreen::BuildBuyingMenu()
{
    const int kind = menuType - 1;
    const ShopSection section = WeaponSection(kind);
    titleLabel.InitMe(0.0f, TITLE_Y, BUYING_TITLES[static_cast<size_t>(kind)], 1.0f, 0.0f, 0.0f, 1.0f);

    // Row r past the first is position r - 1 of the purchase list.
    const std::vector<int>& offers = shopoffers::PurchaseList(section);
    menuList.CreateMe(0.0f, LIST_Y, static_cast<int>(offers.size()) + 1);
    menuList.AddItem(BACK_TO_MAIN, 0.0f, 1.0f, 0.0f, 1.0f);
    for (const int row : offers) {
        const std::optional<ShopOffer> offer = shopoffers::Offer(section, row);
        // An offer that cannot be found still gets an empty row; skipping it would shift the later
        // rows away from their purchase list positions.
        menuList.AddItem(offer ? shopoffers::OfferLine(*offer) : "");
    }
}

void RespawnScreen::Choose(int row)
{
    GlobalGameData& data = Data();
    switch (row) {
    case ROW_RESPAWN:
        // Respawning and showing the match go together; the spawned flag records that the local
        // ship has been launched.
        data.gameState = GS_MAIN_GAME;
        mainGame->RespawnPlayer();
        data.localPlayerSpawned = true;
        break;
    case ROW_SHOP:
        menuType = MENU_MAIN;
        data.gameState = GS_CONFIGURE_SHIP_MENU_INIT;
        break;
    case ROW_LEADER_BOARD:
        menuType = MENU_MAIN;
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

void RespawnScreen::ChooseOffer(int row)
{
    if (row == ROW_BACK_TO_MAIN) {
        BackToMainMenu();
        return;
    }
    // Read before menuType changes: from the slot menu's type, 5, the same sum would give 4, which
    // is no weapon kind.
    const int kind = menuType - 1;
    const std::optional<int> offerRow = shopoffers::RowAt(WeaponSection(kind), row - 1);
    if (!offerRow) {
        return;
    }
    menuType = MENU_WEAPON_SLOTS;
    weaponKind = kind;
    // Holds the offer's row in the shop section, not its place in the list. If the purchase list
    // were 4, 7, 9, a click on list row 2 would store 7.
    chosenRow = *offerRow;
    InitMenu();
}

// The row past the first is the slot; the purchase call checks the credits.
void RespawnScreen::ChooseSlot(int row)
{
    if (row != ROW_BACK_TO_MAIN) {
        const std::optional<ShopOffer> chosen = ChosenOffer();
        if (chosen) {
            // List row 3 buys for slot 2, since row 0 leads back.
            mainGame->BuyPlayerWeapon(weaponKind, chosenRow, row - 1, chosen->price);
        }
    }
    BackToMainMenu();
}

// The noted kind and offer are left alone; ChooseOffer overwrites both before the slot menu uses
// them again.
void RespawnScreen::BackToMainMenu()
{
    menuType = MENU_MAIN;
    InitMenu();
}

// The choice lasts until the settings change again; the settings file keeps the old one.
void RespawnScreen::SwitchFlyingScheme()
{
    GlobalGameData& data = Data();
    data.flyingScheme = NextFlyingScheme(data.flyingScheme);
    // Hands the new style to the player's ship at once; the shared setting alone is what the hint
    // reads. Every style but the keyboard counts as mouse here, as it does in HintOf.
    mainGame->SetPlayerScheme(data.flyingScheme == FLY_KEYBOARD ? CS_KEYBOARD_FORMATION : CS_MOUSE_FORMATION);
}

// Clears the match in both kinds of game, but closes the network session only if there is one. The
// mainGame pointer is kept for the next match.
void RespawnScreen::LeaveMatch()
{
    GlobalGameData& data = Data();
    data.gameState = GS_ROOT_MENU;
    mainGame->DeleteData();
    if (data.networkGame) {
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
    }
}

// Looked up afresh on each call from the noted kind and row; callers must allow for an empty
// result.
std::optional<ShopOffer> RespawnScreen::ChosenOffer() const
{
    return shopoffers::Offer(WeaponSection(weaponKind), chosenRow);
}
