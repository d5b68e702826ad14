/*
 * Looks up what the shop shows and sells for a section, reading the shared game data afresh on
 * each call. A list position becomes a catalogue row through RowAt, and Offer turns that row into
 * a name, price and texts. SectionIndex folds the weapon flag and kind into one number, which the
 * switches and the text table share. Unknown sections and bad positions give empty results, so
 * callers must test for them.
 */
#include "ui/configureshipmenuoffers.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

#include <array>

namespace shopoffers {

namespace {

constexpr int WEAPON_SECTIONS = 4;

// In section order: the four weapon kinds, then the three component kinds.
const std::array<ShopSectionTexts, SECTION_COUNT + 1> SECTION_TEXTS = {{
    {"Forward Guns List", "Current Forward Guns List", "Forward Guns - ", "Replace Menu: Forward Guns - ", "", ""},
    {"Energy Bombs List", "Current Energy Bombs List", "Energy Bombs - ", "Replace Menu: Energy Bombs - ", "", ""},
    {"Missile Launchers List", "Current Missile Launchers List", "Missile Launchers - ",
     "Replace Menu: Missile Launchers - ", "", ""},
    {"Mines List", "Current Mines List", "Mines - ", "Replace Menu: Mines - ", "", ""},
    {"Power Plants List", "Current Power Plants List", "Power Plants - ", "Replace Menu: Power Plants - ",
     "power plants", "power plant"},
    {"Energy Stores List", "Current Energy Stores List", "Energy Stores - ", "Replace Menu: Energy Stores - ",
     "energy stores", "energy store"},
    {"Engine List", "Current Engine", "Engine - ", "Replace Menu: Engines - ", "engines", "engine"},
    // An unknown section reads as blank.
    {"", "", "", "", "", ""},
}};

// Weapon kind 2 gives 2, component kind 2 gives 4 + 2 = 6, and an unknown section gives the index
// of the blank last entry.
int SectionIndex(ShopSection section)
{
    // Checked before the sum, or weapon kind 5 would pass for the energy stores at index 5.
    if (!IsKnown(section)) {
        return SECTION_COUNT;
    }
    return section.weapons ? section.kind : WEAPON_SECTIONS + section.kind;
}

// One template serves all seven tables, whose element types need just the four members read below.
// The row is tested while still signed, since a negative one would turn into a huge index.
template <typename Info> std::optional<ShopOffer> OfferOf(const std::vector<Info>& table, int row)
{
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return std::nullopt;
    }
    const Info& info = table[static_cast<size_t>(row)];
    return ShopOffer{info.name, info.price, info.hoverText, info.description};
}

}  // namespace

bool IsKnown(ShopSection section)
{
    // Weapons have kinds 0 to 3, components 0 to 2.
    const int kinds = section.weapons ? WEAPON_SECTIONS : SECTION_COUNT - WEAPON_SECTIONS;
    return section.kind >= 0 && section.kind < kinds;
}

const std::vector<int>& PurchaseList(ShopSection section)
{
    // Static because the function returns a reference, and a plain local would be gone by the time
    // the caller read it.
    static const std::vector<int> none;
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    switch (SectionIndex(section)) {
    case 0:
        return data.quickBattleForwardGuns;
    case 1:
        return data.quickBattleEnergyBombs;
    case 2:
        return data.quickBattleMissleLaunchers;
    case 3:
        return data.quickBattleMineLaunchers;
    case 4:
        return data.quickBattlePowerPlants;
    case 5:
        return data.quickBattleEnergyStores;
    case 6:
        return data.quickBattleEngines;
    default:
        return none;
    }
}

// For a list {5, 2, 8}, position 1 gives row 2 and position 3 gives nothing.
std::optional<int> RowAt(ShopSection section, int position)
{
    const std::vector<int>& list = PurchaseList(section);
    if (position < 0 || position >= static_cast<int>(list.size())) {
        return std::nullopt;
    }
    return list[static_cast<size_t>(position)];
}

std::optional<ShopOffer> Offer(ShopSection section, int row)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // The cases must keep the order used in PurchaseList, because the rows listed there index
    // these tables.
    switch (SectionIndex(section)) {
    case 0:
        return OfferOf(data.forwardWeaponsInfo, row);
    case 1:
        return OfferOf(data.energyBombsInfo, row);
    case 2:
        return OfferOf(data.missleLaunchersInfo, row);
    case 3:
        return OfferOf(data.mineLayersInfo, row);
    case 4:
        return OfferOf(data.powerPlantInfo, row);
    case 5:
        return OfferOf(data.energyStorageInfo, row);
    case 6:
        return OfferOf(data.engineInfo, row);
    default:
        return std::nullopt;
    }
}

const ShopSectionTexts& Texts(ShopSection section)
{
    // The index is always in range: the table has one entry more than SECTION_COUNT for unknown
    // sections.
    return SECTION_TEXTS[static_cast<size_t>(SectionIndex(section))];
}

std::string OfferLine(const ShopOffer& offer)
{
    return "Buy " + offer.name + " for " + std::to_string(offer.price) + " credits.";
}

std::string SlotQuestion(ShopSection section)
{
    // Weapon entries have a blank plural in the table, so a general word is used for them.
    const std::string owned = section.weapons ? std::string("weapons") : Texts(section).plural;
    return "These are your current " + owned + ", please click which one your want to replace: ";
}

std::string EmptySlotLine(ShopSection section, bool slotPage)
{
    if (section.weapons) {
        return "No weapon in this slot!";
    }
    // Components get the general wording on the list page and their own name on the slot page,
    // such as "No energy store in this slot!".
    if (!slotPage) {
        return "No component in this slot!";
    }
    return "No " + std::string(Texts(section).singular) + " in this slot!";
}

}  // namespace shopoffers
