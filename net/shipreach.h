#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Where a remote pilot's ship could be. Every place a pilot claims (in a
// control change, a position report or a fire message) is held to the last
// place believed of him, advanced by what his hull's top speed allows in
// the time between the two claims' send times. A claim beyond is not
// believed; the ship stays at its last believable place, and since the
// allowance grows with the time since, a ship that truly flew there is
// believed as soon as it could have arrived.
//
// Send times come from the messages' stamps, held to the last BURST_MS of
// this machine's clock, and only ever move the last believed place forward
// in time: a late claim is held to it, never becomes it. Honest stamps and
// places differ by a frame or so (a message written before or after the
// frame's flight, a clock offset still settling); a small reserve of time
// covers that, spent only by claims that need it and earned back on this
// machine's clock, so a sender can never chain it into a faster flight.
class ShipReach {
public:
    static constexpr uint32_t FRAME_MS = 30;
    // How old a claim may say it is: as far back as a replayed shot is
    // flown to catch up, and as long as fire may arrive late in a bunch.
    static constexpr uint32_t BURST_MS = 3000;
    // The reserve, and how much of it comes back per second.
    static constexpr float RESERVE_MS = 300.0f;
    static constexpr float RESERVE_BACK_PER_SECOND_MS = 300.0f;
    // A respawn carries no stamp; the new life is taken to have begun this
    // long before its message arrived.
    static constexpr uint32_t RESPAWN_LEEWAY_MS = 1000;

    // Where a message puts the pilot's ship, how fast it says the ship
    // flies, and when it was sent, on this machine's clock.
    struct Claim {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        uint32_t sentMs = 0;
    };

    // Whether the pilot's ship could be where and as fast as the claim says;
    // a believed claim newer than the last believed place becomes it. The
    // first claim of a pilot is held to the speed alone.
    bool Believe(double guid, const Claim& claim, float topSpeedPerFrame, uint32_t now);
    // A respawn puts the ship at a spawn point: the new place is believed.
    void Respawned(double guid, float x, float y, uint32_t now);
    // Forgets the pilots for whom `keep` says no.
    void KeepOnly(const std::function<bool(double guid)>& keep);
    void Clear()
    {
        pilots.clear();
        peakReserveSpentMs = 0.0f;
    }
    size_t Pilots() const { return pilots.size(); }
    // The most of the reserve one believed claim has needed.
    float PeakReserveSpentMs() const { return peakReserveSpentMs; }

    // The send time of a message that arrived `ageMs` before `now`.
    static uint32_t SentAt(uint32_t ageMs, uint32_t now);
    // The most a hull of this chassis row moves in a frame on the fastest
    // engine of the catalogue, with the one frame of thrust that a top
    // speed bleeds off rather than clamps; the smallest hull's for a row
    // outside the table.
    static float HullTopSpeed(int chassisType);

private:
    struct Pilot {
        double guid = 0.0;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t placeMs = 0;
        float reserveMs = RESERVE_MS;
        uint32_t lastLook = 0;
    };

    Pilot* Find(double guid);
    static void EarnReserve(Pilot& pilot, uint32_t now);

    std::vector<Pilot> pilots;
    float peakReserveSpentMs = 0.0f;
};
