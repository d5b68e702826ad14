#pragma once

#include "net/networkpool.h"
#include "net/timesaving.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What a remote pilot's launchers could have fired. A replayed shot costs
// this machine nothing, so a fire message is held to the pilot's hull: its
// slots, and per slot one shot per cooldown of the weapon the shot names.
// Each slot earns its shots back on this machine's clock and may save up to
// BURST_MS beyond its next shot, so fire whose delays differ by up to that
// (late in a bunch after a pause in traffic) still flies whole; what is
// beyond is marked not fired, before the host relays it and before anyone
// replays it.
class FireBudget {
public:
    static constexpr uint32_t FRAME_MS = 30;
    // As far back as a replayed shot is flown to catch up.
    static constexpr uint32_t BURST_MS = 3000;

    // Fire relayed by a host has crossed two links, the pilot's and this
    // machine's, and bunches by the delays of both.
    static constexpr uint32_t RELAYED_BURST_MS = 2 * BURST_MS;

    // Cuts the message to the slots of chassis row `chassisType` and takes
    // the shots its slots can pay for at `now`, each slot saving `burstMs`
    // beyond its next shot; a row outside the catalogue leaves nothing
    // fired. Gives the number of shots it marked not fired.
    int Screen(NetworkPool::FireBulletsPacket& packet, int chassisType, uint32_t now, uint32_t burstMs = BURST_MS);
    // A respawn cools a pilot's launchers at once, which his shots alone do
    // not show: each of his slots may fire one shot more than its saving
    // pays for. A slot keeps one such spare in hand from the start, so a new
    // life's first shot that arrives before its respawn still flies, and a
    // respawn gives back what was taken, up to two in hand. A slot is
    // rearmed at most once per the cost of the shot it last tried, so dying
    // and respawning over and over never more than doubles its fire.
    void Rearm(double guid, uint32_t now);
    // Forgets the pilots for whom `keep` says no.
    void KeepOnly(const std::function<bool(double guid)>& keep);
    void Clear() { pilots.clear(); }
    size_t Pilots() const { return pilots.size(); }

    // The time a slot needs between two shots of a weapon with this cooldown:
    // a launcher fires again once its count, lowered a whole frame at a time,
    // has reached zero, and at most once a frame. A cooldown longer than the
    // burst costs the burst, so a refitted slot never waits on its old row.
    static uint32_t ShotCostMs(float cooldown);

private:
    static constexpr size_t KINDS = 4;
    static constexpr int MOST_SPARES = 2;

    struct Slot {
        TimeSaving saving;
        uint32_t lastCostMs = 0;
        uint32_t lastRearm = 0;
        bool rearmed = false;
        // Shots beyond the saving, taken when it runs short.
        int spares = 1;
    };
    struct Pilot {
        double guid = 0.0;
        std::array<std::vector<Slot>, KINDS> slots;
    };

    Pilot& PilotOf(double guid);
    static bool Pay(Slot& slot, uint32_t costMs, uint32_t burstMs, uint32_t now);

    std::vector<Pilot> pilots;
};
