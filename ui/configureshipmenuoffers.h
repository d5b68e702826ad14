#pragma once

#include <optional>
#include <string>
#include <vector>

// One of the shop's seven sections: a weapon kind or a component kind.
struct ShopSection {
    bool weapons = true;
    int kind = 0;
};

// What the shop shows of one catalogue row.
struct ShopOffer {
    std::string name;
    int price = 0;
    std::string hoverText;
    std::string description;
};

// The words a section's pages show. The last two name a component in the
// slot page's sentences and are empty for weapons.
struct ShopSectionTexts {
    const char* listTitle;
    const char* currentTitle;
    const char* confirmPrefix;
    const char* replacePrefix;
    const char* plural;
    const char* singular;
};

// The shop's view of the purchase lists and the catalogue, and the lines it
// builds from them. Every look-up checks its index, so an unknown position
// or row finds nothing.
namespace shopoffers {

constexpr int SECTION_COUNT = 7;

bool IsKnown(ShopSection section);
const std::vector<int>& PurchaseList(ShopSection section);
// The catalogue row at a position of the section's purchase list.
std::optional<int> RowAt(ShopSection section, int position);
// A catalogue row of the section; an empty slot (-1) has no offer.
std::optional<ShopOffer> Offer(ShopSection section, int row);
const ShopSectionTexts& Texts(ShopSection section);

// A row of an offer list.
std::string OfferLine(const ShopOffer& offer);
// The question above the slot page's list.
std::string SlotQuestion(ShopSection section);
// An empty slot on a list page, or on the slot page, which names the component.
std::string EmptySlotLine(ShopSection section, bool slotPage);

}  // namespace shopoffers
