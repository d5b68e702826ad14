// Honest fights over bad links: every machine books each kill as the
// victim's own game did. Matches of three and four pilots, each machine a
// process of its own running the game's library without a window, in a
// network of the test's own: the host and client pilots, each client behind
// a relay that holds datagrams from 20 to 250 ms, loses 10 to 30 % of them
// each way and doubles 3 %. The host's hit test deals the fight's hits: now
// and then a hit on a client pilot's ship in play, by any other pilot,
// sometimes two in one frame, until his death reaches the host, as its
// projectiles go on striking a copy whose pilot has died on his own machine.
// Each client pilot dies a set number of times, relaunching after a short
// while. Every machine's leaderboard (each pilot's kills and deaths) must be
// what the victims' own games booked.
#include "delayingrelay.h"
#include "forkedmachines.h"
#include "networkedmachine.h"
#include "sharedpage.h"
#include "support/privatenetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using forked::Data;
using forked::Machine;
using forked::Pool;

constexpr int LIVES = 6;
// Ends a match that never books every death, even under a sanitizer.
constexpr uint32_t MATCH_DEADLINE_MS = 90000;
constexpr uint32_t WAIT_MS = MATCH_DEADLINE_MS + 30000;
// Frames a pilot waits, once he knows everyone, before his first launch.
constexpr int SETTLE_FRAMES = 30;
// Frames a pilot stays in his respawn menu: at once, or up to two thirds of
// a second, so that the host's late hits fall on his wreck or on his next life.
constexpr int LONGEST_MENU_FRAMES = 20;
// Frames a machine waits, once it has booked every death, before it writes
// its leaderboard, and after every machine has, before it leaves.
constexpr int QUIET_FRAMES = 30;
// A hit on each pilot in play about five times a second, a third of them
// with a second in the same frame; each takes an eighth to a third of his
// hull, so that a life takes about five hits and the death a few more.
constexpr double HIT_CHANCE = 0.15;
constexpr double SECOND_HIT_CHANCE = 0.33;
constexpr float LEAST_HULL_SHARE = 0.125f;
constexpr float MOST_HULL_SHARE = 0.33f;
// Empties a ship's energy at once, so that the hull takes each hit whole.
constexpr float DRAINING_ENERGY_DAMAGE = 100000.0f;

const Machine HOST{301.0, "Host pilot"};
const Machine PILOTS[] = {{302.0, "Pilot two"}, {303.0, "Pilot three"}, {304.0, "Pilot four"}};

LinkImpairment Lossy(double lossPercent, uint32_t seed)
{
    LinkImpairment link;
    link.minDelayMs = 20;
    link.maxDelayMs = 250;
    link.lossPercent = lossPercent;
    link.duplicatePercent = 3.0;
    link.seed = seed;
    return link;
}

std::string Key(const char* what, double guid)
{
    return std::string(what) + '.' + std::to_string(static_cast<int>(guid));
}

// How many machines have written their leaderboards, shared by all of them.
class Written {
public:
    bool IsUp() const { return page.Get() != nullptr; }
    void Add() { ++page.Get()->count; }
    uint32_t Count() const { return page.Get()->count.load(); }

private:
    struct Shared {
        std::atomic<uint32_t> count{0};
    };
    SharedPage<Shared> page;
};

// A machine of the fight: once the registry holds every death the victims
// will die, and a while has passed, it writes its leaderboard; once every
// machine has, it leaves.
class FightMachine : public forked::NetworkedMachine {
public:
    FightMachine(const Machine& me, bool host, std::vector<Machine> everyone, Written& written)
        : NetworkedMachine(me, host), everyone(std::move(everyone)), written(written)
    {
    }

protected:
    int Finish()
    {
        PlayFrames(MATCH_DEADLINE_MS);
        if (!wrote) {
            WriteReport();
        }
        forked::Network().QuitMe();
        return finished ? 0 : 1;
    }

    void Act() override
    {
        Fight();
        if (!wrote && DeathsBooked() == LIVES * static_cast<int>(everyone.size() - 1) && ++quietFrames > QUIET_FRAMES) {
            WriteReport();
            written.Add();
            wrote = true;
        }
        finished = wrote && written.Count() == everyone.size() && ++leavingFrames > QUIET_FRAMES;
    }

    virtual void Fight() = 0;
    virtual void ReportMore(std::ofstream&) const {}

    bool KnowsEveryone() const
    {
        return std::all_of(everyone.begin(), everyone.end(),
                           [&](const Machine& pilot) { return pilot.guid == me.guid || IndexOf(pilot) > 0; });
    }

    static const PlayerPool::PlayerData& RecordAt(int index)
    {
        return (*Pool().GetPlayersPointer())[static_cast<size_t>(index)];
    }

    const std::vector<Machine> everyone;
    std::mt19937 random{static_cast<uint32_t>(me.guid)};

private:
    static int DeathsBooked()
    {
        int deaths = 0;
        for (const PlayerPool::PlayerData& record : *Pool().GetPlayersPointer()) {
            deaths += record.deaths;
        }
        return deaths;
    }

    // Lines "key value": each pilot's kills and deaths here.
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        for (const Machine& pilot : everyone) {
            const int index = IndexOf(pilot);
            if (index >= 0) {
                report << Key("kills", pilot.guid) << ' ' << RecordAt(index).kills << '\n'
                       << Key("deaths", pilot.guid) << ' ' << RecordAt(index).deaths << '\n';
            }
        }
        ReportMore(report);
    }

    Written& written;
    bool wrote = false;
    int quietFrames = 0;
    int leavingFrames = 0;
};

// The host: its own pilot launches once and sits; its hit test hits the
// client pilots' ships in play. It counts the deaths whose kill went to
// another pilot than the attacker of its own last hit.
class FightHost : public FightMachine {
public:
    FightHost(std::vector<Machine> everyone, Written& written, int portOut)
        : FightMachine(HOST, true, std::move(everyone), written), portOut(portOut)
    {
    }

    int Play()
    {
        SetUp(0);
        game.RespawnPlayer();
        if (!TellPort(portOut)) {
            return 2;
        }
        return Finish();
    }

private:
    // A kill booked this frame is on its killer's record until the match applies it.
    void Observe() override
    {
        for (const PlayerPool::PlayerData& killer : *Pool().GetPlayersPointer()) {
            for (const PlayerPool::NetKill& kill : killer.netKills) {
                const auto last = lastHitters.find(kill.victimGuid);
                notTheLastHitter += last != lastHitters.end() && last->second != killer.guid ? 1 : 0;
            }
        }
    }

    void Fight() override
    {
        for (const Machine& victim : everyone) {
            if (victim.guid == HOST.guid || !Chance(HIT_CHANCE)) {
                continue;
            }
            HitByAnyOther(victim);
            if (Chance(SECOND_HIT_CHANCE)) {
                HitByAnyOther(victim);
            }
        }
    }

    bool Chance(double chance) { return std::bernoulli_distribution(chance)(random); }

    void HitByAnyOther(const Machine& victim)
    {
        const int index = IndexOf(victim);
        if (index <= 0) {
            return;
        }
        std::vector<Machine> others;
        std::copy_if(everyone.begin(), everyone.end(), std::back_inserter(others),
                     [&](const Machine& pilot) { return pilot.guid != victim.guid; });
        const Machine& attacker = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(random)];
        const int hull = Data().shipChassisInfo[static_cast<size_t>(RecordAt(index).chassisType)].hullPoints;
        const float share = std::uniform_real_distribution<float>(LEAST_HULL_SHARE, MOST_HULL_SHARE)(random);
        if (HitShip(victim, attacker.guid == HOST.guid ? 0 : IndexOf(attacker), DRAINING_ENERGY_DAMAGE,
                    share * static_cast<float>(hull))) {
            lastHitters[victim.guid] = attacker.guid;
            ++hits;
        }
    }

    void ReportMore(std::ofstream& report) const override
    {
        const NetworkProcessingLayer::PlaceTally tally = layer.Places();
        report << "hits " << hits << '\n'
               << "notTheLastHitter " << notTheLastHitter << '\n'
               << "deathsDropped " << tally.deathsDropped << '\n'
               << "respawnsDropped " << tally.respawnsDropped << '\n';
    }

    const int portOut;
    std::map<double, double> lastHitters;
    int hits = 0;
    int notTheLastHitter = 0;
};

// A client pilot: launches once he knows everyone, sits while the fight's
// hits fall on him, and relaunches after each death but the last. At each
// death his own game books the kill for the attacker of the last damage it
// took, and names him to the others: he counts whom.
class FightPilot : public FightMachine {
public:
    FightPilot(const Machine& me, std::vector<Machine> everyone, Written& written)
        : FightMachine(me, false, std::move(everyone), written)
    {
    }

    int Play(uint16_t hostPort)
    {
        SetUp(hostPort);
        return Finish();
    }

private:
    void Fight() override
    {
        const bool alive = game.LocalShip().IsAlive();
        if (launches == 0) {
            if (KnowsEveryone() && ++waitFrames > SETTLE_FRAMES) {
                Launch();
            }
            return;
        }
        if (launched && !alive) {
            launched = false;
            const int killer = Pool().GetLastHit(0);
            ++booked[killer >= 0 ? RecordAt(killer).guid : me.guid];
            menuFrames = std::uniform_int_distribution<int>(0, LONGEST_MENU_FRAMES)(random);
            return;
        }
        if (!launched && launches < LIVES && --menuFrames < 0) {
            Launch();
        }
    }

    // As the respawn menu's choice does.
    void Launch()
    {
        Data().gameState = GS_MAIN_GAME;
        game.RespawnPlayer();
        Data().localPlayerSpawned = true;
        ++launches;
        launched = true;
    }

    void ReportMore(std::ofstream& report) const override
    {
        for (const auto& [killer, deaths] : booked) {
            report << Key("booked", killer) << ' ' << deaths << '\n';
        }
    }

    int waitFrames = 0;
    int launches = 0;
    bool launched = false;
    int menuFrames = 0;
    std::map<double, int> booked;
};

// A fight, and the least of its kills that must have gone to another pilot
// than the host's last hitter for it to show what it guards: with three
// attackers on each victim, 7 to 13 of 18 in 13 fights; with two, 2 to 8
// of 12, too few to ask for one every time.
struct Fight {
    const char* name;
    std::vector<double> lossPercents;
    double leastNotTheLastHitters;
};

void PrintTo(const Fight& fight, std::ostream* out)
{
    *out << fight.name;
}

class HonestFights : public ::testing::TestWithParam<Fight> {};

TEST_P(HonestFights, EveryLeaderboardBooksTheKillsTheVictimsBooked)
{
    PrivateNetwork network;
    if (!network.IsUp()) {
        GTEST_SKIP() << network.Failure();
    }
    const std::vector<double>& losses = GetParam().lossPercents;
    std::vector<Machine> everyone = {HOST};
    everyone.insert(everyone.end(), PILOTS, PILOTS + losses.size());
    std::vector<std::unique_ptr<TempFolder>> folders;
    for (size_t machine = 0; machine < everyone.size(); ++machine) {
        folders.push_back(std::make_unique<TempFolder>());
        ASSERT_TRUE(forked::CopyMap(*folders.back())) << "no map at " << ZV_GAME_DIR;
    }
    Written written;
    ASSERT_TRUE(written.IsUp());
    int portPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);

    const pid_t host = forked::StartMachine(
        *folders[0], [&] { return FightHost(everyone, written, portPipe[1]).Play(); }, {portPipe[0]});
    const uint16_t port = forked::ReadPort(portPipe, host);
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<DelayingRelay>> links;
    std::vector<pid_t> clients;
    for (size_t pilot = 1; pilot < everyone.size(); ++pilot) {
        links.push_back(std::make_unique<DelayingRelay>(port, Lossy(losses[pilot - 1], static_cast<uint32_t>(pilot))));
        const Machine me = everyone[pilot];
        const uint16_t linkPort = links.back()->Port();
        clients.push_back(forked::StartMachine(*folders[pilot], [&everyone, &written, me, linkPort] {
            return FightPilot(me, everyone, written).Play(linkPort);
        }));
    }
    for (size_t pilot = 1; pilot < everyone.size(); ++pilot) {
        EXPECT_EQ(forked::WaitForMachine(clients[pilot - 1], WAIT_MS), 0) << everyone[pilot].name;
    }
    EXPECT_EQ(forked::WaitForMachine(host, WAIT_MS), 0) << "host";

    // What the victims' own games booked: each one's deaths, and each killer's kills.
    std::vector<forked::Report> reports;
    for (const std::unique_ptr<TempFolder>& folder : folders) {
        reports.push_back(forked::ReadValues(*folder));
    }
    std::map<double, double> kills;
    std::map<double, double> deaths;
    for (size_t victim = 1; victim < everyone.size(); ++victim) {
        for (const Machine& killer : everyone) {
            const double booked = reports[victim][Key("booked", killer.guid)];
            kills[killer.guid] += booked;
            deaths[everyone[victim].guid] += booked;
        }
    }
    std::cout << GetParam().name << ": " << reports[0]["hits"] << " hits, " << reports[0]["notTheLastHitter"]
              << " kills not the host's last hitter's;";
    for (const Machine& pilot : everyone) {
        std::cout << ' ' << pilot.name << " killed " << kills[pilot.guid] << ", died " << deaths[pilot.guid] << ';';
    }
    std::cout << std::endl;
    for (size_t victim = 1; victim < everyone.size(); ++victim) {
        EXPECT_EQ(deaths[everyone[victim].guid], LIVES) << everyone[victim].name << "'s own count";
    }
    EXPECT_GE(reports[0]["notTheLastHitter"], GetParam().leastNotTheLastHitters)
        << "the host's hits went on after the deaths";
    EXPECT_EQ(reports[0]["deathsDropped"], 0);
    EXPECT_EQ(reports[0]["respawnsDropped"], 0);
    for (size_t machine = 0; machine < everyone.size(); ++machine) {
        for (const Machine& pilot : everyone) {
            SCOPED_TRACE(std::string(pilot.name) + " on the machine of " + everyone[machine].name);
            EXPECT_EQ(reports[machine][Key("kills", pilot.guid)], kills[pilot.guid]);
            EXPECT_EQ(reports[machine][Key("deaths", pilot.guid)], deaths[pilot.guid]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OverLossyLinks, HonestFights,
                         ::testing::Values(Fight{"three pilots, 10 and 30 % loss", {10.0, 30.0}, 0.0},
                                           Fight{"four pilots, 10, 20 and 30 % loss", {10.0, 20.0, 30.0}, 1.0}),
                         [](const ::testing::TestParamInfo<Fight>& info) {
                             return info.index == 0 ? "ThreePilots" : "FourPilots";
                         });

}  // namespace
