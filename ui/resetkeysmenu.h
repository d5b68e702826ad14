#pragma once

#include "ui/label.h"

// Key rebinding: asks for the key of each of the eight actions in turn and,
// after the last, saves the bindings and returns to the options.
class ResetKeysMenu {
public:
    static constexpr int AWAITED = -1;

    void InitMe();
    void UpdateMe();
    void RenderMe();

private:
    int action = 0;
    int background = 0;
    Label label;
};
