/*
 * Gathers shells one at a time and hands out copies of the unconsumed ones that match, emptying
 * the whole pool each time, so a second collection before new additions returns nothing.
 */
#include "ships/additionalshellpool.h"

#include <utility>

void AdditionalShellPool::AddShell(GlobalGameData::PostDeathShell shell)
{
    shells.push_back(std::move(shell));
}

std::vector<GlobalGameData::PostDeathShell> AdditionalShellPool::GetShells(int owner, int kind)
{
    std::vector<GlobalGameData::PostDeathShell> collected;
    for (const GlobalGameData::PostDeathShell& shell : shells) {
        if (shell.owner == owner && shell.kind == kind && !shell.consumed) {
            collected.push_back(shell);
        }
    }
    shells.clear();
    return collected;
}

void AdditionalShellPool::CleanShellPool()
{
    shells.clear();
}
