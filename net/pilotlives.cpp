/*
 * Runs each remote pilot's lives as a small state machine and filters a frame's deaths and
 * respawns through it. Screen queues the new messages under their pilot, then hands back at most
 * one death and one respawn for each. A death must use up a hit booked through Hit; a respawn must
 * be paid from the saving that Return spends too. So a frame's Restart and hits go in before
 * Screen, and BackFromDeath and EndingHitMs are read after it.
 */
#include "net/pilotlives.h"

#include "net/wraparound.h"

#include <algorithm>

namespace {

template <typename Queue, typename Packet> bool Wait(Queue& queue, const Packet& packet, uint32_t now, size_t most)
{
    if (queue.size() >= most) {
        return false;
    }
    queue.push_back({packet, now});
    return true;
}

// Unsigned subtraction keeps the age right when the clock wraps: since 0xFFFFFFF0 and now 0x10
// give 32 ms. The order of what stays is kept, so the front remains the longest waiting.
template <typename Queue> size_t ExpireFrom(Queue& queue, uint32_t now, uint32_t longestMs)
{
    const size_t before = queue.size();
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [now, longestMs](const auto& entry) { return now - entry.since > longestMs; }),
                queue.end());
    return before - queue.size();
}

}  // namespace

void PilotLives::Screen(std::vector<NetworkPool::PlayerRespawnPacket>& respawns,
                        std::vector<NetworkPool::PlayerDiedPacket>& deaths, uint32_t now)
{
    for (const NetworkPool::PlayerDiedPacket& packet : deaths) {
        Pilot& pilot = PilotOf(packet.guid);
        const bool beforeRestart = pilot.state == State::LANDED && Crossing(pilot, now);
        // Left waiting, a death from before the restart could end the life he launches next.
        if (beforeRestart || !Wait(pilot.deaths, packet, now, MAX_WAITING)) {
            ++deathsDropped;
        }
    }
    for (const NetworkPool::PlayerRespawnPacket& packet : respawns) {
        if (!Wait(PilotOf(packet.guid).respawns, packet, now, MAX_WAITING)) {
            ++respawnsDropped;
        }
    }
    // The lists are refilled below with what is taken, which may have waited since an earlier
    // frame.
    deaths.clear();
    respawns.clear();
    for (Pilot& pilot : pilots) {
        Expire(pilot, now);
        pilot.backFromDeath = false;
        if (pilot.state == State::FLYING && !pilot.deaths.empty() && !RelaunchComesFirst(pilot, now)) {
            // Works on a copy, as AnswersAHit may rewrite the killer in it. A death that answers
            // no hit is used up all the same, and the ship flies on.
            NetworkPool::PlayerDiedPacket death = pilot.deaths.front().packet;
            pilot.deaths.erase(pilot.deaths.begin());
            if (AnswersAHit(pilot, death.killerGuid, now)) {
                deaths.push_back(death);
                pilot.state = State::DEAD;
            } else {
                ++deathsDropped;
            }
        }
        if (!pilot.respawns.empty() && TakesRespawn(pilot, now)) {
            // Must be read before the state turns to FLYING below.
            pilot.backFromDeath = pilot.state == State::DEAD;
            respawns.push_back(pilot.respawns.front().packet);
            pilot.respawns.erase(pilot.respawns.begin());
            pilot.state = State::FLYING;
        }
    }
}

void PilotLives::Expire(Pilot& pilot, uint32_t now)
{
    deathsDropped += ExpireFrom(pilot.deaths, now, LATEST_MS);
    respawnsDropped += ExpireFrom(pilot.respawns, now, LATEST_MS);
}

bool PilotLives::Crossing(const Pilot& pilot, uint32_t now) const
{
    return pilot.crossingRestart && now - pilot.restartMs <= RESTART_CROSSING_MS;
}

// Across a restart a pilot may launch twice in a row: a relaunch he sent
// before he saw it, then his first after it. A death that came after that
// second launch ends the life it began.
bool PilotLives::RelaunchComesFirst(const Pilot& pilot, uint32_t now) const
{
    // The caller has checked that a death waits. With the respawn at arrival 7 and the death at 8,
    // the respawn goes alone and clears the crossing; the next frame then takes the death.
    return Crossing(pilot, now) && !pilot.respawns.empty() &&
           Before(pilot.respawns.front().packet.arrival, pilot.deaths.front().packet.arrival);
}

// A ship in flight respawns only across a restart, once.
bool PilotLives::TakesRespawn(Pilot& pilot, uint32_t now)
{
    const bool crossing = pilot.state == State::FLYING && Crossing(pilot, now);
    // Spend comes last, so a respawn refused for a ship in flight costs nothing.
    if ((pilot.state == State::FLYING && !crossing) || !pilot.saving.Spend(LIFE_MS, SAVED_LIVES * LIFE_MS, now)) {
        return false;
    }
    if (crossing) {
        pilot.crossingRestart = false;
    }
    return true;
}

// The death answers a hit of the attacker it names when one is unanswered,
// else the oldest, and the kill is then the host's last hitter's. The next
// life began no sooner than the answered hit was dealt.
bool PilotLives::AnswersAHit(Pilot& pilot, double& killerGuid, uint32_t now)
{
    pilot.unanswered.Expire(now);
    if (pilot.unanswered.Empty()) {
        return false;
    }
    // Hits by pilot 1 at 100 and pilot 2 at 200, and a death naming pilot 3: the killer becomes 2,
    // yet the hit answered is the one at 100.
    std::optional<uint32_t> answered = pilot.unanswered.AnswerOneOf(killerGuid);
    if (!answered) {
        killerGuid = pilot.lastAttackerGuid;
        answered = pilot.unanswered.AnswerOldest();
    }
    pilot.endingHitMs = answered;
    return true;
}

void PilotLives::Hit(double guid, double attackerGuid, uint32_t hitMs)
{
    Pilot& pilot = PilotOf(guid);
    pilot.unanswered.Add(attackerGuid, hitMs);
    pilot.lastAttackerGuid = attackerGuid;
}

std::optional<uint32_t> PilotLives::EndingHitMs(double guid) const
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    return found != pilots.end() ? found->endingHitMs : std::nullopt;
}

bool PilotLives::BackFromDeath(double guid) const
{
    return std::any_of(pilots.begin(), pilots.end(),
                       [guid](const Pilot& pilot) { return pilot.guid == guid && pilot.backFromDeath; });
}

// Savings and unanswered hits outlast a restart, so it pays for no extra lives.
void PilotLives::Restart(uint32_t now)
{
    for (Pilot& pilot : pilots) {
        pilot.state = State::LANDED;
        pilot.crossingRestart = true;
        pilot.restartMs = now;
        DropWaitingOf(pilot);
    }
}

bool PilotLives::Return(double guid, uint32_t now)
{
    Pilot& pilot = PilotOf(guid);
    if (!pilot.saving.Spend(LIFE_MS, SAVED_LIVES * LIFE_MS, now)) {
        return false;
    }
    pilot.state = State::LANDED;
    pilot.crossingRestart = false;
    // What was on its way to his old connection never reaches him.
    pilot.unanswered = {};
    DropWaitingOf(pilot);
    return true;
}

// State, saving and hits stay for a pilot who comes back.
void PilotLives::DropWaiting(const std::function<bool(double guid)>& present)
{
    for (Pilot& pilot : pilots) {
        if (!present(pilot.guid)) {
            DropWaitingOf(pilot);
        }
    }
}

void PilotLives::DropWaitingOf(Pilot& pilot)
{
    respawnsDropped += pilot.respawns.size();
    deathsDropped += pilot.deaths.size();
    pilot.respawns.clear();
    pilot.deaths.clear();
}

void PilotLives::KeepOnly(const std::function<bool(double guid)>& keep)
{
    pilots.erase(
        std::remove_if(pilots.begin(), pilots.end(), [&keep](const Pilot& pilot) { return !keep(pilot.guid); }),
        pilots.end());
}

// Adding a pilot may move the others, so no reference from an earlier call may be used after this
// one.
PilotLives::Pilot& PilotLives::PilotOf(double guid)
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    if (found != pilots.end()) {
        return *found;
    }
    pilots.push_back(Pilot{});
    pilots.back().guid = guid;
    return pilots.back();
}
