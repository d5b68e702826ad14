#pragma once

// An honest pilot who dies often, as one machine of a match
// (forkedmachines.h): he arms every slot of every kind, holds thrust and
// every fire key, turns now and then, dies every few seconds and relaunches
// as soon as the respawn menu shows, a set number of times; his last life
// heads for the nearest outer wall and ends a while after a bounce. A life
// ends as honest lives do, by a hit of the host's, which he asks for
// (hitcue.h). At each death he may cue the relay on his link (linkcue.h).
#include "delayingrelay.h"
#include "forkedmachines.h"
#include "hitcue.h"
#include "linkcue.h"
#include "networkedmachine.h"
#include "pilothands.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// What an honest pilot asks of the relay on his link at each death.
enum class DeathCue { NONE, SILENCE, HOLD_RELIABLE };

// How an honest pilot's link is impaired, what he flies, and what he asks of the relay at a death.
struct LivesProfile {
    const char* name;
    forked::Machine pilot;
    int chassis;
    int engine;
    LinkImpairment link;
    DeathCue atDeath = DeathCue::NONE;
};

class LivesPilot : public forked::NetworkedMachine {
public:
    static constexpr int LIVES = 9;
    // Ends a machine whose script never finishes; the match takes about a minute.
    static constexpr uint32_t DEADLINE_MS = 120000;

    // He launches once he knows everyone; his lives start at place `firstLife` of the list.
    LivesPilot(const LivesProfile& profile, size_t firstLife, std::vector<forked::Machine> everyone, LinkCue& cue,
               HitCue& hitCue)
        : NetworkedMachine(profile.pilot, false), profile(profile), firstLife(firstLife), everyone(std::move(everyone)),
          cue(cue), hitCue(hitCue)
    {
    }

    int Play(uint16_t hostPort)
    {
        SetUp(hostPort, profile.chassis);
        // One key of its own per action, so holding one holds nothing else.
        for (int action = 0; action < KEY_ACTION_COUNT; ++action) {
            forked::Data().keyBindings[action] = 'A' + action;
        }
        game.SetPlayerScheme(CS_KEYBOARD);
        ArmEverySlot();
        game.BuyPlayerItem(ITEM_ENGINE, profile.engine, 0, 0);

        PlayFrames(DEADLINE_MS);
        forked::Network().QuitMe();
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    // Frames he waits, once he knows everyone, before he launches.
    static constexpr int SETTLE_FRAMES = 30;
    // The lives, in frames: 3.5 to 9 s at 30 ms and a little over.
    static constexpr int LIFE_FRAMES[] = {115, 250, 140, 190, 120, 275, 160, 130, 210};
    // The last life: up to 20,000 units to the nearest wall at a bomber's pace.
    static constexpr int AFTER_BOUNCE_FRAMES = 20;
    static constexpr int LONGEST_LIFE_FRAMES = 600;
    // The reliable stream stays held this long after the relaunch, or after the last death.
    static constexpr uint32_t HOLD_AFTER_LAUNCH_MS = 1000;
    // Frames he stays after his last death: a silence and the slowest
    // delays are over by then, and his last shots have arrived everywhere.
    static constexpr int LAST_FRAMES = 150;
    // A wall keeps six tenths of the speed; nothing else takes a quarter in one frame.
    static constexpr float BOUNCE_SPEED_LEFT = 0.75f;
    static constexpr float BOUNCE_MIN_SPEED = 5.0f;

    bool KnowsEveryone() const
    {
        return std::all_of(everyone.begin(), everyone.end(),
                           [&](const forked::Machine& pilot) { return pilot.guid == me.guid || IndexOf(pilot) > 0; });
    }

    // Every slot of every kind holds the shop's last weapon of its kind.
    void ArmEverySlot()
    {
        const std::pair<int, const std::vector<int>*> kinds[] = {
            {WEAPON_FORWARD_GUN, &forked::Data().quickBattleForwardGuns},
            {WEAPON_ENERGY_BOMB, &forked::Data().quickBattleEnergyBombs},
            {WEAPON_MISSLE_LAUNCHER, &forked::Data().quickBattleMissleLaunchers},
            {WEAPON_MINE_LAYER, &forked::Data().quickBattleMineLaunchers},
        };
        for (const auto& [kind, offers] : kinds) {
            const int slots = static_cast<int>(game.GetPlayerWeapons(kind).size());
            for (int slot = 0; slot < slots; ++slot) {
                game.BuyPlayerWeapon(kind, offers->back(), slot, 0);
            }
        }
        // The shop's best plants and stores, so the engines are not starved by the guns.
        const std::pair<int, const std::vector<int>*> items[] = {
            {ITEM_POWER_PLANT, &forked::Data().quickBattlePowerPlants},
            {ITEM_ENERGY_STORE, &forked::Data().quickBattleEnergyStores},
        };
        for (const auto& [kind, offers] : items) {
            const int slots = static_cast<int>(game.GetPlayerItems(kind).size());
            for (int slot = 0; slot < slots; ++slot) {
                game.BuyPlayerItem(kind, offers->back(), slot, 0);
            }
        }
    }

    // Each life flies its frames, then until the host's hit he asked for
    // arrives, unless a shot ends it sooner; the relaunch comes in the frame
    // after the death, when the respawn menu first takes a click.
    void Act() override
    {
        const bool alive = game.LocalShip().IsAlive();
        CountBounce(alive);
        LetGoWhenDue();
        if (launches == 0) {
            if (KnowsEveryone() && ++waitFrames > SETTLE_FRAMES) {
                Launch();
            }
            return;
        }
        if (alive) {
            Fly();
            return;
        }
        // A shot may end a life before it has flown a frame. The relay
        // hears of the death before its message leaves, with the next
        // frame's network step.
        if (launched) {
            launched = false;
            ++deaths;
            lifeFrames = 0;
            CueDeath();
            pilothands::HoldAll(false);
            if (launches == LIVES && profile.atDeath == DeathCue::HOLD_RELIABLE) {
                letGoAtMs = platform::MillisecondClock() + HOLD_AFTER_LAUNCH_MS;
            }
            return;
        }
        if (launches < LIVES) {
            Launch();
            return;
        }
        finished = ++lingerFrames > LAST_FRAMES;
    }

    void Fly()
    {
        ++lifeFrames;
        bool over = false;
        if (launches == LIVES) {
            float x, y, heading, vx, vy;
            game.LocalShip().GetPosition(x, y, heading, vx, vy);
            const bool bounced = bounces > bouncesBefore;
            pilothands::TurnTowardsWall(x, y, heading, pilothands::Wall::NEAREST, !bounced);
            framesAfterBounce += bounced ? 1 : 0;
            over = framesAfterBounce == AFTER_BOUNCE_FRAMES || lifeFrames == LONGEST_LIFE_FRAMES;
        } else {
            pilothands::SwingNowAndThen(lifeFrames, launches);
            over = lifeFrames == LIFE_FRAMES[(firstLife + static_cast<size_t>(launches)) % std::size(LIFE_FRAMES)];
        }
        if (over && !hitAsked) {
            hitCue.AskForHit();
            hitAsked = true;
        }
    }

    // Once a death: a silence, or the reliable stream held until a while after the relaunch.
    void CueDeath()
    {
        if (deathCued) {
            return;
        }
        deathCued = true;
        if (profile.atDeath == DeathCue::SILENCE) {
            cue.AskForSilence();
        }
        if (profile.atDeath == DeathCue::HOLD_RELIABLE) {
            cue.HoldReliable(true);
            letGoAtMs.reset();
        }
    }

    void LetGoWhenDue()
    {
        if (letGoAtMs && static_cast<int32_t>(platform::MillisecondClock() - *letGoAtMs) >= 0) {
            cue.HoldReliable(false);
            letGoAtMs.reset();
        }
    }

    // As the respawn menu's choice does.
    void Launch()
    {
        forked::Data().gameState = GS_MAIN_GAME;
        game.RespawnPlayer();
        forked::Data().localPlayerSpawned = true;
        ++launches;
        launched = true;
        deathCued = false;
        hitAsked = false;
        bouncesBefore = bounces;
        pilothands::HoldAll(true);
        if (profile.atDeath == DeathCue::HOLD_RELIABLE && launches > 1) {
            letGoAtMs = platform::MillisecondClock() + HOLD_AFTER_LAUNCH_MS;
        }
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
        peakSpeed = std::max(peakSpeed, lastSpeed);
    }

    // Lines "key value".
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        report << "shotsSent " << forked::Network().ShotsSent() << '\n'
               << "launches " << launches << '\n'
               << "deaths " << deaths << '\n'
               << "bounces " << bounces << '\n'
               << "peakSpeed " << peakSpeed << '\n'
               << "shotsUnfired " << layer.Places().shotsUnfired << '\n';
    }

    const LivesProfile& profile;
    const size_t firstLife;
    const std::vector<forked::Machine> everyone;
    LinkCue& cue;
    HitCue& hitCue;
    bool hitAsked = false;
    int waitFrames = 0;
    int launches = 0;
    int lifeFrames = 0;
    int deaths = 0;
    bool launched = false;
    bool deathCued = false;
    std::optional<uint32_t> letGoAtMs;
    int bounces = 0;
    int bouncesBefore = 0;
    int framesAfterBounce = 0;
    float lastSpeed = 0.0f;
    float peakSpeed = 0.0f;
    int lingerFrames = 0;
};
