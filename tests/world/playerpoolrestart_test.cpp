// A restart's cut of the bots: whoever registers next at a freed index starts
// with nothing owed to or by the bot that held it.
#include "registryfixture.h"

#include <vector>

namespace {

using registrytest::RegistryTest;

class RegistryCut : public RegistryTest {};

TEST_F(RegistryCut, APilotRegisteredAfterTheBotsGoInheritsNoneOfTheirHitsKillsOrBounty)
{
    AddShip("local", false);
    const int bot = AddShip("bot", true);
    const int victim = AddShip("victim", true);
    pool.UpdatePlayer(victim, 1000.0f, 1000.0f, true, 300, 90.0f, 0.0f, 0.0f);
    // The bot kills and is hit in the frame before the restart; nothing has collected either yet.
    pool.DamagePlayer(victim, 5.0f, 5.0f, bot, false);
    pool.RegisterKill(victim);
    pool.DamagePlayer(bot, 20.0f, 30.0f, 0, false);

    pool.RemoveAllBots();
    const int joiner = AddShip("joiner", false, true, 1000.0f, 1000.0f, 777.0);
    ASSERT_EQ(joiner, 1);

    float energy = -1.0f;
    float hull = -1.0f;
    pool.GetDamage(joiner, energy, hull);
    EXPECT_EQ(energy, 0.0f);
    EXPECT_EQ(hull, 0.0f);
    EXPECT_EQ(pool.GetKills(joiner), std::vector<int>{});
    EXPECT_EQ(pool.GetBounty(joiner), 0);
}

}  // namespace
