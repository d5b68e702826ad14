#pragma once

#include "net/networkpool.h"
#include "net/shipreach.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Remote pilots' claims (control changes, position reports, fire) that fit
// none of their lives yet, kept per pilot while a respawn may still be on
// its way. A held claim is judged again only when its fate can have
// changed: all of a pilot's in the frame after his respawn, and each one a
// last time when it comes due, RESPAWN_BEHIND_MS after it was sent (no
// respawn arriving later could begin a life it fits). It is judged
// where it is held, and only a claim that leaves is moved. A pilot with
// nothing held has no entry, so what his claims took is given back once
// they are gone or he leaves.
class HeldClaims {
public:
    // An honest claim waits only for its life's respawn, which a few losses
    // in a row keep at most RESPAWN_BEHIND_MS behind it: 166 frames, in each
    // of which a pilot sends at most a fire message and a control change
    // (his reports, one a second, fit in the frames his keys stay as they
    // were). That is five times the most honest pilots were seen to have
    // held at once (61, five of them at 45 % loss; 30 at 10-30 %). Beyond
    // it his claims are dropped.
    static constexpr size_t MAX_PER_PILOT = 2 * ShipReach::RESPAWN_BEHIND_MS / ShipReach::FRAME_MS;

    // When a claim was sent, and since when this machine has held it.
    struct Times {
        uint32_t sentMs = 0;
        uint32_t heldSince = 0;
        // Sent before sentMs, as its stamp was older than a claim may be.
        bool older = false;
    };

    // Whether a claim sent then has waited as long as a claim may.
    static bool Due(uint32_t sentMs, uint32_t now)
    {
        return static_cast<int32_t>(now - sentMs) >= static_cast<int32_t>(ShipReach::RESPAWN_BEHIND_MS);
    }

    enum class Outcome { STAYS, RELEASED, DROPPED };
    // A held claim judged again, where it is held, and what became of it.
    struct Look {
        double guid = 0.0;
        ShipReach::Claim claim;
        Times times;
        Outcome outcome = Outcome::STAYS;
        size_t kind = 0;
        size_t pilot = 0;
        size_t entry = 0;
    };
    // The claim kinds, in the order of Look::kind.
    static constexpr size_t CONTROLS = 0;
    static constexpr size_t REPORTS = 1;
    static constexpr size_t FIRE = 2;

    // The held claims to be judged again now, by send time: every one of a
    // pilot in `respawned`, and those of the others that have come due.
    std::vector<Look> LookAgain(const std::vector<double>& respawned, uint32_t now) const;
    // Once the looks are judged: moves those of Packet's kind released to
    // the end of `list`, with their times, and forgets those dropped. The
    // looks of every kind are settled before anything else changes here.
    template <typename Packet>
    void Settle(const std::vector<Look>& looks, std::vector<Packet>& list, std::vector<Times>& times);
    template <typename Packet> void Hold(Packet packet, const Times& times);
    // Once a frame, after its claims are settled: forgets the pilots left
    // with nothing held and finds when each other's first claim comes due.
    void Tidy();
    // Forgets the pilots for whom `keep` says no; gives how many claims
    // they had held.
    size_t KeepOnly(const std::function<bool(double guid)>& keep);
    void Clear();

    // Claims held for one pilot, and for all.
    size_t Of(double guid) const;
    size_t Size() const { return size; }

private:
    template <typename Packet> struct Held {
        Packet packet;
        Times times;
    };
    template <typename Packet> using Queue = std::vector<Held<Packet>>;
    using Queues = std::tuple<Queue<NetworkPool::PlayerControlPacket>, Queue<NetworkPool::PlayerRawDataPacket>,
                              Queue<NetworkPool::FireBulletsPacket>>;
    struct Pilot {
        double guid = 0.0;
        Queues queues;
        size_t size = 0;
        // The send time of the claim that comes due first.
        uint32_t firstSentMs = 0;
        // Claims were held or left since the last Tidy.
        bool changed = false;
    };

    template <size_t KIND>
    static void Gather(const Pilot& pilot, size_t index, bool all, uint32_t now, std::vector<Look>& looks);
    Pilot& PilotOf(double guid);

    std::vector<Pilot> pilots;
    size_t size = 0;
};

template <size_t KIND>
void HeldClaims::Gather(const Pilot& pilot, size_t index, bool all, uint32_t now, std::vector<Look>& looks)
{
    const auto& queue = std::get<KIND>(pilot.queues);
    for (size_t entry = 0; entry < queue.size(); ++entry) {
        const auto& held = queue[entry];
        if (all || Due(held.times.sentMs, now)) {
            const ShipReach::Claim claim{held.packet.x,  held.packet.y,     held.packet.vx,
                                         held.packet.vy, held.times.sentMs, held.times.older};
            looks.push_back({pilot.guid, claim, held.times, Outcome::STAYS, KIND, index, entry});
        }
    }
}

template <typename Packet>
void HeldClaims::Settle(const std::vector<Look>& looks, std::vector<Packet>& list, std::vector<Times>& times)
{
    constexpr size_t KIND = static_cast<size_t>(std::is_same_v<Packet, NetworkPool::PlayerControlPacket>   ? CONTROLS
                                                : std::is_same_v<Packet, NetworkPool::PlayerRawDataPacket> ? REPORTS
                                                                                                           : FIRE);
    std::vector<const Look*> leaving;
    for (const Look& look : looks) {
        if (look.kind == KIND && look.outcome != Outcome::STAYS) {
            leaving.push_back(&look);
        }
    }
    // Last first, so that the last claim of a queue, moved into the place of
    // one that leaves, has been settled already.
    std::sort(leaving.begin(), leaving.end(), [](const Look* a, const Look* b) {
        return a->pilot != b->pilot ? a->pilot < b->pilot : a->entry > b->entry;
    });
    for (const Look* look : leaving) {
        Pilot& pilot = pilots[look->pilot];
        Queue<Packet>& queue = std::get<KIND>(pilot.queues);
        if (look->outcome == Outcome::RELEASED) {
            list.push_back(std::move(queue[look->entry].packet));
            times.push_back(look->times);
        }
        if (look->entry + 1 != queue.size()) {
            queue[look->entry] = std::move(queue.back());
        }
        queue.pop_back();
        --pilot.size;
        --size;
        pilot.changed = true;
    }
}

template <typename Packet> void HeldClaims::Hold(Packet packet, const Times& times)
{
    Pilot& pilot = PilotOf(packet.guid);
    std::get<Queue<Packet>>(pilot.queues).push_back({std::move(packet), times});
    ++pilot.size;
    ++size;
    pilot.changed = true;
}
