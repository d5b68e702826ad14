#pragma once

#include "net/firebudget.h"
#include "net/guidbindings.h"
#include "net/heldclaims.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkpool.h"
#include "net/pilotlives.h"
#include "net/shipreach.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// What a machine believes of what its peers say of their own ships.
//
// The host alone decides hits, so a client's ship dies only after the host
// hit it, flies only in a life a respawn began, is only where and as fast as
// it could have flown since, and fires no faster than its launchers cool.
// Once a frame the layer hands over the frame's claims (control changes,
// position reports, fire) and life events (deaths, respawns, quits) with the
// hits the host dealt; what is left in each list afterwards is believed now.
// Claims that may belong to a life still on its way are held back and come
// out in a later frame's lists; the rest of what is not believed is gone.
// A client judges only relayed fire, against the launchers of its hull.
class PeerJudge {
public:
    // Remote pilots' records a match keeps at most; lives of pilots who left
    // are forgotten beyond them.
    static constexpr size_t MAX_PILOTS = 1024;

    // What the judge needs to know of the match, as it stands this frame.
    struct Match {
        bool host = false;
        // Which pilot each client connection speaks for (a host's alone).
        const GuidBindings& bindings;
        // The hull row a remote pilot flies here; -1 for none.
        std::function<int(double guid)> hull;
        // Pilots in the registry, and how many it and this frame's
        // announcements hold.
        std::function<bool(double guid)> known;
        size_t pilotsKnown = 0;
    };

    // One frame's messages, judged in place, in the order each list came.
    struct Frame {
        std::vector<NetworkPool::PlayerControlPacket>& controls;
        std::vector<NetworkPool::PlayerRawDataPacket>& reports;
        std::vector<NetworkPool::FireBulletsPacket>& fire;
        std::vector<NetworkPool::PlayerDiedPacket>& deaths;
        std::vector<NetworkPool::PlayerRespawnPacket>& respawns;
        // Their connections already given back: a quit's own frame still
        // counts its pilot's hits, deaths and respawns.
        const std::vector<NetworkPool::QuitPlayerPacket>& quits;
        // The hits this host dealt since the last frame.
        const std::vector<NetworkingInterfaceLayer::HostHit>& hits;
        // The host restarted the match since the last frame.
        bool restarted = false;
        uint32_t now = 0;
    };

    void Judge(Frame& frame, const Match& match);

    // A pilot coming back on a new connection goes at the pace of his lives.
    bool MayReturn(double guid, uint32_t now);
    // A pilot taken into the match flies nowhere before his launch.
    void Landed(double guid, uint32_t now);

    // What a host has judged since it began hosting: the claims, the control
    // changes and reports and the fire messages dropped as out of their
    // ships' reach, the most of the reserve a believed claim needed, the
    // shots the fire budget marked not fired, and the respawns and deaths
    // dropped as out of a pilot's pace of lives.
    struct Tally {
        uint64_t claims = 0;
        uint64_t reportsDropped = 0;
        uint64_t fireDropped = 0;
        float peakReserveMs = 0.0f;
        // The longest a believed claim came after its life's end, and was
        // sent before its life's respawn arrived.
        uint32_t peakAfterEndMs = 0;
        uint32_t peakBeforeRespawnMs = 0;
        uint64_t shotsUnfired = 0;
        uint64_t respawnsDropped = 0;
        uint64_t deathsDropped = 0;
        // The most claims held back at once, waiting for their lives.
        uint64_t peakHeld = 0;
        // Controls and reports believed but older than their pilot's last.
        uint64_t passedOver = 0;
        // Claims still held back for a life when their pilot left.
        uint64_t heldAtLeaving = 0;
    };
    Tally Tallied() const;

    void Clear();

private:
    using TopSpeeds = std::vector<std::pair<double, float>>;

    void JudgeLives(Frame& frame, const Match& match);
    void JudgePlaces(Frame& frame, const Match& match);
    void JudgeFire(Frame& frame, const Match& match);
    static float TopSpeedOf(TopSpeeds& known, const Match& match, double guid);

    // What each remote pilot's launchers may still fire.
    FireBudget fireBudget;
    // Where each remote pilot's ship could be; the host's alone.
    ShipReach shipReach;
    // Each remote pilot's deaths and respawns; the host's alone.
    PilotLives pilotLives;
    // Claims waiting for their lives; the host's alone.
    HeldClaims heldClaims;
    // Held claims are judged again in the frame after their pilot's respawn.
    std::vector<double> respawnedLastFrame;
    // The send time of the newest control and report taken from each pilot.
    std::vector<std::pair<double, uint32_t>> newestControls;
    std::vector<std::pair<double, uint32_t>> newestReports;
    Tally tally;
};
