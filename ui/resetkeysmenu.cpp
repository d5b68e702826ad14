/*
 * Steps through the actions by one index, which selects both the prompt shown and the entry of
 * keyBindings being filled. Each frame UpdateMe looks for a pressed key and moves on when it finds
 * one, so the menu waits as long as nothing is pressed.
 */
#include "ui/resetkeysmenu.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <string>

namespace {

// Indexed by KeyAction.
const char* const PROMPTS[KEY_ACTION_COUNT] = {
    "turning left.",
    "turning right.",
    "going forwards.",
    "going backwards.",
    "firing your forward guns.",
    "firing your energy bombs.",
    "firing your missiles.",
    "using your mines.",
};

constexpr float PROMPT_X = 0.0f;
constexpr float PROMPT_Y = 676.0f;

constexpr float MENU_CENTRE_X = 512.0f;
constexpr float MENU_CENTRE_Y = 384.0f;
constexpr float MENU_WIDTH = 1024.0f;
constexpr float MENU_HEIGHT = 768.0f;

}  // namespace

void ResetKeysMenu::InitMe()
{
    background = TEX_MENU_BACKGROUND;
    action = 0;
}

void ResetKeysMenu::UpdateMe()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    // A reference, so the writes below change the live binding; the old key is already gone while
    // the prompt waits.
    int& binding = data.keyBindings[static_cast<size_t>(action)];

    // Every key down this frame is taken; the highest code is bound.
    binding = AWAITED;
    for (int code = 0; code < OrvaneInput::KEY_COUNT; ++code) {
        if (input.keys[code]) {
            binding = code;
            // Clearing the flag keeps one press from being bound to the next action as well on the
            // following frame.
            input.keys[code] = false;
        }
    }
    if (binding == AWAITED) {
        return;
    }

    ++action;
    if (action == KEY_ACTION_COUNT) {
        // Back in range before RenderMe can index PROMPTS with 8, and ready for the next visit to
        // start at the first action.
        action = 0;
        data.SaveOutData();
        data.gameState = GS_OPTIONS_MENU;
    }
}

void ResetKeysMenu::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT);
    graphics.BindTexture(background);
    graphics.DrawQuad(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT, 0.0f);

    graphics.TransparencyOn();
    label.InitMe(PROMPT_X, PROMPT_Y, std::string("Please press the key for ") + PROMPTS[static_cast<size_t>(action)]);
    label.RenderMe();
    graphics.TransparencyOff();
}
