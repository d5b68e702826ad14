// The options list: each item's effect on the settings, the files each way
// out writes, the red mark on the current resolution and detail, and the hints.
#include "data/tempgamefolder.h"
#include "screentest.h"
#include "screentext.h"
#include "ui/optionsmenu.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;
using uitest::ScreenRenderTest;
using uitest::ScreenTest;

// The list hangs from (125, 668) in text space, rows 24 apart.
constexpr float LIST_X = 125.0f;
constexpr float LIST_Y = 668.0f;
constexpr int ROW_HEIGHT = 24;

// The pen height of an item's text: the scroll-up row stands above item 0.
float ItemPenY(int item)
{
    // The plus one skips the scroll-up row, and text heights grow upwards, so higher items stand
    // lower: item 0 is at 668 - 24 = 644, item 1 at 620 and item 18 at 212.
    return LIST_Y - ROW_HEIGHT * (item + 1);
}

// The settings live in a singleton that outlasts a single test, so each fixture puts back known
// values before it builds the menu. SettingsFile and KEY_FILE repeat the name, the credits and the
// key bindings set here and must change together with them.
void ResetSettings(GlobalGameData& data)
{
    data.resolutionIndex = 1;
    data.detailLevel = DETAIL_HIGH;
    data.glowsEnabled = true;
    data.backgroundObjectsEnabled = true;
    data.flyingScheme = FLY_KEYBOARD;
    data.startingCredits = 750;
    data.SetPlayerName("Ace");
    data.keyBindings = {37, 39, 38, 40, 32, 17, 16, 90};
    data.gameState = GS_OPTIONS_MENU;
}

// Builds the expected file text: resolution, detail, name, flying style and credits, each on a
// line ended by CR LF. The name and credits are fixed to those of ResetSettings, so
// SettingsFile(1, 2, 0) gives 1, 2, Ace, 0, 750.
std::string SettingsFile(int resolution, int detail, int flying)
{
    return std::to_string(resolution) + "\r\n" + std::to_string(detail) + "\r\nAce\r\n" + std::to_string(flying) +
           "\r\n750\r\n";
}

// The eight bindings of ResetSettings in array order, one to a line.
const char* const KEY_FILE = "37\r\n39\r\n38\r\n40\r\n32\r\n17\r\n16\r\n90\r\n";

class OptionsMenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The settings go in before InitMe, so that the menu starts from them and not from what an
        // earlier test left.
        ResetSettings(data);
        menu.InitMe();
    }

    // Presses the button ten units into the row and half a row height above its pen, then runs one
    // update. For item 1 that is the point (135, 632). The flag is set again on each call because
    // the menu clears it when it takes a click.
    void ClickItem(int item)
    {
        PointAtText(LIST_X + 10, ItemPenY(item) + 12);
        input.leftButton = true;
        menu.UpdateMe();
    }

    // Judges by the file's existence alone, so it tells nothing more once something has been
    // written in the same test. A test that saves repeatedly has to compare the contents or remove
    // the file in between.
    static bool Saved() { return std::filesystem::exists(TempGameFolder::SETTINGS_PATH); }

    TempGameFolder folder;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OptionsMenu menu;
};

TEST_F(OptionsMenuTest, ResolutionItemSetsTheIndexAndSavesAtOnce)
{
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);

        // Item 0 is the heading, so resolution index 0 belongs to item 1 and index 4 to item 5.
        ClickItem(1 + index);

        EXPECT_EQ(data.resolutionIndex, index);
        EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
        EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), SettingsFile(index, DETAIL_HIGH, 0));
        EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH), KEY_FILE);
        EXPECT_FALSE(input.leftButton);
    }
}

TEST_F(OptionsMenuTest, DetailItemWaitsForTheWayOutToBeSaved)
{
    ClickItem(8);

    EXPECT_EQ(data.detailLevel, DETAIL_LOW);
    // The click changes the level alone. The glow and background flags follow it on the way out,
    // which is why glows are still on here although low detail is already chosen.
    EXPECT_TRUE(data.glowsEnabled);
    EXPECT_FALSE(Saved());

    ClickItem(18);

    EXPECT_EQ(data.gameState, GS_ROOT_MENU);
    EXPECT_FALSE(data.glowsEnabled);
    EXPECT_FALSE(data.backgroundObjectsEnabled);
    EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), SettingsFile(1, DETAIL_LOW, 0));
}

TEST_F(OptionsMenuTest, DetailItemsSetTheirLevels)
{
    // The level starts at high, so medium and low come first. Starting with high would pass even
    // if the click did nothing.
    for (const int level : {DETAIL_MEDIUM, DETAIL_LOW, DETAIL_HIGH}) {
        // The levels count up from 0 for low, so low, medium and high are items 8, 9 and 10.
        ClickItem(8 + level);
        EXPECT_EQ(data.detailLevel, level);
    }
    EXPECT_FALSE(Saved());
}

TEST_F(OptionsMenuTest, FlyingStyleItemTogglesWithoutSaving)
{
    ClickItem(14);
    EXPECT_EQ(data.flyingScheme, FLY_MOUSE);
    ClickItem(14);
    EXPECT_EQ(data.flyingScheme, FLY_KEYBOARD);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(data.gameState, GS_OPTIONS_MENU);
}

TEST_F(OptionsMenuTest, FlyingStyleFromADamagedFileBecomesKeyboard)
{
    // All three are odd, so one step further is even and leaves remainder 0, the keyboard: 7 gives
    // 8 % 2 = 0 and -3 gives -2 % 2 = 0. The largest int has no int successor, yet the result must
    // still be 0.
    for (const int scheme : {7, -3, 2147483647}) {
        data.flyingScheme = scheme;
        ClickItem(14);
        EXPECT_EQ(data.flyingScheme, FLY_KEYBOARD) << scheme;
    }
}

// A stored style and the value expected after one click on item 14.
struct FlyingStep {
    int before;
    int after;
};

// The style steps by one modulo two, a remainder that keeps the sign, as the respawn menu's does.
TEST_F(OptionsMenuTest, FlyingStyleItemStepsTheStyleByOneModuloTwo)
{
    // C++ remainders take the sign of the dividend, so -2 steps to -1 % 2 = -1 and not to 1. The
    // smallest int likewise ends at -1, and the largest at 0. The smallest is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const std::vector<FlyingStep> steps = {
        {0, 1}, {1, 0}, {2, 1}, {3, 0}, {-1, 0}, {-2, -1}, {2147483647, 0}, {-2147483647 - 1, -1},
    };
    for (const FlyingStep& step : steps) {
        data.flyingScheme = step.before;
        ClickItem(14);
        EXPECT_EQ(data.flyingScheme, step.after) << step.before;
    }
    EXPECT_FALSE(Saved());
}

// An item that leaves the menu and the game state it must lead to.
struct WayOutCase {
    int item;
    int state;
};

TEST_F(OptionsMenuTest, EveryWayOutSavesTheChangesFirst)
{
    const std::vector<WayOutCase> cases = {
        {12, GS_NAME_CHANGE_SCREEN_INIT},
        {16, GS_RESET_KEYS_MENU},
        {18, GS_ROOT_MENU},
    };
    for (const WayOutCase& c : cases) {
        SCOPED_TRACE(c.item);
        // The previous case left another game state and changed settings behind. Without the
        // reset, the click on item 14 would switch the style back to the keyboard.
        ResetSettings(data);
        // Neither of these two clicks saves, so the new style and detail can reach the file only
        // through the way out clicked next.
        ClickItem(14);
        ClickItem(9);

        ClickItem(c.item);

        EXPECT_EQ(data.gameState, c.state);
        EXPECT_EQ(TempGameFolder::Read(TempGameFolder::SETTINGS_PATH), SettingsFile(1, DETAIL_MEDIUM, FLY_MOUSE));
        EXPECT_EQ(TempGameFolder::Read(TempGameFolder::KEY_BINDINGS_PATH), KEY_FILE);
        // Every case expects the same text, so a file left from the last case would hide a way out
        // that does not save.
        std::filesystem::remove(TempGameFolder::SETTINGS_PATH);
    }
}

TEST_F(OptionsMenuTest, HeadingsAndBlankItemsDoNothingButTakeTheClick)
{
    // Items 0 and 7 are headings and the others are empty rows. The click is used up all the same,
    // so the flag is down after each.
    for (const int item : {0, 6, 7, 11, 13, 15, 17}) {
        ClickItem(item);

        EXPECT_EQ(data.gameState, GS_OPTIONS_MENU) << item;
        EXPECT_EQ(data.resolutionIndex, 1);
        EXPECT_EQ(data.detailLevel, DETAIL_HIGH);
        EXPECT_EQ(data.flyingScheme, FLY_KEYBOARD);
        EXPECT_FALSE(input.leftButton);
    }
    EXPECT_FALSE(Saved());
}

TEST_F(OptionsMenuTest, ClickBesideTheListIsLeft)
{
    // Level with item 1 but at x = 455, beyond the list's right edge. A hit would set the
    // resolution index to 0, so the index staying at 1 shows that the row was missed, and the
    // button flag stays up.
    PointAtText(LIST_X + 330, ItemPenY(1) + 12);
    input.leftButton = true;
    menu.UpdateMe();

    EXPECT_TRUE(input.leftButton);
    EXPECT_EQ(data.resolutionIndex, 1);
}

// An item number and the hint expected for it, shared by the direct check of HintOfRow and by the
// check of the drawn text.
struct HintCase {
    int item;
    std::string hint;
};

TEST_F(OptionsMenuTest, HintsNameTheCurrentNameAndFlyingStyle)
{
    const std::string resolution = "Resolution changes will come into effect the next time your load the game.";
    const std::string flying =
        "Switch between flying between the keyboard and mouse.  You are currently flying with the ";
    // The items run from 0 to 18, so -1 and 19 probe just outside both ends and must give an empty
    // hint, as headings and blank rows do.
    const std::vector<HintCase> cases = {
        {-1, ""},
        {0, ""},
        {1, resolution},
        {5, resolution},
        {6, ""},
        {8, "Background objects and glows will not be drawn."},
        {9, "Background objects will not be drawn."},
        {10, "All objects will be drawn."},
        {12, "Change your name.  Your name is currently Ace."},
        {14, flying + "keyboard."},
        {16, "Change the keys used for flying in keyboard mode and for shooting."},
        {18, "Save config data and return to the menu."},
        {19, ""},
    };
    for (const HintCase& c : cases) {
        EXPECT_EQ(OptionsMenu::HintOfRow(c.item), c.hint) << c.item;
    }

    data.flyingScheme = FLY_MOUSE;
    EXPECT_EQ(OptionsMenu::HintOfRow(14), flying + "mouse.");
    // A style that is neither keyboard nor mouse leaves the sentence without its last word.
    data.flyingScheme = 5;
    EXPECT_EQ(OptionsMenu::HintOfRow(14), flying);
}

class OptionsMenuDrawing : public ScreenRenderTest {
protected:
    static constexpr Rgba RED{255, 0, 0, 255};
    static constexpr Rgba GREEN{0, 255, 0, 255};

    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        ResetSettings(data);
        menu.InitMe();
        // Parks the mouse away from the list, so that no row is hovered and no hint is drawn
        // unless a test moves it.
        PointAt(1000, 10);
    }

    // Reads one pixel of an item's text, by default ten pixels into its first glyph. On a marked
    // row that is a leading space, and the tests still expect the text colour there, so a space
    // counts as painted in this fixture.
    Rgba ItemPixel(int item, float x = LIST_X + 10) const
    {
        return Pixel(static_cast<int>(x), GlyphRow(ItemPenY(item)));
    }

    // Every glyph advances 24 here; the marked text is two characters longer.
    static float TextEnd(const std::string& text) { return LIST_X + GLYPH_ADVANCE * text.size(); }

    TempGameFolder folder;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OptionsMenu menu;
};

TEST_F(OptionsMenuDrawing, CurrentChoicesAreRedBehindTwoSpacesAndTheOthersGreen)
{
    menu.RenderMe();

    EXPECT_TRUE(ShowsImage(900, 400, TEX_OPTIONS_BACKGROUND));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(0), WHITE));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(1), GREEN));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(2), RED));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(3), GREEN));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(8), GREEN));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(10), RED));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(12), WHITE));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(18), WHITE));
    EXPECT_TRUE(ShowsImage(LIST_X + 10, GlyphRow(ItemPenY(6)), TEX_OPTIONS_BACKGROUND));

    // The plain text has 27 characters and ends at 125 + 27 * 24 = 773. Two more glyphs reach 821,
    // so 809 lies inside the second one and must be red, while 833 lies past the end and must show
    // the background. This pins the mark to exactly two characters.
    const float plainEnd = TextEnd("Set resolution to 1024x768.");
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(2, plainEnd + 36), RED));
    EXPECT_TRUE(ShowsImage(plainEnd + 60, GlyphRow(ItemPenY(2)), TEX_OPTIONS_BACKGROUND));
}

TEST_F(OptionsMenuDrawing, ClickedResolutionTakesTheMarkAtOnce)
{
    PointAtText(LIST_X + 10, ItemPenY(1) + 12);
    input.leftButton = true;
    menu.UpdateMe();
    // The mouse leaves the row before drawing, so the colours checked come from the new choice and
    // not from hovering. InitMe is not called again: the click itself has to move the mark from
    // item 2 to item 1.
    PointAt(1000, 10);
    menu.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(ItemPixel(1), RED));
    EXPECT_TRUE(rendertest::NearColour(ItemPixel(2), GREEN));
}

TEST_F(OptionsMenuDrawing, HoveredItemShowsItsHintAtTheBottomLeft)
{
    PointAtText(LIST_X + 10, ItemPenY(16) + 12);
    menu.RenderMe();
    EXPECT_TRUE(rendertest::NearColour(Pixel(10, GlyphRow(0)), WHITE));

    // Wipes the first hint, whose pixels could otherwise pass for one drawn by the blank item 13.
    graphics.ClearScreen();
    PointAtText(LIST_X + 10, ItemPenY(13) + 12);
    menu.RenderMe();
    EXPECT_TRUE(ShowsImage(10, GlyphRow(0), TEX_OPTIONS_BACKGROUND));
}

class OptionsMenuText : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before going on to build the menu.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ResetSettings(data);
        menu.InitMe();
    }

    // The list hangs from (125, 668): item i's pen is one row lower, under the scroll-up row.
    static float ItemY(int item) { return 644.0f - 24.0f * static_cast<float>(item); }

    // Draws a fresh frame with the mouse on the item but no click. Clearing first keeps the text
    // of an earlier frame from satisfying the checks.
    void RenderWithMouseOn(int item)
    {
        PointAtText(135, ItemY(item) + 12);
        graphics.ClearScreen();
        menu.RenderMe();
    }

    TempGameFolder folder;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OptionsMenu menu;
};

// A row's full text, with the two leading spaces if it is marked, and its colour.
struct ShownRow {
    std::string text;
    Rgba colour;
};

// Every row in its place and colour, the current resolution (1024x768) and
// detail (high) marked, and the hint of each hovered row at the bottom-left.
TEST_F(OptionsMenuText, RowsAndHintsStandWhereTheyBelong)
{
    // The position in this vector is the item number and sets the height looked at, so the empty
    // entries must stay. The last one, item 18, stands at 644 - 18 * 24 = 212.
    const std::vector<ShownRow> rows = {
        {"Resolution options:", WHITE},
        {"Set resolution to 800x600.", GREEN},
        {"  Set resolution to 1024x768.", RED},
        {"Set resolution to 1280x1024.", GREEN},
        {"Set resolution to 1280x800. (WIDESCREEN)", GREEN},
        {"Set resolution to 1440x900. (WIDESCREEN)", GREEN},
        {"", WHITE},
        {"Detail options:", WHITE},
        {"Set detail to low.", GREEN},
        {"Set detail to medium.", GREEN},
        {"  Set detail to high.", RED},
        {"", WHITE},
        {"Change your name.", WHITE},
        {"", WHITE},
        {"Change your flying style.", WHITE},
        {"", WHITE},
        {"Configure your keys.", WHITE},
        {"", WHITE},
        {"Go back.", WHITE},
    };
    const std::string resolution = "Resolution changes will come into effect the next time your load the game.";
    const std::vector<HintCase> hints = {
        {0, ""},
        {1, resolution},
        {2, resolution},
        {5, resolution},
        {6, ""},
        {8, "Background objects and glows will not be drawn."},
        {9, "Background objects will not be drawn."},
        {10, "All objects will be drawn."},
        {12, "Change your name.  Your name is currently Ace."},
        {14, "Switch between flying between the keyboard and mouse.  You are currently flying with the keyboard."},
        {16, "Change the keys used for flying in keyboard mode and for shooting."},
        {18, "Save config data and return to the menu."},
    };
    for (const HintCase& hint : hints) {
        SCOPED_TRACE(hint.item);
        RenderWithMouseOn(hint.item);

        // All the rows are checked again for each hovered item, which shows that hovering changes
        // neither their text nor their colour.
        for (size_t row = 0; row < rows.size(); ++row) {
            EXPECT_TRUE(ShowsText(125, ItemY(static_cast<int>(row)), rows[row].text, rows[row].colour)) << row;
        }
        EXPECT_TRUE(ShowsText(0, 0, VisiblePart(0, hint.hint), WHITE));
        EXPECT_TRUE(ShowsImage(900, 400, TEX_OPTIONS_BACKGROUND));
    }
}

TEST_F(OptionsMenuText, FlyingStyleHintFollowsTheSwitchAndTheRowsStay)
{
    PointAtText(135, ItemY(14) + 12);
    input.leftButton = true;
    menu.UpdateMe();
    // Drawn without another InitMe, so the hint has to be made from the style as it is after the
    // click.
    RenderWithMouseOn(14);

    EXPECT_TRUE(ShowsText(
        0, 0,
        VisiblePart(0,
                    "Switch between flying between the keyboard and mouse.  You are currently flying with the mouse."),
        WHITE));
    EXPECT_TRUE(ShowsText(125, ItemY(14), "Change your flying style.", WHITE));
    EXPECT_TRUE(ShowsText(125, ItemY(2), "  Set resolution to 1024x768.", RED));
}

// An item to click and the three detail rows expected afterwards, in the order of items 8, 9 and
// 10.
struct DetailClick {
    int item;
    std::vector<ShownRow> detailRows;
};

// The click and the drawing of one frame: the detail rows are rebuilt by the
// click itself, so the red mark is already on the chosen level.
TEST_F(OptionsMenuText, ClickedDetailTakesTheMarkInTheSameFrame)
{
    // The clicks build on each other, starting from high. Medium comes twice, so it is reached
    // once from low and once from high, and the old mark has to go in both directions.
    const std::vector<DetailClick> clicks = {
        {8, {{"  Set detail to low.", RED}, {"Set detail to medium.", GREEN}, {"Set detail to high.", GREEN}}},
        {9, {{"Set detail to low.", GREEN}, {"  Set detail to medium.", RED}, {"Set detail to high.", GREEN}}},
        {10, {{"Set detail to low.", GREEN}, {"Set detail to medium.", GREEN}, {"  Set detail to high.", RED}}},
        {9, {{"Set detail to low.", GREEN}, {"  Set detail to medium.", RED}, {"Set detail to high.", GREEN}}},
    };
    for (const DetailClick& click : clicks) {
        SCOPED_TRACE(click.item);
        PointAtText(135, ItemY(click.item) + 12);
        input.leftButton = true;
        menu.UpdateMe();
        RenderWithMouseOn(click.item);

        for (size_t i = 0; i < click.detailRows.size(); ++i) {
            const ShownRow& row = click.detailRows[i];
            EXPECT_TRUE(ShowsText(125, ItemY(8 + static_cast<int>(i)), row.text, row.colour)) << i;
        }
        // The resolution mark is separate and must stay on item 2 while the detail mark moves.
        EXPECT_TRUE(ShowsText(125, ItemY(2), "  Set resolution to 1024x768.", RED));
    }
}

}  // namespace
