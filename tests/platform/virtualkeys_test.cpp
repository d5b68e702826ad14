// Every key a player can bind or type with reaches the game as its Windows
// virtual-key code, the code the key-binding file stores.
#include "platform/virtualkeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// One row pairs a key as SDL names it with the code expected for it. The last test needs no such
// pair, since its keys share the single answer -1.
struct KeyCase {
    SDL_Keycode key;
    int virtualKey;
};

TEST(VirtualKeys, EveryKeyOutsideLettersAndDigitsGivesItsWindowsCode)
{
    // The mapping is many to one: both Enter keys give 13, either Shift 16 and either Ctrl 17, so
    // a code cannot be turned back into one key. The keypad digits keep codes of their own, 96 to
    // 105, apart from the 48 to 57 of the main row. F10 is left out between F9 at 120 and F11 at
    // 122, because it must give no code.
    const KeyCase cases[] = {
        {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
        {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
        {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
        {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
        {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
        {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
        {SDLK_END, 35},           {SDLK_HOME, 36},
        {SDLK_LEFT, 37},          {SDLK_UP, 38},
        {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
        {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},        {SDLK_KP_0, 96},
        {SDLK_KP_1, 97},          {SDLK_KP_2, 98},
        {SDLK_KP_3, 99},          {SDLK_KP_4, 100},
        {SDLK_KP_5, 101},         {SDLK_KP_6, 102},
        {SDLK_KP_7, 103},         {SDLK_KP_8, 104},
        {SDLK_KP_9, 105},         {SDLK_KP_MULTIPLY, 106},
        {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},
        {SDLK_KP_PERIOD, 110},    {SDLK_KP_DIVIDE, 111},
        {SDLK_F1, 112},           {SDLK_F2, 113},
        {SDLK_F3, 114},           {SDLK_F4, 115},
        {SDLK_F5, 116},           {SDLK_F6, 117},
        {SDLK_F7, 118},           {SDLK_F8, 119},
        {SDLK_F9, 120},           {SDLK_F11, 122},
        {SDLK_F12, 123},          {SDLK_NUMLOCKCLEAR, 144},
        {SDLK_SCROLLLOCK, 145},   {SDLK_SEMICOLON, 186},
        {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
        {SDLK_MINUS, 189},        {SDLK_PERIOD, 190},
        {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
        {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
    };
    for (const KeyCase& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the key's name tells which row
        // failed.
        EXPECT_EQ(platform::VirtualKeyFromKeycode(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
    }
}

// Letters are their upper-case character codes, digits their own.
TEST(VirtualKeys, LettersAndDigitsFromFirstToLastGiveTheirCharacterCodes)
{
    // SDL's letter keycodes are the lower-case characters, so SDLK_a is 97 and has to come out as
    // 65, while SDLK_0 is 48 already and passes unchanged. The first, a middle and the last key of
    // each range catch a bound that is off by one.
    const KeyCase cases[] = {
        {SDLK_a, 65}, {SDLK_m, 77}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_5, 53}, {SDLK_9, 57},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(platform::VirtualKeyFromKeycode(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
    }
}

// F10 is a system key, and keys a window never reports are not the game's.
TEST(VirtualKeys, SystemAndUnknownKeysGiveNoCode)
{
    // Both Alt keys are listed because each side has its own keycode.
    const SDL_Keycode keys[] = {SDLK_F10, SDLK_LALT, SDLK_RALT, SDLK_LGUI, SDLK_MENU, SDLK_UNKNOWN};
    for (const SDL_Keycode key : keys) {
        EXPECT_EQ(platform::VirtualKeyFromKeycode(key), -1) << SDL_GetKeyName(key);
    }
}

}  // namespace
