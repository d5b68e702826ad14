#pragma once

// The ship's one engine: a copy of its catalogue row and whether the last
// working frame could pay its draw. Every getter gives 0 while no row is fitted.
class Engine {
public:
    // Fits engine row `row`; a row outside the catalogue is refused and
    // leaves the engine as it was.
    bool InitMe(int row);
    void Reset();
    // The energy this frame takes out of `energy`: the draw while working,
    // or everything when that is not above the draw.
    float UpdateMe(float energy, bool working);

    float GetTopSpeed() const;
    float GetAcceleration() const;
    float GetTurningRate() const;
    int GetEngineNumber() const { return engineNumber; }
    bool IsStarved() const { return starved; }

private:
    bool created = false;
    bool starved = false;
    float energyDraw = 0.0f;
    float turnRate = 0.0f;
    float acceleration = 0.0f;
    float topSpeed = 0.0f;
    int engineNumber = -1;
    float starvedTurnRate = 0.0f;
    float starvedAcceleration = 0.0f;
    float starvedTopSpeed = 0.0f;
};
