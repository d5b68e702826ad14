/*
 * Applies the characters typed in a frame, one by one, to a copy of the player's name and puts the
 * result back in the shared GlobalGameData. RenderMe reads the name from there, so the prompt
 * follows the typing, while the settings are saved only on Enter.
 */
#include "ui/namechangescreen.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <string>

namespace {

constexpr unsigned char FIRST_PRINTABLE = 32;
constexpr unsigned char DELETE_CODE = 127;
// Latin-1 keeps a second run of control codes below its printable upper half.
constexpr unsigned char LAST_HIGH_CONTROL = 159;

constexpr float PROMPT_X = 0.0f;
constexpr float PROMPT_Y = 676.0f;

constexpr float MENU_CENTRE_X = 512.0f;
constexpr float MENU_CENTRE_Y = 384.0f;
constexpr float MENU_WIDTH = 1024.0f;
constexpr float MENU_HEIGHT = 768.0f;

}  // namespace

void NameChangeScreen::InitMe()
{
    background = TEX_MENU_BACKGROUND;
}

// The Enter flag is left for the key-up to clear. What follows the Enter in
// the same frame is not part of the name.
void NameChangeScreen::UpdateMe(const std::string& typed)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    std::string name = data.PlayerName();
    for (const char c : typed) {
        if (c == ENTER_CHAR) {
            // Typing a, b, Enter, c in one frame stores and saves "ab". The name must be set
            // before the save, or this frame's characters would be missing from it.
            data.SetPlayerName(name);
            data.SaveOutData();
            data.gameState = GS_OPTIONS_MENU;
            return;
        }
        if (c == BACKSPACE_CHAR) {
            Singleton<OrvaneInput>::Instance().keys[BACKSPACE_KEY] = false;
            // Backspace on an empty name changes nothing; pop_back on an empty string is
            // undefined.
            if (!name.empty()) {
                name.pop_back();
            }
        } else if (AcceptsCharacter(c) && name.size() < MAX_NAME_LENGTH) {
            name += c;
        }
    }
    data.SetPlayerName(name);
}

void NameChangeScreen::RenderMe()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT);
    graphics.BindTexture(background);
    graphics.DrawQuad(MENU_CENTRE_X, MENU_CENTRE_Y, MENU_WIDTH, MENU_HEIGHT, 0.0f);

    graphics.TransparencyOn();
    label.InitMe(PROMPT_X, PROMPT_Y,
                 "Type your game name then press enter.  Your name is: " +
                     Singleton<GlobalGameData>::Instance().PlayerName() + ".");
    label.RenderMe();
    graphics.TransparencyOff();
}

bool NameChangeScreen::AcceptsCharacter(char c)
{
    // Where char is signed, code 233 arrives as -23 and would fail the lower bound; as unsigned it
    // passes, since it is above 159.
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= FIRST_PRINTABLE && (code < DELETE_CODE || code > LAST_HIGH_CONTROL);
}
