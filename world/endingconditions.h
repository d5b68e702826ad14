#pragma once

// The match's kill and death limits; -1 means no limit.
class EndingConditions {
public:
    static constexpr int NO_LIMIT = -1;

    void ResetGame();
    void SetKillsToWin(int n);
    void SetDeathsToLose(int n);
    bool DoIWin(int kills) const;
    bool DoILose(int deaths) const;

    int KillsToWin() const { return killsToWin; }
    int DeathsToLose() const { return deathsToLose; }

private:
    int killsToWin = NO_LIMIT;
    int deathsToLose = NO_LIMIT;
};
