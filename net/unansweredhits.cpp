/*
 * Keeps one tally per attacker instead of a list of hits, so an answer gives the first time of its
 * tally, which is no later than the hit it stands for. Adding to a full table folds one named
 * tally into a shared nameless one, which only answering the oldest hit can draw on. Answering
 * does not look at ages, so stale tallies count until expiry is called.
 */
#include "net/unansweredhits.h"

#include "net/wraparound.h"

#include <algorithm>

// A newcomer beyond the ceiling takes the name of the attacker whose last
// hit is the oldest.
void UnansweredHits::Add(double attackerGuid, uint32_t hitMs)
{
    auto found = std::find_if(named.begin(), named.end(),
                              [attackerGuid](const Attacker& attacker) { return attacker.guid == attackerGuid; });
    if (found == named.end()) {
        if (named.size() == MAX_NAMED) {
            const auto oldest = std::min_element(named.begin(), named.end(), [](const Attacker& a, const Attacker& b) {
                return Before(a.lastMs, b.lastMs);
            });
            // The attacker whose last hit is oldest may still have begun later than those folded
            // in before, so the earlier start is kept.
            if (unnamed.count == 0 || Before(oldest->firstMs, unnamed.firstMs)) {
                unnamed.firstMs = oldest->firstMs;
            }
            unnamed.count += oldest->count;
            unnamed.lastMs = oldest->lastMs;
            named.erase(oldest);
        }
        named.push_back({attackerGuid, 0, hitMs, hitMs});
        found = named.end() - 1;
    }
    ++found->count;
    found->lastMs = hitMs;
}

void UnansweredHits::Expire(uint32_t now)
{
    // The last hit decides for the whole tally: of hits at 0 and 15000, both stay through 35000.
    named.erase(std::remove_if(named.begin(), named.end(),
                               [now](const Attacker& attacker) { return now - attacker.lastMs > WINDOW_MS; }),
                named.end());
    if (now - unnamed.lastMs > WINDOW_MS) {
        unnamed = {};
    }
}

std::optional<uint32_t> UnansweredHits::AnswerOneOf(double attackerGuid)
{
    const auto found = std::find_if(named.begin(), named.end(),
                                    [attackerGuid](const Attacker& attacker) { return attacker.guid == attackerGuid; });
    if (found == named.end()) {
        return std::nullopt;
    }
    // The start stays put while hits remain: after hits at 1000 and 4000, both answers give 1000.
    const uint32_t firstMs = found->firstMs;
    if (--found->count == 0) {
        named.erase(found);
    }
    return firstMs;
}

uint32_t UnansweredHits::AnswerOldest()
{
    const auto oldest = std::min_element(
        named.begin(), named.end(), [](const Attacker& a, const Attacker& b) { return Before(a.firstMs, b.firstMs); });
    if (oldest == named.end() || (unnamed.count > 0 && Before(unnamed.firstMs, oldest->firstMs))) {
        const uint32_t firstMs = unnamed.firstMs;
        if (--unnamed.count == 0) {
            unnamed = {};
        }
        return firstMs;
    }
    const uint32_t firstMs = oldest->firstMs;
    if (--oldest->count == 0) {
        named.erase(oldest);
    }
    return firstMs;
}
