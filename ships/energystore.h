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
    // Empties the slot.
    void Reset();
    // The equipment-damage roll of a hit of strength `factor` (0 to 1): knocks
    // the component out and returns its damage when a draw from 0 to
    // (1 - factor) x range falls below its chance, else returns 0.
    float ShipHit(float factor);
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
