/*
 * Keeps claims waiting per pilot and picks out those worth judging again. Hold adds a claim,
 * LookAgain lists candidates, the caller sets each outcome, Settle removes the ones that leave,
 * and Tidy closes the frame. Looks point at claims by pilot and entry index, so Tidy, KeepOnly or
 * Clear between LookAgain and Settle would make them point at the wrong claims.
 */
#include "net/heldclaims.h"

#include "net/wraparound.h"

#include <algorithm>

namespace {

template <typename Queue> void FindFirstSent(const Queue& queue, uint32_t& firstSentMs, bool& found)
{
    for (const auto& entry : queue) {
        if (!found || Before(entry.times.sentMs, firstSentMs)) {
            firstSentMs = entry.times.sentMs;
            found = true;
        }
    }
}

}  // namespace

void HeldClaims::Tidy()
{
    // Goes first, so each pilot left has a claim from which to find firstSentMs.
    pilots.erase(std::remove_if(pilots.begin(), pilots.end(), [](const Pilot& pilot) { return pilot.size == 0; }),
                 pilots.end());
    for (Pilot& pilot : pilots) {
        if (!pilot.changed) {
            continue;
        }
        bool found = false;
        // The flag is shared by the three queues, so the result is the earliest send time across
        // them all, not per kind.
        std::apply([&pilot, &found](const auto&... queue) { (FindFirstSent(queue, pilot.firstSentMs, found), ...); },
                   pilot.queues);
        pilot.changed = false;
    }
}

size_t HeldClaims::KeepOnly(const std::function<bool(double guid)>& keep)
{
    size_t forgotten = 0;
    const auto gone = [&](const Pilot& pilot) {
        if (keep(pilot.guid)) {
            return false;
        }
        // Each pilot is tested once, so this adds up exactly what must come off the total.
        forgotten += pilot.size;
        return true;
    };
    pilots.erase(std::remove_if(pilots.begin(), pilots.end(), gone), pilots.end());
    size -= forgotten;
    return forgotten;
}

void HeldClaims::Clear()
{
    pilots.clear();
    size = 0;
}

size_t HeldClaims::Of(double guid) const
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    return found == pilots.end() ? 0 : found->size;
}

HeldClaims::Pilot& HeldClaims::PilotOf(double guid)
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    if (found != pilots.end()) {
        return *found;
    }
    pilots.emplace_back();
    pilots.back().guid = guid;
    return pilots.back();
}

std::vector<HeldClaims::Look> HeldClaims::LookAgain(const std::vector<double>& respawned, uint32_t now) const
{
    std::vector<Look> looks;
    for (size_t index = 0; index < pilots.size(); ++index) {
        const Pilot& pilot = pilots[index];
        const bool all = std::find(respawned.begin(), respawned.end(), pilot.guid) != respawned.end();
        // If the earliest claim isn't due, no other is, and the queues needn't be walked. A new
        // pilot's firstSentMs is only right after Tidy.
        if (all || Due(pilot.firstSentMs, now)) {
            Gather<CONTROLS>(pilot, index, all, now, looks);
            Gather<REPORTS>(pilot, index, all, now, looks);
            Gather<FIRE>(pilot, index, all, now, looks);
        }
    }
    // Stable, so claims sent at the same time keep the order gathered: by pilot, then controls,
    // reports, fire.
    std::stable_sort(looks.begin(), looks.end(), [](const Look& a, const Look& b) {
        return Before(a.claim.sentMs, b.claim.sentMs);
    });
    return looks;
}
