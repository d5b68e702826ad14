// A whole networked match of three machines, each a process of its own
// running the game's library without a window: a host and two clients on
// loopback. Client one fires, flies, scores and shops; the host decides the
// hits that kill client two, restarts the match and kicks client two; then
// the host leaves and client one times out. Every machine plays its frames
// as the state machine would, checks what it ended up knowing and reports
// the shot positions it saw; the test reads their verdicts and reports.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "forkedmachines.h"
#include "net/networkinginterfacelayer.h"
#include "networkedmachine.h"
#include "pilothands.h"
#include "ships/projectilecontact.h"
#include "ships/spaceshipcontrol.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Data;
using forked::Machine;
using forked::Network;
using forked::Pool;
using pilothands::HoldKey;

// Ends a machine whose script never finishes; far longer than one takes
// even on a busy machine under a sanitizer.
constexpr uint32_t MACHINE_DEADLINE_MS = 90000;
constexpr int FIRE_FRAMES = 6;
constexpr int THRUST_FRAMES = 40;
constexpr int PAUSE_FRAMES = 15;
constexpr float MOVED_DISTANCE = 40.0f;
constexpr float CHIP_HULL_DAMAGE = 10.0f;
// The hardest hit the catalogue has (energy bomb row 2); more is refused as no hit at all.
constexpr float FATAL_DAMAGE = 100000.0f;
const std::string CHAT_LINE = "Client one> hello from the first client";
const std::string RESET_LINE = "Server is resetting...";
const std::string TIMEOUT_LINE = "Connection Timed Out.";

const Machine HOST{111.0, "Host pilot"};
const Machine ONE{222.0, "Client one"};
const Machine TWO{333.0, "Client two"};

bool FeedHas(const std::string& line)
{
    const std::vector<std::string>& lines = Singleton<EventLog>::Instance().GetLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One machine: its match, its frame loop and what it has seen so far.
class MatchMachine : public forked::NetworkedMachine {
public:
    explicit MatchMachine(const Machine& me) : NetworkedMachine(me, me.guid == HOST.guid) {}

    int Play(uint16_t hostPort, int portOut)
    {
        SetUp(hostPort);
        // One key of its own per action, so holding one holds nothing else.
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            Data().keyBindings[action] = 'A' + action;
        }
        game.SetPlayerScheme(CS_KEYBOARD);
        // A new ship's gun slots are empty until the shop fills them.
        game.BuyPlayerWeapon(WEAPON_FORWARD_GUN, Data().quickBattleForwardGuns.back(), 0, 0);
        game.RespawnPlayer();
        if (IsHost() && !TellPort(portOut)) {
            return 2;
        }

        PlayFrames(MACHINE_DEADLINE_MS);
        // The engine's shutdown leaves a networked match this way.
        Network().QuitMe();
        WriteReport();
        return Verdict();
    }

private:
    bool IsOne() const { return me.guid == ONE.guid; }
    bool IsTwo() const { return me.guid == TWO.guid; }

    bool Knows(const Machine& pilot) const { return me.guid == pilot.guid || IndexOf(pilot) > 0; }
    bool KnowsEveryone() const { return Knows(HOST) && Knows(ONE) && Knows(TWO); }

    // This machine's ship of a pilot: its own, or the copy of a remote one.
    const SpaceShip* ShipOf(const Machine& pilot) const
    {
        if (me.guid == pilot.guid) {
            return &game.LocalShip();
        }
        const int index = IndexOf(pilot);
        for (const SpaceShip& copy : game.OnlinePlayers()) {
            if (index > 0 && copy.GetPlayerIndex() == index) {
                return &copy;
            }
        }
        return nullptr;
    }

    void Mark(bool& seen, bool condition) { seen = seen || condition; }

    // Between the network step and the match update: received shots are
    // still in the shooter's record, not yet replayed.
    void Observe() override
    {
        Mark(roster, KnowsEveryone());
        if (!IsOne() && !shotSeen && Knows(ONE)) {
            for (const PlayerPool::PlayerShot& shot : (*Pool().GetPlayersPointer())[IndexOf(ONE)].shots) {
                if (shot.weaponNumber != -1 && !shotSeen) {
                    shotSeen = true;
                    shotX = shot.x;
                    shotY = shot.y;
                }
            }
        }
    }

    // After the match update: what the pilots' ships now show, and this
    // machine's own part of the script.
    void Act() override
    {
        const SpaceShip* one = ShipOf(ONE);
        const SpaceShip* two = ShipOf(TWO);
        if (shotSeen && one != nullptr) {
            float x, y, heading, vx, vy;
            one->GetPosition(x, y, heading, vx, vy);
            Mark(oneMoved, std::hypot(x - shotX, y - shotY) > MOVED_DISTANCE);
        }
        if (two != nullptr) {
            Mark(twoHurt, IsTwo() && two->IsAlive() && roster && two->GetChassis().GetHP() < twoStartHp);
            Mark(twoSeenAlive, roster && two->IsAlive());
            Mark(twoDied, twoSeenAlive && !two->IsAlive());
            Mark(twoRespawned, twoDied && two->IsAlive());
            if (twoStartHp == 0) {
                twoStartHp = two->GetChassis().GetHP();
            }
        }
        if (one != nullptr) {
            Mark(killCounted, one->GetKills() == 1);
            // Client one's credits on each machine, just before and as the kill is counted.
            if (!killCounted) {
                creditsBeforeKill = one->GetCredits();
            } else if (creditsAtKill == 0) {
                creditsAtKill = one->GetCredits();
            }
            const std::vector<int> engines = one->GetItems(ITEM_ENGINE);
            Mark(engineArrived, !engines.empty() && engines[0] == EngineRow());
        }
        if (killCounted && two != nullptr) {
            Mark(deathCounted, two->GetDeaths() == 1);
        }
        Mark(chatSeen, FeedHas(CHAT_LINE));
        Mark(resetSeen, FeedHas(RESET_LINE));
        Mark(scoresCleared, resetSeen && game.GetKills() == 0 && game.GetDeaths() == 0);
        Mark(twoKicked, FeedHas(std::string(TWO.name) + " has been kicked from the server!"));
        // A pilot who has left keeps a copy, parked off the map.
        Mark(twoLeft, forked::FeedHasQuitOf(TWO) && two != nullptr && two->IsParked());

        if (IsHost()) {
            HostScript();
        } else if (IsOne()) {
            ClientOneScript();
        } else {
            finished = Data().quitRequested;
        }
        if (IsTwo() && twoDied && !twoRespawned && ++deadFrames > PAUSE_FRAMES) {
            game.RespawnPlayer();
        }
    }

    // Fires standing still, then flies; buys an engine once the kill is in
    // and chats; stays until the host has gone.
    void ClientOneScript()
    {
        if (roster && firedFrames < FIRE_FRAMES) {
            float x, y, heading, vx, vy;
            game.LocalShip().GetPosition(x, y, heading, vx, vy);
            firePositions.push_back({x, y});
            HoldKey(KEY_FORWARD_GUNS, ++firedFrames < FIRE_FRAMES);
        } else if (firedFrames == FIRE_FRAMES && thrustFrames < THRUST_FRAMES) {
            HoldKey(KEY_FORWARDS, ++thrustFrames < THRUST_FRAMES);
        }
        if (killCounted && !engineBought) {
            engineWasOther = game.GetPlayerItems(ITEM_ENGINE)[0] != EngineRow();
            game.BuyPlayerItem(ITEM_ENGINE, EngineRow(), 0, 0);
            engineBought = true;
            Singleton<EventLog>::Instance().AddString(CHAT_LINE);
            Network().SendString(CHAT_LINE);
        }
        finished = Data().gameState == GS_ROOT_MENU;
    }

    // Two hits on client two credited to client one, the second fatal; once
    // everyone has seen the respawn, the engine and the chat: a restart, the
    // kick, and leaving once client two has gone.
    void HostScript()
    {
        const SpaceShip* two = ShipOf(TWO);
        if (oneMoved && !chipped && two != nullptr && two->IsAlive()) {
            chipped = HitTwo(FATAL_DAMAGE, CHIP_HULL_DAMAGE);
            hitFrame = frame;
        } else if (chipped && !twoDied && frame - hitFrame > PAUSE_FRAMES && two != nullptr && two->IsAlive()) {
            HitTwo(FATAL_DAMAGE, FATAL_DAMAGE);
            hitFrame = frame;
        }
        if (!restarted && twoRespawned && engineArrived && chatSeen) {
            Network().SendServerReset();
            game.ResetAll();
            restarted = true;
            hitFrame = frame;
        } else if (restarted && !kicked && frame - hitFrame > PAUSE_FRAMES) {
            (*Pool().GetPlayersPointer())[IndexOf(TWO)].connectionCountdown = 1;
            Singleton<EventLog>::Instance().AddString(std::string(TWO.name) + " has been kicked from the server!");
            Network().KickPlayer(TWO.guid);
            kicked = true;
        }
        if (twoLeft && ++lingerFrames > PAUSE_FRAMES) {
            finished = true;
        }
    }

    // A projectile of client one's touching client two's ship, as the host's
    // hit test finds it.
    bool HitTwo(float energyDamage, float hullDamage) { return HitShip(TWO, IndexOf(ONE), energyDamage, hullDamage); }

    static int EngineRow() { return Data().quickBattleEngines.back(); }

    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        for (const auto& [x, y] : firePositions) {
            report << "fired " << x << ' ' << y << '\n';
        }
        if (shotSeen) {
            report << "shot " << shotX << ' ' << shotY << '\n';
        }
    }

    int Verdict() const
    {
        std::vector<std::pair<const char*, bool>> checks = {
            {"roster", roster},
            {"kill counted", killCounted},
            {"bounty paid", creditsAtKill > creditsBeforeKill},
            {"death counted", deathCounted},
            {"respawn", twoRespawned},
            {"chat", chatSeen},
        };
        if (!IsOne()) {
            checks.insert(checks.end(), {{"shot", shotSeen}, {"moved", oneMoved}, {"engine", engineArrived}});
        }
        if (IsOne()) {
            checks.insert(checks.end(), {{"engine was another", engineWasOther},
                                         {"kicked line", twoKicked},
                                         {"quit of two", twoLeft},
                                         {"timed out", FeedHas(TIMEOUT_LINE) && Data().gameState == GS_ROOT_MENU}});
        }
        if (!IsHost()) {
            checks.insert(checks.end(), {{"reset", resetSeen}, {"scores cleared", scoresCleared}});
        }
        if (IsTwo()) {
            checks.insert(checks.end(), {{"hurt by host", twoHurt}, {"kicked", Data().quitRequested.load()}});
        }
        if (IsHost()) {
            checks.push_back({"quit of two", twoLeft});
        }
        bool all = true;
        for (const auto& [name, passed] : checks) {
            if (!passed) {
                std::fprintf(stderr, "%s: failed %s\n", me.name, name);
                all = false;
            }
        }
        return all ? 0 : 1;
    }

    bool roster = false;
    bool shotSeen = false;
    float shotX = 0.0f;
    float shotY = 0.0f;
    bool oneMoved = false;
    int twoStartHp = 0;
    bool twoHurt = false;
    bool twoSeenAlive = false;
    bool twoDied = false;
    bool twoRespawned = false;
    int deadFrames = 0;
    bool killCounted = false;
    int creditsBeforeKill = 0;
    int creditsAtKill = 0;
    bool deathCounted = false;
    bool engineArrived = false;
    bool chatSeen = false;
    bool resetSeen = false;
    bool scoresCleared = false;
    bool twoKicked = false;
    bool twoLeft = false;
    // Client one's part.
    std::vector<std::pair<float, float>> firePositions;
    int firedFrames = 0;
    int thrustFrames = 0;
    bool engineBought = false;
    bool engineWasOther = false;
    // The host's part.
    bool chipped = false;
    int hitFrame = 0;
    bool restarted = false;
    bool kicked = false;
    int lingerFrames = 0;
};

int PlayMachine(const Machine& me, uint16_t hostPort, int portOut)
{
    MatchMachine machine(me);
    return machine.Play(hostPort, portOut);
}

// Lines "<word> x y" of a report, the positions of the given word.
std::vector<std::pair<float, float>> Positions(const std::string& report, const std::string& word)
{
    std::vector<std::pair<float, float>> found;
    std::istringstream lines(report);
    std::string kind;
    float x = 0.0f;
    float y = 0.0f;
    while (lines >> kind >> x >> y) {
        if (kind == word) {
            found.push_back({x, y});
        }
    }
    return found;
}

}  // namespace

TEST(MultiProcessMatch, HostAndTwoClientsPlayAMatchThroughToTheHostLeaving)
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

    // Both other machines replayed client one's shot from where it stood.
    const std::vector<std::pair<float, float>> fired = Positions(forked::ReadReport(folders[1]), "fired");
    ASSERT_FALSE(fired.empty());
    for (const TempFolder* receiver : {&folders[0], &folders[2]}) {
        const std::vector<std::pair<float, float>> shots = Positions(forked::ReadReport(*receiver), "shot");
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_NEAR(shots[0].first, fired[0].first, 0.01f);
        EXPECT_NEAR(shots[0].second, fired[0].second, 0.01f);
    }
}
