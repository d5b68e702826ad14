#pragma once

#include "ui/button.h"
#include "ui/configureshipmenuoffers.h"
#include "ui/label.h"
#include "ui/listbox.h"
#include "ui/textsection.h"
#include "world/playerpool.h"

#include <optional>
#include <string>
#include <vector>

class MainGame;

// The numbers count: a weapon's list page is its kind + 1, a component's its kind + 7.
enum ShopPage {
    SHOP_WELCOME = 0,
    SHOP_FORWARD_GUNS = 1,
    SHOP_ENERGY_BOMBS = 2,
    SHOP_MISSLES = 3,
    SHOP_MINES = 4,
    SHOP_CONFIRM_WEAPON = 5,
    SHOP_WEAPON_SLOT = 6,
    SHOP_POWER_PLANTS = 7,
    SHOP_ENERGY_STORES = 8,
    SHOP_ENGINES = 9,
    SHOP_CONFIRM_COMPONENT = 10,
    SHOP_COMPONENT_SLOT = 11,
};

// The ship shop: twelve pages on which the local pilot spends credits on
// weapons and components. It reaches the ship only through the match
// object, and keeps its page between visits, also into a later match.
class ConfigureShipMenu {
public:
    static constexpr int TAB_COUNT = 7;
    static constexpr int YES_BUTTON = 7;
    static constexpr int NO_BUTTON = 8;

    void InitMe(MainGame* game);
    // Rebuilds the widgets of the current page from the catalogue and the ship.
    void InitMenu();
    void UpdateMe();
    void RenderMe();

    int GetPage() const { return page; }

private:
    static bool IsWeaponListPage(int shopPage);
    static bool IsComponentListPage(int shopPage);
    static int ListPageOf(ShopSection section);

    // The section a list page shows, or on a confirm or slot page the chosen one.
    ShopSection Section() const;
    std::optional<int> ChosenRow() const;
    std::optional<ShopOffer> ChosenOffer() const;
    std::vector<int> Slots(ShopSection section) const;
    static std::string SlotText(ShopSection section, int row, const std::string& emptyText);
    void OpenPage(int newPage);

    void BuildTabs();
    void BuildWelcomePage();
    void BuildListPage();
    void BuildConfirmPage();
    void BuildSlotPage();

    void TakeOfferClick();
    void TakeConfirmClick();
    void TakeSlotClick();
    void TakeReturnAndTabClicks();

    void DrawButtonHint();
    void DrawListPageHint();
    void DrawShipPicture() const;
    void DrawSlotHint();
    void DrawMountMarker(int slot) const;
    void DrawHint(std::string text);
    const PlayerPool::PlayerData* LocalPilot() const;

    MainGame* mainGame = nullptr;
    int page = SHOP_WELCOME;
    int background = 0;
    Label hintLabel;
    Label titleLabel;
    Label subtitleLabel;
    ListBox mainList;
    ListBox currentList;
    TextSection descriptionText;
    std::vector<Button> buttons;
    Button returnButton;
    int kind = 0;
    int itemIndex = 0;
    std::vector<PlayerPool::PlayerData>* players = nullptr;
};
