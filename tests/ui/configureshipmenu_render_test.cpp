// The ship shop drawn by the real renderer and read back: background,
// counters, hints, and the mount marker over the ship picture.
#include "configureshipmenufixture.h"
#include "screentest.h"

#include <cmath>
#include <vector>

namespace {

using namespace shoptest;

// Renders the shop page by page and compares pixels of the frame with the expected images and text
// colour. Each test starts a match through ShopMatch, clicks its way to a page, places the
// pointer, and only then calls Render, because hints and the mount marker depend on what is
// hovered. Marker positions are worked out from the mounts in the shared GlobalGameData, the same
// catalogue the tests can edit.
constexpr int SHIP_X = 512;
constexpr int SHIP_Y = 540;
constexpr float MARKER_SIZE = 32.0f;

class ConfigureShipMenuRenderTest : public uitest::ScreenRenderTest {
protected:
    void TearDown() override { shop.Leave(); }

    void Render()
    {
        // Without the clear, a marker from an earlier render could remain and upset the checks
        // that it is gone.
        graphics.ClearScreen();
        shop.menu.RenderMe();
    }

    // Needs a started match with credits for the tab's first offer, since Yes opens the slot page
    // only when the offer can be paid.
    void OpenWeaponSlotPage(int tab)
    {
        shop.Click(Tab(tab));
        shop.Click(Offer(0));
        shop.Click(YES);
        ASSERT_EQ(shop.menu.GetPage(), SHOP_WEAPON_SLOT);
    }

    ::testing::AssertionResult ShowsMarker(const GlobalGameData::WeaponPlacement& mount) const
    {
        // A mount's x and y are offsets from the point the ship is drawn around; the casts drop
        // any fraction to get a whole pixel.
        return ShowsImage(SHIP_X + static_cast<int>(mount.x), SHIP_Y + static_cast<int>(mount.y), TEX_WEAPON_LOCATION);
    }

    ShopMatch shop;
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};

TEST_F(ConfigureShipMenuRenderTest, ShopCoversTheScreenAndShowsTheCounters)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.PointAt(NOWHERE);

    Render();

    EXPECT_TRUE(ShowsImage(1015, 400, TEX_SHIP_CONFIG_BACKGROUND));
    EXPECT_TRUE(ShowsImage(1015, 20, TEX_SHIP_CONFIG_BACKGROUND));
    // Kills, deaths and credits stand at the top-left corner, one line each.
    for (const int row : {8, 28, 48}) {
        EXPECT_EQ(Pixel(5, row), WHITE) << row;
    }
    // The same pixel turns white in the next test, where a hovered control writes its hint there.
    EXPECT_TRUE(ShowsImage(5, 756, TEX_SHIP_CONFIG_BACKGROUND)) << "no hint without a hovered control";
}

TEST_F(ConfigureShipMenuRenderTest, HoveredReturnButtonShowsItsHintAtTheBottomLeft)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.PointAt(RETURN);

    Render();

    EXPECT_EQ(Pixel(5, 756), WHITE);
}

TEST_F(ConfigureShipMenuRenderTest, MountMarkerFollowsTheHoveredSlot)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    OpenWeaponSlotPage(TAB_FORWARD_GUNS);
    const std::vector<GlobalGameData::WeaponPlacement>& mounts = data.shipChassisInfo[SHIP_FIGHTER].forwardGunMounts;

    for (size_t hovered = 0; hovered < mounts.size(); ++hovered) {
        shop.PointAt(SlotRow(static_cast<int>(hovered)));
        Render();

        EXPECT_TRUE(ShowsMarker(mounts[hovered])) << hovered;
        for (size_t other = 0; other < mounts.size(); ++other) {
            // Mounts closer than a marker's width in x are skipped, since the hovered mount's
            // marker may cover them. The hovered mount itself differs by 0 and drops out here too.
            if (std::fabs(mounts[other].x - mounts[hovered].x) >= MARKER_SIZE) {
                EXPECT_FALSE(ShowsMarker(mounts[other])) << hovered << " " << other;
            }
        }
    }

    shop.PointAt(NOWHERE);
    Render();
    for (const GlobalGameData::WeaponPlacement& mount : mounts) {
        EXPECT_FALSE(ShowsMarker(mount));
    }
}

TEST_F(ConfigureShipMenuRenderTest, MarkerUsesTheMountsOfTheChosenKind)
{
    shop.Start(SHIP_BOMBER, BIG_PURSE);
    OpenWeaponSlotPage(TAB_MINES);
    const std::vector<GlobalGameData::WeaponPlacement>& mines = data.shipChassisInfo[SHIP_BOMBER].mineLayerMounts;

    // Row 1 rather than row 0, so that a marker stuck on the first mount would be noticed.
    shop.PointAt(SlotRow(1));
    Render();

    EXPECT_TRUE(ShowsMarker(mines[1]));
    EXPECT_FALSE(ShowsMarker(mines[0]));
}

TEST_F(ConfigureShipMenuRenderTest, ComponentSlotPageHasNoMarker)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    shop.Click(Tab(TAB_POWER_PLANTS));
    shop.Click(Offer(0));
    shop.Click(YES);
    ASSERT_EQ(shop.menu.GetPage(), SHOP_COMPONENT_SLOT);

    shop.PointAt(SlotRow(0));
    Render();

    // Hovering row 0 would mark a mount on a weapon slot page; here no forward gun mount may show
    // one.
    for (const GlobalGameData::WeaponPlacement& mount : data.shipChassisInfo[SHIP_FIGHTER].forwardGunMounts) {
        EXPECT_FALSE(ShowsMarker(mount));
    }
}

// A hull with fewer mount points than slots draws no marker for the slots beyond them.
TEST_F(ConfigureShipMenuRenderTest, SlotWithoutAMountPointDrawsNoMarker)
{
    shop.Start(SHIP_FIGHTER, BIG_PURSE);
    OpenWeaponSlotPage(TAB_FORWARD_GUNS);
    // A reference into the shared catalogue, so the resize below changes the mounts of the hull
    // itself.
    std::vector<GlobalGameData::WeaponPlacement>& mounts = data.shipChassisInfo[SHIP_FIGHTER].forwardGunMounts;
    // Copied, because the resize destroys the element when more than one mount exists.
    const GlobalGameData::WeaponPlacement last = mounts.back();
    mounts.resize(1);

    shop.PointAt(SlotRow(3));
    Render();
    EXPECT_FALSE(ShowsMarker(last));

    // The one remaining mount still gets its marker, so the missing one above is due to the slot
    // and not to the page.
    shop.PointAt(SlotRow(0));
    Render();
    EXPECT_TRUE(ShowsMarker(mounts[0]));
}

}  // namespace
