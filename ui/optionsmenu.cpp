/*
 * Runs the whole menu from one table, OPTION_ROWS: a list item's index is its table index, so a
 * click finds its action and a hover its hint through the same row. UpdateMe changes the shared
 * GlobalGameData, and GenerateList rebuilds the list after a change of resolution or detail so
 * that the mark moves. InitMe has to fill the list before there is anything to click. Other
 * screens are reached by setting gameState.
 */
#include "ui/optionsmenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ui/flyingscheme.h"

namespace {

// What a click on the row does; NONE is for headings and spacer rows, which do nothing and show no
// hint.
enum class RowAction {
    NONE,
    RESOLUTION,
    DETAIL,
    NAME,
    FLYING_STYLE,
    KEYS,
    BACK,
};

struct OptionRow {
    const char* text;
    RowAction action;
    // The resolution index or detail level the row sets.
    int value;
};

// The order here is the order on screen. Adding or removing a row means changing ROW_COUNT: too
// many rows do not compile, and too few leave a null text, from which no std::string may be built.
const OptionRow OPTION_ROWS[OptionsMenu::ROW_COUNT] = {
    {"Resolution options:", RowAction::NONE, 0},
    {"Set resolution to 800x600.", RowAction::RESOLUTION, 0},
    {"Set resolution to 1024x768.", RowAction::RESOLUTION, 1},
    {"Set resolution to 1280x1024.", RowAction::RESOLUTION, 2},
    {"Set resolution to 1280x800. (WIDESCREEN)", RowAction::RESOLUTION, 3},
    {"Set resolution to 1440x900. (WIDESCREEN)", RowAction::RESOLUTION, 4},
    {"", RowAction::NONE, 0},
    {"Detail options:", RowAction::NONE, 0},
    {"Set detail to low.", RowAction::DETAIL, DETAIL_LOW},
    {"Set detail to medium.", RowAction::DETAIL, DETAIL_MEDIUM},
    {"Set detail to high.", RowAction::DETAIL, DETAIL_HIGH},
    {"", RowAction::NONE, 0},
    {"Change your name.", RowAction::NAME, 0},
    {"", RowAction::NONE, 0},
    {"Change your flying style.", RowAction::FLYING_STYLE, 0},
    {"", RowAction::NONE, 0},
    {"Configure your keys.", RowAction::KEYS, 0},
    {"", RowAction::NONE, 0},
    {"Go back.", RowAction::BACK, 0},
};

const char* const CURRENT_MARK = "  ";

const char* const RESOLUTION_HINT = "Resolution changes will come into effect the next time your load the game.";
// Indexed by the detail level of the row, so the levels must run from 0 to 2 in the order low,
// medium, high.
const char* const DETAIL_HINTS[] = {
    "Background objects and glows will not be drawn.",
    "Background objects will not be drawn.",
    "All objects will be drawn.",
};
const char* const FLYING_HINT =
    "Switch between flying between the keyboard and mouse.  You are currently flying with the ";
const char* const KEYS_HINT = "Change the keys used for flying in keyboard mode and for shooting.";
const char* const BACK_HINT = "Save config data and return to the menu.";

constexpr float MENU_CENTRE_X = 512.0f;
constexpr float MENU_CENTRE_Y = 384.0f;
constexpr float MENU_WIDTH = 1024.0f;
constexpr float MENU_HEIGHT = 768.0f;

// The action is compared along with the value because both settings are small numbers: value 1 on
// a resolution row means 1024x768 and must not match a detail level of 1.
bool IsCurrent(const OptionRow& row, const GlobalGameData& data)
{
    return (row.action == RowAction::RESOLUTION && row.value == data.resolutionIndex) ||
           (row.action == RowAction::DETAIL && row.value == data.detailLevel);
}

}  // namespace

void OptionsMenu::InitMe()
{
    background = TEX_OPTIONS_BACKGROUND;
    GenerateList();
}

// CreateMe empties the list first, so calling this again replaces the rows instead of adding
// another nineteen. The current choices turn red, the other resolutions and detail levels green,
// and the rest keep the default white.
void OptionsMenu::GenerateList()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    optionRows.CreateMe(LIST_X, LIST_Y, ROW_COUNT);
    for (const OptionRow& row : OPTION_ROWS) {
        if (IsCurrent(row, data)) {
            optionRows.AddItem(CURRENT_MARK + std::string(row.text), 1, 0, 0, 1);
        } else if (row.action == RowAction::RESOLUTION || row.action == RowAction::DETAIL) {
            optionRows.AddItem(row.text, 0, 1, 0, 1);
        } else {
            optionRows.AddItem(row.text);
        }
    }
}

void OptionsMenu::UpdateMe()
{
    const int clicked = optionRows.ClickMe();
    // NO_ITEM is -1, so the lower bound also covers a frame without a click.
    if (clicked < 0 || clicked >= ROW_COUNT) {
        return;
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const OptionRow& row = OPTION_ROWS[clicked];
    switch (row.action) {
    case RowAction::NONE:
        break;
    case RowAction::RESOLUTION:
        // Takes effect at the next start, so it is saved at once.
        data.resolutionIndex = row.value;
        data.SaveOutData();
        GenerateList();
        break;
    case RowAction::DETAIL:
        // Changed in memory only; the next save, at the latest on leaving this menu, writes it
        // out.
        data.detailLevel = row.value;
        GenerateList();
        break;
    case RowAction::NAME:
        data.SaveOutData();
        data.gameState = GS_NAME_CHANGE_SCREEN_INIT;
        break;
    case RowAction::FLYING_STYLE:
        // No rebuild is needed: the row's text does not name the style, and HintOfRow reads it
        // anew on each draw.
        data.flyingScheme = NextFlyingScheme(data.flyingScheme);
        break;
    case RowAction::KEYS:
        data.SaveOutData();
        data.gameState = GS_RESET_KEYS_MENU;
        break;
    case RowAction::BACK:
        data.SaveOutData();
        data.gameState = GS_ROOT_MENU;
        break;
    }
}

void OptionsMenu::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT);
    graphics.TransparencyOn();
    graphics.BindTexture(background);
    graphics.DrawQuadColored(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT, 0, 1, 1, 1, 1);
    optionRows.RenderMe();

    const std::string hint = HintOfRow(optionRows.MouseOver());
    if (!hint.empty()) {
        label.InitMe(0, 0, hint);
        label.RenderMe();
    }
    graphics.TransparencyOff();
}

// Indexes outside the table, NO_ITEM among them, give an empty string, so RenderMe can pass the
// result of MouseOver straight in.
std::string OptionsMenu::HintOfRow(int row)
{
    if (row < 0 || row >= ROW_COUNT) {
        return "";
    }
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const OptionRow& option = OPTION_ROWS[row];
    switch (option.action) {
    case RowAction::RESOLUTION:
        return RESOLUTION_HINT;
    case RowAction::DETAIL:
        return DETAIL_HINTS[option.value];
    case RowAction::NAME:
        return "Change your name.  Your name is currently " + data.PlayerName() + ".";
    case RowAction::FLYING_STYLE:
        if (data.flyingScheme == FLY_KEYBOARD) {
            return FLYING_HINT + std::string("keyboard.");
        }
        if (data.flyingScheme == FLY_MOUSE) {
            return FLYING_HINT + std::string("mouse.");
        }
        return FLYING_HINT;
    case RowAction::KEYS:
        return KEYS_HINT;
    case RowAction::BACK:
        return BACK_HINT;
    case RowAction::NONE:
        break;
    }
    return "";
}
