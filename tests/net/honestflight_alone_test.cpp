// An honest pilot on a slow link notices nothing of the host's judgement of
// where his ship could be. Three machines, each a process of its own running
// the game's library without a window, in a network of the test's own: the
// host, an honest client whose every datagram spends 200 ms in a relay each
// way, and a second client. The honest client flies a bomber at full thrust
// on every engine of the catalogue in turn, one life each, turning now and
// then and bouncing off the arena's walls, fires every slot of every kind
// all the while, dies and respawns from the shop between lives, and once
// stops for two seconds; the last life heads for a far wall at top speed. The
// host believes every place he claims, and every shot he fires reaches the
// host and the second client.
#include "data/globalGamedata.h"
#include "delayingrelay.h"
#include "forkedmachines.h"
#include "hitcue.h"
#include "net/networkinginterfacelayer.h"
#include "networkedmachine.h"
#include "pilothands.h"
#include "support/privatenetwork.h"
#include "world/eventlog.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using forked::Data;
using forked::Machine;
using forked::Pool;

// Ends a machine whose script never finishes; the flight takes about a minute.
constexpr uint32_t MACHINE_DEADLINE_MS = 180000;
constexpr uint32_t LINK_DELAY_MS = 200;
// Frames the honest pilot waits, once he knows everyone, before he launches.
constexpr int SETTLE_FRAMES = 30;
constexpr int LIFE_FRAMES = 90;
// Time in the shop between lives: a quick half second. A respawn cools
// every launcher at once; the host's fire budget lets each slot fire the
// shot it last tried again at once, at most once per that shot's cost (3 s
// at the most), which a life and its stay in the shop together outlast.
constexpr int SHOP_FRAMES = 15;
// The last life, on the fastest engine, heads for the farthest outer wall,
// a long straight flight at top speed, and ends a while after bouncing off
// whatever it meets.
constexpr int AFTER_BOUNCE_FRAMES = 30;
constexpr int LONGEST_LIFE_FRAMES = 600;
constexpr int PAUSE_LIFE = 6;
constexpr int PAUSE_AT_FRAME = 50;
constexpr uint32_t PAUSE_MS = 2000;
// Frames the honest pilot stays after his last shot, for it to arrive everywhere.
constexpr int LAST_FRAMES = 60;
constexpr int LINGER_FRAMES = 15;
// A wall keeps six tenths of the speed; nothing else takes a quarter in one frame.
constexpr float BOUNCE_SPEED_LEFT = 0.75f;
constexpr float BOUNCE_MIN_SPEED = 5.0f;
constexpr float FATAL_DAMAGE = 100000.0f;

const Machine HOST{111.0, "Host pilot"};
const Machine HONEST{222.0, "Honest pilot"};
const Machine OTHER{333.0, "Other pilot"};

int FiredShots(const std::vector<PlayerPool::PlayerShot>& shots)
{
    return static_cast<int>(std::count_if(shots.begin(), shots.end(),
                                          [](const PlayerPool::PlayerShot& s) { return s.weaponNumber != -1; }));
}

class FlightMachine : public forked::NetworkedMachine {
public:
    // The honest pilot asks the host for the hits that end his lives.
    FlightMachine(const Machine& me, int portOut, HitCue& hitCue)
        : NetworkedMachine(me, me.guid == HOST.guid), portOut(portOut), hitCue(hitCue)
    {
    }

    int Play(uint16_t hostPort)
    {
        SetUp(hostPort, IsHonest() ? SHIP_BOMBER : SHIP_FIGHTER);
        // One key of its own per action, so holding one holds nothing else.
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            Data().keyBindings[action] = 'A' + action;
        }
        game.SetPlayerScheme(CS_KEYBOARD);
        if (IsHonest()) {
            ArmEverySlot();
        } else {
            game.RespawnPlayer();
        }
        if (IsHost() && !TellPort(portOut)) {
            return 2;
        }

        PlayFrames(MACHINE_DEADLINE_MS);
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    bool IsHonest() const { return me.guid == HONEST.guid; }
    bool Knows(const Machine& pilot) const { return IndexOf(pilot) > 0; }

    // Every slot of every kind holds the shop's last weapon of its kind.
    void ArmEverySlot()
    {
        const std::pair<int, const std::vector<int>*> kinds[] = {
            {WEAPON_FORWARD_GUN, &Data().quickBattleForwardGuns},
            {WEAPON_ENERGY_BOMB, &Data().quickBattleEnergyBombs},
            {WEAPON_MISSLE_LAUNCHER, &Data().quickBattleMissleLaunchers},
            {WEAPON_MINE_LAYER, &Data().quickBattleMineLaunchers},
        };
        for (const auto& [kind, offers] : kinds) {
            const int slots = static_cast<int>(game.GetPlayerWeapons(kind).size());
            for (int slot = 0; slot < slots; ++slot) {
                game.BuyPlayerWeapon(kind, offers->back(), slot, 0);
            }
            slotsArmed += slots;
        }
        // The shop's best plants and stores, so the engines are not starved by the guns.
        const std::pair<int, const std::vector<int>*> items[] = {
            {ITEM_POWER_PLANT, &Data().quickBattlePowerPlants},
            {ITEM_ENERGY_STORE, &Data().quickBattleEnergyStores},
        };
        for (const auto& [kind, offers] : items) {
            const int slots = static_cast<int>(game.GetPlayerItems(kind).size());
            for (int slot = 0; slot < slots; ++slot) {
                game.BuyPlayerItem(kind, offers->back(), slot, 0);
            }
        }
    }

    // The honest pilot's shots that arrived this frame: those on his record
    // now beyond those left waiting after the last replay.
    void Observe() override
    {
        if (!IsHonest() && Knows(HONEST)) {
            shotsReceived += FiredShots((*Pool().GetPlayersPointer())[IndexOf(HONEST)].shots) - shotsWaiting;
        }
    }

    void Act() override
    {
        if (IsHost() && hitsDealt < hitCue.HitsAsked() && HitShip(HONEST, 0, FATAL_DAMAGE, FATAL_DAMAGE)) {
            ++hitsDealt;
        }
        if (!IsHonest()) {
            shotsWaiting = Knows(HONEST) ? FiredShots((*Pool().GetPlayersPointer())[IndexOf(HONEST)].shots) : 0;
            const bool othersGone = forked::FeedHasQuitOf(HONEST) && (!IsHost() || forked::FeedHasQuitOf(OTHER));
            finished = othersGone && ++lingerFrames > LINGER_FRAMES;
            return;
        }
        HonestScript();
    }

    // Launches on engine 0 once everyone knows him; each life flies
    // LIFE_FRAMES on full thrust with every gun held, then until the host's
    // hit he asks for breaks the hull, and the shop fits the next engine
    // before the next launch.
    void HonestScript()
    {
        const int engines = static_cast<int>(Data().engineInfo.size());
        const bool alive = game.LocalShip().IsAlive();
        CountBounce(alive);
        if (life < 0) {
            if (Knows(HOST) && Knows(OTHER) && ++waitFrames > SETTLE_FRAMES) {
                Launch(0);
            }
            return;
        }
        if (life >= engines) {
            finished = ++lingerFrames > LAST_FRAMES;
            return;
        }
        if (alive) {
            ++lifeFrames;
            const bool lastLife = life + 1 == engines;
            if (lastLife) {
                float x, y, heading, vx, vy;
                game.LocalShip().GetPosition(x, y, heading, vx, vy);
                pilothands::TurnTowardsWall(x, y, heading, pilothands::Wall::FARTHEST, bounces == bouncesBefore);
            } else {
                pilothands::SwingNowAndThen(lifeFrames, life);
            }
            if (life == PAUSE_LIFE && lifeFrames == PAUSE_AT_FRAME) {
                platform::SleepMilliseconds(PAUSE_MS);
            }
            const bool over = lastLife ? (bounces > bouncesBefore && ++framesAfterBounce == AFTER_BOUNCE_FRAMES) ||
                                             lifeFrames == LONGEST_LIFE_FRAMES
                                       : lifeFrames == LIFE_FRAMES;
            if (over && !hitAsked) {
                hitCue.AskForHit();
                hitAsked = true;
            }
            return;
        }
        pilothands::HoldAll(false);
        if (lifeFrames > 0) {
            ++deaths;
            lifeFrames = 0;
            shopFrames = 0;
        }
        if (++shopFrames > SHOP_FRAMES) {
            if (life + 1 < engines) {
                Launch(life + 1);
            } else {
                life = engines;
            }
        }
    }

    void Launch(int engine)
    {
        life = engine;
        bouncesBefore = bounces;
        game.BuyPlayerItem(ITEM_ENGINE, engine, 0, 0);
        enginesFlown += game.GetPlayerItems(ITEM_ENGINE)[0] == engine ? 1 : 0;
        game.RespawnPlayer();
        ++launches;
        hitAsked = false;
        pilothands::HoldAll(true);
    }

    void CountBounce(bool alive)
    {
        float x, y, heading, vx, vy;
        game.LocalShip().GetPosition(x, y, heading, vx, vy);
        const float speed = std::hypot(vx, vy);
        if (alive && lastSpeed > BOUNCE_MIN_SPEED && speed < lastSpeed * BOUNCE_SPEED_LEFT) {
            ++bounces;
        }
        lastSpeed = alive ? speed : 0.0f;
        peakSpeed = std::max(peakSpeed, alive ? speed : 0.0f);
    }

    // Lines "key value".
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        if (IsHonest()) {
            report << "shotsSent " << Singleton<NetworkingInterfaceLayer>::Instance().ShotsSent() << '\n'
                   << "slotsArmed " << slotsArmed << '\n'
                   << "enginesFlown " << enginesFlown << '\n'
                   << "launches " << launches << '\n'
                   << "deaths " << deaths << '\n'
                   << "bounces " << bounces << '\n'
                   << "peakSpeed " << peakSpeed << '\n';
            return;
        }
        report << "shotsReceived " << shotsReceived << '\n';
        if (IsHost()) {
            const NetworkProcessingLayer::PlaceTally tally = layer.Places();
            report << "claims " << tally.claims << '\n'
                   << "reportsDropped " << tally.reportsDropped << '\n'
                   << "fireDropped " << tally.fireDropped << '\n'
                   << "peakReserveMs " << tally.peakReserveMs << '\n';
        }
    }

    const int portOut;
    HitCue& hitCue;
    uint32_t hitsDealt = 0;
    bool hitAsked = false;
    int lingerFrames = 0;
    // The receivers' count.
    int shotsReceived = 0;
    int shotsWaiting = 0;
    // The honest pilot's flight.
    int slotsArmed = 0;
    int waitFrames = 0;
    int life = -1;
    int lifeFrames = 0;
    int shopFrames = 0;
    int enginesFlown = 0;
    int launches = 0;
    int deaths = 0;
    int bounces = 0;
    int bouncesBefore = 0;
    int framesAfterBounce = 0;
    float lastSpeed = 0.0f;
    float peakSpeed = 0.0f;
};

}  // namespace

TEST(HonestFlight, ASlowPilotFlyingEveryEngineAndFiringEverythingLosesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    // Three whole games at a sanitizer's pace cannot keep the match's
    // timings: the second client's join is sometimes let go before the host
    // admits it, and a flight meant to take a minute takes four.
    GTEST_SKIP() << "a whole match's timings do not hold under the sanitizer";
#endif
    PrivateNetwork network;
    if (!network.IsUp()) {
        GTEST_SKIP() << network.Failure();
    }
    const TempFolder folders[3];
    for (const TempFolder& folder : folders) {
        ASSERT_TRUE(forked::CopyMap(folder)) << "no map at " << ZV_GAME_DIR;
    }
    HitCue hitCue;
    ASSERT_TRUE(hitCue.IsUp());
    int portPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    const pid_t host = forked::StartMachine(
        folders[0], [&] { return FlightMachine(HOST, portPipe[1], hitCue).Play(0); }, {portPipe[0]});
    const uint16_t port = forked::ReadPort(portPipe, host);

    int results[3] = {-1, -1, -1};
    if (port != 0) {
        DelayingRelay slowLink(port, LINK_DELAY_MS);
        const pid_t honest =
            forked::StartMachine(folders[1], [&] { return FlightMachine(HONEST, -1, hitCue).Play(slowLink.Port()); });
        const pid_t other =
            forked::StartMachine(folders[2], [&] { return FlightMachine(OTHER, -1, hitCue).Play(port); });
        results[1] = forked::WaitForMachine(honest, MACHINE_DEADLINE_MS + 10000);
        results[2] = forked::WaitForMachine(other, MACHINE_DEADLINE_MS + 10000);
        results[0] = forked::WaitForMachine(host, MACHINE_DEADLINE_MS + 10000);
    } else {
        results[0] = forked::WaitForMachine(host, MACHINE_DEADLINE_MS + 10000);
    }

    ASSERT_NE(port, 0);
    EXPECT_EQ(results[0], 0) << "host";
    EXPECT_EQ(results[1], 0) << "honest pilot";
    EXPECT_EQ(results[2], 0) << "other pilot";

    forked::Report hostReport = forked::ReadValues(folders[0]);
    forked::Report honest = forked::ReadValues(folders[1]);
    forked::Report other = forked::ReadValues(folders[2]);
    std::cout << "honest flight: claims " << hostReport["claims"] << ", reports dropped "
              << hostReport["reportsDropped"] << ", fire dropped " << hostReport["fireDropped"]
              << ", peak reserve spent " << hostReport["peakReserveMs"] << " ms; shots sent " << honest["shotsSent"]
              << ", on the host " << hostReport["shotsReceived"] << ", on the other client " << other["shotsReceived"]
              << "; engines " << honest["enginesFlown"] << ", launches " << honest["launches"] << ", deaths "
              << honest["deaths"] << ", bounces " << honest["bounces"] << ", peak speed " << honest["peakSpeed"]
              << std::endl;
    RecordProperty("claims", std::to_string(static_cast<long>(hostReport["claims"])));
    RecordProperty("peakReserveMs", std::to_string(hostReport["peakReserveMs"]));

    // The flight was what it set out to be: every slot armed (a bomber has
    // two of each kind), each of the catalogue's 14 engines flown, a life each.
    EXPECT_EQ(honest["slotsArmed"], 8);
    EXPECT_EQ(honest["enginesFlown"], 14);
    EXPECT_EQ(honest["launches"], 14);
    EXPECT_EQ(honest["deaths"], 14);
    EXPECT_GT(honest["bounces"], 0);

    // Nothing of it was doubted.
    EXPECT_GT(hostReport["claims"], 300);
    EXPECT_EQ(hostReport["reportsDropped"], 0);
    EXPECT_EQ(hostReport["fireDropped"], 0);
    EXPECT_GT(honest["shotsSent"], 0);
    EXPECT_EQ(hostReport["shotsReceived"], honest["shotsSent"]);
    EXPECT_EQ(other["shotsReceived"], honest["shotsSent"]);
}
