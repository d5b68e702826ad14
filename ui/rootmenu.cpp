/*
 * Runs the title screen: three picture buttons with hover hints, the player's name and an optional
 * notice. InitMe places the buttons, and has to come before the other two calls. UpdateMe then
 * turns clicks into a new gameState or a quit request, while RenderMe draws from the same shared
 * GlobalGameData, so a notice set elsewhere shows up without a call to this class.
 */
#include "ui/rootmenu.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/window.h"
#include "ui/menubackdrop.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed by ButtonIndex in RenderMe, so the order must follow that enum, with one entry per
// button.
const char* const HINTS[] = {
    "Start a single player game.",
    "Tweak a few settings, change your name, etc.",
    "Quit the game, return to reality...",
};

bool AnyInputHeld()
{
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (input.leftButton || input.rightButton) {
        return true;
    }
    // Each key is an atomic read on its own, so this is not a snapshot of the whole keyboard at
    // one instant.
    return std::any_of(std::begin(input.keys), std::end(input.keys),
                       [](const std::atomic<bool>& key) { return key.load(); });
}

}  // namespace

void RootMenu::InitMe()
{
    buttons[PLAY_BUTTON].InitMe(155, 100, 114, 114, TEX_BTN_PLAY);
    buttons[OPTIONS_BUTTON].InitMe(320, 100, 124, 114, TEX_BTN_OPTIONS);
    buttons[EXIT_BUTTON].InitMe(490, 100, 114, 114, TEX_BTN_EXIT);
    background = TEX_MENU_BACKGROUND;
}

void RootMenu::UpdateMe()
{
    DismissNotice();
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (buttons[PLAY_BUTTON].Clicked()) {
        data.gameState = GS_SET_UP_GAME_MENU;
    }
    if (buttons[OPTIONS_BUTTON].Clicked()) {
        data.gameState = GS_OPTIONS_MENU;
    }
    if (buttons[EXIT_BUTTON].Clicked()) {
        data.quitRequested = true;
        // The cursor was hidden for the whole run; the desktop gets it back.
        platform::ShowSystemCursor(true);
        platform::PostQuitMessage();
    }
}

// Keys and buttons still held from the match do not count: the press that
// dismisses the notice starts on the title. It still does what it does there.
void RootMenu::DismissNotice()
{
    std::string& notice = Singleton<GlobalGameData>::Instance().titleNotice;
    if (notice.empty()) {
        // Without a notice the flag goes back to false, so the next notice again waits for
        // everything to be let go.
        releasedSinceNotice = false;
        return;
    }
    if (!AnyInputHeld()) {
        releasedSinceNotice = true;
    } else if (releasedSinceNotice) {
        // A fire key held from the match leaves the notice up; a frame with nothing held sets the
        // flag; the next press lands here and clears the text.
        notice.clear();
        releasedSinceNotice = false;
    }
}

void RootMenu::RenderMe()
{
    MenuBackdrop::RenderMe(background);
    for (const Button& button : buttons) {
        button.RenderMe();
    }

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (buttons[i].MouseOver()) {
            // All texts share one label, so each must be rendered before the next InitMe replaces
            // it.
            label.InitMe(0, 0, HINTS[i]);
            label.RenderMe();
        }
    }
    const std::string name = Singleton<GlobalGameData>::Instance().PlayerName();
    label.InitMe(600, 658, "Your name is " + name + ".", 0.0f, 1.0f, 0.0f, 1.0f);
    label.RenderMe();
    label.InitMe(600, 638, "You can change this in the options menu.", 0.0f, 1.0f, 0.0f, 1.0f);
    label.RenderMe();
    const std::string& notice = Singleton<GlobalGameData>::Instance().titleNotice;
    if (!notice.empty()) {
        label.InitMe(NOTICE_X, NOTICE_Y, notice, 1.0f, 0.0f, 0.0f, 1.0f);
        label.RenderMe();
    }
    graphics.TransparencyOff();
}
