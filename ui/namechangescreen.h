#pragma once

#include "ui/label.h"

#include <cstddef>

// Name entry: typed characters build the player's name, Backspace takes the
// last one back and Enter saves the name and returns to the options.
class NameChangeScreen {
public:
    // The settings file keeps lines of up to 99 characters; the cap keeps
    // one spare, so a saved name never spills into the lines after it.
    static constexpr size_t MAX_NAME_LENGTH = 98;
    static constexpr int ENTER_KEY = 13;
    static constexpr int BACKSPACE_KEY = 8;

    void InitMe();
    // `typed` and `c` are the character typed since the previous frame.
    void UpdateMe(bool typed, char c);
    void RenderMe();

    // Control characters, Enter and Backspace among them, never become part of a name.
    static bool AcceptsCharacter(char c);

private:
    int background = 0;
    Label label;
};
