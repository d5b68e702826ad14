/*
 * Turns a list of member ships into flying targets around a leader. A join or a leave rebuilds
 * everything that follows from the list: who leads, each follower's slot in its class group, and
 * the layout copied in for a group of that size. GetFormationData then scales a slot's grid offset
 * by the spacing and turns it by the leader's heading. Ship records are read through a pointer
 * that AddShip fetches, so no target can be answered before the first join.
 */
#include "world/formationdata.h"

#include "engine/singleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double DEGREES_TO_RADIANS = 3.141592653589793 / 180.0;
constexpr float ROTATION_STEP = 2.0f;
constexpr float FULL_TURN = 360.0f;

// The list belongs to PlayerPool and can change length on its own, so an index is checked at each
// lookup, not just when the ship joins.
bool ValidRecord(const std::vector<PlayerPool::PlayerData>* players, int index)
{
    return players != nullptr && index >= 0 && index < static_cast<int>(players->size());
}

}  // namespace

void FormationData::Reset()
{
    fighterOffsets.clear();
    scoutOffsets.clear();
    bomberOffsets.clear();
    redirecters.clear();
    spacingX = 0.0f;
    spacingY = 0.0f;
    rotation = 0.0f;
}

int FormationData::AddShip(int chassisType, int shipIndex)
{
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    const std::vector<GlobalGameData::ShipChassisInfo>& chassis = Singleton<GlobalGameData>::Instance().shipChassisInfo;
    Redirecter entry;
    entry.shipIndex = shipIndex;
    entry.group = -1;
    if (chassisType >= 0 && chassisType < static_cast<int>(chassis.size())) {
        const GlobalGameData::ShipChassisInfo& row = chassis[chassisType];
        // The spacing only grows, and only Reset brings it back to zero. A ship 64 wide sets it to
        // 80; one 40 wide asks for 50 and leaves it at 80.
        spacingX = std::max(spacingX, SPACING_FACTOR * row.width);
        spacingY = std::max(spacingY, SPACING_FACTOR * row.height);
        // With a chassis outside the catalogue the group stays -1: the ship can still lead, but it
        // gets no place in a class group.
        entry.group = row.shipClass;
    }
    redirecters.push_back(entry);
    UpdateRedirects();
    return static_cast<int>(redirecters.size()) - 1;
}

void FormationData::RemoveShip(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(redirecters.size())) {
        return;
    }
    // The entry is switched off rather than erased, because handles are positions in this list and
    // erasing would shift the later ones.
    redirecters[handle].active = false;
    UpdateRedirects();
}

std::vector<GlobalGameData::Formation>* FormationData::GroupOffsets(int group)
{
    switch (group) {
    case SHIP_FIGHTER:
        return &fighterOffsets;
    case SHIP_BOMBER:
        return &bomberOffsets;
    case SHIP_SCOUT:
        return &scoutOffsets;
    default:
        return nullptr;
    }
}

const std::vector<GlobalGameData::Formation>* FormationData::GroupOffsets(int group) const
{
    // The cast is sound because the other overload only picks an address and changes nothing.
    return const_cast<FormationData*>(this)->GroupOffsets(group);
}

// Slots are dealt out afresh in joining order. With fighters A, B and C, A leads, B has slot 0 and
// C slot 1; once A is removed, B leads and C moves to slot 0.
void FormationData::UpdateRedirects()
{
    fighterOffsets.clear();
    scoutOffsets.clear();
    bomberOffsets.clear();
    bool leaderFound = false;
    for (Redirecter& entry : redirecters) {
        if (!entry.active) {
            continue;
        }
        if (!leaderFound) {
            leaderFound = true;
            blankOffset = GlobalGameData::Formation{};
            entry.slot = -1;
            continue;
        }
        std::vector<GlobalGameData::Formation>* offsets = GroupOffsets(entry.group);
        if (offsets == nullptr) {
            continue;
        }
        entry.slot = static_cast<int>(offsets->size());
        offsets->push_back(blankOffset);
    }
    GenerateFormations();
}

// A group larger than the catalogue's layouts keeps blank offsets beyond them: those members fly on the leader.
void FormationData::GenerateFormations()
{
    const std::vector<std::vector<std::vector<GlobalGameData::Formation>>>& layouts =
        Singleton<GlobalGameData>::Instance().formations;
    for (int group = SHIP_FIGHTER; group <= SHIP_SCOUT; ++group) {
        // The pointer is used unchecked, so GroupOffsets has to know every class from SHIP_FIGHTER
        // to SHIP_SCOUT.
        std::vector<GlobalGameData::Formation>& offsets = *GroupOffsets(group);
        const size_t members = offsets.size();
        if (members == 0 || group >= static_cast<int>(layouts.size()) || members > layouts[group].size()) {
            continue;
        }
        // The layout for n members sits at index n - 1, so a group of three reads index 2.
        const std::vector<GlobalGameData::Formation>& layout = layouts[group][members - 1];
        for (size_t s = 0; s < members && s < layout.size(); ++s) {
            offsets[s] = layout[s];
        }
    }
}

FormationData::FormationTarget FormationData::GetFormationData(int handle) const
{
    // NaN in all five fields means there is no answer. NaN is unequal even to itself, so callers
    // have to test for it with isnan.
    const float none = std::numeric_limits<float>::quiet_NaN();
    FormationTarget target{none, none, none, none, none};
    const Redirecter* leader = nullptr;
    for (const Redirecter& entry : redirecters) {
        if (entry.active && entry.slot == -1) {
            leader = &entry;
            break;
        }
    }
    if (leader == nullptr || !ValidRecord(players, leader->shipIndex) || handle < 0 ||
        handle >= static_cast<int>(redirecters.size())) {
        return target;
    }
    const PlayerPool::PlayerData& lead = (*players)[leader->shipIndex];
    const Redirecter& asking = redirecters[handle];
    // A member without a class group also keeps slot -1, so it is given the leader's own position
    // and velocity, just as the leader is.
    if (asking.slot == -1) {
        return {lead.x, lead.y, lead.vx, lead.vy, lead.heading};
    }
    const std::vector<GlobalGameData::Formation>* offsets = GroupOffsets(asking.group);
    if (offsets == nullptr || asking.slot >= static_cast<int>(offsets->size()) ||
        !ValidRecord(players, asking.shipIndex)) {
        return target;
    }
    const GlobalGameData::Formation& offset = (*offsets)[asking.slot];
    const float offsetX = static_cast<float>(offset.gridX) * spacingX;
    const float offsetY = static_cast<float>(offset.gridY) * spacingY;
    const double radians = lead.heading * DEGREES_TO_RADIANS;
    const PlayerPool::PlayerData& own = (*players)[asking.shipIndex];
    // The offset turns with the leader: at heading 90, an offset of (80, 0) lands 80 further along
    // y.
    target.x = static_cast<float>(lead.x + offsetX * std::cos(radians) - offsetY * std::sin(radians));
    target.y = static_cast<float>(lead.y + offsetX * std::sin(radians) + offsetY * std::cos(radians));
    // Followers get the velocity difference, not the leader's velocity: leader 5 and member 3 give
    // 2, and a matched pair gives 0.
    target.vx = lead.vx - own.vx;
    target.vy = lead.vy - own.vy;
    target.heading = lead.heading;
    return target;
}

void FormationData::UpdateMe()
{
    rotation += ROTATION_STEP;
    // Exactly 360 is kept and the step after it gives 2.
    if (rotation > FULL_TURN) {
        rotation -= FULL_TURN;
    }
}
