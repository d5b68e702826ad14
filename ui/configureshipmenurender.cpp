/*
 * Draws one frame of the shop: RenderMe lays down the background, buttons and score lines that
 * every page shares, then the widgets of the current page, and last the hint for whatever the
 * mouse is over. The list and slot pages turn a hovered line into a slot or catalogue row and ask
 * shopoffers for its words. On the weapon slot page the ship picture and the mount marker share
 * one origin, so the marker lands on the hull. Camera and transparency are graphics state shared
 * by all these steps, which makes their order matter.
 */
#include "ui/configureshipmenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "world/maingame.h"

#include <array>
#include <utility>

namespace {

// By tab, in button order.
constexpr std::array<const char*, ConfigureShipMenu::TAB_COUNT> TAB_HINTS = {{
    "Look at your powerplant situation and possibly upgrade it.",
    "Look at your energy storage situation and possibly upgrade it.",
    "Look at your engine and possibly upgrade it.",
    "Look at your forward guns and possibly upgrade them.",
    "Look at your energy bombs and possibly upgrade them.",
    "Look at your missiles and possibly upgrade them.",
    "Look at your mines and possibly upgrade them.",
}};
const char* const RETURN_HINT = "Return to the game.";
const char* const FREE_WEAPON_SLOT_HINT = "You have a free weapons slot!  Fill it up with a new weapon.";
const char* const FREE_COMPONENT_SLOT_HINT = "You have a free component slot!  Fill it up with a new ship component.";
// Shown for an empty component slot on the slot page; the list page uses the longer wording above.
const char* const FREE_SLOT_HINT = "You have a free slot!  Fill it up with a new component.";

// The centre has to stay half the size, 1024 / 2 = 512 and 768 / 2 = 384, or the background quad
// no longer fills the view.
constexpr float SCREEN_CENTRE_X = 512.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
constexpr float SCREEN_WIDTH = 1024.0f;
constexpr float SCREEN_HEIGHT = 768.0f;
// Mount offsets are added to this point, so moving the picture moves its markers with it.
constexpr float SHIP_X = 512.0f;
constexpr float SHIP_Y = 540.0f;
constexpr float MARKER_SIZE = 32.0f;

void SetOverlayCamera()
{
    Singleton<OrvaneGraphics>::Instance().SpecialCameraSet(SCREEN_CENTRE_X, SCREEN_CENTRE_Y, SCREEN_WIDTH,
                                                           SCREEN_HEIGHT);
}

// Full white at full alpha leaves the texture's own colours unchanged.
void DrawWhiteQuad(int texture, float x, float y, float width, float height)
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(texture);
    graphics.DrawQuadColoredNoCheck(x, y, width, height, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The mount points of one weapon kind on a hull, or none for another kind.
const std::vector<GlobalGameData::WeaponPlacement>* MountsOf(const GlobalGameData::ShipChassisInfo& chassis,
                                                             int weaponKind)
{
    // The result points into the chassis passed in, so it is valid only as long as that chassis
    // entry stays in place.
    switch (weaponKind) {
    case WEAPON_FORWARD_GUN:
        return &chassis.forwardGunMounts;
    case WEAPON_ENERGY_BOMB:
        return &chassis.energyBombMounts;
    case WEAPON_MISSLE_LAUNCHER:
        return &chassis.missleLauncherMounts;
    case WEAPON_MINE_LAYER:
        return &chassis.mineLayerMounts;
    default:
        return nullptr;
    }
}

}  // namespace

void ConfigureShipMenu::RenderMe()
{
    const int kills = mainGame->GetKills();
    const int deaths = mainGame->GetDeaths();
    const int credits = mainGame->GetCredits();

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    SetOverlayCamera();
    // The background covers the whole view and needs no blending; it must come first, or it would
    // paint over everything else.
    graphics.TransparencyOff();
    DrawWhiteQuad(background, SCREEN_CENTRE_X, SCREEN_CENTRE_Y, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Drawn between background and buttons, so the hull never covers a button. Only this page has
    // markers to place on it.
    if (page == SHOP_WEAPON_SLOT) {
        DrawShipPicture();
    }
    for (const Button& button : buttons) {
        button.RenderMe();
    }
    returnButton.RenderMe();

    graphics.TransparencyOn();
    DrawButtonHint();
    // DrawButtonHint may draw nothing and so bind nothing; the score lines need the font bound
    // here either way.
    graphics.DefiniteBind(TEX_FONT);
    // The three lines step down 20 units at a time from just below the top edge: 748, 728, 708.
    graphics.DrawTextA(0.0f, 748.0f, "Kills: " + std::to_string(kills));
    graphics.DrawTextA(0.0f, 728.0f, "Deaths: " + std::to_string(deaths));
    graphics.DrawTextA(0.0f, 708.0f, "Credits: " + std::to_string(credits));

    // At most one branch runs. A page that matches none of them still gets the background, buttons
    // and score lines.
    if (page == SHOP_WELCOME) {
        descriptionText.RenderMe();
    } else if (IsWeaponListPage(page) || IsComponentListPage(page)) {
        titleLabel.RenderMe();
        subtitleLabel.RenderMe();
        mainList.RenderMe();
        currentList.RenderMe();
        DrawListPageHint();
    } else if (page == SHOP_CONFIRM_WEAPON || page == SHOP_CONFIRM_COMPONENT) {
        titleLabel.RenderMe();
        subtitleLabel.RenderMe();
        descriptionText.RenderMe();
    } else if (page == SHOP_WEAPON_SLOT || page == SHOP_COMPONENT_SLOT) {
        titleLabel.RenderMe();
        subtitleLabel.RenderMe();
        mainList.RenderMe();
        DrawSlotHint();
    }

    // Undoes the overlay camera and the blending switched on above, so the next drawing starts
    // without them.
    graphics.ResetCamera();
    graphics.TransparencyOff();
}

// One label serves every hint. It is refilled for each call and sits at the text origin, so two
// hints drawn in one frame would share the same spot.
void ConfigureShipMenu::DrawHint(std::string text)
{
    hintLabel.InitMe(0.0f, 0.0f, std::move(text));
    hintLabel.RenderMe();
}

// The return button is asked first and the first tab hit ends the search, so at most one button
// hint is drawn.
void ConfigureShipMenu::DrawButtonHint()
{
    if (returnButton.MouseOver()) {
        DrawHint(RETURN_HINT);
        return;
    }
    // Hint and button are paired by index; testing both lengths keeps the loop in range when there
    // are fewer buttons than hints.
    for (size_t i = 0; i < TAB_HINTS.size() && i < buttons.size(); ++i) {
        if (buttons[i].MouseOver()) {
            DrawHint(TAB_HINTS[i]);
            return;
        }
    }
}

void ConfigureShipMenu::DrawListPageHint()
{
    const ShopSection section = Section();
    std::string hint;

    // With no line hovered, MouseOver gives NO_ITEM, which RowAt answers with nothing, so no
    // separate test is needed.
    const std::optional<int> offerRow = shopoffers::RowAt(section, mainList.MouseOver());
    if (offerRow) {
        const std::optional<ShopOffer> offer = shopoffers::Offer(section, *offerRow);
        hint = offer ? offer->hoverText : "";
    }

    // The slots are fetched again only while one is hovered.
    const int slot = currentList.MouseOver();
    // Tested after the offers, so a hovered slot replaces any offer text.
    if (slot != ListBox::NO_ITEM) {
        const std::vector<int> slots = Slots(section);
        // The list box may hold more lines than there are slots; such a line keeps the hint found
        // so far.
        if (slot < static_cast<int>(slots.size())) {
            // With slots {4, -1}, hovering the second line looks up -1, finds no offer and shows
            // the free-slot text.
            const std::optional<ShopOffer> fitted = shopoffers::Offer(section, slots[static_cast<size_t>(slot)]);
            const char* freeHint = section.weapons ? FREE_WEAPON_SLOT_HINT : FREE_COMPONENT_SLOT_HINT;
            hint = fitted ? fitted->hoverText : freeHint;
        }
    }
    DrawHint(hint);
}

void ConfigureShipMenu::DrawSlotHint()
{
    const int slot = mainList.MouseOver();
    if (slot == ListBox::NO_ITEM) {
        return;
    }
    const ShopSection section = Section();
    // The marker goes first because it sets and resets the camera itself; it also has its own
    // range check, apart from the one on the slots below.
    if (page == SHOP_WEAPON_SLOT) {
        DrawMountMarker(slot);
    }
    const std::vector<int> slots = Slots(section);
    if (slot >= static_cast<int>(slots.size())) {
        return;
    }
    const std::optional<ShopOffer> fitted = shopoffers::Offer(section, slots[static_cast<size_t>(slot)]);
    // A fitted slot shows its item's hover text; an empty one falls through to the weapon or the
    // component wording.
    DrawHint(fitted ? fitted->hoverText : section.weapons ? FREE_WEAPON_SLOT_HINT : FREE_SLOT_HINT);
}

// The local pilot is the first record. The pointer reaches into the shared vector, so use it at
// once and don't keep it across a change to the records.
const PlayerPool::PlayerData* ConfigureShipMenu::LocalPilot() const
{
    if (players == nullptr || players->empty()) {
        return nullptr;
    }
    return &players->front();
}

void ConfigureShipMenu::DrawShipPicture() const
{
    const PlayerPool::PlayerData* pilot = LocalPilot();
    if (pilot == nullptr) {
        return;
    }
    static constexpr std::array<int, 3> SHIP_PICTURES = {TEX_SHIP_FIGHTER, TEX_SHIP_BOMBER, TEX_SHIP_SCOUT};
    // The chassis type indexes the three pictures, so only 0 to 2 draw one; for example, 3 leaves
    // the page without a ship.
    if (pilot->chassisType < 0 || pilot->chassisType >= static_cast<int>(SHIP_PICTURES.size())) {
        return;
    }
    // Drawn at the pilot's own width and height, the same unscaled units in which the mount
    // offsets are added.
    DrawWhiteQuad(SHIP_PICTURES[static_cast<size_t>(pilot->chassisType)], SHIP_X, SHIP_Y, pilot->width, pilot->height);
}

// The marker shows where the hovered slot sits on the ship picture.
void ConfigureShipMenu::DrawMountMarker(int slot) const
{
    const PlayerPool::PlayerData* pilot = LocalPilot();
    const std::vector<GlobalGameData::ShipChassisInfo>& hulls = Singleton<GlobalGameData>::Instance().shipChassisInfo;
    if (pilot == nullptr || pilot->chassisType < 0 || pilot->chassisType >= static_cast<int>(hulls.size())) {
        return;
    }
    const std::vector<GlobalGameData::WeaponPlacement>* mounts =
        MountsOf(hulls[static_cast<size_t>(pilot->chassisType)], kind);
    // A hull can have fewer mounts than the hovered line number, in which case no marker appears.
    if (mounts == nullptr || slot < 0 || slot >= static_cast<int>(mounts->size())) {
        return;
    }
    const GlobalGameData::WeaponPlacement& mount = (*mounts)[static_cast<size_t>(slot)];
    SetOverlayCamera();
    // A mount at (-20, 10) puts the marker's centre at (492, 550).
    DrawWhiteQuad(TEX_WEAPON_LOCATION, SHIP_X + mount.x, SHIP_Y + mount.y, MARKER_SIZE, MARKER_SIZE);
    Singleton<OrvaneGraphics>::Instance().ResetCamera();
}
