// The drop-down menu no screen shows: it keeps its place and title and never reports a choice.
#include "ui/dropdownmenu.h"

#include <gtest/gtest.h>

TEST(DropDownMenu, KeepsItsPlaceAndTitleAndNeverReportsAChoice)
{
    DropDownMenu menu;
    EXPECT_TRUE(menu.GetTitle().empty());

    menu.InitMe(40, 50, "Weapons");
    menu.InitMe();
    menu.RenderMe();

    EXPECT_EQ(menu.GetX(), 40.0f);
    EXPECT_EQ(menu.GetY(), 50.0f);
    EXPECT_EQ(menu.GetTitle(), "Weapons");
    EXPECT_TRUE(menu.GetItems().empty());
    EXPECT_EQ(menu.GetClicked(), DropDownMenu::NOTHING_CLICKED);
}
