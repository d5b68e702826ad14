/*
 * Runs the shop as a set of pages: InitMenu fills the widgets for the current page, and UpdateMe
 * passes clicks to that page's handler. A purchase goes from a list page to a confirm page, then a
 * slot page, and back to the list. The confirm and slot page numbers don't tell what was chosen,
 * so kind and itemIndex carry it across. Offers and prices are looked up through shopoffers
 * whenever needed instead of being kept. InitMe has to come first, because the list and slot pages
 * read the ship through mainGame.
 */
#include "ui/configureshipmenu.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "world/maingame.h"

#include <array>
#include <optional>

namespace {

// x is the centre, as Button expects: the first tab spans 18 to 174. All tabs share one height and
// one y.
struct Tab {
    int texture;
    float x;
    float width;
    int page;
};

constexpr float TAB_Y = 181.0f;
constexpr float TAB_HEIGHT = 22.0f;

// In button order; the hints are drawn by the same index.
constexpr std::array<Tab, ConfigureShipMenu::TAB_COUNT> TABS = {{
    {TEX_TAB_POWER_PLANT, 96.0f, 156.0f, SHOP_POWER_PLANTS},
    {TEX_TAB_ENERGY_STORAGE, 271.0f, 193.0f, SHOP_ENERGY_STORES},
    {TEX_TAB_ENGINE, 414.0f, 94.0f, SHOP_ENGINES},
    {TEX_TAB_FORWARD_GUNS, 547.0f, 172.0f, SHOP_FORWARD_GUNS},
    {TEX_TAB_ENERGY_BOMBS, 723.0f, 179.0f, SHOP_ENERGY_BOMBS},
    {TEX_TAB_MISSLES, 865.0f, 105.0f, SHOP_MISSLES},
    {TEX_TAB_MINES, 959.0f, 84.0f, SHOP_MINES},
}};

constexpr float TEXT_LEFT = 20.0f;
constexpr float TEXT_TOP = 545.0f;
constexpr float CURRENT_LIST_X = 600.0f;
constexpr float LIST_TOP = 525.0f;
constexpr float SLOT_LIST_TOP = 485.0f;
constexpr float DESCRIPTION_TOP = 505.0f;
constexpr float TEXT_WIDTH = 978.0f;
constexpr int TEXT_MAX_LINES = 50;

// Adjacent literals are joined with nothing between them, so every piece after the first starts
// with a space. This keeps OGLLineBreak a separate word; keep the spaces when editing.
const char* const WELCOME_TEXT =
    "Welcome to the ship configuration menu! Please click on a tab to choose which part of your ship you"
    " want upgrade. OGLLineBreak"
    " OGLLineBreak"
    " Ship components - OGLLineBreak"
    " Power plants affect how fast your energy is regained, so they are vital to maintain constant"
    " weapons fire and shielding from enemy bullets. OGLLineBreak"
    " Energy storage units let you store more excess energy, so you can have longer bursts of heavy"
    " weapons fire or take harder hits. OGLLineBreak"
    " Engines affect not only your max speed, but your acceleration (maneuverability, basically) and"
    " turning speed as well. OGLLineBreak"
    " OGLLineBreak"
    " Weapons - OGLLineBreak"
    " Forward guns fire with Z and are great for draining an enemy down. OGLLineBreak"
    " Energy bombs fire with X and are great for destroying enemies after they've been hit a few times."
    " OGLLineBreak"
    " Missiles fire with C and are good for firing anytime. OGLLineBreak"
    " Mines Drop with V and can help discourage those chasing you. OGLLineBreak"
    " OGLLineBreak"
    " Keyboard Controls (you can switch between keyboard and mouse in the options menu) - OGLLineBreak"
    " Left arrow - turn left. OGLLineBreak"
    " Right arrow - turn right.  OGLLineBreak"
    " Up arrow - accelerate. OGLLineBreak"
    " Down arrow - deccelerate, and back up. OGLLineBreak"
    " OGLLineBreak"
    " Mouse Controls - OGLLineBreak"
    " Mouse cursor movement - the ship turns to face towards the mouse cursor. OGLLineBreak"
    " Left mouse - accelerate OGLLineBreak"
    " Right mouse - deccelerate, or back up. OGLLineBreak"
    " OGLLineBreak"
    " OGLLineBreak"
    " Happy hunting!";

}  // namespace

void ConfigureShipMenu::InitMe(MainGame* game)
{
    // Page and choice go back to the start here. InitMenu by itself leaves both as they are and
    // just rebuilds the page.
    page = SHOP_WELCOME;
    kind = 0;
    itemIndex = 0;
    mainGame = game;
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    InitMenu();
}

void ConfigureShipMenu::InitMenu()
{
    // Tabs come first because BuildTabs cuts the button list back to the tabs; the confirm page
    // then adds its two buttons again.
    BuildTabs();
    switch (page) {
    case SHOP_WELCOME:
        BuildWelcomePage();
        break;
    case SHOP_CONFIRM_WEAPON:
    case SHOP_CONFIRM_COMPONENT:
        BuildConfirmPage();
        break;
    case SHOP_WEAPON_SLOT:
    case SHOP_COMPONENT_SLOT:
        BuildSlotPage();
        break;
    default:
        if (IsWeaponListPage(page) || IsComponentListPage(page)) {
            BuildListPage();
        }
        break;
    }
}

void ConfigureShipMenu::UpdateMe()
{
    if (IsWeaponListPage(page) || IsComponentListPage(page)) {
        TakeOfferClick();
    } else if (page == SHOP_CONFIRM_WEAPON || page == SHOP_CONFIRM_COMPONENT) {
        TakeConfirmClick();
    } else if (page == SHOP_WEAPON_SLOT || page == SHOP_COMPONENT_SLOT) {
        TakeSlotClick();
    }
    // The page's handler may have opened another page by now. A press on Yes or No has already
    // been taken, so it can't also hit a tab.
    TakeReturnAndTabClicks();
}

bool ConfigureShipMenu::IsWeaponListPage(int shopPage)
{
    return shopPage >= SHOP_FORWARD_GUNS && shopPage <= SHOP_MINES;
}

bool ConfigureShipMenu::IsComponentListPage(int shopPage)
{
    return shopPage >= SHOP_POWER_PLANTS && shopPage <= SHOP_ENGINES;
}

// Reverses what Section does on a list page: weapon kind 2 gives page 3, component kind 2 gives
// page 9. Both rely on the list pages being numbered in kind order.
int ConfigureShipMenu::ListPageOf(ShopSection section)
{
    return section.weapons ? SHOP_FORWARD_GUNS + section.kind : SHOP_POWER_PLANTS + section.kind;
}

ShopSection ConfigureShipMenu::Section() const
{
    if (IsWeaponListPage(page)) {
        return {true, page - SHOP_FORWARD_GUNS};
    }
    if (IsComponentListPage(page)) {
        return {false, page - SHOP_POWER_PLANTS};
    }
    // On confirm and slot pages the page number tells weapon from component and the stored kind
    // does the rest: SHOP_CONFIRM_COMPONENT with kind 1 means energy stores.
    return {page == SHOP_CONFIRM_WEAPON || page == SHOP_WEAPON_SLOT, kind};
}

std::optional<int> ConfigureShipMenu::ChosenRow() const
{
    // itemIndex is a position in the purchase list, not a catalogue row. With a list of {4, 9},
    // position 1 gives row 9.
    return shopoffers::RowAt(Section(), itemIndex);
}

std::optional<ShopOffer> ConfigureShipMenu::ChosenOffer() const
{
    const std::optional<int> row = ChosenRow();
    // Empty when the position is no longer in the list or the row isn't in the catalogue. Callers
    // must handle both.
    return row ? shopoffers::Offer(Section(), *row) : std::nullopt;
}

std::vector<int> ConfigureShipMenu::Slots(ShopSection section) const
{
    return section.weapons ? mainGame->GetPlayerWeapons(section.kind) : mainGame->GetPlayerItems(section.kind);
}

std::string ConfigureShipMenu::SlotText(ShopSection section, int row, const std::string& emptyText)
{
    // A row outside the catalogue, such as a negative one, makes the slot read as empty.
    const std::optional<ShopOffer> fitted = shopoffers::Offer(section, row);
    return fitted ? fitted->name : emptyText;
}

// Page changes go through here so that the widgets match the page. Setting page alone would leave
// the old lists and buttons in place.
void ConfigureShipMenu::OpenPage(int newPage)
{
    page = newPage;
    InitMenu();
}

void ConfigureShipMenu::BuildTabs()
{
    buttons.resize(TAB_COUNT);
    for (size_t i = 0; i < TABS.size(); ++i) {
        buttons[i].InitMe(TABS[i].x, TAB_Y, TABS[i].width, TAB_HEIGHT, TABS[i].texture);
    }
    returnButton.InitMe(115.0f, 110.0f, 198.0f, 31.0f, TEX_BTN_RETURN);
    background = TEX_SHIP_CONFIG_BACKGROUND;
}

void ConfigureShipMenu::BuildWelcomePage()
{
    descriptionText.InitMe(TEXT_LEFT, TEXT_TOP, TEXT_WIDTH, TEXT_MAX_LINES, WELCOME_TEXT);
}

void ConfigureShipMenu::BuildListPage()
{
    const ShopSection section = Section();
    const ShopSectionTexts& texts = shopoffers::Texts(section);

    // One row per list position, so a clicked row is a position of the purchase list.
    const std::vector<int>& offers = shopoffers::PurchaseList(section);
    mainList.CreateMe(TEXT_LEFT, LIST_TOP, static_cast<int>(offers.size()));
    for (const int row : offers) {
        const std::optional<ShopOffer> offer = shopoffers::Offer(section, row);
        // An offer missing from the catalogue still gets a blank line; leaving it out would shift
        // the positions of all later rows.
        mainList.AddItem(offer ? shopoffers::OfferLine(*offer) : "");
    }

    const std::string emptySlot = shopoffers::EmptySlotLine(section, false);
    const std::vector<int> slots = Slots(section);
    currentList.CreateMe(CURRENT_LIST_X, LIST_TOP, static_cast<int>(slots.size()));
    for (const int row : slots) {
        currentList.AddItem(SlotText(section, row, emptySlot));
    }

    titleLabel.InitMe(TEXT_LEFT, TEXT_TOP, texts.listTitle);
    subtitleLabel.InitMe(CURRENT_LIST_X, TEXT_TOP, texts.currentTitle);
}

void ConfigureShipMenu::BuildConfirmPage()
{
    const ShopSection section = Section();
    const std::optional<ShopOffer> offer = ChosenOffer();

    descriptionText.InitMe(TEXT_LEFT, DESCRIPTION_TOP, TEXT_WIDTH, TEXT_MAX_LINES, offer ? offer->description : "");
    // Yes and No take indexes 7 and 8, behind the tabs, so the tab loop never reaches them.
    buttons.resize(TAB_COUNT + 2);
    buttons[YES_BUTTON].InitMe(281.0f, 672.0f, 50.0f, 26.0f, TEX_BTN_YES);
    buttons[NO_BUTTON].InitMe(743.0f, 672.0f, 50.0f, 26.0f, TEX_BTN_NO);
    titleLabel.InitMe(385.0f, 86.0f,
                      section.weapons ? "Is this the weapon that you want?" : "Is this the component that you want?");
    subtitleLabel.InitMe(TEXT_LEFT, TEXT_TOP,
                         shopoffers::Texts(section).confirmPrefix + (offer ? offer->name : std::string()));
}

void ConfigureShipMenu::BuildSlotPage()
{
    const ShopSection section = Section();
    const ShopSectionTexts& texts = shopoffers::Texts(section);
    const std::optional<ShopOffer> offer = ChosenOffer();

    subtitleLabel.InitMe(TEXT_LEFT, TEXT_TOP, texts.replacePrefix + (offer ? offer->name : std::string()));
    titleLabel.InitMe(TEXT_LEFT, DESCRIPTION_TOP, shopoffers::SlotQuestion(section));

    const std::string emptySlot = shopoffers::EmptySlotLine(section, true);
    const std::vector<int> slots = Slots(section);
    mainList.CreateMe(TEXT_LEFT, SLOT_LIST_TOP, static_cast<int>(slots.size()));
    for (const int row : slots) {
        mainList.AddItem(SlotText(section, row, emptySlot));
    }
}

void ConfigureShipMenu::TakeOfferClick()
{
    const int position = mainList.ClickMe();
    if (position == ListBox::NO_ITEM) {
        return;
    }
    const ShopSection section = Section();
    // Both must be stored before the page changes: the confirm page has no kind in its number and
    // builds its texts from these two.
    kind = section.kind;
    itemIndex = position;
    OpenPage(section.weapons ? SHOP_CONFIRM_WEAPON : SHOP_CONFIRM_COMPONENT);
}

void ConfigureShipMenu::TakeConfirmClick()
{
    // The two buttons exist only after BuildConfirmPage has run, so a shorter list means there is
    // nothing to click yet.
    if (buttons.size() <= static_cast<size_t>(NO_BUTTON)) {
        return;
    }
    const ShopSection section = Section();
    if (buttons[YES_BUTTON].Clicked()) {
        // Too few credits: the click is spent and the page stays.
        const std::optional<ShopOffer> offer = ChosenOffer();
        // Credits equal to the price are enough. Nothing is paid here; the purchase happens on the
        // slot page.
        if (offer && mainGame->GetCredits() >= offer->price) {
            OpenPage(section.weapons ? SHOP_WEAPON_SLOT : SHOP_COMPONENT_SLOT);
        }
    } else if (buttons[NO_BUTTON].Clicked()) {
        OpenPage(ListPageOf(section));
    }
}

void ConfigureShipMenu::TakeSlotClick()
{
    const int slot = mainList.ClickMe();
    if (slot == ListBox::NO_ITEM) {
        return;
    }
    const ShopSection section = Section();
    const std::optional<int> row = ChosenRow();
    // The price is read again: the purchase pays what the catalogue asks now.
    const std::optional<ShopOffer> offer = row ? shopoffers::Offer(section, *row) : std::nullopt;
    // The list was filled when the page opened, so the slot is checked against the ship as it is
    // now.
    const bool slotExists = slot < static_cast<int>(Slots(section).size());
    if (offer && slotExists) {
        if (section.weapons) {
            mainGame->BuyPlayerWeapon(section.kind, *row, slot, offer->price);
        } else {
            mainGame->BuyPlayerItem(section.kind, *row, slot, offer->price);
        }
    }
    // Goes back to the list whether or not anything was bought. The rebuild reads the ship again,
    // so a new fitting shows up at once.
    OpenPage(ListPageOf(section));
}

void ConfigureShipMenu::TakeReturnAndTabClicks()
{
    if (returnButton.Clicked()) {
        // Leaves page untouched, so the shop reopens where it was left. The press is spent, and
        // the tabs below can't react to it.
        Singleton<GlobalGameData>::Instance().gameState = GS_RESPAWN_SCREEN;
    }
    for (size_t i = 0; i < TABS.size() && i < buttons.size(); ++i) {
        if (buttons[i].Clicked()) {
            OpenPage(TABS[i].page);
            // Stops at once because OpenPage has just rebuilt the buttons this loop walks over.
            return;
        }
    }
}
