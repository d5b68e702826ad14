/*
 * Compares kill and death counts with their limits: reaching a limit exactly is enough, and with
 * no limit set the answer is false.
 */
#include "world/endingconditions.h"

void EndingConditions::ResetGame()
{
    killsToWin = NO_LIMIT;
    deathsToLose = NO_LIMIT;
}

void EndingConditions::SetKillsToWin(int n)
{
    killsToWin = n;
}

void EndingConditions::SetDeathsToLose(int n)
{
    deathsToLose = n;
}

bool EndingConditions::DoIWin(int kills) const
{
    return killsToWin != NO_LIMIT && kills >= killsToWin;
}

bool EndingConditions::DoILose(int deaths) const
{
    return deathsToLose != NO_LIMIT && deaths >= deathsToLose;
}
