#pragma once

#include "ui/button.h"
#include "ui/label.h"

// The game set-up menu: single player, LAN or internet play, and for the
// last two hosting or joining. The choice goes into the match flags.
class SetUpGameMenu {
public:
    enum Page { PAGE_MAIN = 0, PAGE_LAN = 1, PAGE_INTERNET = 2 };

    // Named by the note on the internet page.
    static constexpr const char* WEB_SITE_ADDRESS = "www.zarvoidthree.example";

    void InitMe();
    void UpdateMe();
    void RenderMe();

private:
    void UpdateMainPage();
    void UpdateLanPage();
    void UpdateInternetPage();
    void RenderMainPage();
    void RenderChoicePage(const char* hostHint, const char* joinHint);
    void RenderHint(const Button& button, const char* hint);
    void RenderNote(float x, float y, const std::string& text);

    int background = 0;
    int page = PAGE_MAIN;
    // Reused for the hints and the fixed notes.
    Label label;
    Button joinButton;
    Button hostButton;
    Button singleButton;
    Button lanButton;
    Button internetButton;
};
