/*
 * Stores position and title and nothing else; the InitMe without arguments keeps whatever an
 * earlier call set.
 */
#include "ui/dropdownmenu.h"

#include <utility>

void DropDownMenu::InitMe(float x, float y, std::string title)
{
    this->x = x;
    this->y = y;
    this->title = std::move(title);
}

void DropDownMenu::InitMe() {}

void DropDownMenu::RenderMe() const {}

int DropDownMenu::GetClicked() const
{
    return NOTHING_CLICKED;
}
