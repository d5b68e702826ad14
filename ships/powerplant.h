#pragma once

// One power-plant slot: a copy of its catalogue row. The fitted plants'
// generation feeds the ship's energy every frame.
class PowerPlant {
public:
    // Fits plant row `row`; a row outside the catalogue is refused and
    // leaves the slot as it was.
    bool InitMe(int row);
    // The generation per frame, or 0 while nothing is fitted or the plant is knocked out.
    float GetData() const;
    void RespawnMe();
    // Empties the slot.
    void Reset();
    // The equipment-damage roll of a hit of strength `factor` (0 to 1): knocks
    // the component out and returns its damage when a draw from 0 to
    // (1 - factor) x range falls below its chance, else returns 0.
    float ShipHit(float factor);
    int GetPowerPlantNumber() const { return powerPlantNumber; }

private:
    bool created = false;
    bool destroyed = false;
    int powerPlantNumber = -1;
    float energyGeneration = 0.0f;
    float shipHitDamage = 0.0f;
    float shipHitChance = 0.0f;
    float shipHitRange = 0.0f;
};
