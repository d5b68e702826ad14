// A pilot who leaves a match and comes back in another hull, played by real
// games: three machines, each a process of its own running the game's
// library without a window, on loopback. Client two flies a scout with four
// mine layers and lays mines, leaves the match as the respawn menu's "Quit
// to the opening menu." does, picks a bomber, buys two energy bombs, joins
// again under its GUID and fires them. The host and client one must then
// show him as a bomber (record and ship copy) and replay every bomb he fired.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "forkedmachines.h"
#include "net/networkinginterfacelayer.h"
#include "networkedmachine.h"
#include "pilothands.h"
#include "ships/spaceshipcontrol.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Data;
using forked::Machine;
using forked::Network;
using forked::Pool;
using pilothands::HoldKey;

constexpr uint32_t MACHINE_DEADLINE_MS = 120000;
constexpr int SETTLE_FRAMES = 30;
constexpr int MINE_FRAMES = 20;
// "High Explosive Bomb": no energy cost, a cooldown of 75 frames and 200
// frames of life; held for 190 frames, each slot fires at least twice.
constexpr int BOMB_ROW = 1;
constexpr int BOMB_FRAMES = 190;
// Farther than a bomb flies in a frame: a pool entry that died and was
// fired again in one frame.
constexpr float REUSED_DISTANCE = 300.0f;
const std::string READY_LINE = "Client one> ready";

const Machine HOST{111.0, "Host pilot"};
const Machine ONE{222.0, "Client one"};
const Machine TWO{333.0, "Client two"};

int QuitsOf(const Machine& pilot)
{
    const std::vector<std::string>& lines = Singleton<EventLog>::Instance().GetLines();
    int quits = 0;
    for (const std::string& text : Data().quitMessages) {
        quits += static_cast<int>(std::count(lines.begin(), lines.end(), pilot.name + text));
    }
    return quits;
}

bool FeedHas(const std::string& line)
{
    const std::vector<std::string>& lines = Singleton<EventLog>::Instance().GetLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The energy bombs a ship's launchers have fired since the last look: each
// living bomb that was dead, is new to its pool, or stands far from where it
// was (an entry that died and was fired again in one frame).
class BombCounter {
public:
    int Fired(const SpaceShip& ship)
    {
        const std::vector<EnergyBomb>& launchers = ship.GetChassis().EnergyBombs();
        if (last.size() != launchers.size()) {
            last.assign(launchers.size(), {});
        }
        int fired = 0;
        for (size_t i = 0; i < launchers.size(); ++i) {
            const std::vector<Bomb>& bombs = launchers[i].Bombs();
            std::vector<Seen>& seen = last[i];
            for (size_t j = 0; j < bombs.size(); ++j) {
                const Bomb& bomb = bombs[j];
                const bool wasAlive = j < seen.size() && seen[j].alive;
                const bool moved =
                    wasAlive && std::hypot(bomb.GetX() - seen[j].x, bomb.GetY() - seen[j].y) > REUSED_DISTANCE;
                fired += bomb.GetAlive() && (!wasAlive || moved) ? 1 : 0;
            }
            seen.clear();
            for (const Bomb& bomb : bombs) {
                seen.push_back({bomb.GetAlive(), bomb.GetX(), bomb.GetY()});
            }
        }
        return fired;
    }

private:
    struct Seen {
        bool alive;
        float x;
        float y;
    };
    std::vector<std::vector<Seen>> last;
};

class ReturnMachine : public forked::NetworkedMachine {
public:
    explicit ReturnMachine(const Machine& me) : NetworkedMachine(me, me.guid == HOST.guid) {}

    int Play(uint16_t hostPort, int portOut)
    {
        SetUp(hostPort, IsTwo() ? SHIP_SCOUT : SHIP_FIGHTER);
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            Data().keyBindings[action] = 'A' + action;
        }
        if (IsTwo()) {
            for (int slot = 0; slot < 4; ++slot) {
                game.BuyPlayerWeapon(WEAPON_MINE_LAYER, Data().quickBattleMineLaunchers.front(), slot, 0);
            }
        }
        game.SetPlayerScheme(CS_KEYBOARD);
        game.RespawnPlayer();
        if (IsHost() && !TellPort(portOut)) {
            return 2;
        }

        PlayFrames(MACHINE_DEADLINE_MS);
        Network().QuitMe();
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    bool IsOne() const { return me.guid == ONE.guid; }
    bool IsTwo() const { return me.guid == TWO.guid; }
    bool Knows(const Machine& pilot) const { return me.guid == pilot.guid || IndexOf(pilot) > 0; }

    // The match set up again as the state machine does after the ship-class menu.
    void Launch()
    {
        Data().gameState = GS_MAIN_GAME_INIT;
        game.InitMe();
        Data().gameState = GS_MAIN_GAME;
        game.SetPlayerScheme(CS_KEYBOARD);
    }

    void Act() override
    {
        if (IsTwo()) {
            TwoScript();
            return;
        }
        const SpaceShip* two = CopyOf(TWO);
        if (two != nullptr && QuitsOf(TWO) == 0) {
            bombsBeforeLeaving += bombsOfTwo.Fired(*two);
        } else if (two != nullptr) {
            bombsReplayed += bombsOfTwo.Fired(*two);
            const PlayerPool::PlayerData& record = (*Pool().GetPlayersPointer())[static_cast<size_t>(IndexOf(TWO))];
            recordChassis = record.chassisType;
            copyChassis = two->GetChassis().GetType();
            copyTexture = two->GetChassis().GetTexture();
        }
        if (IsOne() && !readySent && Knows(HOST) && Knows(TWO)) {
            Network().SendString(READY_LINE);
            readySent = true;
        }
        if (IsHost()) {
            finished = QuitsOf(TWO) == 2 && QuitsOf(ONE) == 1 && ++lingerFrames > SETTLE_FRAMES;
        } else {
            finished = QuitsOf(TWO) == 2 && ++lingerFrames > SETTLE_FRAMES;
        }
    }

    // Lays mines once everyone is there, leaves, waits until the host has
    // let him go, then comes back as a bomber and fires both bombs.
    void TwoScript()
    {
        if (!left) {
            if (FeedHas(READY_LINE) && minedFrames < MINE_FRAMES) {
                HoldKey(KEY_MINES, ++minedFrames < MINE_FRAMES);
            } else if (minedFrames == MINE_FRAMES && ++waitedFrames > SETTLE_FRAMES) {
                // "Quit to the opening menu."
                Data().gameState = GS_ROOT_MENU;
                game.DeleteData();
                Network().QuitMe();
                inMatch = false;
                left = true;
                waitedFrames = 0;
            }
            return;
        }
        if (!back) {
            // At the title menu a while, then the ship-class menu's bomber.
            if (++waitedFrames < SETTLE_FRAMES) {
                return;
            }
            Data().startingChassis = SHIP_BOMBER;
            Launch();
            inMatch = true;
            game.BuyPlayerWeapon(WEAPON_ENERGY_BOMB, BOMB_ROW, 0, 0);
            game.BuyPlayerWeapon(WEAPON_ENERGY_BOMB, BOMB_ROW, 1, 0);
            game.RespawnPlayer();
            back = true;
            return;
        }
        if (bombFrames < BOMB_FRAMES && Knows(HOST) && Knows(ONE)) {
            HoldKey(KEY_ENERGY_BOMBS, ++bombFrames < BOMB_FRAMES);
        }
        bombsFired += bombsOfTwo.Fired(game.LocalShip());
        if (bombFrames == BOMB_FRAMES && ++lingerFrames > SETTLE_FRAMES) {
            finished = true;
        }
    }

    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        if (IsTwo()) {
            report << "fired " << bombsFired << ' ' << game.LocalShip().GetChassis().GetType() << '\n';
        } else {
            report << "saw " << bombsReplayed << ' ' << bombsBeforeLeaving << ' ' << recordChassis << ' ' << copyChassis
                   << ' ' << copyTexture << '\n';
        }
    }

    BombCounter bombsOfTwo;
    int bombsReplayed = 0;
    int bombsBeforeLeaving = 0;
    int recordChassis = -1;
    int copyChassis = -1;
    int copyTexture = -1;
    bool readySent = false;
    int lingerFrames = 0;
    // Client two's part.
    int minedFrames = 0;
    int waitedFrames = 0;
    bool left = false;
    bool back = false;
    int bombFrames = 0;
    int bombsFired = 0;
};

int PlayMachine(const Machine& me, uint16_t hostPort, int portOut)
{
    ReturnMachine machine(me);
    return machine.Play(hostPort, portOut);
}

struct Saw {
    int replayed = -1;
    int beforeLeaving = -1;
    int recordChassis = -1;
    int copyChassis = -1;
    int copyTexture = -1;
};

Saw ReadSaw(const TempFolder& folder)
{
    std::istringstream report(forked::ReadReport(folder));
    std::string word;
    Saw saw;
    report >> word >> saw.replayed >> saw.beforeLeaving >> saw.recordChassis >> saw.copyChassis >> saw.copyTexture;
    return saw;
}

}  // namespace

TEST(ReturningMachines, PilotBackInAnotherHullIsFlownInItWithEveryShotEverywhere)
{
    const TempFolder folders[3];
    const Machine* machines[3] = {&HOST, &ONE, &TWO};
    const forked::HostAndTwoClients match = forked::PlayHostAndTwoClients(
        folders,
        [&](int machine, uint16_t hostPort, int portOut) { return PlayMachine(*machines[machine], hostPort, portOut); },
        MACHINE_DEADLINE_MS + 10000);

    ASSERT_NE(match.port, 0);
    EXPECT_EQ(match.results[0], 0) << "host";
    EXPECT_EQ(match.results[1], 0) << "client one";
    EXPECT_EQ(match.results[2], 0) << "client two";

    std::istringstream twoReport(forked::ReadReport(folders[2]));
    std::string word;
    int fired = -1;
    int ownChassis = -1;
    twoReport >> word >> fired >> ownChassis;
    ASSERT_EQ(ownChassis, SHIP_BOMBER);
    EXPECT_GE(fired, 4) << "two slots, each at least twice";
    std::printf("client two fired %d bombs after his return\n", fired);
    for (int machine : {0, 1}) {
        SCOPED_TRACE(machine == 0 ? "host" : "client one");
        const Saw saw = ReadSaw(folders[machine]);
        EXPECT_EQ(saw.beforeLeaving, 0) << "a scout has no bombs";
        EXPECT_EQ(saw.recordChassis, SHIP_BOMBER);
        EXPECT_EQ(saw.copyChassis, SHIP_BOMBER);
        EXPECT_EQ(saw.copyTexture, TEX_SHIP_BOMBER);
        EXPECT_EQ(saw.replayed, fired) << "every bomb he fired";
    }
}
