#pragma once

// The host or a second client of a match of honest pilots (livespilot.h),
// as one machine (forkedmachines.h): its own pilot launches once and flies
// nowhere; it counts what reaches it of each honest pilot (his shots of
// each kind, his deaths, his launches) and, on the host, what the host
// judged of all their places, until every machine it awaits has quit. The
// host hits each honest pilot's ship whenever he asks for a hit (hitcue.h).
#include "forkedmachines.h"
#include "hitcue.h"
#include "net/networkmessages.h"
#include "networkedmachine.h"
#include "ships/chassis.h"
#include "world/playerpool.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>
#include <vector>

using ShotsByKind = std::array<int, NetworkMessages::WEAPON_KIND_COUNT>;

class LivesWatch : public forked::NetworkedMachine {
public:
    // The host tells its port to portOut, and deals the hits each honest
    // pilot asks of his cue, in the order of `honest`.
    LivesWatch(const forked::Machine& me, bool host, std::vector<forked::Machine> honest,
               std::vector<forked::Machine> awaited, int portOut, std::vector<const HitCue*> hitCues = {})
        : NetworkedMachine(me, host), honest(std::move(honest)), awaited(std::move(awaited)), portOut(portOut),
          seen(this->honest.size()), hitCues(std::move(hitCues)), hitsDealt(this->hitCues.size(), 0)
    {
    }

    int Play(uint16_t hostPort, uint32_t deadlineMs)
    {
        SetUp(hostPort);
        game.RespawnPlayer();
        if (IsHost() && !TellPort(portOut)) {
            return 2;
        }
        PlayFrames(deadlineMs);
        forked::Network().QuitMe();
        WriteReport();
        return finished ? 0 : 1;
    }

private:
    static constexpr int LINGER_FRAMES = 15;
    static constexpr float FATAL_DAMAGE = 100000.0f;

    static ShotsByKind FiredShots(const std::vector<PlayerPool::PlayerShot>& shots)
    {
        ShotsByKind fired{};
        for (const PlayerPool::PlayerShot& shot : shots) {
            if (shot.weaponNumber != -1 && shot.kind >= 0 && static_cast<size_t>(shot.kind) < fired.size()) {
                ++fired[static_cast<size_t>(shot.kind)];
            }
        }
        return fired;
    }

    // The pilot's record, null while this machine does not know him.
    const PlayerPool::PlayerData* Record(size_t pilot) const
    {
        const int index = IndexOf(honest[pilot]);
        return index > 0 ? &(*forked::Pool().GetPlayersPointer())[static_cast<size_t>(index)] : nullptr;
    }

    // What reached this machine of each honest pilot this frame: his shots
    // on the record beyond those left waiting after the last replay, a
    // death (his record known dead) and a launch (a respawn notice with the
    // place he launched at; a keep-alive that comes before his first launch
    // raises a notice too, but brings no place).
    void Observe() override
    {
        for (size_t pilot = 0; pilot < honest.size(); ++pilot) {
            const PlayerPool::PlayerData* record = Record(pilot);
            if (record == nullptr) {
                continue;
            }
            Seen& his = seen[pilot];
            const ShotsByKind fired = FiredShots(record->shots);
            for (size_t kind = 0; kind < fired.size(); ++kind) {
                his.shots[kind] += fired[kind] - his.waiting[kind];
            }
            his.deaths += record->knownDead && !his.knownDead ? 1 : 0;
            const bool placed = record->netX != POSITION_NONE && record->netX != POSITION_PARKED;
            his.launches += record->respawnNotice && !his.respawnNotice && placed ? 1 : 0;
        }
    }

    void Act() override
    {
        DealAskedHits();
        for (size_t pilot = 0; pilot < honest.size(); ++pilot) {
            if (const PlayerPool::PlayerData* record = Record(pilot)) {
                seen[pilot].waiting = FiredShots(record->shots);
                seen[pilot].knownDead = record->knownDead;
                seen[pilot].respawnNotice = record->respawnNotice;
            }
        }
        // A quit sent as a pilot leaves is lost with his link when the
        // goodbye's short wait runs out first: his connection then fails.
        const bool allGone = std::all_of(awaited.begin(), awaited.end(), [](const forked::Machine& pilot) {
            return forked::FeedHasQuitOf(pilot) ||
                   forked::FeedHas(std::string(pilot.name) + Chassis::CONNECTION_FAILED_TEXT);
        });
        finished = allGone && ++lingerFrames > LINGER_FRAMES;
    }

    // A hit asked for is dealt once the pilot's ship is in play here.
    void DealAskedHits()
    {
        for (size_t pilot = 0; pilot < hitCues.size() && pilot < honest.size(); ++pilot) {
            if (hitsDealt[pilot] < hitCues[pilot]->HitsAsked() &&
                HitShip(honest[pilot], 0, FATAL_DAMAGE, FATAL_DAMAGE)) {
                ++hitsDealt[pilot];
            }
        }
    }

    // Lines "key value"; a pilot's counts under his place in the list.
    void WriteReport() const
    {
        std::ofstream report(forked::REPORT_FILE);
        for (size_t pilot = 0; pilot < honest.size(); ++pilot) {
            for (size_t kind = 0; kind < seen[pilot].shots.size(); ++kind) {
                report << "shots." << pilot << '.' << kind << ' ' << seen[pilot].shots[kind] << '\n';
            }
            report << "deaths." << pilot << ' ' << seen[pilot].deaths << '\n'
                   << "launches." << pilot << ' ' << seen[pilot].launches << '\n';
        }
        const NetworkProcessingLayer::PlaceTally tally = layer.Places();
        report << "shotsUnfired " << tally.shotsUnfired << '\n';
        if (IsHost()) {
            report << "claims " << tally.claims << '\n'
                   << "reportsDropped " << tally.reportsDropped << '\n'
                   << "fireDropped " << tally.fireDropped << '\n'
                   << "respawnsDropped " << tally.respawnsDropped << '\n'
                   << "deathsDropped " << tally.deathsDropped << '\n'
                   << "peakReserveMs " << tally.peakReserveMs << '\n'
                   << "peakAfterEndMs " << tally.peakAfterEndMs << '\n'
                   << "peakBeforeRespawnMs " << tally.peakBeforeRespawnMs << '\n'
                   << "peakHeld " << tally.peakHeld << '\n'
                   << "heldAtLeaving " << tally.heldAtLeaving << '\n';
        }
    }

    // An honest pilot's count, and his record as the last frame left it.
    struct Seen {
        ShotsByKind shots{};
        int deaths = 0;
        int launches = 0;
        ShotsByKind waiting{};
        bool knownDead = false;
        bool respawnNotice = false;
    };

    const std::vector<forked::Machine> honest;
    const std::vector<forked::Machine> awaited;
    const int portOut;
    std::vector<Seen> seen;
    const std::vector<const HitCue*> hitCues;
    std::vector<uint32_t> hitsDealt;
    int lingerFrames = 0;
};
