/*
 * Checks the text tables from which chat lines, names and the respawn menu are put together. A
 * kill message is built from two lists read at the same index, with names in between, so the tests
 * look at the list lengths first and then at whole joined lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/catalogue.h"

TEST(KillMessages, PairedListsRunInStep)
{
    const GlobalGameData& data = BuiltCatalogue();
    struct Case {
        const char* name;
        const std::vector<std::string>& first;
        const std::vector<std::string>& second;
        size_t length;
    };
    // Entry i of one list belongs with entry i of the other, so a fragment added to one side needs
    // its partner at the same position.
    const Case cases[] = {
        {"ship kill", data.shipKillMiddles, data.shipKillEnds, 31},
        {"capital lost", data.capitalLostStarts, data.capitalLostEnds, 6},
        {"capital kill", data.capitalKillMiddles, data.capitalKillEnds, 3},
        {"killed by capital", data.killedByCapitalMiddles, data.killedByCapitalEnds, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first.size(), c.length) << c.name;
        EXPECT_EQ(c.second.size(), c.length) << c.name;
    }
    for (const std::string& start : data.capitalLostStarts) {
        EXPECT_EQ(start, "The ");
    }
}

TEST(KillMessages, LinesJoinNamesAndFragmentsDirectly)
{
    const GlobalGameData& data = BuiltCatalogue();
    // Nothing is put between the parts, so the fragments carry their own spaces and apostrophes.
    // For entry 9 the end is "'s!", which turns Wasp into "Wasp's!".
    const auto shipKill = [&](const std::string& killer, const std::string& victim, size_t i) {
        return killer + data.shipKillMiddles[i] + victim + data.shipKillEnds[i];
    };

    EXPECT_EQ(shipKill("Hornet", "Wasp", 9), "Hornet's ship proved superior to Wasp's!");
    EXPECT_EQ(shipKill("Hornet", "Wasp", 24), "Hornet removed Wasp.");
    EXPECT_EQ(shipKill("Hornet", "Wasp", 0), "Hornet made Wasp look easy!");
    // Here the victim comes first and the capital ship second, the reverse of a ship kill.
    EXPECT_EQ("Wasp" + data.killedByCapitalMiddles[1] + "CSS Orlake" + data.killedByCapitalEnds[1],
              "Wasp was no match for the mighty CSS Orlake's firepower.");
    EXPECT_EQ(data.capitalLostStarts[5] + "CSS Veltry" + data.capitalLostEnds[5],
              "The CSS Veltry is down for the count!");
    EXPECT_EQ("Ghost" + data.entranceMessages[3], "Ghost is here to show you how it's done.");
    EXPECT_EQ("Ghost" + data.quitMessages[4], "Ghost has been chased off by real life.");
}

TEST(NameTables, HoldTheirNamesInOrder)
{
    const GlobalGameData& data = BuiltCatalogue();

    ASSERT_EQ(data.botNames.size(), 88u);
    EXPECT_EQ(data.botNames.front(), "Devastator");
    EXPECT_EQ(data.botNames[45], "Apocalypse");
    EXPECT_EQ(data.botNames.back(), "Doom");
    ASSERT_EQ(data.capitalShipNames.size(), 7u);
    EXPECT_EQ(data.capitalShipNames.back(), "CSS Pellamar");
    EXPECT_EQ(data.quitMessages.size(), 5u);
    EXPECT_EQ(data.entranceMessages.size(), 4u);
}

TEST(RespawnMenu, HasFiveItemsWithTheirTexts)
{
    const std::vector<GlobalGameData::MenuItem>& menu = BuiltCatalogue().quickBattleMainMenu;

    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].label, "Click  or press enter to return to game.");
    // The hint stops in mid-sentence, and its trailing space is part of the expected text.
    EXPECT_EQ(menu[3].hint,
              "Change whether you fly with the mouse or with the keyboard.  You are using the ");
    EXPECT_EQ(menu[4].label, "Quit to the opening menu.");
}
