/*
 * Decides, slot by slot, which shots of a pilot's fire message are let through. Screen trims the
 * message to the hull's slots, looks up the cooldown of the weapon each shot names, turns it into
 * a cost in milliseconds and has Pay take that from the slot's saving or, failing that, from its
 * spares. Rearm refills those spares after a respawn, using the cost Screen last noted for the
 * slot. This state stays with the pilot's GUID from message to message until KeepOnly or Clear
 * drops it.
 */
#include "net/firebudget.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkmessages.h"

#include <algorithm>
#include <cmath>

namespace {

// The cooldown of row `row` of the table of `kind`; none for a row outside it.
bool RowCooldown(const GlobalGameData& data, size_t kind, int row, float& cooldown)
{
    const auto take = [row, &cooldown](const auto& table) {
        if (row < 0 || static_cast<size_t>(row) >= table.size()) {
            return false;
        }
        cooldown = table[static_cast<size_t>(row)].cooldown;
        return true;
    };
    // The kind is also the index Screen uses for blocks, limits and budgets, so their order must
    // match these constants.
    switch (kind) {
    case WEAPON_FORWARD_GUN:
        return take(data.forwardWeaponsInfo);
    case WEAPON_ENERGY_BOMB:
        return take(data.energyBombsInfo);
    case WEAPON_MISSLE_LAUNCHER:
        return take(data.missleLaunchersInfo);
    case WEAPON_MINE_LAYER:
        return take(data.mineLayersInfo);
    default:
        return false;
    }
}

void Unfire(NetworkMessages::SlotBlock& block, size_t slot)
{
    block.fired[slot] = false;
    block.weaponNumbers[slot] = -1;
}

}  // namespace

uint32_t FireBudget::ShotCostMs(float cooldown)
{
    // A cooldown of 4.2 takes 5 frames, 150 ms; zero or less still costs one frame, 30 ms; from
    // 100 frames on the cost stays at 3000 ms. The cap comes before the cast, so a huge cooldown
    // can't overflow it.
    const float frames = std::max(std::ceil(cooldown), 1.0f);
    return static_cast<uint32_t>(std::min(frames * FRAME_MS, static_cast<float>(BURST_MS)));
}

int FireBudget::Screen(NetworkPool::FireBulletsPacket& packet, int chassisType, uint32_t now, uint32_t burstMs)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // All limits start at zero, so an unknown chassis cuts each block to no slots.
    NetworkMessages::SlotLimits slots{};
    if (chassisType >= 0 && static_cast<size_t>(chassisType) < data.shipChassisInfo.size()) {
        slots = NetworkMessages::SlotsOf(data.shipChassisInfo[static_cast<size_t>(chassisType)]);
    }
    Pilot& pilot = PilotOf(packet.guid);
    std::array<NetworkMessages::SlotBlock, KINDS> blocks = NetworkMessages::SlotBlocks(packet);
    int unfired = 0;
    for (size_t kind = 0; kind < KINDS; ++kind) {
        NetworkMessages::SlotBlock& block = blocks[kind];
        // Counted before the cut, so shots in slots the hull lacks are included; each paid shot is
        // taken off below. Five fired, three slots and two paid gives 3.
        unfired += static_cast<int>(std::count(block.fired.begin(), block.fired.end(), true));
        block.count = std::clamp(block.count, 0, slots[kind]);
        const auto count = static_cast<size_t>(block.count);
        // Brings the three lists to one length, so the loop can index them all even if they
        // arrived uneven.
        block.fired.resize(count, false);
        block.angles.resize(count, 0.0f);
        block.weaponNumbers.resize(count, -1);
        std::vector<Slot>& budgets = pilot.slots[kind];
        // Only ever grows: shrinking would lose a slot's debts and hand it a new spare when it
        // came back.
        budgets.resize(std::max(budgets.size(), count));
        for (size_t slot = 0; slot < count; ++slot) {
            float cooldown = 0.0f;
            if (!block.fired[slot] || !RowCooldown(data, kind, block.weaponNumbers[slot], cooldown)) {
                Unfire(block, slot);
                continue;
            }
            // Noted even if the shot is then refused, because Rearm spaces its refills by the last
            // shot tried.
            budgets[slot].lastCostMs = ShotCostMs(cooldown);
            if (!Pay(budgets[slot], budgets[slot].lastCostMs, burstMs, now)) {
                Unfire(block, slot);
                continue;
            }
            --unfired;
        }
    }
    return unfired;
}

void FireBudget::Rearm(double guid, uint32_t now)
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    if (found == pilots.end()) {
        return;
    }
    for (std::vector<Slot>& kind : found->slots) {
        for (Slot& slot : kind) {
            // With a cost of 300, a rearm at 1000 blocks one at 1200 and allows one at 1300. The
            // flag is needed because a lastRearm of 0 could be a real time.
            if (slot.rearmed && now - slot.lastRearm < slot.lastCostMs) {
                continue;
            }
            slot.rearmed = true;
            slot.lastRearm = now;
            slot.spares = std::min(slot.spares + 1, MOST_SPARES);
        }
    }
}

void FireBudget::KeepOnly(const std::function<bool(double guid)>& keep)
{
    pilots.erase(
        std::remove_if(pilots.begin(), pilots.end(), [&keep](const Pilot& pilot) { return !keep(pilot.guid); }),
        pilots.end());
}

FireBudget::Pilot& FireBudget::PilotOf(double guid)
{
    const auto found =
        std::find_if(pilots.begin(), pilots.end(), [guid](const Pilot& pilot) { return pilot.guid == guid; });
    if (found != pilots.end()) {
        return *found;
    }
    pilots.push_back(Pilot{guid, {}});
    return pilots.back();
}

// The time since the slot's last look is earned back, up to the burst and
// the shot itself: shots sent a cost apart then pay however their delays
// differ within the burst.
bool FireBudget::Pay(Slot& slot, uint32_t costMs, uint32_t burstMs, uint32_t now)
{
    // Spares are touched only when the saving falls short. A 300 ms shot with a 3000 ms burst sets
    // the ceiling at 3300.
    if (slot.saving.Spend(costMs, burstMs + costMs, now)) {
        return true;
    }
    if (slot.spares == 0) {
        return false;
    }
    --slot.spares;
    return true;
}
