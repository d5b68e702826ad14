#pragma once

#include "net/shipreach.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The host's hits on one pilot that no death of his has answered yet, by
// attacker: how many, and when the first and the last were dealt. The
// attackers of the latest hits are known by name, MAX_NAMED of them; the
// hits of those beyond still count, without a name.
class UnansweredHits {
public:
    // A hit's damage, then the death it caused, may each be on their way as
    // long as a reliable message may come: an attacker's hits older than
    // both together answer nothing.
    static constexpr uint32_t WINDOW_MS = 2 * ShipReach::LATEST_MS;
    // The killer's lethal hit is among the last the host dealt: after it come
    // only hits on the copy while the death is on its way, and no fight puts
    // sixteen other attackers' shots on one ship in that time.
    static constexpr size_t MAX_NAMED = 16;

    // Hits come in the order they were dealt.
    void Add(double attackerGuid, uint32_t hitMs);
    // Forgets the hits of attackers whose last is older than the window.
    void Expire(uint32_t now);
    bool Empty() const { return named.empty() && unnamed.count == 0; }
    // Answers one of the attacker's hits, if there is one: when his first
    // unanswered hit was dealt, at the soonest.
    std::optional<uint32_t> AnswerOneOf(double attackerGuid);
    // Answers the oldest hit: when it was dealt. There must be one.
    uint32_t AnswerOldest();

private:
    struct Attacker {
        double guid = 0.0;
        uint32_t count = 0;
        uint32_t firstMs = 0;
        uint32_t lastMs = 0;
    };

    std::vector<Attacker> named;
    Attacker unnamed;
};
