#include "net/shipreach.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/wraparound.h"
#include "ships/chassis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Clock differences in either direction, across the clock's wrap.
int32_t MsBetween(uint32_t from, uint32_t to)
{
    return static_cast<int32_t>(to - from);
}

// The first place sent after `sent`; places are in send order.
template <typename Places> auto FirstAfter(Places& places, uint32_t sent)
{
    return std::upper_bound(places.begin(), places.end(), sent,
                            [](uint32_t ms, const auto& place) { return Before(ms, place.ms); });
}

// The flight time beyond what `ms` of flight at `speedPerMs` covers.
float NeededBeyond(float distance, float speedPerMs, int32_t ms)
{
    if (speedPerMs <= 0.0f) {
        return distance > 0.0f ? std::numeric_limits<float>::infinity() : -static_cast<float>(ms);
    }
    return distance / speedPerMs - static_cast<float>(ms);
}

}  // namespace

uint32_t ShipReach::SentAt(uint32_t ageMs, uint32_t now)
{
    const auto age = static_cast<int32_t>(ageMs);
    return now - static_cast<uint32_t>(std::clamp<int32_t>(age, 0, LATEST_MS));
}

bool ShipReach::SentBefore(uint32_t ageMs)
{
    return static_cast<int32_t>(ageMs) > static_cast<int32_t>(LATEST_MS);
}

float ShipReach::HullTopSpeed(int chassisType)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    float fastest = 0.0f;
    for (const GlobalGameData::EngineInfo& engine : data.engineInfo) {
        fastest = std::max(fastest, std::max(engine.topSpeed, engine.starvedTopSpeed) +
                                        std::max(engine.acceleration, engine.starvedAcceleration));
    }
    float width = 0.0f;
    if (chassisType >= 0 && static_cast<size_t>(chassisType) < data.shipChassisInfo.size()) {
        width = data.shipChassisInfo[static_cast<size_t>(chassisType)].width;
    } else {
        for (const GlobalGameData::ShipChassisInfo& hull : data.shipChassisInfo) {
            width = width == 0.0f ? hull.width : std::min(width, hull.width);
        }
    }
    if (width <= 0.0f) {
        return 0.0f;
    }
    return fastest / Chassis::SizeFactorOf(width);
}

ShipReach::Verdict ShipReach::Judge(double guid, const Claim& claim, float topSpeedPerFrame, uint32_t now)
{
    if (std::hypot(claim.vx, claim.vy) > topSpeedPerFrame) {
        return Verdict::TOO_FAST;
    }
    Pilot& pilot = PilotOf(guid, now);
    EarnReserve(pilot, now);
    ForgetOldLives(pilot, now);
    if (pilot.lives.empty()) {
        return Verdict::OUT_OF_REACH;
    }

    // A claim sent while one life ended and the next began may fit both: a
    // new life, begun at an uncertain time, fits much of the one before. It
    // is believed in the oldest it fits without the reserve, else in the one
    // it misses least, and is no place of either, which would hold the
    // other life's claims to it.
    const float speedPerMs = topSpeedPerFrame / static_cast<float>(FRAME_MS);
    Life* chosen = nullptr;
    float chosenBeyondMs = std::numeric_limits<float>::infinity();
    size_t fitting = 0;
    for (Life& life : pilot.lives) {
        float beyondMs = 0.0f;
        if (!Beyond(life, claim, speedPerMs, now, beyondMs) || beyondMs > pilot.reserveMs) {
            continue;
        }
        ++fitting;
        const bool better = chosenBeyondMs > 0.0f && (beyondMs <= 0.0f || beyondMs < chosenBeyondMs);
        if (better) {
            chosen = &life;
            chosenBeyondMs = beyondMs;
        }
    }
    if (chosen == nullptr) {
        return Verdict::OUT_OF_REACH;
    }
    if (chosenBeyondMs > 0.0f) {
        pilot.reserveMs -= chosenBeyondMs;
        peakReserveSpentMs = std::max(peakReserveSpentMs, chosenBeyondMs);
    }
    if (chosen->ended) {
        peakAfterEndMs = std::max<uint32_t>(peakAfterEndMs, std::max(MsBetween(chosen->endMs, now), 0));
    }
    if (chosen->hasStart) {
        peakBeforeRespawnMs =
            std::max<uint32_t>(peakBeforeRespawnMs, std::max(MsBetween(claim.sentMs, chosen->respawnHeardMs), 0));
    }
    if (fitting == 1) {
        Remember(*chosen, claim, now);
    }
    if (fitting == 1 && chosenBeyondMs <= 0.0f && (!chosen->sure || Before(chosen->sureMs, claim.sentMs))) {
        chosen->sure = true;
        chosen->sureMs = claim.sentMs;
    }
    return Verdict::BELIEVED;
}

bool ShipReach::Beyond(const Life& life, const Claim& claim, float speedPerMs, uint32_t now, float& beyondMs)
{
    const uint32_t sent = claim.sentMs;
    if (life.hasStart && Before(sent, life.startMs)) {
        return false;
    }
    if (life.ended && (Before(life.endMs + END_LEEWAY_MS, sent) || Before(life.endMs + AFTER_END_MS, now))) {
        return false;
    }
    const auto after = FirstAfter(life.places, sent);
    beyondMs = -std::numeric_limits<float>::infinity();
    const auto measure = [&](const Place& place) {
        const float distance = std::hypot(claim.x - place.x, claim.y - place.y);
        const int32_t between = std::abs(MsBetween(place.ms, sent));
        beyondMs = std::max(beyondMs, NeededBeyond(distance, speedPerMs, between));
    };
    // A claim sent before its time may lie anywhere the ship went since.
    if (after != life.places.end() && !claim.older) {
        measure(*after);
    }
    if (after != life.places.begin()) {
        measure(*(after - 1));
    }
    return true;
}

// Places a frame apart are enough to hold claims to, and those older than
// the oldest claim believed give way to the newest of them.
void ShipReach::Remember(Life& life, const Claim& claim, uint32_t now)
{
    const uint32_t sent = claim.sentMs;
    const auto after = FirstAfter(life.places, sent);
    const auto near = [sent](const Place& place) {
        return static_cast<uint32_t>(std::abs(MsBetween(place.ms, sent))) < FRAME_MS;
    };
    const bool crowded =
        (after != life.places.end() && near(*after)) || (after != life.places.begin() && near(*(after - 1)));
    if (!crowded) {
        life.places.insert(after, Place{claim.x, claim.y, sent, now});
    }
    const uint32_t oldest = now - LATEST_MS;
    const auto recent = FirstAfter(life.places, oldest - 1);
    if (recent - life.places.begin() > 1) {
        life.places.erase(life.places.begin(), recent - 1);
    }
}

void ShipReach::Died(double guid, uint32_t now, std::optional<uint32_t> endingHitMs)
{
    Pilot* pilot = Find(guid);
    if (pilot == nullptr || pilot->lives.empty() || pilot->lives.back().ended) {
        return;
    }
    pilot->lives.back().ended = true;
    pilot->lives.back().endMs = now;
    pilot->lives.back().endingHitMs = endingHitMs;
}

void ShipReach::Landed(double guid, uint32_t now)
{
    Pilot& pilot = PilotOf(guid, now);
    if (!pilot.lives.empty() && !pilot.lives.back().ended) {
        pilot.lives.back().ended = true;
        pilot.lives.back().endMs = now;
    }
    pilot.landedMs = now;
}

void ShipReach::Respawned(double guid, float x, float y, float topSpeedPerFrame, uint32_t now)
{
    Pilot& pilot = PilotOf(guid, now);
    ForgetOldLives(pilot, now);
    Life life;
    life.respawnHeardMs = now;
    life.landedMs = pilot.landedMs;
    pilot.landedMs.reset();
    life.startMs = EarliestStart(Life{}, life);
    if (!pilot.lives.empty()) {
        Life& last = pilot.lives.back();
        if (!last.ended) {
            last.ended = true;
            last.endMs = now;
        }
        for (Life& before : pilot.lives) {
            ForgetPlacesOfTheNextLife(before, x, y, topSpeedPerFrame / static_cast<float>(FRAME_MS), now);
        }
        // What was forgotten may have held a later life's start: it begins
        // as early as the lives before it allow now.
        for (size_t i = 1; i < pilot.lives.size(); ++i) {
            Life& later = pilot.lives[i];
            if (later.hasStart) {
                BeginEarlier(later, EarliestStart(pilot.lives[i - 1], later));
            }
        }
        life.startMs = EarliestStart(last, life);
    }
    if (pilot.lives.size() == MAX_LIVES) {
        pilot.lives.erase(pilot.lives.begin());
    }
    life.places.push_back(Place{x, y, life.startMs, now});
    life.hasStart = true;
    pilot.lives.push_back(std::move(life));
}

// The respawn may have been sent as long before it arrived as any claim, but
// after the last claim surely of the life before it, after the host's hit
// that ended that life had reached its pilot, after that life began (a life
// too short to be sure of is still no earlier), and after its pilot heard he
// was taken into the match. Stamps may run ahead of this clock by the leeway.
uint32_t ShipReach::EarliestStart(const Life& before, const Life& life)
{
    uint32_t startMs = life.respawnHeardMs - RESPAWN_BEHIND_MS;
    const auto noSooner = [&startMs](uint32_t ms) {
        if (Before(startMs, ms)) {
            startMs = ms;
        }
    };
    if (before.sure) {
        noSooner(before.sureMs - END_LEEWAY_MS);
    }
    if (before.endingHitMs) {
        noSooner(*before.endingHitMs - END_LEEWAY_MS);
    }
    if (before.hasStart) {
        noSooner(before.startMs);
    }
    if (life.landedMs) {
        noSooner(*life.landedMs - END_LEEWAY_MS);
    }
    return startMs;
}

// Moves a life's start, and its spawn point with it, back to `startMs`; a
// start is never moved later, so no place already believed falls before it.
void ShipReach::BeginEarlier(Life& life, uint32_t startMs)
{
    if (!Before(startMs, life.startMs)) {
        return;
    }
    if (!life.places.empty() && life.places.front().ms == life.startMs) {
        life.places.front().ms = startMs;
    }
    life.startMs = startMs;
}

// Claims of a new life that arrive before its respawn may fit a life before
// it and be taken as its places: the life just ended or, when the ones
// between were short and their deaths and respawns came late together, an
// older one. A life's newest places, taken shortly
// before the respawn, are no surer of the old life than of the new when the
// new life could have flown to each from its spawn point, having begun no
// sooner than the leeway before the place that precedes them all: the
// longest such run is forgotten, so that the new life may begin before it.
void ShipReach::ForgetPlacesOfTheNextLife(Life& life, float x, float y, float speedPerMs, uint32_t now)
{
    if (life.places.size() < 2 || speedPerMs <= 0.0f) {
        return;
    }
    // Times in ms after the newest place (so none is positive).
    const uint32_t newest = life.places.back().ms;
    float latestBegin = std::numeric_limits<float>::infinity();
    size_t firstForgotten = life.places.size();
    for (size_t i = life.places.size() - 1; i > 0; --i) {
        const Place& place = life.places[i];
        if (MsBetween(place.heardMs, now) >= static_cast<int32_t>(RESPAWN_BEHIND_MS)) {
            break;
        }
        const float flightMs = std::hypot(place.x - x, place.y - y) / speedPerMs;
        latestBegin = std::min(latestBegin, static_cast<float>(MsBetween(newest, place.ms)) - flightMs);
        const auto earliestBegin =
            static_cast<float>(MsBetween(newest, life.places[i - 1].ms) - static_cast<int32_t>(END_LEEWAY_MS));
        if (earliestBegin <= latestBegin) {
            firstForgotten = i;
        }
    }
    life.places.erase(life.places.begin() + static_cast<std::ptrdiff_t>(firstForgotten), life.places.end());
    if (life.sure && Before(life.places.back().ms, life.sureMs)) {
        life.sureMs = life.places.back().ms;
    }
}

// An ended life whose every claim would be older than LATEST_MS is gone for
// good; the current life stays, however old.
void ShipReach::ForgetOldLives(Pilot& pilot, uint32_t now)
{
    if (pilot.lives.size() < 2) {
        return;
    }
    const uint32_t oldest = now - LATEST_MS;
    const auto over = [oldest](const Life& life) { return Before(life.endMs + END_LEEWAY_MS, oldest); };
    const auto current = pilot.lives.end() - 1;
    pilot.lives.erase(std::remove_if(pilot.lives.begin(), current, over), current);
}

void ShipReach::KeepOnly(const std::function<bool(double guid)>& keep)
{
    pilots.erase(
        std::remove_if(pilots.begin(), pilots.end(), [&keep](const Pilot& pilot) { return !keep(pilot.guid); }),
        pilots.end());
}

ShipReach::Pilot* ShipReach::Find(double guid)
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    return found == pilots.end() ? nullptr : &*found;
}

ShipReach::Pilot& ShipReach::PilotOf(double guid, uint32_t now)
{
    Pilot* pilot = Find(guid);
    if (pilot != nullptr) {
        return *pilot;
    }
    pilots.push_back(Pilot{guid, {}, RESERVE_MS, now, std::nullopt});
    return pilots.back();
}

void ShipReach::EarnReserve(Pilot& pilot, uint32_t now)
{
    const int32_t elapsedMs = std::max<int32_t>(MsBetween(pilot.lastLook, now), 0);
    const float earned = static_cast<float>(elapsedMs) * RESERVE_BACK_PER_SECOND_MS / 1000.0f;
    pilot.reserveMs = std::min(pilot.reserveMs + earned, RESERVE_MS);
    pilot.lastLook = now;
}
