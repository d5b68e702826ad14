// Which pictures of the menus are blended over what lies behind them: one
// image at a time is made fully see-through but magenta, so a blended
// picture leaves the screen behind it and an unblended one shows magenta; the
// font stands for the white texts.
#include "configureshipmenufixture.h"
#include "overlaytest.h"
#include "screentest.h"
#include "ui/game.h"
#include "ui/leaderboard.h"
#include "ui/mainmenu.h"
#include "ui/namechangescreen.h"
#include "ui/optionsmenu.h"
#include "ui/resetkeysmenu.h"
#include "ui/rootmenu.h"
#include "ui/serverlist.h"
#include "ui/setupgamemenu.h"

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rendertest::Rgba;

// The channels OwnColour makes run from 60 to 219, while these are 255, 0 and 255, so a magenta
// pixel cannot be mistaken for an image with a colour of its own.
constexpr Rgba MAGENTA{255, 0, 255, 255};

// Refills the image of a slot with one colour while it lives, then with its own again.
class RecolouredImage {
public:
    // The image changes at once and stays changed for the life of the object; `restored` has to be
    // handed in because the old texels are not read back first.
    RecolouredImage(OrvaneGraphics& graphics, int slot, Rgba colour, unsigned char alpha, Rgba restored)
        : graphics(graphics), slot(slot), restored(restored)
    {
        Fill(colour, alpha);
    }
    // Restoring writes alpha 255 whatever alpha was used before, so the image is opaque again for
    // the draws that follow the scope.
    ~RecolouredImage() { Fill(restored, 255); }
    // A copy would refill the image when it died and so end the recolouring while the first object
    // still lived.
    RecolouredImage(const RecolouredImage&) = delete;
    RecolouredImage& operator=(const RecolouredImage&) = delete;

private:
    void Fill(Rgba colour, unsigned char alpha)
    {
        // Binding goes through the texture library, which remembers what it bound last; a plain
        // glBindTexture here would leave that memory out of step with GL.
        graphics.DefiniteBind(slot);
        GLint width = 0;
        GLint height = 0;
        // The size is asked of GL because the image is replaced whole, at whatever size its slot
        // was loaded with.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> texels;
        for (GLint i = 0; i < width * height; ++i) {
            texels.insert(texels.end(), {static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                                         static_cast<unsigned char>(colour.b), alpha});
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }

    OrvaneGraphics& graphics;
    int slot;
    Rgba restored;
};

// One picture and a pixel that lies on it. Cases run in table order and some lean on an earlier
// one: the title play button, the bot slider and the server list's back button are drawn without
// InitMe, which the case just before them has called.
struct PictureCase {
    const char* what;
    int slot;
    int x;
    int y;
    bool blended;
    // Runs twice per case, with the image see-through and then whole, so it has to draw the same
    // picture both times.
    std::function<void()> draw;
};

class SeeThroughPictures : public uitest::ScreenRenderTest {
protected:
    void SetUp() override
    {
        ScreenRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        overlaytest::ResetMatchState();
        data.networkGame = false;
        data.isHost = false;
        // The title hint and the shop cases move the mouse themselves; until then it rests here,
        // off the title's play button.
        input.mouseX = 1000;
        input.mouseY = 10;
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};

TEST_F(SeeThroughPictures, EachPictureIsBlendedOrNotAsItsScreenDrawsIt)
{
    RootMenu rootMenu;
    SetUpGameMenu setUpGameMenu;
    MainMenu mainMenu;
    OptionsMenu optionsMenu;
    ServerList serverList;
    LeaderBoard leaderBoard;
    NameChangeScreen nameChangeScreen;
    ResetKeysMenu resetKeysMenu;
    Game game;
    shoptest::ShopMatch shop;
    shop.Start(SHIP_FIGHTER, 100);
    // The slot page of a forward gun: the ship's picture with the marker of the hovered mount.
    for (const shoptest::ScreenPoint& at : {shoptest::Tab(shoptest::TAB_FORWARD_GUNS), shoptest::Offer(0), shoptest::YES}) {
        shop.Click(at);
    }
    // Mounts are offsets from the middle of the ship's picture at (512, 540), so the marker's
    // pixel in the table is that point plus this mount.
    const GlobalGameData::WeaponPlacement mount = data.shipChassisInfo[SHIP_FIGHTER].forwardGunMounts[0];
    // The mouse is placed before drawing because hovering decides what shows: the marker case
    // points at SlotRow(0), the other shop cases at NOWHERE.
    const auto drawShop = [&](shoptest::ScreenPoint mouse) {
        shop.PointAt(mouse);
        shop.menu.RenderMe();
    };
    const std::vector<PictureCase> cases = {
        {"title background", TEX_MENU_BACKGROUND, 900, 500, false,
         [&] {
             rootMenu.InitMe();
             rootMenu.RenderMe();
         }},
        {"title play button", TEX_BTN_PLAY, 155, 100, false, [&] { rootMenu.RenderMe(); }},
        {"set-up single button", TEX_BTN_SINGLE, 155, 100, true,
         [&] {
             setUpGameMenu.InitMe();
             setUpGameMenu.UpdateMe();
             setUpGameMenu.RenderMe();
         }},
        {"ship-class scout button", TEX_BTN_SCOUT, 155, 100, false,
         [&] {
             mainMenu.InitMe();
             mainMenu.RenderMe();
         }},
        {"ship-class bot slider", TEX_SLIDER, 700, 120, true, [&] { mainMenu.RenderMe(); }},
        {"options background", TEX_OPTIONS_BACKGROUND, 900, 500, true,
         [&] {
             optionsMenu.InitMe();
             optionsMenu.RenderMe();
         }},
        {"server list background", TEX_LOBBY_BACKGROUND, 900, 500, false,
         [&] {
             serverList.InitMe();
             serverList.RenderMe();
         }},
        {"server list back button", TEX_BTN_MAIN_MENU, 160, 720, false, [&] { serverList.RenderMe(); }},
        {"leaderboard back button", TEX_BTN_RETURN, 102, 635, true,
         [&] {
             leaderBoard.InitMe();
             leaderBoard.RenderMe();
         }},
        {"shop background", TEX_SHIP_CONFIG_BACKGROUND, 1010, 740, false, [&] { drawShop(shoptest::NOWHERE); }},
        {"shop tab", TEX_TAB_POWER_PLANT, 96, 181, false, [&] { drawShop(shoptest::NOWHERE); }},
        {"shop return button", TEX_BTN_RETURN, 115, 110, false, [&] { drawShop(shoptest::NOWHERE); }},
        {"shop ship picture", TEX_SHIP_FIGHTER, 512, 540, false, [&] { drawShop(shoptest::NOWHERE); }},
        {"shop mount marker", TEX_WEAPON_LOCATION, 512 + static_cast<int>(mount.x), 540 + static_cast<int>(mount.y),
         true, [&] { drawShop(shoptest::SlotRow(0)); }},
        // White text: the font alone decides what shows.
        {"title hint", TEX_FONT, 4, GlyphRow(0), true,
         [&] {
             input.mouseX = 155;
             input.mouseY = 100;
             rootMenu.RenderMe();
         }},
        {"name entry prompt", TEX_FONT, 4, GlyphRow(676), true,
         [&] {
             nameChangeScreen.InitMe();
             nameChangeScreen.RenderMe();
         }},
        {"key prompt", TEX_FONT, 4, GlyphRow(676), true,
         [&] {
             resetKeysMenu.InitMe();
             resetKeysMenu.RenderMe();
         }},
        {"shop counters", TEX_FONT, 4, GlyphRow(748), true, [&] { drawShop(shoptest::NOWHERE); }},
        {"crosshair", TEX_CROSSHAIR, 1000, 10, true,
         [&] {
             input.mouseX = 1000;
             input.mouseY = 10;
             game.RenderCrossHair();
         }},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the pixel could still hold what the previous case drew there.
        graphics.ClearScreen();
        {
            // The inner block ends this object's life before the pixel is judged, but the screen
            // keeps what was drawn with the magenta image.
            const RecolouredImage seeThrough(graphics, c.slot, MAGENTA, 0, ImageColour(c.slot));
            c.draw();
        }
        // Alpha 0 counts only while blending is on, so an unblended picture writes magenta despite
        // it. For the play button `blended` is false and the pixel must be near magenta; for the
        // bot slider it is true and the pixel must not be.
        EXPECT_EQ(rendertest::NearColour(Pixel(c.x, c.y), MAGENTA), !c.blended) << c.x << ", " << c.y;

        // The image shows as itself once made whole again.
        graphics.ClearScreen();
        c.draw();
        // This matters most for the blended cases: a picture that was not drawn, or sat elsewhere,
        // would also leave no magenta here and pass the check above.
        EXPECT_TRUE(ShowsImage(c.x, c.y, c.slot)) << c.x << ", " << c.y;
        // A draw may leave blending on; the next case has to start without it, or a picture that
        // does not set the state itself would pass as blended.
        graphics.TransparencyOff();
    }
}

}  // namespace
