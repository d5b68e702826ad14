#include "net/shipreach.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "ships/chassis.h"

#include <algorithm>
#include <cmath>

namespace {

// Clock differences in either direction, across the clock's wrap.
int32_t MsBetween(uint32_t from, uint32_t to)
{
    return static_cast<int32_t>(to - from);
}

}  // namespace

uint32_t ShipReach::SentAt(uint32_t ageMs, uint32_t now)
{
    const auto age = static_cast<int32_t>(ageMs);
    return now - static_cast<uint32_t>(std::clamp<int32_t>(age, 0, BURST_MS));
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

bool ShipReach::Believe(double guid, const Claim& claim, float topSpeedPerFrame, uint32_t now)
{
    if (std::hypot(claim.vx, claim.vy) > topSpeedPerFrame) {
        return false;
    }
    Pilot* pilot = Find(guid);
    if (pilot == nullptr) {
        pilots.push_back(Pilot{guid, claim.x, claim.y, claim.sentMs, RESERVE_MS, now});
        return true;
    }
    EarnReserve(*pilot, now);

    // A claim older than the believed place is measured back from it.
    const int32_t sinceMs = MsBetween(pilot->placeMs, claim.sentMs);
    const float flyingMs = static_cast<float>(std::abs(sinceMs));
    const float distance = std::hypot(claim.x - pilot->x, claim.y - pilot->y);
    const float speedPerMs = topSpeedPerFrame / static_cast<float>(FRAME_MS);
    const float neededMs = speedPerMs > 0.0f ? distance / speedPerMs : (distance > 0.0f ? INFINITY : 0.0f);
    const float beyondMs = neededMs - flyingMs;
    if (beyondMs > pilot->reserveMs) {
        return false;
    }
    if (beyondMs > 0.0f) {
        pilot->reserveMs -= beyondMs;
        peakReserveSpentMs = std::max(peakReserveSpentMs, beyondMs);
    }
    if (sinceMs >= 0) {
        pilot->x = claim.x;
        pilot->y = claim.y;
        pilot->placeMs = claim.sentMs;
    }
    return true;
}

void ShipReach::Respawned(double guid, float x, float y, uint32_t now)
{
    const uint32_t placeMs = now - RESPAWN_LEEWAY_MS;
    Pilot* pilot = Find(guid);
    if (pilot == nullptr) {
        pilots.push_back(Pilot{guid, x, y, placeMs, RESERVE_MS, now});
        return;
    }
    pilot->x = x;
    pilot->y = y;
    pilot->placeMs = placeMs;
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

void ShipReach::EarnReserve(Pilot& pilot, uint32_t now)
{
    const int32_t elapsedMs = std::max<int32_t>(MsBetween(pilot.lastLook, now), 0);
    const float earned = static_cast<float>(elapsedMs) * RESERVE_BACK_PER_SECOND_MS / 1000.0f;
    pilot.reserveMs = std::min(pilot.reserveMs + earned, RESERVE_MS);
    pilot.lastLook = now;
}
