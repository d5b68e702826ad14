// The ship-class menu: a class button starts the match with the class, the
// bots and the credits set; networked games get their fixed bot counts.
#include "screentest.h"
#include "screentext.h"
#include "ui/mainmenu.h"

#include <vector>

namespace {

using rendertest::Rgba;
using uitest::ScreenRenderTest;
using uitest::ScreenTest;

// Checks the ship-class menu as a path from mouse to match settings. A frame calls UpdateMe, which
// moves the sliders, writes the shared game data and, on a class button, sets the class and the
// game state that starts the match. The bot and credit sliders count in single player; a networked
// game hides and ignores them. The drawing and text fixtures then call RenderMe and compare
// pixels, images and strings. The game data is a singleton, so the fixtures set the fields they
// rely on.
constexpr int BOT_BAR_Y = 120;
constexpr int CREDIT_BAR_Y = 45;
constexpr int BAR_MIDDLE_X = 780;
constexpr int LEFT_OF_BARS_X = 600;
constexpr int RIGHT_OF_BARS_X = 950;

class MainMenuTest : public ScreenTest {
protected:
    // Bots and credits start at 0, values the sliders cannot give, so the numbers found later must
    // come from the menu.
    void SetUp() override
    {
        ScreenTest::SetUp();
        data.networkGame = false;
        data.isHost = true;
        data.gameState = GS_MAIN_MENU;
        data.startingChassis = SHIP_FIGHTER;
        data.botCount = 0;
        data.startingCredits = 0;
        menu.InitMe();
    }

    void Frame() { menu.UpdateMe(); }

    // Presses on a slider bar, drags the pointer to x and lets go.
    void DragSlider(int barY, int toX)
    {
        // The press needs a frame of its own while the pointer is on the bar: the targets at 600
        // and 950 lie outside it, and a press there would catch no slider.
        ClickAt(BAR_MIDDLE_X, barY);
        Frame();
        PointAt(toX, barY);
        Frame();
        // The release gets a frame too, which ends the drag; otherwise the next pointer move could
        // still pull the knob.
        input.leftButton = false;
        Frame();
    }

    void ClickButton(int x, int y)
    {
        ClickAt(x, y);
        Frame();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    MainMenu menu;
};

struct ClassCase {
    int x;
    int y;
    int chassis;
};

TEST_F(MainMenuTest, ClassButtonStartsTheMatchWithThatClassAndTheStartingSliders)
{
    // Centres and corners of the scout, fighter and bomber buttons.
    const std::vector<ClassCase> cases = {
        {155, 100, SHIP_SCOUT},   {98, 43, SHIP_SCOUT},    {320, 100, SHIP_FIGHTER},
        {379, 157, SHIP_FIGHTER}, {490, 100, SHIP_BOMBER}, {555, 43, SHIP_BOMBER},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        // The case before has left the menu for the match, so the state is put back for the check
        // below to mean something.
        data.gameState = GS_MAIN_MENU;

        ClickButton(c.x, c.y);

        EXPECT_EQ(data.gameState, GS_MAIN_GAME_INIT);
        EXPECT_EQ(data.startingChassis, c.chassis);
        // The starting places of the sliders, since no test step has moved them.
        EXPECT_EQ(data.botCount, 45);
        EXPECT_EQ(data.startingCredits, 750);
        EXPECT_FALSE(input.leftButton);
    }
}

TEST_F(MainMenuTest, ClickBesideTheButtonsStartsNothing)
{
    // The first, second and fourth points are one pixel outside the scout's left edge, the scout's
    // lower edge and the bomber's right edge; the third is in the gap between fighter and bomber.
    for (const ClassCase& c : std::vector<ClassCase>{{97, 100, 0}, {155, 158, 0}, {420, 100, 0}, {556, 100, 0}}) {
        ClickButton(c.x, c.y);

        EXPECT_EQ(data.gameState, GS_MAIN_MENU) << c.x << ", " << c.y;
        EXPECT_EQ(data.startingChassis, SHIP_FIGHTER);
        input.leftButton = false;
    }
}

struct SliderCase {
    int barY;
    int toX;
    int bots;
    int credits;
};

TEST_F(MainMenuTest, SlidersSetBotsAndCreditsBetweenTheirEnds)
{
    // A bar runs from x 680 to 880. Bots go from 5 to 85, so x 730, a quarter of the way, gives 5
    // + 80 / 4 = 25. Credits go from 250 to 10250, so x 780, half way, gives 5250. Pointers beyond
    // either end are held at that end.
    const std::vector<SliderCase> cases = {
        {BOT_BAR_Y, LEFT_OF_BARS_X, 5, 750},
        {BOT_BAR_Y, RIGHT_OF_BARS_X, 85, 750},
        {BOT_BAR_Y, 730, 25, 750},
        {CREDIT_BAR_Y, LEFT_OF_BARS_X, 45, 250},
        {CREDIT_BAR_Y, RIGHT_OF_BARS_X, 45, 10250},
        {CREDIT_BAR_Y, 780, 45, 5250},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bar " << c.barY << " to " << c.toX);
        // Puts both sliders back to their starting places; the credit cases expect 45 bots, which
        // the bot cases before them have changed.
        menu.InitMe();

        DragSlider(c.barY, c.toX);
        ClickButton(320, 100);

        EXPECT_EQ(data.gameState, GS_MAIN_GAME_INIT);
        EXPECT_EQ(data.botCount, c.bots);
        EXPECT_EQ(data.startingCredits, c.credits);
    }
}

TEST_F(MainMenuTest, SlidersKeepTheirPlacesBetweenVisits)
{
    DragSlider(BOT_BAR_Y, RIGHT_OF_BARS_X);
    ClickButton(155, 100);
    // Returns to the menu without InitMe, as a later visit, so the bot slider must still be at its
    // end.
    data.gameState = GS_MAIN_MENU;

    ClickButton(490, 100);

    EXPECT_EQ(data.botCount, 85);
    EXPECT_EQ(data.startingChassis, SHIP_BOMBER);
}

struct NetworkCase {
    bool host;
    int bots;
};

TEST_F(MainMenuTest, NetworkedGameHasFixedBotsAndKeepsTheStartingCredits)
{
    // The host gets the fixed 45 bots and a client gets none, though the drag below would mean 5
    // bots in single player.
    for (const NetworkCase& c : {NetworkCase{true, 45}, NetworkCase{false, 0}}) {
        SCOPED_TRACE(c.host ? "host" : "client");
        menu.InitMe();
        data.networkGame = true;
        data.isHost = c.host;
        // A value that neither the starting slider nor its right end gives, so finding it again
        // shows that the menu left it alone.
        data.startingCredits = 1234;

        DragSlider(BOT_BAR_Y, LEFT_OF_BARS_X);
        DragSlider(CREDIT_BAR_Y, RIGHT_OF_BARS_X);
        ClickButton(155, 100);

        EXPECT_EQ(data.gameState, GS_MAIN_GAME_INIT);
        EXPECT_EQ(data.startingChassis, SHIP_SCOUT);
        EXPECT_EQ(data.botCount, c.bots);
        EXPECT_EQ(data.startingCredits, 1234);
    }
}

TEST_F(MainMenuTest, SinglePlayerVisitReplacesTheCreditsFromTheSettingsFile)
{
    data.startingCredits = 5000;

    // A single frame with no click is enough: single player copies the slider's credits on update,
    // not just when a class is chosen.
    Frame();

    EXPECT_EQ(data.startingCredits, 750);
    EXPECT_EQ(data.gameState, GS_MAIN_MENU);
}

class MainMenuDrawing : public ScreenRenderTest {
protected:
    static constexpr Rgba GREEN{0, 255, 0, 255};

    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        data.isHost = true;
        data.botCount = 45;
        data.startingCredits = 750;
        menu.InitMe();
    }

    // The middle of the first glyph of a reading or hint whose pen is at (x, y) in text space.
    Rgba TextPixel(float x, float y) const { return Pixel(static_cast<int>(x) + 10, GlyphRow(y)); }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    MainMenu menu;
};

TEST_F(MainMenuDrawing, SinglePlayerShowsTheButtonsSlidersAndReadings)
{
    data.networkGame = false;
    // Away from the three buttons, so no hint is drawn; the last check finds bare background where
    // the hint would begin.
    PointAt(700, 400);
    menu.RenderMe();

    EXPECT_TRUE(ShowsImage(300, 400, TEX_MENU_BACKGROUND));
    EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_SCOUT));
    EXPECT_TRUE(ShowsImage(320, 100, TEX_BTN_FIGHTER));
    EXPECT_TRUE(ShowsImage(490, 100, TEX_BTN_BOMBER));
    // The bars are sampled at the end far from their knobs: the bot knob is at 780, and the credit
    // knob at 690, close to the left end.
    EXPECT_TRUE(rendertest::NearColour(Pixel(684, BOT_BAR_Y), BAR_BLUE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(876, CREDIT_BAR_Y), BAR_BLUE));
    EXPECT_TRUE(rendertest::NearColour(TextPixel(680, 610), GREEN));
    EXPECT_TRUE(rendertest::NearColour(TextPixel(680, 685), GREEN));
    EXPECT_TRUE(ShowsImage(10, GlyphRow(0), TEX_MENU_BACKGROUND));
}

TEST_F(MainMenuDrawing, NetworkedGameHidesTheSlidersAndReadings)
{
    data.networkGame = true;
    PointAt(700, 400);
    menu.RenderMe();

    EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_SCOUT));
    EXPECT_TRUE(ShowsImage(684, BOT_BAR_Y, TEX_MENU_BACKGROUND));
    EXPECT_TRUE(ShowsImage(876, CREDIT_BAR_Y, TEX_MENU_BACKGROUND));
    // The same pixels where the single-player test finds the green readings, 10 to the right of
    // their pen at 680.
    EXPECT_TRUE(ShowsImage(690, GlyphRow(610), TEX_MENU_BACKGROUND));
    EXPECT_TRUE(ShowsImage(690, GlyphRow(685), TEX_MENU_BACKGROUND));
}

TEST_F(MainMenuDrawing, HoveredButtonShowsItsHintInWhite)
{
    data.networkGame = true;
    for (const int x : {155, 320, 490}) {
        // Wipes the hint of the button before, which would otherwise pass for this one's.
        graphics.ClearScreen();
        PointAt(x, 100);
        menu.RenderMe();

        EXPECT_TRUE(rendertest::NearColour(TextPixel(0, 0), WHITE)) << x;
    }
}

class MainMenuText : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        // A skip or failure in the base SetUp does not stop this function, so it leaves before it
        // uses the menu.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        data.networkGame = false;
        data.isHost = true;
        data.botCount = 45;
        data.startingCredits = 750;
        menu.InitMe();
    }

    // Clears before drawing, so the picture holds this frame alone, and updates before rendering,
    // so the readings match the sliders' new places.
    void Frame(int mouseX, int mouseY)
    {
        PointAt(mouseX, mouseY);
        graphics.ClearScreen();
        menu.UpdateMe();
        menu.RenderMe();
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    MainMenu menu;
};

struct ClassHint {
    int x;
    std::string hint;
};

// Each class button's picture in its place with its own hint, and the two
// green readings of the sliders.
TEST_F(MainMenuText, ButtonsHintsAndReadingsStandWhereTheyBelong)
{
    // The last x is past the bomber button, where no hint may show.
    const std::vector<ClassHint> cases = {
        {155, "Start the game as a nimble scout craft."},
        {320, "Start the game as an aggressive fighter craft."},
        {490, "Start the game as a powerful bomber craft."},
        {600, ""},
    };
    for (const ClassHint& c : cases) {
        SCOPED_TRACE(c.x);
        Frame(c.x, 100);

        EXPECT_TRUE(ShowsImage(155, 100, TEX_BTN_SCOUT));
        EXPECT_TRUE(ShowsImage(320, 100, TEX_BTN_FIGHTER));
        EXPECT_TRUE(ShowsImage(490, 100, TEX_BTN_BOMBER));
        EXPECT_TRUE(ShowsText(0, 0, c.hint, WHITE));
        EXPECT_TRUE(ShowsText(680, 610, "45 bots in game.", GREEN));
        EXPECT_TRUE(ShowsText(680, 685, "750 credits to start with.", GREEN));
        // The knobs at half and a twentieth of their bars.
        EXPECT_TRUE(ShowsImage(780, 120, TEX_KNOB));
        // 750 credits are 500 above the lowest 250, a twentieth of the 10000 range, so the knob is
        // 10 pixels along the 200-pixel bar: 680 + 10 = 690.
        EXPECT_TRUE(ShowsImage(690, 45, TEX_KNOB));
        EXPECT_TRUE(ShowsImage(860, 120, TEX_SLIDER));
        EXPECT_TRUE(ShowsImage(860, 45, TEX_SLIDER));
    }
}

TEST_F(MainMenuText, ReadingsFollowTheSlidersToTheirEnds)
{
    // The bot bar to its right end, then the credit bar.
    PointAt(700, 120);
    // This update takes hold of the knob at x 700; the frame after it drags past the bar's end at
    // 880, where the value stops at 85.
    input.leftButton = true;
    menu.UpdateMe();
    Frame(1000, 120);
    // Lets go of the bot bar before the pointer goes back to x 700 for the credit bar, or the bot
    // knob could follow it.
    input.leftButton = false;
    Frame(1000, 300);
    PointAt(700, 45);
    input.leftButton = true;
    menu.UpdateMe();
    Frame(1000, 45);
    input.leftButton = false;
    Frame(1000, 300);

    EXPECT_TRUE(ShowsText(680, 610, "85 bots in game.", GREEN));
    EXPECT_TRUE(ShowsText(680, 685, "10250 credits to start with.", GREEN));
}

// Each bar is 32 high on its own centre line, 120 for the bots and 45 for the credits.
TEST_F(MainMenuDrawing, SliderBarsStandOnTheirCentreLines)
{
    data.networkGame = false;
    PointAt(700, 400);
    menu.RenderMe();

    for (const int centre : {BOT_BAR_Y, CREDIT_BAR_Y}) {
        SCOPED_TRACE(centre);
        // Half of 32 is 16: 14 above the centre is still bar, and 18 above is already background.
        EXPECT_TRUE(rendertest::NearColour(Pixel(876, centre - 14), BAR_BLUE));
        // The readings cover what lies just below each bar.
        EXPECT_TRUE(rendertest::NearColour(Pixel(876, centre + 12), BAR_BLUE));
        EXPECT_TRUE(ShowsImage(876, centre - 18, TEX_MENU_BACKGROUND));
    }
}

// The next screen draws its opaque background assuming blending is off.
TEST_F(MainMenuDrawing, LeavesBlendingOff)
{
    // The two modes draw different parts, so each has to leave blending off by itself; the pointer
    // rests on the scout button so that a hint is drawn as well.
    for (const bool networked : {false, true}) {
        data.networkGame = networked;
        PointAt(155, 100);
        menu.RenderMe();
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << networked;
    }
}

}  // namespace
