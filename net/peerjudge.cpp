#include "net/peerjudge.h"

#include "net/wraparound.h"
#include "world/playerpool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The hit points of a report that says its ship is down.
constexpr int REPORTED_DOWN = -1;

constexpr size_t CONTROL_QUEUE = 0;
constexpr size_t REPORT_QUEUE = 1;
constexpr size_t FIRE_QUEUE = 2;
constexpr size_t QUEUES = 3;

// One place a message claims for its pilot's ship, and where the message
// stands in its queue.
struct PlaceClaim {
    double guid;
    ShipReach::Claim claim;
    size_t queue;
    size_t entry;
};

// A claim passed over is believed but older than one of its kind already
// taken from its pilot.
enum class Fate { KEEP, HOLD, DROP, PASS_OVER };

// Counts from what each pilot still has held beside the claims judged now.
bool RoomToHold(std::vector<std::pair<double, size_t>>& heldPerPilot, const HeldClaims& held, double guid)
{
    auto found = std::find_if(heldPerPilot.begin(), heldPerPilot.end(),
                              [guid](const std::pair<double, size_t>& pilot) { return pilot.first == guid; });
    if (found == heldPerPilot.end()) {
        heldPerPilot.emplace_back(guid, held.Of(guid));
        found = heldPerPilot.end() - 1;
    }
    if (found->second >= HeldClaims::MAX_PER_PILOT) {
        return false;
    }
    ++found->second;
    return true;
}

// Where a queue's messages stand: this frame's first, then those released
// from the hold.
struct QueueClaims {
    std::vector<HeldClaims::Times> times;
    std::vector<Fate> fates;
};

// The send time of the newest control or report taken from each pilot.
using NewestClaims = std::vector<std::pair<double, uint32_t>>;

uint32_t& NewestOf(NewestClaims& newest, double guid, uint32_t sentMs)
{
    for (std::pair<double, uint32_t>& pilot : newest) {
        if (pilot.first == guid) {
            return pilot.second;
        }
    }
    newest.emplace_back(guid, sentMs);
    return newest.back().second;
}

// A control or report older than one of its kind taken from the same pilot,
// in this frame or before, would put his ship and keys back where they were.
template <typename Packet>
uint64_t PassOverStale(const std::vector<Packet>& list, QueueClaims& queue, NewestClaims& newest)
{
    uint64_t passed = 0;
    for (size_t entry = 0; entry < list.size(); ++entry) {
        if (queue.fates[entry] == Fate::KEEP && !MarksOffTheMap(list[entry].x)) {
            uint32_t& newestMs = NewestOf(newest, list[entry].guid, queue.times[entry].sentMs);
            if (Before(newestMs, queue.times[entry].sentMs)) {
                newestMs = queue.times[entry].sentMs;
            }
        }
    }
    for (size_t entry = 0; entry < list.size(); ++entry) {
        if (queue.fates[entry] == Fate::KEEP && !MarksOffTheMap(list[entry].x) &&
            Before(queue.times[entry].sentMs, NewestOf(newest, list[entry].guid, 0))) {
            queue.fates[entry] = Fate::PASS_OVER;
            ++passed;
        }
    }
    return passed;
}

template <typename Packet> QueueClaims FrameClaims(const std::vector<Packet>& list, uint32_t now)
{
    QueueClaims queue;
    for (const Packet& packet : list) {
        queue.times.push_back({ShipReach::SentAt(packet.ageMs, now), now, ShipReach::SentBefore(packet.ageMs)});
    }
    queue.fates.assign(list.size(), Fate::KEEP);
    return queue;
}

// Held claims released now join the frame's, believed.
template <typename Packet>
void Release(const std::vector<HeldClaims::Look>& looks, std::vector<Packet>& list, QueueClaims& queue,
             HeldClaims& held)
{
    held.Settle(looks, list, queue.times);
    queue.fates.resize(list.size(), Fate::KEEP);
}

template <typename Packet>
void GatherClaims(const std::vector<Packet>& list, const QueueClaims& queue, size_t queueIndex,
                  std::vector<PlaceClaim>& claims)
{
    for (size_t entry = 0; entry < list.size(); ++entry) {
        const Packet& packet = list[entry];
        if (!MarksOffTheMap(packet.x)) {
            const ShipReach::Claim claim{
                packet.x, packet.y, packet.vx, packet.vy, queue.times[entry].sentMs, queue.times[entry].older};
            claims.push_back({packet.guid, claim, queueIndex, entry});
        }
    }
}

// What is kept leaves with its age grown by the time it was held.
template <typename Packet>
void Settle(std::vector<Packet>& list, HeldClaims& held, const QueueClaims& queue, uint32_t now)
{
    size_t kept = 0;
    for (size_t entry = 0; entry < list.size(); ++entry) {
        Packet& packet = list[entry];
        const HeldClaims::Times& times = queue.times[entry];
        if (queue.fates[entry] == Fate::HOLD) {
            held.Hold(std::move(packet), times);
        } else if (queue.fates[entry] == Fate::KEEP) {
            packet.ageMs += now - times.heldSince;
            if (kept != entry) {
                list[kept] = std::move(packet);
            }
            ++kept;
        }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

}  // namespace

// Lives first, so that a frame's claims are judged against the lives its
// deaths and respawns end and begin; fire last, so that only fire believed
// spends a pilot's budget.
void PeerJudge::Judge(Frame& frame, const Match& match)
{
    if (match.host) {
        JudgeLives(frame, match);
        JudgePlaces(frame, match);
    } else {
        // A client takes the host's word for a pilot's respawn.
        for (const NetworkPool::PlayerRespawnPacket& respawn : frame.respawns) {
            fireBudget.Rearm(respawn.guid, frame.now);
        }
    }
    JudgeFire(frame, match);
}

bool PeerJudge::MayReturn(double guid, uint32_t now)
{
    return pilotLives.Return(guid, now);
}

void PeerJudge::Landed(double guid, uint32_t now)
{
    shipReach.Landed(guid, now);
}

// A pilot's deaths and respawns alternate at the pace he can live them, and
// he dies only after this host hit him. A report that marks its own ship
// down is no death (a game's own ship never sends one). A pilot back from a
// death flies launchers his respawn has cooled. Pilots no longer bound are
// forgotten once there are more than a match can hold, so leaving and coming
// back buys no lives.
void PeerJudge::JudgeLives(Frame& frame, const Match& match)
{
    const auto present = [&frame, &match](double guid) {
        return match.bindings.Bound(guid) ||
               std::any_of(frame.quits.begin(), frame.quits.end(),
                           [guid](const NetworkPool::QuitPlayerPacket& quit) { return quit.guid == guid; });
    };
    frame.reports.erase(std::remove_if(frame.reports.begin(), frame.reports.end(),
                                       [](const NetworkPool::PlayerRawDataPacket& packet) {
                                           return packet.x == POSITION_DEAD || packet.hitPoints == REPORTED_DOWN;
                                       }),
                        frame.reports.end());
    if (frame.restarted) {
        pilotLives.Restart(frame.now);
    }
    for (const NetworkingInterfaceLayer::HostHit& hit : frame.hits) {
        if (present(hit.victimGuid)) {
            pilotLives.Hit(hit.victimGuid, hit.attackerGuid, hit.ms);
        }
    }
    pilotLives.DropWaiting(present);
    pilotLives.Screen(frame.respawns, frame.deaths, frame.now);
    for (const NetworkPool::PlayerRespawnPacket& respawn : frame.respawns) {
        if (pilotLives.BackFromDeath(respawn.guid)) {
            fireBudget.Rearm(respawn.guid, frame.now);
        }
    }
    if (pilotLives.Pilots() > MAX_PILOTS) {
        pilotLives.KeepOnly(present);
    }
}

// A pilot's ship is only where, and as fast as, it could have flown: each
// place his control changes, reports and fire claim is judged in the order
// they were sent. What is not believed is neither applied nor relayed, and
// fire from there spends no budget. A claim that fits none of the pilot's
// lives may belong to one whose respawn is still on its way: it is held
// back, up to RESPAWN_BEHIND_MS after it was sent. Only a respawn can place
// it sooner (but for the reserve coming back: a claim that needs more of it
// than is left waits until it comes due). A pilot's held claims are
// judged again in the frame after his respawn, before that frame's deaths
// and respawns, so that one placed by the respawn is applied in the frame
// after it, as the respawn is applied last; and each a last time when it
// comes due. This frame's claims are judged after the deaths and
// respawns. Pilots no longer bound are forgotten.
void PeerJudge::JudgePlaces(Frame& frame, const Match& match)
{
    const uint32_t now = frame.now;
    const auto bound = [&match](double guid) { return match.bindings.Bound(guid); };
    tally.heldAtLeaving += heldClaims.KeepOnly(bound);
    std::array<QueueClaims, QUEUES> queues = {FrameClaims(frame.controls, now), FrameClaims(frame.reports, now),
                                              FrameClaims(frame.fire, now)};
    std::vector<PlaceClaim> claims;
    GatherClaims(frame.controls, queues[CONTROL_QUEUE], CONTROL_QUEUE, claims);
    GatherClaims(frame.reports, queues[REPORT_QUEUE], REPORT_QUEUE, claims);
    GatherClaims(frame.fire, queues[FIRE_QUEUE], FIRE_QUEUE, claims);
    std::stable_sort(claims.begin(), claims.end(), [](const PlaceClaim& a, const PlaceClaim& b) {
        return Before(a.claim.sentMs, b.claim.sentMs);
    });

    TopSpeeds topSpeeds;
    const auto verdictOn = [&](double guid, const ShipReach::Claim& claim) {
        return shipReach.Judge(guid, claim, TopSpeedOf(topSpeeds, match, guid), now);
    };
    const auto countDrop = [this](bool fire) { ++(fire ? tally.fireDropped : tally.reportsDropped); };
    std::vector<HeldClaims::Look> looks = heldClaims.LookAgain(respawnedLastFrame, now);
    for (HeldClaims::Look& look : looks) {
        const ShipReach::Verdict verdict = verdictOn(look.guid, look.claim);
        if (verdict == ShipReach::Verdict::BELIEVED) {
            look.outcome = HeldClaims::Outcome::RELEASED;
        } else if (verdict != ShipReach::Verdict::OUT_OF_REACH || HeldClaims::Due(look.times.sentMs, now)) {
            look.outcome = HeldClaims::Outcome::DROPPED;
            countDrop(look.kind == HeldClaims::FIRE);
        }
    }
    Release(looks, frame.controls, queues[CONTROL_QUEUE], heldClaims);
    Release(looks, frame.reports, queues[REPORT_QUEUE], heldClaims);
    Release(looks, frame.fire, queues[FIRE_QUEUE], heldClaims);

    for (const NetworkPool::PlayerDiedPacket& packet : frame.deaths) {
        shipReach.Died(packet.guid, now, pilotLives.EndingHitMs(packet.guid));
    }
    respawnedLastFrame.clear();
    for (const NetworkPool::PlayerRespawnPacket& packet : frame.respawns) {
        shipReach.Respawned(packet.guid, packet.x, packet.y, TopSpeedOf(topSpeeds, match, packet.guid), now);
        respawnedLastFrame.push_back(packet.guid);
    }
    std::vector<std::pair<double, size_t>> heldPerPilot;
    for (const PlaceClaim& place : claims) {
        Fate& fate = queues[place.queue].fates[place.entry];
        ++tally.claims;
        const ShipReach::Verdict verdict = verdictOn(place.guid, place.claim);
        const bool mayWait = verdict == ShipReach::Verdict::OUT_OF_REACH &&
                             !HeldClaims::Due(queues[place.queue].times[place.entry].sentMs, now);
        if (verdict == ShipReach::Verdict::BELIEVED) {
            fate = Fate::KEEP;
        } else if (mayWait && RoomToHold(heldPerPilot, heldClaims, place.guid)) {
            fate = Fate::HOLD;
        } else {
            fate = Fate::DROP;
            countDrop(place.queue == FIRE_QUEUE);
        }
    }
    tally.passedOver += PassOverStale(frame.controls, queues[CONTROL_QUEUE], newestControls) +
                        PassOverStale(frame.reports, queues[REPORT_QUEUE], newestReports);

    Settle(frame.controls, heldClaims, queues[CONTROL_QUEUE], now);
    Settle(frame.reports, heldClaims, queues[REPORT_QUEUE], now);
    Settle(frame.fire, heldClaims, queues[FIRE_QUEUE], now);
    heldClaims.Tidy();
    tally.peakHeld = std::max<uint64_t>(tally.peakHeld, heldClaims.Size());
    if (shipReach.Pilots() > match.bindings.Size()) {
        shipReach.KeepOnly(bound);
    }
    const auto gonePilot = [&bound](const std::pair<double, uint32_t>& pilot) { return !bound(pilot.first); };
    newestControls.erase(std::remove_if(newestControls.begin(), newestControls.end(), gonePilot),
                         newestControls.end());
    newestReports.erase(std::remove_if(newestReports.begin(), newestReports.end(), gonePilot), newestReports.end());
}

// A pilot who is neither in the registry nor announced this frame flies no
// hull that could have fired. A host holds fire to the bursts of one link, a
// client to those of two. Budgets of pilots no longer here are forgotten.
void PeerJudge::JudgeFire(Frame& frame, const Match& match)
{
    const uint32_t burstMs = match.host ? FireBudget::BURST_MS : FireBudget::RELAYED_BURST_MS;
    for (NetworkPool::FireBulletsPacket& packet : frame.fire) {
        tally.shotsUnfired += static_cast<uint64_t>(fireBudget.Screen(packet, match.hull(packet.guid), frame.now, burstMs));
    }
    if (fireBudget.Pilots() > match.pilotsKnown) {
        fireBudget.KeepOnly(match.known);
    }
}

// The top speed of a pilot's hull, looked up once a frame.
float PeerJudge::TopSpeedOf(TopSpeeds& known, const Match& match, double guid)
{
    for (const std::pair<double, float>& pilot : known) {
        if (pilot.first == guid) {
            return pilot.second;
        }
    }
    known.emplace_back(guid, ShipReach::HullTopSpeed(match.hull(guid)));
    return known.back().second;
}

PeerJudge::Tally PeerJudge::Tallied() const
{
    Tally tallied = tally;
    tallied.peakReserveMs = shipReach.PeakReserveSpentMs();
    tallied.peakAfterEndMs = shipReach.PeakAfterEndMs();
    tallied.peakBeforeRespawnMs = shipReach.PeakBeforeRespawnMs();
    tallied.respawnsDropped = pilotLives.RespawnsDropped();
    tallied.deathsDropped = pilotLives.DeathsDropped();
    return tallied;
}

void PeerJudge::Clear()
{
    fireBudget.Clear();
    shipReach.Clear();
    pilotLives.Clear();
    heldClaims.Clear();
    respawnedLastFrame.clear();
    newestControls.clear();
    newestReports.clear();
    tally = {};
}
