#pragma once

// The built catalogue and texts, an open arena with one small wall, an empty
// registry and message feed: ships are made here as the match makes them,
// the local player's first.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "ships/spaceship.h"
#include "support/catalogue.h"
#include "support/shiparena.h"
#include "support/shippose.h"
#include "support/tempfolder.h"
#include "world/endingconditions.h"
#include "world/eventlog.h"
#include "world/formationdata.h"
#include "world/glowfx.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace shiptest {

constexpr double LOCAL_GUID = 7.0;
constexpr double REMOTE_GUID = 31.0;
constexpr double UNUSED_GUID = -100000.0;
constexpr int STARTING_CREDITS = 1000;
constexpr float ARENA_FAR_CORNER = 40000.0f;

// What every ship test needs around its ships, and the ways to make them.
class ShipWorld : public shiparena::Singletons {
public:
    static void PrepareMatch(const TempFolder& folder)
    {
        GlobalGameData& data = shiparena::PlayAlone();
        data.localPlayerSpawned = false;
        data.glowsEnabled = false;
        shiparena::ClearTyping(data);
        data.localGuid = LOCAL_GUID;
        data.startingCredits = STARTING_CREDITS;
        BuildCatalogue(data);
        shiparena::LoadOneWallArena(folder, {2000.0f, 1000.0f, 2100.0f, 1500.0f}, ARENA_FAR_CORNER);

        Pool().ResetPool();
        Pool().resetRequested = false;
        Singleton<FormationData>::Instance().Reset();
        Singleton<EventLog>::Instance().ClearLog();
        Singleton<EndingConditions>::Instance().ResetGame();
        // The list only grows up to its cap; each test starts with room to spare.
        Singleton<GlowFX>::Instance() = GlowFX();
        shiparena::ReleaseInput();
    }

    static void EndMatch()
    {
        GlobalGameData& data = shiparena::PlayAlone();
        data.localPlayerSpawned = false;
        data.glowsEnabled = false;
    }

    static const std::vector<std::string>& Feed() { return Singleton<EventLog>::Instance().GetLines(); }

    static SpaceShip Local(int chassis = SHIP_FIGHTER)
    {
        SpaceShip ship;
        ship.InitMe(chassis, CS_KEYBOARD_FORMATION, Pool().GetNextTeam(), "Pilot", PK_LOCAL_HUMAN, UNUSED_GUID);
        return ship;
    }

    static SpaceShip Bot(const std::string& name = "Bot", int chassis = SHIP_FIGHTER)
    {
        SpaceShip ship;
        ship.InitMe(chassis, CS_BOT, Pool().GetNextTeam(), name, PK_BOT, UNUSED_GUID);
        ship.InitRandomBotWeapons(0);
        return ship;
    }

    static SpaceShip Remote(double guid = REMOTE_GUID)
    {
        SpaceShip ship;
        ship.InitMe(SHIP_FIGHTER, CS_NETWORK_REMOTE, Pool().GetNextTeam(), "Faraway", PK_REMOTE_HUMAN, guid);
        return ship;
    }

    // A hit no energy can absorb; the hull dies in its next update.
    static void Destroy(int victim, int attacker) { Pool().DamagePlayer(victim, 1.0e6f, 1.0e6f, attacker, false); }

    using Pose = shippose::Pose;
    static Pose PoseOf(const SpaceShip& ship) { return shippose::PoseOf(ship); }

    static float X(const SpaceShip& ship) { return PoseOf(ship).x; }
    static float Y(const SpaceShip& ship) { return PoseOf(ship).y; }

    // Glows on, the camera over the whole arena and the local pilot dead: the
    // bot's first frame brings it in, ring and all.
    static SpaceShip BotAfterItsFirstFrame()
    {
        Data().glowsEnabled = true;
        Singleton<OrvaneGraphics>::Instance().SetCamera(20000.0f, 20000.0f, 80000.0f, 80000.0f);
        SpaceShip local = Local();
        local.KillMe();
        SpaceShip bot = Bot();
        bot.UpdateMe();
        return bot;
    }

    // A bot brought in beside the local pilot, dead, and killed in its
    // second frame by a report from the network.
    static SpaceShip BotKilledByTheNetwork(SpaceShip& local)
    {
        local.KillMe();
        SpaceShip bot = Bot();
        bot.UpdateMe();
        Record(bot.GetPlayerIndex()).netHitPoints = NET_HP_KILL;
        bot.UpdateMe();
        return bot;
    }

    // Living glows that fly into (x, y) over the arrival ring's lifetime.
    static int RingGlowsInto(float x, float y)
    {
        int count = 0;
        for (const GlowFX::Glow& glow : Singleton<GlowFX>::Instance().Glows()) {
            if (glow.endX == x && glow.endY == y && glow.frames == 40.0f && glow.frame < glow.frames) {
                ++count;
            }
        }
        return count;
    }
};

// A quarter turn puts a glow of the arrival ring straight above the point (y
// grows downwards), a half turn to its left and three quarters below; the
// colour tells the turn. Each shrinks from 36 to 4, fades from 1 to 0.3 and
// swaps its red and blue over 40 frames.
inline void ExpectRingTurnsFromTheRightOverTheTop(float x, float y)
{
    const struct {
        float startRed;
        float dxSign;
        float dySign;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {0.125f, 0.0f, -1.0f}, {0.25f, -1.0f, 0.0f}, {0.375f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        const auto& glows = Singleton<GlowFX>::Instance().Glows();
        const auto glow = std::find_if(glows.begin(), glows.end(), [&](const GlowFX::Glow& g) {
            return g.endX == x && g.endY == y && g.startRed == c.startRed;
        });
        ASSERT_NE(glow, glows.end()) << c.startRed;
        const float f = c.startRed;
        const float expected[] = {36.0f, 1.0f, 0.0f, 1.0f - f, 4.0f, 0.3f, 1.0f - f, 0.0f, f, 40.0f};
        const float seen[] = {glow->startSize, glow->startAlpha, glow->startGreen, glow->startBlue, glow->endSize,
                              glow->endAlpha,  glow->endRed,     glow->endGreen,   glow->endBlue,   glow->frames};
        for (size_t k = 0; k < std::size(expected); ++k) {
            EXPECT_FLOAT_EQ(seen[k], expected[k]) << "value " << k << " of the glow at " << f;
        }
        for (const auto& [offset, sign] :
             {std::pair{glow->startX - x, c.dxSign}, std::pair{glow->startY - y, c.dySign}}) {
            if (sign == 0.0f) {
                EXPECT_NEAR(offset, 0.0f, 1.0f) << c.startRed;
            } else {
                EXPECT_GE(offset * sign, 500.0f - 0.01f) << c.startRed;
                EXPECT_LE(offset * sign, 900.0f + 0.01f) << c.startRed;
            }
        }
    }
}

// Only the actions bound here answer to keys; the player's own bindings come
// back, and every key is let go, when it goes.
class BoundKeys {
public:
    BoundKeys() : saved(ShipWorld::Data().keyBindings) { ShipWorld::Data().keyBindings.fill(0); }
    ~BoundKeys()
    {
        ShipWorld::Data().keyBindings = saved;
        for (auto& key : Singleton<OrvaneInput>::Instance().keys) {
            key = false;
        }
    }
    BoundKeys(const BoundKeys&) = delete;
    BoundKeys& operator=(const BoundKeys&) = delete;

    void Bind(int action, int key) { ShipWorld::Data().keyBindings[action] = key; }
    static void Hold(int key, bool down) { Singleton<OrvaneInput>::Instance().keys[key] = down; }

private:
    std::array<int, KEY_ACTION_COUNT> saved;
};

class ShipTest : public ::testing::Test, public ShipWorld {
protected:
    void SetUp() override { PrepareMatch(folder); }
    void TearDown() override { EndMatch(); }

    TempFolder folder;
};

}  // namespace shiptest
