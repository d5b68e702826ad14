#pragma once

#include "data/globalGamedata.h"

#include <vector>

// The sub-munition records of missiles that died this hull update, held
// until their owner's first missile launcher collects them.
class AdditionalShellPool {
public:
    void AddShell(GlobalGameData::PostDeathShell shell);
    // The waiting records of this owner and kind, in the order they came;
    // every record, of any owner, leaves the pool.
    std::vector<GlobalGameData::PostDeathShell> GetShells(int owner, int kind);
    void CleanShellPool();

private:
    std::vector<GlobalGameData::PostDeathShell> shells;
};
