/*
 * Copies a plant's catalogue row into the slot and reports its generation until a hit knocks it
 * out. Being fitted and being knocked out are separate flags: InitMe and Reset change the first,
 * ShipHit and RespawnMe the second.
 */
#include "ships/powerplant.h"

#include "data/globalGamedata.h"
#include "engine/commonmath.h"
#include "engine/singleton.h"
#include "ships/shiphitroll.h"

bool PowerPlant::InitMe(int row)
{
    const std::vector<GlobalGameData::PowerPlantInfo>& table = Singleton<GlobalGameData>::Instance().powerPlantInfo;
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return false;
    }
    const GlobalGameData::PowerPlantInfo& info = table[row];
    created = true;
    powerPlantNumber = row;
    energyGeneration = info.energyGeneration;
    shipHitDamage = info.shipHitDamage;
    shipHitChance = info.shipHitChance;
    shipHitRange = info.shipHitRange;
    return true;
}

float PowerPlant::GetData() const
{
    // The stored generation survives a knock-out, so clearing the flag in RespawnMe is enough to
    // restore the output.
    return created && !destroyed ? energyGeneration : 0.0f;
}

void PowerPlant::RespawnMe()
{
    destroyed = false;
}

void PowerPlant::Reset()
{
    created = false;
    powerPlantNumber = -1;
    energyGeneration = 0.0f;
}

float PowerPlant::ShipHit(float factor)
{
    CommonMath math;
    if (ShipHitKnocksOut(math, factor, shipHitRange, shipHitChance)) {
        // Stays set through later hits, each of which rolls again and can return the damage once
        // more.
        destroyed = true;
        return shipHitDamage;
    }
    return 0.0f;
}
