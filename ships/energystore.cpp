/*
 * Copies a catalogue row into an energy store and tracks whether a hit has knocked it out.
 */
#include "ships/energystore.h"

#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "engine/singleton.h"
#include "ships/shiphitroll.h"

bool EnergyStore::InitMe(int row)
{
    const std::vector<GlobalGameData::EnergyStorageInfo>& table =
        Singleton<GlobalGameData>::Instance().energyStorageInfo;
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return false;
    }
    const GlobalGameData::EnergyStorageInfo& info = table[row];
    // The knocked-out state is left alone: a row fitted into a destroyed store gives no capacity
    // until RespawnMe.
    created = true;
    energyStoreNumber = row;
    capacity = info.capacity;
    shipHitDamage = info.shipHitDamage;
    shipHitChance = info.shipHitChance;
    shipHitRange = info.shipHitRange;
    return true;
}

float EnergyStore::GetData() const
{
    return created && !destroyed ? capacity : 0.0f;
}

void EnergyStore::RespawnMe()
{
    destroyed = false;
}

void EnergyStore::Reset()
{
    created = false;
    energyStoreNumber = -1;
    capacity = 0.0f;
}

float EnergyStore::ShipHit(float factor)
{
    CommonMath math;
    // A stronger hit narrows the draw: with a range of 100, a factor of 0.75 draws from 0 to 25.
    if (ShipHitKnocksOut(math, factor, shipHitRange, shipHitChance)) {
        destroyed = true;
        return shipHitDamage;
    }
    return 0.0f;
}
