/*
 * Sets up three class buttons and two sliders. Each update copies the slider values into the
 * shared GlobalGameData before testing the buttons, so a click starts the match with that frame's
 * settings. A networked game ignores the slider values and takes a fixed bot count for host or
 * client. RenderMe draws from the same shared data, so the readings show what the last update
 * stored.
 */
#include "ui/mainmenu.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <string>

namespace {

// Row i of the table below describes buttons[i], which is how a click or a hover finds its chassis
// and hint.
struct ClassButton {
    float x;
    float y;
    float width;
    float height;
    int texture;
    int chassis;
    const char* hint;
};

// In the order they are tested and drawn.
const ClassButton CLASS_BUTTONS[] = {
    {155, 100, 114, 114, TEX_BTN_SCOUT, SHIP_SCOUT, "Start the game as a nimble scout craft."},
    {320, 100, 119, 114, TEX_BTN_FIGHTER, SHIP_FIGHTER, "Start the game as an aggressive fighter craft."},
    {490, 100, 130, 114, TEX_BTN_BOMBER, SHIP_BOMBER, "Start the game as a powerful bomber craft."},
};

constexpr float SLIDER_X = 680.0f;
constexpr float SLIDER_LENGTH = 200.0f;
constexpr float BOT_SLIDER_Y = 120.0f;
constexpr float CREDIT_SLIDER_Y = 45.0f;
// The sliders start at 45 bots and 750 credits.
constexpr float BOT_START_FRACTION = 0.5f;
constexpr float CREDIT_START_FRACTION = 0.05f;

// Slider and reading heights run opposite ways: 120 + 610 and 45 + 685 both make 730, so raising
// one y means lowering the other by as much.
constexpr float READING_X = 680.0f;
constexpr float BOT_READING_Y = 610.0f;
constexpr float CREDIT_READING_Y = 685.0f;

constexpr float MENU_CENTRE_X = 512.0f;
constexpr float MENU_CENTRE_Y = 384.0f;
constexpr float MENU_WIDTH = 1024.0f;
constexpr float MENU_HEIGHT = 768.0f;

}  // namespace

void MainMenu::InitMe()
{
    // Without this a second call would append three more buttons, and their indexes would run past
    // the three rows of CLASS_BUTTONS.
    buttons.clear();
    for (const ClassButton& b : CLASS_BUTTONS) {
        buttons.emplace_back();
        buttons.back().InitMe(b.x, b.y, b.width, b.height, b.texture);
    }
    background = TEX_MENU_BACKGROUND;
    botSlider.InitMe(SLIDER_X, BOT_SLIDER_Y, MAX_BOTS, MIN_BOTS, BOT_START_FRACTION, SLIDER_LENGTH);
    creditSlider.InitMe(SLIDER_X, CREDIT_SLIDER_Y, MAX_CREDITS, MIN_CREDITS, CREDIT_START_FRACTION, SLIDER_LENGTH);
}

void MainMenu::UpdateMe()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();

    // The sliders follow a drag even while hidden in a networked game.
    botSlider.UpdateMe();
    creditSlider.UpdateMe();

    if (!data.networkGame) {
        // The cast drops the fraction: a slider value of 45.9 gives 45 bots.
        data.botCount = static_cast<int>(botSlider.GetValue());
        data.startingCredits = static_cast<int>(creditSlider.GetValue());
    } else {
        // The starting credits are left as they were in a networked game.
        data.botCount = data.isHost ? HOSTED_BOT_COUNT : JOINED_BOT_COUNT;
    }

    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].Clicked()) {
            data.gameState = GS_MAIN_GAME_INIT;
            data.startingChassis = CLASS_BUTTONS[i].chassis;
            return;
        }
    }
}

void MainMenu::RenderMe()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();

    graphics.SetCamera(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT);
    graphics.BindTexture(background);
    graphics.DrawQuad(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT, 0.0f);
    for (const Button& button : buttons) {
        button.RenderMe();
    }

    graphics.TransparencyOn();
    if (!data.networkGame) {
        botSlider.RenderMe();
        creditSlider.RenderMe();
        // One label serves both readings, so each must be drawn before the next InitMe replaces
        // its text.
        valueLabel.InitMe(READING_X, BOT_READING_Y, std::to_string(data.botCount) + " bots in game.", 0, 1, 0, 1);
        valueLabel.RenderMe();
        valueLabel.InitMe(READING_X, CREDIT_READING_Y, std::to_string(data.startingCredits) + " credits to start with.",
                          0, 1, 0, 1);
        valueLabel.RenderMe();
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].MouseOver()) {
            hintLabel.InitMe(0, 0, CLASS_BUTTONS[i].hint);
            hintLabel.RenderMe();
        }
    }
    graphics.TransparencyOff();
}
