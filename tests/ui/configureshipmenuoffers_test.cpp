// The shop's look-ups into the purchase lists and the catalogue, and the
// lines it writes from them.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "support/catalogue.h"
#include "ui/configureshipmenuoffers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The look-ups take no catalogue argument, so the expected values come from the same shared
// GlobalGameData, which is filled again before each test. Reading the expected rows and sizes from
// it, instead of writing them out, lets the catalogue grow without breaking these tests.
class ShopOffersTest : public ::testing::Test {
protected:
    void SetUp() override { BuildCatalogue(data); }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
};

TEST_F(ShopOffersTest, PositionsOutsideThePurchaseListFindNoRow)
{
    // The flag tells weapon sections (true) from component sections (false), and the second value
    // is the kind within that group.
    const ShopSection guns{true, WEAPON_FORWARD_GUN};
    const int size = static_cast<int>(data.quickBattleForwardGuns.size());

    EXPECT_EQ(shopoffers::RowAt(guns, 0), data.quickBattleForwardGuns.front());
    EXPECT_EQ(shopoffers::RowAt(guns, size - 1), data.quickBattleForwardGuns.back());
    // The valid positions run from 0 to size - 1, so size is the first one past the end. 1 << 30
    // is still a positive int but far beyond the list.
    for (const int position : {-1, size, 1 << 30}) {
        EXPECT_FALSE(shopoffers::RowAt(guns, position)) << position;
    }
}

TEST_F(ShopOffersTest, RowsOutsideTheCatalogueAndUnknownKindsFindNoOffer)
{
    const int rows = static_cast<int>(data.engineInfo.size());
    const ShopSection engines{false, ITEM_ENGINE};

    // Offer takes a row of the catalogue, whereas RowAt turns a position in the purchase list into
    // such a row. The two numbers must not be swapped.
    const std::optional<ShopOffer> last = shopoffers::Offer(engines, rows - 1);
    // This has to be an ASSERT, because the lines below dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, data.engineInfo.back().name);
    EXPECT_EQ(last->price, data.engineInfo.back().price);
    EXPECT_EQ(last->hoverText, data.engineInfo.back().hoverText);
    EXPECT_EQ(last->description, data.engineInfo.back().description);
    EXPECT_FALSE(shopoffers::Offer(engines, -1));
    EXPECT_FALSE(shopoffers::Offer(engines, rows));
    // The same number can be known on one side and unknown on the other, so the flag and the kind
    // have to be checked together.
    for (const ShopSection unknown : {ShopSection{true, -1}, ShopSection{true, 4}, ShopSection{false, 3}}) {
        EXPECT_FALSE(shopoffers::IsKnown(unknown));
        EXPECT_FALSE(shopoffers::Offer(unknown, 0));
        // An unknown section still gives a usable answer: an empty list and an empty title.
        // EXPECT_STREQ would fail on a null pointer, so the title must be a real string.
        EXPECT_TRUE(shopoffers::PurchaseList(unknown).empty());
        EXPECT_STREQ(shopoffers::Texts(unknown).listTitle, "");
    }
}

struct SectionLines {
    ShopSection section;
    const char* listTitle;
    const char* currentTitle;
    const char* confirmPrefix;
    const char* replacePrefix;
    const char* question;
    const char* emptyOnList;
    const char* emptyOnSlotPage;
};

// A plain TEST builds no catalogue, since these lines depend on the section alone.
TEST(ShopOffers, EverySectionWritesItsOwnLines)
{
    const char* weaponQuestion = "These are your current weapons, please click which one your want to replace: ";
    // The wording does not follow from one stem per section. Engines use the singular in their
    // titles but "Engines" in the replace prefix, and a component's empty slot reads "No
    // component" beside the list but names its kind on the slot page. Weapons use one line for
    // both.
    const std::vector<SectionLines> cases = {
        {{true, WEAPON_FORWARD_GUN},
         "Forward Guns List",
         "Current Forward Guns List",
         "Forward Guns - ",
         "Replace Menu: Forward Guns - ",
         weaponQuestion,
         "No weapon in this slot!",
         "No weapon in this slot!"},
        {{true, WEAPON_ENERGY_BOMB},
         "Energy Bombs List",
         "Current Energy Bombs List",
         "Energy Bombs - ",
         "Replace Menu: Energy Bombs - ",
         weaponQuestion,
         "No weapon in this slot!",
         "No weapon in this slot!"},
        {{true, WEAPON_MISSLE_LAUNCHER},
         "Missile Launchers List",
         "Current Missile Launchers List",
         "Missile Launchers - ",
         "Replace Menu: Missile Launchers - ",
         weaponQuestion,
         "No weapon in this slot!",
         "No weapon in this slot!"},
        {{true, WEAPON_MINE_LAYER},
         "Mines List",
         "Current Mines List",
         "Mines - ",
         "Replace Menu: Mines - ",
         weaponQuestion,
         "No weapon in this slot!",
         "No weapon in this slot!"},
        {{false, ITEM_POWER_PLANT},
         "Power Plants List",
         "Current Power Plants List",
         "Power Plants - ",
         "Replace Menu: Power Plants - ",
         "These are your current power plants, please click which one your want to replace: ",
         "No component in this slot!",
         "No power plant in this slot!"},
        {{false, ITEM_ENERGY_STORE},
         "Energy Stores List",
         "Current Energy Stores List",
         "Energy Stores - ",
         "Replace Menu: Energy Stores - ",
         "These are your current energy stores, please click which one your want to replace: ",
         "No component in this slot!",
         "No energy store in this slot!"},
        {{false, ITEM_ENGINE},
         "Engine List",
         "Current Engine",
         "Engine - ",
         "Replace Menu: Engines - ",
         "These are your current engines, please click which one your want to replace: ",
         "No component in this slot!",
         "No engine in this slot!"},
    };
    for (const SectionLines& c : cases) {
        const ShopSectionTexts& texts = shopoffers::Texts(c.section);
        // These fields are C strings, so EXPECT_STREQ compares their text where EXPECT_EQ would
        // compare addresses.
        EXPECT_STREQ(texts.listTitle, c.listTitle);
        EXPECT_STREQ(texts.currentTitle, c.currentTitle);
        EXPECT_STREQ(texts.confirmPrefix, c.confirmPrefix);
        EXPECT_STREQ(texts.replacePrefix, c.replacePrefix);
        EXPECT_EQ(shopoffers::SlotQuestion(c.section), c.question) << c.listTitle;
        // The second argument is true for the slot page and false for the list of current items.
        EXPECT_EQ(shopoffers::EmptySlotLine(c.section, false), c.emptyOnList) << c.listTitle;
        EXPECT_EQ(shopoffers::EmptySlotLine(c.section, true), c.emptyOnSlotPage) << c.listTitle;
    }
}

TEST(ShopOffers, OfferLineNamesThePriceInCredits)
{
    // The price is written as bare digits, 1250 with no thousands separator, and the full stop
    // belongs to the line.
    EXPECT_EQ(shopoffers::OfferLine({"Mass Driver", 1250, "", ""}), "Buy Mass Driver for 1250 credits.");
}

}  // namespace
