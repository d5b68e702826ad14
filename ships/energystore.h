#pragma once

// One energy-store slot: a copy of its catalogue row. The fitted stores'
// capacities together cap the ship's energy.
class EnergyStore {
public:
    // Fits store row `row`; a row outside the catalogue is refused and
    // leaves the slot as it was.
    bool InitMe(int row);
    // The capacity, or 0 while nothing is fitted or the store is knocked out.
    float GetData() const;
    void RespawnMe();
    int GetEnergyStoreNumber() const { return energyStoreNumber; }

private:
    bool created = false;
    bool destroyed = false;
    int energyStoreNumber = -1;
    float capacity = 0.0f;
    float shipHitDamage = 0.0f;
    float shipHitChance = 0.0f;
    float shipHitRange = 0.0f;
};
