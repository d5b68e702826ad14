#include "ships/energystore.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

bool EnergyStore::InitMe(int row)
{
    const std::vector<GlobalGameData::EnergyStorageInfo>& table =
        Singleton<GlobalGameData>::Instance().energyStorageInfo;
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return false;
    }
    const GlobalGameData::EnergyStorageInfo& info = table[row];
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
