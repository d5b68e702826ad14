#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Where a remote pilot's ship could be. Every place a pilot claims (in a
// control change, a position report or a fire message) is held to the
// places believed of him around the claim's send time in the same life: the
// last one before it and the first one after it, each advanced by what his
// hull's top speed allows in the time between. A claim beyond is not
// believed; since the allowance grows with the time since, a ship that truly
// flew there is believed as soon as it could have arrived.
//
// Send times come from the messages' stamps, held to the last LATEST_MS of
// this machine's clock, so a claim up to that old is believed only where
// the ship could have been then. A pilot's lives are kept apart: a respawn
// ends one and begins the next at the spawn point, and a late claim of an
// earlier life is judged in that life if it was sent by the time its death
// (or the respawn that followed it) arrived and came no later than
// AFTER_END_MS after that. A respawn carries no stamp: a life begins no
// sooner than RESPAWN_BEHIND_MS before its respawn arrived. Honest stamps
// and places differ by a frame or so (a message written before or after
// the frame's flight, a clock offset still settling); a small reserve of
// time covers that, spent only by claims that need it and earned back on
// this machine's clock, so a sender can never chain it into a faster
// flight.
//
// A pilot flies only in a life a respawn began: before his first launch, or
// once his ship is down, no claim fits until the next respawn arrives.
class ShipReach {
public:
    static constexpr uint32_t FRAME_MS = 30;
    // How old a claim may be and still be judged at its own send time: a
    // reliable message resent after a few losses in a row comes this late.
    static constexpr uint32_t LATEST_MS = 10000;
    // The reserve, and how much of it comes back per second.
    static constexpr float RESERVE_MS = 300.0f;
    static constexpr float RESERVE_BACK_PER_SECOND_MS = 300.0f;
    // Lives kept per pilot, the current one included: enough for every life
    // a pilot can begin within LATEST_MS at the pace the host allows.
    static constexpr size_t MAX_LIVES = 16;
    // A stamp may run ahead of this clock by a clock offset still settling:
    // a claim sent this soon after its life ended is still of that life.
    static constexpr uint32_t END_LEEWAY_MS = 300;
    // An honest pilot fires only while his ship flies: a claim of his comes
    // after his death only because his link held it, and one of a new life
    // comes before its respawn only because his link held the respawn. Over
    // honest links (20-250 ms jitter, 10-30 % loss, silences of 1.7-2 s
    // over deaths; 711 deaths) a claim came at most 3.4 s after its life's
    // death was taken, and a new life's claim was sent at most 2.4 s before
    // its respawn arrived; at 45 % loss (315 deaths), 4.6 s and 3.9 s.
    // Beyond these a claim fits neither life.
    static constexpr uint32_t AFTER_END_MS = 5000;
    static constexpr uint32_t RESPAWN_BEHIND_MS = 5000;

    // Where a message puts the pilot's ship, how fast it says the ship
    // flies, and when it was sent, on this machine's clock.
    struct Claim {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        uint32_t sentMs = 0;
        // Its stamp was older than LATEST_MS: sent at sentMs or before.
        bool older = false;
    };

    enum class Verdict {
        BELIEVED,
        // Where none of the pilot's lives known here could have taken it.
        OUT_OF_REACH,
        // Faster than the hull flies: in no life at all.
        TOO_FAST,
    };

    // Whether the pilot's ship could be where and as fast as the claim says
    // in one of his lives; a believed claim becomes one of that life's
    // places.
    Verdict Judge(double guid, const Claim& claim, float topSpeedPerFrame, uint32_t now);
    bool Believe(double guid, const Claim& claim, float topSpeedPerFrame, uint32_t now)
    {
        return Judge(guid, claim, topSpeedPerFrame, now) == Verdict::BELIEVED;
    }
    // A death ends the pilot's life: none of its claims was sent after `now`.
    // It answered a hit dealt at `endingHitMs`, after which it was sent, and
    // so was the respawn that follows it.
    void Died(double guid, uint32_t now, std::optional<uint32_t> endingHitMs = std::nullopt);
    // A respawn ends the pilot's life, if no death did, and begins the next
    // at the spawn point, sent at most RESPAWN_BEHIND_MS before `now`.
    void Respawned(double guid, float x, float y, float topSpeedPerFrame, uint32_t now);
    // A pilot taken into the match at `now` (anew, or coming back) has not
    // launched: his life, if any, has ended, and the next begins no sooner.
    void Landed(double guid, uint32_t now);
    // Forgets the pilots for whom `keep` says no.
    void KeepOnly(const std::function<bool(double guid)>& keep);
    void Clear()
    {
        pilots.clear();
        peakReserveSpentMs = 0.0f;
        peakAfterEndMs = 0;
        peakBeforeRespawnMs = 0;
    }
    size_t Pilots() const { return pilots.size(); }
    // The most of the reserve one believed claim has needed.
    float PeakReserveSpentMs() const { return peakReserveSpentMs; }
    // The longest a believed claim of an ended life came after its end was
    // taken, and the longest a believed claim of a respawned life was sent
    // before its respawn arrived.
    uint32_t PeakAfterEndMs() const { return peakAfterEndMs; }
    uint32_t PeakBeforeRespawnMs() const { return peakBeforeRespawnMs; }

    // The send time of a message that arrived `ageMs` before `now`, and
    // whether it was sent before that.
    static uint32_t SentAt(uint32_t ageMs, uint32_t now);
    static bool SentBefore(uint32_t ageMs);
    // The most a hull of this chassis row moves in a frame on the fastest
    // engine of the catalogue, with the one frame of thrust that a top
    // speed bleeds off rather than clamps; the smallest hull's for a row
    // outside the table.
    static float HullTopSpeed(int chassisType);

private:
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
        uint32_t ms = 0;
        // When this machine took it.
        uint32_t heardMs = 0;
    };
    struct Life {
        // By send time; one a frame at most, those older than LATEST_MS
        // thinned to the newest. A respawned life's first is its spawn point.
        std::vector<Place> places;
        bool hasStart = false;
        uint32_t startMs = 0;
        // When the respawn that began it arrived.
        uint32_t respawnHeardMs = 0;
        bool ended = false;
        uint32_t endMs = 0;
        // The newest claim that fitted this life alone, and its reach.
        bool sure = false;
        uint32_t sureMs = 0;
        // The host's hit its death answered.
        std::optional<uint32_t> endingHitMs;
        // When its pilot was taken into the match before it began.
        std::optional<uint32_t> landedMs;
    };
    struct Pilot {
        double guid = 0.0;
        // Oldest first; the last is the current life.
        std::vector<Life> lives;
        float reserveMs = RESERVE_MS;
        uint32_t lastLook = 0;
        // When he was last taken into the match, until his next respawn.
        std::optional<uint32_t> landedMs;
    };

    Pilot* Find(double guid);
    Pilot& PilotOf(double guid, uint32_t now);
    static void EarnReserve(Pilot& pilot, uint32_t now);
    // How far beyond its reach the claim lies in this life, in ms of flight;
    // false when the claim's send time lies outside the life.
    static bool Beyond(const Life& life, const Claim& claim, float speedPerMs, uint32_t now, float& beyondMs);
    static void Remember(Life& life, const Claim& claim, uint32_t now);
    static void ForgetPlacesOfTheNextLife(Life& life, float x, float y, float speedPerMs, uint32_t now);
    static uint32_t EarliestStart(const Life& before, const Life& life);
    static void BeginEarlier(Life& life, uint32_t startMs);
    static void ForgetOldLives(Pilot& pilot, uint32_t now);

    std::vector<Pilot> pilots;
    float peakReserveSpentMs = 0.0f;
    uint32_t peakAfterEndMs = 0;
    uint32_t peakBeforeRespawnMs = 0;
};
