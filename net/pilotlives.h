#pragma once

#include "net/networkpool.h"
#include "net/shipreach.h"
#include "net/timesaving.h"
#include "net/unansweredhits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a remote pilot says of his own lives, on the host. His deaths and
// respawns alternate: a respawn begins a life, a death ends it, and a ship in
// flight does not move by a respawn. His lives come no faster than a pilot
// can live them: each respawn costs LIFE_MS of a saving earned on this
// machine's clock that holds SAVED_LIVES of them. Reliable messages arrive
// in any order, so a death or respawn that comes before the one it follows
// waits for it, a few and for LATEST_MS at most; what is beyond is dropped,
// neither relayed nor applied nor booked.
//
// Only the host's projectiles deal damage, and a pilot's ship loses hull
// only by the host's word: an honest pilot dies only after the host hit him.
// So each death answers one hit the host dealt him that no death has
// answered yet, within the time its damage and then the death may take to
// come (damage still on its way at a relaunch may end the next life, or the
// one after); a death that answers no hit is dropped. His own game books
// the kill for the attacker of the last damage it took before his hull
// broke, and names him in the death: the host books that attacker too when
// one of those hits is his, and otherwise the attacker of its own last hit
// on the pilot, so a name buys nothing.
class PilotLives {
public:
    // As late as a reliable message may come.
    static constexpr uint32_t LATEST_MS = ShipReach::LATEST_MS;
    // A pilot relaunching the frame after each death in a match of 85 bots
    // died at most 4 times in a second, 5 in three, 10 in ten and 19 in
    // thirty: a life a second and six saved hold that even when three
    // seconds of them arrive at once.
    static constexpr uint32_t LIFE_MS = 1000;
    static constexpr uint32_t SAVED_LIVES = 6;
    // Deaths and respawns of one pilot that may wait at once, of each kind:
    // as many as the saving pays for.
    static constexpr size_t MAX_WAITING = SAVED_LIVES;
    // After a restart, a death or respawn sent before the pilot's machine
    // restarted may still arrive: the death belongs to the match before, and
    // the relaunch after such a respawn is taken too.
    static constexpr uint32_t RESTART_CROSSING_MS = LATEST_MS;

    // Takes what this frame's respawns and deaths, and those waiting, allow:
    // for each pilot a death of a ship in flight, then a respawn of one that
    // is not, as a frame's deaths are applied before its respawns (but a
    // relaunch across a restart that came before the death goes alone). The
    // rest wait for a later frame or are dropped.
    void Screen(std::vector<NetworkPool::PlayerRespawnPacket>& respawns,
                std::vector<NetworkPool::PlayerDiedPacket>& deaths, uint32_t now);
    // Whether the pilot's respawn taken this frame followed a death.
    bool BackFromDeath(double guid) const;
    // A hit this host dealt the pilot at hitMs, by the pilot `attackerGuid`.
    void Hit(double guid, double attackerGuid, uint32_t hitMs);
    // When the hit that the pilot's last death taken answered was dealt: his
    // next life began no sooner. Nothing before his first death.
    std::optional<uint32_t> EndingHitMs(double guid) const;
    // A restart ends every ship's flight without a death: every pilot may launch.
    void Restart(uint32_t now);
    // A pilot who comes back has not launched yet. Coming back costs a life
    // of his saving, so leaving and coming back over and over goes at the
    // pace of his lives and buys none; false when the saving cannot pay yet.
    bool Return(double guid, uint32_t now);
    // What waits for a pilot for whom `present` says no is dropped.
    void DropWaiting(const std::function<bool(double guid)>& present);
    // Forgets the pilots for whom `keep` says no.
    void KeepOnly(const std::function<bool(double guid)>& keep);
    void Clear() { pilots.clear(); }
    size_t Pilots() const { return pilots.size(); }

    uint64_t RespawnsDropped() const { return respawnsDropped; }
    uint64_t DeathsDropped() const { return deathsDropped; }

private:
    enum class State { LANDED, FLYING, DEAD };
    template <typename Packet> struct Waiting {
        Packet packet;
        uint32_t since;
    };
    struct Pilot {
        double guid = 0.0;
        State state = State::LANDED;
        TimeSaving saving;
        bool crossingRestart = false;
        uint32_t restartMs = 0;
        bool backFromDeath = false;
        UnansweredHits unanswered;
        double lastAttackerGuid = 0.0;
        std::optional<uint32_t> endingHitMs;
        std::vector<Waiting<NetworkPool::PlayerRespawnPacket>> respawns;
        std::vector<Waiting<NetworkPool::PlayerDiedPacket>> deaths;
    };

    Pilot& PilotOf(double guid);
    void Expire(Pilot& pilot, uint32_t now);
    void DropWaitingOf(Pilot& pilot);
    bool Crossing(const Pilot& pilot, uint32_t now) const;
    bool RelaunchComesFirst(const Pilot& pilot, uint32_t now) const;
    bool TakesRespawn(Pilot& pilot, uint32_t now);
    static bool AnswersAHit(Pilot& pilot, double& killerGuid, uint32_t now);

    std::vector<Pilot> pilots;
    uint64_t respawnsDropped = 0;
    uint64_t deathsDropped = 0;
};
