/*
 * Holds the values of one engine row and picks between its normal and starved set. UpdateMe
 * decides which set counts, and the getters follow that choice until the next update.
 */
#include "ships/engine.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

bool Engine::InitMe(int row)
{
    const std::vector<GlobalGameData::EngineInfo>& table = Singleton<GlobalGameData>::Instance().engineInfo;
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return false;
    }
    const GlobalGameData::EngineInfo& info = table[row];
    created = true;
    engineNumber = row;
    energyDraw = info.energyDraw;
    turnRate = info.turnRate;
    acceleration = info.acceleration;
    topSpeed = info.topSpeed;
    starvedTurnRate = info.starvedTurnRate;
    starvedAcceleration = info.starvedAcceleration;
    starvedTopSpeed = info.starvedTopSpeed;
    return true;
}

// The draw and the starved values stay: only a fitted row makes them count.
void Engine::Reset()
{
    created = false;
    engineNumber = -1;
    turnRate = 0.0f;
    acceleration = 0.0f;
    topSpeed = 0.0f;
}

float Engine::UpdateMe(float energy, bool working)
{
    if (!created) {
        return 0.0f;
    }
    if (!working) {
        // An idle engine is not starved, so its normal values return.
        starved = false;
        return 0.0f;
    }
    // The test is strict: with a draw of 4, an energy of 10 pays 4, but an energy of exactly 4 is
    // used up and starves the engine.
    if (energy > energyDraw) {
        starved = false;
        return energyDraw;
    }
    starved = true;
    return energy;
}

float Engine::GetTopSpeed() const
{
    // Needed because Reset keeps the starved values, which would otherwise still show.
    if (!created) {
        return 0.0f;
    }
    return starved ? starvedTopSpeed : topSpeed;
}

float Engine::GetAcceleration() const
{
    if (!created) {
        return 0.0f;
    }
    return starved ? starvedAcceleration : acceleration;
}

float Engine::GetTurningRate() const
{
    if (!created) {
        return 0.0f;
    }
    return starved ? starvedTurnRate : turnRate;
}
