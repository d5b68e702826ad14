#pragma once

#include "ui/label.h"

#include <cstddef>
#include <string>

// Name entry: typed characters build the player's name, Backspace takes the
// last one back and Enter saves the name and returns to the options, each in
// the order typed.
class NameChangeScreen {
public:
    // The settings file keeps lines of up to 99 characters; the cap keeps
    // one spare, so a saved name never spills into the lines after it.
    static constexpr size_t MAX_NAME_LENGTH = 98;
    static constexpr char ENTER_CHAR = '\r';
    static constexpr char BACKSPACE_CHAR = '\b';
    // The held-key flag of Backspace, cleared with each Backspace taken.
    static constexpr int BACKSPACE_KEY = 8;

    void InitMe();
    // `typed` is every character typed since the previous frame, in order.
    void UpdateMe(const std::string& typed);
    void RenderMe();

    // Control characters, Enter and Backspace among them, never become part of a name.
    static bool AcceptsCharacter(char c);

private:
    int background = 0;
    Label label;
};
