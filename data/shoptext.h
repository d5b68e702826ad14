#pragma once

// The shop's texts of one catalogue row. A row whose description is null
// keeps the description of the row before it.
struct ShopText {
    const char* hoverText;
    const char* description;
};
