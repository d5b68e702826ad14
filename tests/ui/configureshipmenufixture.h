#pragma once

// What the shop tests share: a real single-player match set up as the game
// sets one up before it opens the shop (no bots, no background objects, a
// small arena of our own), a shop built at start-up as Game builds it, and
// clicks at the places where the shop's controls stand.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/singleton.h"
#include "support/catalogue.h"
#include "support/mapfixture.h"
#include "support/tempfolder.h"
#include "ui/configureshipmenu.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace shoptest {

constexpr int BIG_PURSE = 1000000;

// Centres of the seven tabs, in button order; all stand at y 181.
constexpr int TAB_X[7] = {96, 271, 414, 547, 723, 865, 959};
constexpr int TAB_POWER_PLANTS = 0;
constexpr int TAB_ENERGY_STORES = 1;
constexpr int TAB_ENGINES = 2;
constexpr int TAB_FORWARD_GUNS = 3;
constexpr int TAB_ENERGY_BOMBS = 4;
constexpr int TAB_MISSLES = 5;
constexpr int TAB_MINES = 6;

// Pen heights, in text space, of the offer list and the slot page's list.
constexpr float OFFER_LIST_Y = 525.0f;
constexpr float CURRENT_LIST_X = 600.0f;
constexpr float SLOT_LIST_Y = 485.0f;

struct ScreenPoint {
    int x;
    int y;
};

// The middle of an item row of a list whose scroll-up row has its pen at (x, y) in text space.
inline ScreenPoint ListItem(float listX, float listY, int item)
{
    const float textY = listY - 24.0f * static_cast<float>(item + 1) + 12.0f;
    return {static_cast<int>(listX) + 10, static_cast<int>(768.0f - textY)};
}

inline ScreenPoint Tab(int tab)
{
    return {TAB_X[tab], 181};
}
inline ScreenPoint Offer(int position)
{
    return ListItem(20.0f, OFFER_LIST_Y, position);
}
inline ScreenPoint CurrentSlot(int slot)
{
    return ListItem(CURRENT_LIST_X, OFFER_LIST_Y, slot);
}
inline ScreenPoint SlotRow(int slot)
{
    return ListItem(20.0f, SLOT_LIST_Y, slot);
}
constexpr ScreenPoint YES{281, 672};
constexpr ScreenPoint NO{743, 672};
constexpr ScreenPoint RETURN{115, 110};
constexpr ScreenPoint NOWHERE{1010, 740};

// The catalogue, and a match with the shop over it.
class ShopMatch {
public:
    ShopMatch()
    {
        BuildCatalogue(Singleton<GlobalGameData>::Instance());
        menu.InitMe(&game);
    }
    ~ShopMatch() { Leave(); }
    ShopMatch(const ShopMatch&) = delete;
    ShopMatch& operator=(const ShopMatch&) = delete;

    // Sets up a new match with the local ship on a hull and purse of its own, then enters the shop.
    // `beforeMatch` may change the fresh catalogue before the ship is built and fitted from it.
    void Start(int chassis, int credits, const std::function<void(GlobalGameData&)>& beforeMatch = {})
    {
        Leave();
        GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        BuildCatalogue(data);
        if (beforeMatch) {
            beforeMatch(data);
        }
        data.networkGame = false;
        data.isHost = false;
        data.lanGame = false;
        data.botCount = 0;
        data.backgroundObjectsEnabled = false;
        data.glowsEnabled = false;
        data.flyingScheme = FLY_KEYBOARD;
        data.startingChassis = chassis;
        data.startingCredits = credits;
        data.SetPlayerName("Shopper");

        // The game leaves a match with the registry emptied; a test before this one may not have.
        Singleton<PlayerPool>::Instance().ResetPool();
        here.emplace(folder.Root());
        std::filesystem::create_directories(folder.Path("Data/Maps"));
        worldtest::WriteMap(folder, worldtest::MapText({{100.0f, 100.0f, 300.0f, 300.0f}}), MainGame::MAP_FILE);
        data.gameState = GS_MAIN_GAME_INIT;
        game.InitMe();
        running = true;
        Enter();
    }

    // What the game does each time the shop opens.
    void Enter()
    {
        Singleton<GlobalGameData>::Instance().gameState = GS_CONFIGURE_SHIP_MENU;
        menu.InitMenu();
    }

    void Leave()
    {
        if (running) {
            game.DeleteData();
            running = false;
        }
        here.reset();
    }

    // One frame of the shop with a fresh press at a point.
    void Click(ScreenPoint at)
    {
        OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        input.mouseX = at.x;
        input.mouseY = at.y;
        input.leftButton = true;
        menu.UpdateMe();
    }

    void PointAt(ScreenPoint at)
    {
        OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        input.mouseX = at.x;
        input.mouseY = at.y;
    }

    MainGame game;
    ConfigureShipMenu menu;

private:
    TempFolder folder{"zv-shop"};
    std::optional<WorkingDirectory> here;
    bool running = false;
};

}  // namespace shoptest
