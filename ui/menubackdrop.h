#pragma once

// What every full-screen menu draws first: the menu camera over the
// 1024 by 768 virtual screen and a background image filling it.
class MenuBackdrop {
public:
    static void RenderMe(int background);
};
